#pragma once
#include <cstdint>
#include <vector>

namespace runtime {

// One decoded picture in planar YUV 4:2:0 (I420), the layout the renderer
// takes as it is: a full-size luma plane and two quarter-size chroma planes.
struct VideoFrame {
    double pts = 0;  // seconds from the start of the file
    int width = 0, height = 0;
    int yPitch = 0, uvPitch = 0;
    std::vector<std::uint8_t> y, u, v;
};

}  // namespace runtime
