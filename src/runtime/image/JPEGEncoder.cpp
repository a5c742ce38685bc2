/*
 * Compresses a pixel view to a JPEG held in a string, using the TurboJPEG API. Each call creates
 * its own compressor, so the encoder object keeps nothing but its quality between calls.
 */
#include "runtime/image/JPEGEncoder.h"

#include <turbojpeg.h>

#include <bit>
#include <memory>
#include <stdexcept>

#include "runtime/image/BitmapPixels.h"
#include "runtime/image/ImageLimits.h"

namespace runtime {

// 0xAARRGGBB words lie in memory as B, G, R, A on little-endian machines.
static_assert(std::endian::native == std::endian::little, "pixel layout assumes a little-endian machine");

JPEGEncoder::JPEGEncoder(int quality) : _quality(quality < 1 ? 1 : quality > 100 ? 100 : quality) {}

std::string JPEGEncoder::encode(const ArgbPixels& image) const {
    checkEncodable(image, "JPEGEncoder");
    std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitCompress(), tjDestroy);
    if (!handle) throw std::runtime_error("JPEG encoding failed: cannot start the encoder");
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // The row pitch is in bytes, hence 4 per pixel, and BGRX skips the alpha byte. Because jpeg
    // starts as null, the library allocates the output itself, and the buffer must go back through
    // tjFree on both paths.
    int rc = tjCompress2(handle.get(), reinterpret_cast<const unsigned char*>(image.pixels), image.width,
                         image.rowPixels() * 4, image.height, TJPF_BGRX, &jpeg, &size,
                         _quality >= 90 ? TJSAMP_444 : TJSAMP_420, _quality, TJFLAG_ACCURATEDCT);
    if (rc != 0) {
        std::string why = tjGetErrorStr2(handle.get());
        tjFree(jpeg);
        throw std::runtime_error("JPEG encoding failed: " + why);
    }
    std::string out(reinterpret_cast<const char*>(jpeg), size);
    tjFree(jpeg);
    return out;
}

std::string JPEGEncoder::encode(const BitmapData& bitmap) const { return encode(BitmapPixels(bitmap).view()); }

}  // namespace runtime
