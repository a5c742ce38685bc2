/*
 * Turns a pixel view into a PNG held in a string, using libpng. encode() scans for transparency,
 * sets up libpng and owns the buffers, while writeRows() makes the calls that may fail. An error
 * goes through onError(), which stores the message and jumps back into writeRows(); that returns
 * false, and encode() frees libpng's structures before it throws.
 */
#include "runtime/image/PNGEncoder.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "runtime/image/BitmapPixels.h"
#include "runtime/image/ImageLimits.h"

namespace runtime {

namespace {
struct ErrorText {
    char text[200] = "unknown error";
};

// The io pointer is encode()'s output string, registered there with png_set_write_fn.
void appendData(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

// libpng reports errors by longjmp; exceptions must not cross its C frames.
[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* err = static_cast<ErrorText*>(png_get_error_ptr(png));
    // Copies at most 199 characters; the initializer zeroed the rest of the array, so the last
    // byte still ends the string.
    std::strncpy(err->text, message, sizeof err->text - 1);
    png_longjmp(png, 1);
}

// Replaces libpng's default handler, which prints warnings to stderr.
void onWarning(png_structp, png_const_charp) {}

// Holds no object with a destructor, so the longjmp skips nothing.
bool writeRows(png_structp png, png_infop info, const ArgbPixels& image, bool opaque, png_byte* row, int level) {
    // setjmp returns 0 at first and nonzero when onError() jumps back here. It must come before
    // the other libpng calls in this function.
    if (setjmp(png_jmpbuf(png))) return false;
    const int w = image.width, h = image.height, stride = image.rowPixels();
    // A negative level keeps libpng's default.
    if (level >= 0) png_set_compression_level(png, level > 9 ? 9 : level);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* src = image.pixels + static_cast<std::size_t>(y) * stride;
        png_byte* d = row;
        for (int x = 0; x < w; ++x) {
            // Shifts put the channels in PNG order: 0x80102030 becomes 10 20 30 80, or 10 20 30
            // when the image is opaque.
            std::uint32_t p = src[x];
            *d++ = static_cast<png_byte>(p >> 16);
            *d++ = static_cast<png_byte>(p >> 8);
            *d++ = static_cast<png_byte>(p);
            if (!opaque) *d++ = static_cast<png_byte>(p >> 24);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    return true;
}
}  // namespace

std::string PNGEncoder::encode(const ArgbPixels& image, int compressionLevel) {
    checkEncodable(image, "PNGEncoder");
    const int stride = image.rowPixels();
    // One pixel with alpha below 0xff is enough to need RGBA; otherwise the alpha byte is dropped
    // and a row takes 3 bytes per pixel, not 4.
    bool opaque = true;
    for (int y = 0; y < image.height && opaque; ++y) {
        const std::uint32_t* src = image.pixels + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < image.width; ++x)
            if ((src[x] >> 24) != 0xff) {
                opaque = false;
                break;
            }
    }

    std::string out;
    ErrorText err;
    // Allocated here and not in writeRows(), where a longjmp would skip the vector's destructor.
    std::vector<png_byte> row(static_cast<std::size_t>(image.width) * (opaque ? 3 : 4));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (info) {
        png_set_write_fn(png, &out, appendData, flushNothing);
        ok = writeRows(png, info, image, opaque, row.data(), compressionLevel);
    } else {
        std::strcpy(err.text, "out of memory");
    }
    // Runs before the throw so that success and failure both release libpng's memory; null
    // pointers are accepted.
    png_destroy_write_struct(&png, &info);
    if (!ok) throw std::runtime_error(std::string("PNG encoding failed: ") + err.text);
    return out;
}

std::string PNGEncoder::encode(const BitmapData& bitmap, int compressionLevel) {
    return encode(BitmapPixels(bitmap).view(), compressionLevel);
}

}  // namespace runtime
