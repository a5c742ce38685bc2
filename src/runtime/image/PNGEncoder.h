#pragma once
#include <string>

#include "runtime/image/ArgbPixels.h"

namespace runtime {

class BitmapData;

// PNG files (8-bit RGBA, or RGB when every pixel is opaque) on libpng.
class PNGEncoder {
public:
    // compressionLevel 0 (none) to 9 (smallest); -1 is zlib's default.
    // Throws std::invalid_argument for an empty or oversized image and
    // std::runtime_error when libpng fails.
    static std::string encode(const ArgbPixels& image, int compressionLevel = -1);
    static std::string encode(const BitmapData& bitmap, int compressionLevel = -1);
};

}  // namespace runtime
