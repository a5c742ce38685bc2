#pragma once
#include <stdexcept>
#include <string>

#include "runtime/image/ArgbPixels.h"

namespace runtime {

// The size check every encoder makes before it reads a pixel.
inline void checkEncodable(const ArgbPixels& image, const char* who) {
    constexpr int MAX_SIDE = 16384;
    if (!image.pixels || image.width <= 0 || image.height <= 0 || image.width > MAX_SIDE ||
        image.height > MAX_SIDE || image.rowPixels() < image.width)
        throw std::invalid_argument(std::string(who) + ": image must be 1 to 16384 pixels each way, got " +
                                    std::to_string(image.width) + "x" + std::to_string(image.height));
}

}  // namespace runtime
