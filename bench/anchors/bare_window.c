/* The start-up anchor: a plain C program, linked with SDL alone, that opens
 * the app's window on the same renderer, clears it, presents one frame and
 * prints "frame" once it is shown. */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    int width = argc > 2 ? atoi(argv[1]) : 1600, height = argc > 2 ? atoi(argv[2]) : 900;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : NULL;
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 250, 240, 220, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    printf("frame\n");
    fflush(stdout);
    /* Stays a moment, so its memory can be read like the app's. */
    if (argc > 3) SDL_Delay((Uint32)atoi(argv[3]));
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
