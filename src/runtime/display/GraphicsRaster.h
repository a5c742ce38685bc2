#pragma once
#include <cstdint>

#include "runtime/display/Graphics.h"
#include "runtime/display/RasterContent.h"

namespace runtime {

// Cached cairo rasterisation of a Graphics drawing, rebuilt only when the
// drawing changes or is needed at a clearly different scale.
class GraphicsRaster {
public:
    GraphicsRaster() = default;
    ~GraphicsRaster();
    GraphicsRaster(const GraphicsRaster&) = delete;
    GraphicsRaster& operator=(const GraphicsRaster&) = delete;

    // nullptr when the drawing is empty or has nothing visible.
    const RasterContent* update(const Graphics& g, double pixelScale);
    void release();

private:
    RasterContent _content;
    std::uint64_t _graphicsVersion = 0;
    double _scale = 0;
    std::uint64_t _nextVersion = 1;
};

}  // namespace runtime
