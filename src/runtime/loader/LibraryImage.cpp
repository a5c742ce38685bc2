/*
 * Recognises PNG and JPEG data by its first bytes, checks the picture's size from the header
 * alone, and decodes it to BitmapData. decode() runs probe() first, so oversized pictures are
 * refused before pixels are allocated. Failures are thrown as std::runtime_error.
 */
#include "runtime/loader/LibraryImage.h"

#include <turbojpeg.h>

#include <cstring>
#include <stdexcept>

namespace runtime {

namespace {
// The byte order PNG uses: 00 00 01 2c gives 300.
std::uint32_t bigEndian32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}
}  // namespace

LibraryImage::Size LibraryImage::probe(const std::vector<std::uint8_t>& b, const std::string& name,
                                       const LibraryLimits& limits) {
    static const std::uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::uint64_t w = 0, h = 0;
    if (b.size() >= 8 && std::memcmp(b.data(), png, 8) == 0) {
        // The IHDR chunk follows the signature: length, "IHDR", width, height.
        if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0)
            throw std::runtime_error("image \"" + name + "\" is a damaged PNG file");
        // Signature, chunk length and chunk type take 16 bytes, so width and height fill bytes 16
        // to 23, within the 24 checked above.
        w = bigEndian32(b.data() + 16);
        h = bigEndian32(b.data() + 20);
    } else if (b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff) {
        tjhandle tj = tjInitDecompress();
        if (!tj) throw std::runtime_error("no JPEG decoder");
        int iw = 0, ih = 0, subsamp = 0, colorspace = 0;
        int rc = tjDecompressHeader3(tj, b.data(), static_cast<unsigned long>(b.size()), &iw, &ih, &subsamp, &colorspace);
        // Released before the result is checked, so the throw below leaks no handle.
        tjDestroy(tj);
        if (rc != 0) throw std::runtime_error("image \"" + name + "\" is a damaged JPEG file");
        w = static_cast<std::uint64_t>(iw);
        h = static_cast<std::uint64_t>(ih);
    } else {
        throw std::runtime_error("image \"" + name + "\" is neither PNG nor JPEG");
    }
    // Both sides are at most 32 bits wide, so the 64-bit product cannot wrap.
    if (w == 0 || h == 0 || w > std::uint64_t(limits.maxImageSide) || h > std::uint64_t(limits.maxImageSide) ||
        w * h > limits.maxImagePixels)
        throw std::runtime_error("image \"" + name + "\" is " + std::to_string(w) + " x " + std::to_string(h) +
                                 " pixels, outside the limit of " + std::to_string(limits.maxImageSide) + " per side");
    return {static_cast<int>(w), static_cast<int>(h)};
}

std::shared_ptr<BitmapData> LibraryImage::decode(const std::vector<std::uint8_t>& bytes, const std::string& name,
                                                 const LibraryLimits& limits) {
    probe(bytes, name, limits);
    try {
        return BitmapData::fromBytes(bytes.data(), bytes.size());
    } catch (const std::exception& e) {
        // Data damaged past the header passes probe() and fails here, rethrown with the picture's
        // name.
        throw std::runtime_error("image \"" + name + "\" cannot be decoded: " + e.what());
    }
}

}  // namespace runtime
