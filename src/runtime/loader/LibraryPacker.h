#pragma once
#include <cstdint>
#include <string>

#include "runtime/loader/LibraryLimits.h"

namespace runtime {

// Packs an unpacked clip library into one zip file: library.json and the
// files it uses, nothing else. The folder is loaded and checked first, so a
// packed file always loads.
class LibraryPacker {
public:
    struct Result {
        std::size_t files = 0;  // library.json included
        std::uint64_t bytes = 0;  // before compression
        std::size_t symbols = 0;
    };
    // Writes `out` whole or not at all; throws LibraryError for a bad
    // library and std::runtime_error when the zip cannot be written.
    static Result pack(const std::string& folder, const std::string& out, const LibraryLimits& limits = {});
};

}  // namespace runtime
