#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/BitmapData.h"
#include "runtime/loader/LibraryLimits.h"

namespace runtime {

// The pictures of clip libraries: PNG and JPEG only, sized from their
// header before anything is unpacked, so a small file that claims a huge
// picture is refused instead of filling memory.
class LibraryImage {
public:
    struct Size {
        int width = 0, height = 0;
    };
    // Throws std::runtime_error for another format, a damaged header, or a
    // size beyond the limits.
    static Size probe(const std::vector<std::uint8_t>& bytes, const std::string& name, const LibraryLimits& limits = {});
    // probe(), then the pixels; throws std::runtime_error naming the image.
    static std::shared_ptr<BitmapData> decode(const std::vector<std::uint8_t>& bytes, const std::string& name,
                                              const LibraryLimits& limits = {});
};

}  // namespace runtime
