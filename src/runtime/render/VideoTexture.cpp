/*
 * Holds one streaming texture and uploads a picture to it only when the serial or size differs
 * from the last; false means nothing new was uploaded, whether through no need or failure.
 */
#include "runtime/render/VideoTexture.h"

namespace runtime {

bool VideoTexture::update(SDL_Renderer* renderer, const VideoFrame& frame, std::uint64_t serial) {
    if (_texture && serial == _serial && frame.width == _w && frame.height == _h) return false;
    if (!_texture || frame.width != _w || frame.height != _h) {
        release();
        _texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STREAMING, frame.width,
                                     frame.height);
        if (!_texture) return false;
        _w = frame.width;
        _h = frame.height;
    }
    if (SDL_UpdateYUVTexture(_texture, nullptr, frame.yPlane(), frame.yPitch, frame.uPlane(), frame.uvPitch,
                             frame.vPlane(), frame.uvPitch) != 0)
        return false;
    // Recorded only after a successful upload.
    _serial = serial;
    return true;
}

void VideoTexture::release() {
    if (_texture) SDL_DestroyTexture(_texture);
    // Cleared so that a repeated call, as from the destructor, does nothing.
    _texture = nullptr;
    _w = _h = 0;
    _serial = 0;
}

}  // namespace runtime
