// clip-pack: packs an unpacked clip library (a folder with library.json)
// into one zip file, after checking it the way the app will load it.
//
//   clip-pack FOLDER OUT.clip
//   clip-pack --check FOLDER_OR_FILE     only load and check it
#include <cstdio>
#include <exception>
#include <string>

#include "runtime/loader/Library.h"
#include "runtime/loader/LibraryPacker.h"

namespace {
int usage() {
    std::fprintf(stderr,
                 "usage: clip-pack FOLDER OUT.clip\n"
                 "       clip-pack --check FOLDER_OR_FILE\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 3 && std::string(argv[1]) == "--check") {
            auto lib = runtime::Library::open(argv[2]);
            std::printf("%s: %zu symbols, %zu files, %llu bytes\n", argv[2], lib->symbolCount(), lib->files().size() + 1,
                        static_cast<unsigned long long>(lib->byteSize()));
            return 0;
        }
        if (argc != 3 || argv[1][0] == '-') return usage();
        auto r = runtime::LibraryPacker::pack(argv[1], argv[2]);
        std::printf("%s: %zu symbols, %zu files, %llu bytes packed\n", argv[2], r.symbols, r.files,
                    static_cast<unsigned long long>(r.bytes));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "clip-pack: %s\n", e.what());
        return 1;
    }
}
