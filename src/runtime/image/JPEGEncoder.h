#pragma once
#include <string>

#include "runtime/image/ArgbPixels.h"

namespace runtime {

class BitmapData;

// Baseline JPEG files on libjpeg-turbo. Alpha is ignored, as JPEG has none.
class JPEGEncoder {
public:
    // quality 1 to 100 (clamped). From 90 up colour is kept at full
    // resolution; below it chroma is halved both ways, as photo cameras do.
    explicit JPEGEncoder(int quality = 80);
    int quality() const { return _quality; }
    // Throws std::invalid_argument for an empty or oversized image and
    // std::runtime_error when the encoder fails.
    std::string encode(const ArgbPixels& image) const;
    std::string encode(const BitmapData& bitmap) const;

private:
    int _quality;
};

}  // namespace runtime
