#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace runtime {

// One decoded picture in planar YUV 4:2:0 (I420), the layout the renderer
// takes as it is: a full-size luma plane and two quarter-size chroma planes.
// The planes are either its own (y, u, v) or the decoder's picture itself,
// held by `picture` and read through `planes`, so a decoded picture is not
// copied on its way to the screen.
struct VideoFrame {
    double pts = 0;  // seconds from the start of the file
    int width = 0, height = 0;
    int yPitch = 0, uvPitch = 0;
    std::vector<std::uint8_t> y, u, v;
    const std::uint8_t* planes[3] = {nullptr, nullptr, nullptr};
    std::shared_ptr<void> picture;

    const std::uint8_t* yPlane() const { return planes[0] ? planes[0] : y.data(); }
    const std::uint8_t* uPlane() const { return planes[1] ? planes[1] : u.data(); }
    const std::uint8_t* vPlane() const { return planes[2] ? planes[2] : v.data(); }
    // Lets go of the decoder's picture, for reuse of the frame.
    void release() {
        picture.reset();
        planes[0] = planes[1] = planes[2] = nullptr;
    }
};

}  // namespace runtime
