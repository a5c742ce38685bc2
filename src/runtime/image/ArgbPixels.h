#pragma once
#include <cstdint>

namespace runtime {

// A read-only view of 32-bit pixels, each 0xAARRGGBB with straight (not
// premultiplied) alpha, rows `stride` pixels apart.
struct ArgbPixels {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // 0 means `width`

    int rowPixels() const { return stride > 0 ? stride : width; }
};

}  // namespace runtime
