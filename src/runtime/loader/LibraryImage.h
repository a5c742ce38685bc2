#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/loader/LibraryLimits.h"

typedef struct _cairo_surface cairo_surface_t;

namespace runtime {

// A decoded picture of a clip library: premultiplied ARGB32 pixels in a
// cairo image surface, shared by every bitmap made from it.
class LibraryImage {
public:
    // Decodes PNG or JPEG bytes; throws std::runtime_error for another
    // format, a damaged file, or a size beyond the limits (checked from the
    // header, before any pixel is unpacked).
    static std::shared_ptr<const LibraryImage> decode(const std::vector<std::uint8_t>& bytes, std::string name,
                                                      const LibraryLimits& limits = {});
    ~LibraryImage();
    LibraryImage(const LibraryImage&) = delete;
    LibraryImage& operator=(const LibraryImage&) = delete;

    const std::string& name() const { return _name; }
    int width() const { return _width; }
    int height() const { return _height; }
    cairo_surface_t* surface() const { return _surface; }
    // The pixel at (x, y) as 0xAARRGGBB, premultiplied; 0 outside.
    std::uint32_t pixel(int x, int y) const;

private:
    LibraryImage(cairo_surface_t* s, std::string name);
    cairo_surface_t* _surface;
    std::string _name;
    int _width, _height;
};

}  // namespace runtime
