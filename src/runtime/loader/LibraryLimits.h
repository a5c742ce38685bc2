#pragma once
#include <cstddef>
#include <cstdint>

namespace runtime {

// Bounds on what a clip library may hold, so that a broken or hostile file
// fails with an error instead of exhausting memory.
struct LibraryLimits {
    std::uint64_t maxArchiveBytes = 1ull << 30;        // the zip file itself
    std::uint64_t maxJsonBytes = 16ull << 20;          // library.json
    int maxJsonDepth = 64;
    std::uint64_t maxEntryBytes = 64ull << 20;         // one image, sound or font
    std::uint64_t maxTotalBytes = 512ull << 20;        // every entry read, together
    std::size_t maxEntries = 20000;                    // files in the zip
    std::size_t maxSymbols = 20000;
    int maxFrames = 100000;                            // frames of one clip
    std::size_t maxChildren = 10000;                   // placements of one symbol
    std::size_t maxKeyframes = 100000;                 // keyframes of one placement
    std::size_t maxCommands = 200000;                  // drawing commands of one symbol
    std::size_t maxNameLength = 256;
    std::size_t maxTextLength = 1u << 20;
    int maxImageSide = 8192;
    std::uint64_t maxImagePixels = 64ull << 20;
};

}  // namespace runtime
