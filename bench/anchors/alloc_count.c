/* An outside allocation counter, loaded into a program with LD_PRELOAD: it
 * counts the heap allocations of every thread, the bytes asked for and the
 * allocations of 256 KiB or more (each an mmap and a munmap in the app,
 * which sets glibc's mmap threshold there), and writes one line per
 * presented frame (each call of SDL_RenderPresent) to the file
 * ALLOC_COUNT_OUT names:
 *
 *   MONOTONIC_NS ALLOCS BYTES LARGE MAIN_ALLOCS MAIN_BYTES
 *
 * MAIN_ are the process's first thread's alone (the app's loop, which
 * draws the frames; worker threads such as the network's are left out).
 *
 * cumulative since the process started, so that a reader takes the
 * difference between any two frames. Nothing of the program is linked in;
 * the program needs no change to be measured. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void __libc_free(void*);
extern void* __libc_memalign(size_t, size_t);

static atomic_ullong g_allocs, g_bytes, g_large, g_mainAllocs, g_mainBytes;
/* Initial-exec: a dynamic TLS access could itself allocate. */
static __thread int t_main __attribute__((tls_model("initial-exec"))) = -1;

static void counted(size_t n) {
    if (t_main < 0) t_main = syscall(SYS_gettid) == getpid();
    if (t_main) {
        atomic_fetch_add_explicit(&g_mainAllocs, 1, memory_order_relaxed);
        atomic_fetch_add_explicit(&g_mainBytes, n, memory_order_relaxed);
    }
    atomic_fetch_add_explicit(&g_allocs, 1, memory_order_relaxed);
    atomic_fetch_add_explicit(&g_bytes, n, memory_order_relaxed);
    if (n >= 256 * 1024) atomic_fetch_add_explicit(&g_large, 1, memory_order_relaxed);
}

void* malloc(size_t n) {
    counted(n);
    return __libc_malloc(n);
}

void* calloc(size_t k, size_t n) {
    counted(k * n);
    return __libc_calloc(k, n);
}

void* realloc(void* p, size_t n) {
    counted(n);
    return __libc_realloc(p, n);
}

void free(void* p) { __libc_free(p); }

void* memalign(size_t a, size_t n) {
    counted(n);
    return __libc_memalign(a, n);
}

void* aligned_alloc(size_t a, size_t n) { return memalign(a, n); }

int posix_memalign(void** out, size_t a, size_t n) {
    void* p = memalign(a, n);
    if (!p) return 12; /* ENOMEM */
    *out = p;
    return 0;
}

void* valloc(size_t n) { return memalign((size_t)sysconf(_SC_PAGESIZE), n); }

static int g_out = -1;

static void writeLine(void) {
    if (g_out < 0) {
        const char* path = getenv("ALLOC_COUNT_OUT");
        if (!path || !*path) return;
        g_out = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
        if (g_out < 0) return;
    }
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    char line[128];
    int n = snprintf(line, sizeof line, "%lld %llu %llu %llu %llu %llu\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec,
                     (unsigned long long)atomic_load(&g_allocs), (unsigned long long)atomic_load(&g_bytes),
                     (unsigned long long)atomic_load(&g_large), (unsigned long long)atomic_load(&g_mainAllocs),
                     (unsigned long long)atomic_load(&g_mainBytes));
    if (n > 0) (void)!write(g_out, line, (size_t)n);
}

typedef struct SDL_Renderer SDL_Renderer;

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static void (*next)(SDL_Renderer*);
    if (!next) next = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    if (next) next(renderer);
    writeLine();
}
