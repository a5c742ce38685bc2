#pragma once
#include <string>
#include <vector>

#include "runtime/loader/JsonCursor.h"
#include "runtime/loader/Library.h"

namespace runtime {

class LibraryArchive;

// Reads library.json and the files it names into a Library, checking
// everything on the way (see docs/clip-library.md): the first fault throws
// LibraryError, and nothing of the library is used.
class LibraryReader {
public:
    static void read(Library& library, LibraryArchive& archive, const Library::LoadOptions& options);

    // The deepest nesting of arrays and objects in a JSON text, counted
    // without parsing it (strings are skipped).
    static int jsonDepth(const std::string& text);

private:
    using Symbol = Library::Symbol;
    struct Asset {
        int symbol;
        std::string file;
        std::string path;  // JSON pointer of the reference
        SymbolKind kind;
    };

    LibraryReader(Library& library, LibraryArchive& archive, const Library::LoadOptions& options);
    void run();
    void parseDocument(const nlohmann::ordered_json& doc);
    void parseSymbol(int index, const JsonCursor& c);
    void parseClip(Symbol& s, const JsonCursor& c);
    void parseSprite(Symbol& s, const JsonCursor& c);
    void parseText(Symbol& s, const JsonCursor& c);
    std::vector<GraphicsCommand> parseGraphics(const JsonCursor& c);
    GraphicsCommand parseCommand(const JsonCursor& c);
    Placement parsePlacement(const JsonCursor& c, int frames, int defaultDepth, bool onTimeline);
    void parseKeyframe(const JsonCursor& c, PlacementKeyframe& k);
    Matrix parseMatrix(const JsonCursor& c, const Matrix& previous);
    ColorTransform parseColorTransform(const JsonCursor& c);
    std::vector<BitmapFilter> parseFilters(const JsonCursor& c);
    FrameAction parseAction(const JsonCursor& c, const std::vector<FrameLabel>& labels, int frames);
    int symbolRef(const JsonCursor& c);
    std::string filePath(const JsonCursor& c, int symbol, SymbolKind kind);
    void finalizeTimeline(Symbol& s, const JsonCursor& c);
    // Placements name visible symbols, sound actions sounds, and no symbol
    // contains itself.
    void checkReferences();
    void readAssets();
    void checkCancelled() const;
    [[noreturn]] void fail(const std::string& symbol, const std::string& path, const std::string& problem) const;

    Library& _lib;
    LibraryArchive& _archive;
    const Library::LoadOptions& _options;
    const LibraryLimits& _limits;
    JsonCursor::Context _ctx;
    std::vector<Asset> _assets;
    std::vector<std::vector<std::pair<int, std::string>>> _refs;  // per symbol: child symbol and JSON pointer
    std::uint64_t _done = 0, _total = 0;
};

}  // namespace runtime
