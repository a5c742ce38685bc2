#pragma once
#include <SDL.h>

#include "runtime/video/VideoFrame.h"

namespace runtime {

// One streaming I420 texture that takes a video's pictures as they come,
// remade only when the picture size changes.
class VideoTexture {
public:
    VideoTexture() = default;
    ~VideoTexture() { release(); }
    VideoTexture(const VideoTexture&) = delete;
    VideoTexture& operator=(const VideoTexture&) = delete;

    // Uploads the picture unless it is the one already uploaded (by serial).
    // Returns whether pixels were sent.
    bool update(SDL_Renderer* renderer, const VideoFrame& frame, std::uint64_t serial);
    SDL_Texture* texture() const { return _texture; }
    void release();

private:
    SDL_Texture* _texture = nullptr;
    int _w = 0, _h = 0;
    std::uint64_t _serial = 0;
};

}  // namespace runtime
