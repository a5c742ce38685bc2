#pragma once
#include <cstdint>
#include <vector>

#include "runtime/image/ArgbPixels.h"

namespace runtime {

class BitmapData;

// A bitmap's pixels as the encoders read them: the bitmap's own memory when
// it is opaque (premultiplied and straight values agree there), an
// unpremultiplied copy when it is transparent. The view lives as long as
// this object and the bitmap stay unchanged.
class BitmapPixels {
public:
    explicit BitmapPixels(const BitmapData& bitmap);
    const ArgbPixels& view() const { return _view; }

private:
    std::vector<std::uint32_t> _copy;
    ArgbPixels _view;
};

}  // namespace runtime
