#include "runtime/loader/LibraryImage.h"

#include <cairo.h>
#include <turbojpeg.h>

#include <bit>
#include <cstring>
#include <stdexcept>

namespace runtime {

namespace {

enum class Format { Png, Jpeg, Unknown };

Format sniff(const std::vector<std::uint8_t>& b) {
    static const std::uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() >= 8 && std::memcmp(b.data(), png, 8) == 0) return Format::Png;
    if (b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff) return Format::Jpeg;
    return Format::Unknown;
}

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

void checkSize(std::uint64_t w, std::uint64_t h, const std::string& name, const LibraryLimits& limits) {
    if (w == 0 || h == 0 || w > std::uint64_t(limits.maxImageSide) || h > std::uint64_t(limits.maxImageSide) ||
        w * h > limits.maxImagePixels)
        throw std::runtime_error("image \"" + name + "\" is " + std::to_string(w) + " x " + std::to_string(h) +
                                 " pixels, outside the limit of " + std::to_string(limits.maxImageSide) + " per side");
}

struct PngReader {
    const std::vector<std::uint8_t>* bytes;
    std::size_t at = 0;
    static cairo_status_t read(void* closure, unsigned char* data, unsigned int length) {
        auto* r = static_cast<PngReader*>(closure);
        if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, r->bytes->data() + r->at, length);
        r->at += length;
        return CAIRO_STATUS_SUCCESS;
    }
};

cairo_surface_t* decodePng(const std::vector<std::uint8_t>& bytes, const std::string& name, const LibraryLimits& limits) {
    // The IHDR chunk follows the signature: length, "IHDR", width, height.
    if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        throw std::runtime_error("image \"" + name + "\" is a damaged PNG file");
    checkSize(bigEndian32(bytes.data() + 16), bigEndian32(bytes.data() + 20), name, limits);
    PngReader reader{&bytes};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(&PngReader::read, &reader);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        throw std::runtime_error("image \"" + name + "\" is a damaged PNG file");
    }
    return s;
}

cairo_surface_t* decodeJpeg(const std::vector<std::uint8_t>& bytes, const std::string& name, const LibraryLimits& limits) {
    tjhandle tj = tjInitDecompress();
    if (!tj) throw std::runtime_error("no JPEG decoder");
    int w = 0, h = 0, subsamp = 0, colorspace = 0;
    if (tjDecompressHeader3(tj, bytes.data(), static_cast<unsigned long>(bytes.size()), &w, &h, &subsamp, &colorspace) != 0) {
        tjDestroy(tj);
        throw std::runtime_error("image \"" + name + "\" is a damaged JPEG file");
    }
    try {
        checkSize(std::uint64_t(w), std::uint64_t(h), name, limits);
    } catch (...) {
        tjDestroy(tj);
        throw;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        tjDestroy(tj);
        cairo_surface_destroy(s);
        throw std::runtime_error("image \"" + name + "\" does not fit in memory");
    }
    cairo_surface_flush(s);
    // cairo's ARGB32 is a native-endian 32-bit word: BGRA bytes on little-endian machines.
    const int pf = (std::endian::native == std::endian::little) ? TJPF_BGRA : TJPF_ARGB;
    int rc = tjDecompress2(tj, bytes.data(), static_cast<unsigned long>(bytes.size()), cairo_image_surface_get_data(s), w,
                           cairo_image_surface_get_stride(s), h, pf, 0);
    tjDestroy(tj);
    if (rc != 0) {
        cairo_surface_destroy(s);
        throw std::runtime_error("image \"" + name + "\" is a damaged JPEG file");
    }
    cairo_surface_mark_dirty(s);
    return s;  // opaque, so already premultiplied
}

}  // namespace

std::shared_ptr<const LibraryImage> LibraryImage::decode(const std::vector<std::uint8_t>& bytes, std::string name,
                                                         const LibraryLimits& limits) {
    cairo_surface_t* s = nullptr;
    switch (sniff(bytes)) {
        case Format::Png: s = decodePng(bytes, name, limits); break;
        case Format::Jpeg: s = decodeJpeg(bytes, name, limits); break;
        case Format::Unknown: throw std::runtime_error("image \"" + name + "\" is neither PNG nor JPEG");
    }
    return std::shared_ptr<const LibraryImage>(new LibraryImage(s, std::move(name)));
}

LibraryImage::LibraryImage(cairo_surface_t* s, std::string name)
    : _surface(s), _name(std::move(name)), _width(cairo_image_surface_get_width(s)), _height(cairo_image_surface_get_height(s)) {}

LibraryImage::~LibraryImage() { cairo_surface_destroy(_surface); }

std::uint32_t LibraryImage::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    cairo_surface_flush(_surface);
    auto* row = cairo_image_surface_get_data(_surface) + std::size_t(y) * std::size_t(cairo_image_surface_get_stride(_surface));
    std::uint32_t v;
    std::memcpy(&v, row + std::size_t(x) * 4, 4);
    return v;
}

}  // namespace runtime
