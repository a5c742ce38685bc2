#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/display/DisplayObject.h"
#include "runtime/display/Graphics.h"
#include "runtime/display/Timeline.h"
#include "runtime/display/TimelineSound.h"
#include "runtime/display/BitmapData.h"
#include "runtime/loader/LibraryLimits.h"
#include "runtime/loader/TextFieldFactory.h"

namespace runtime {

class Library;
class LibraryArchive;
class Sound;

enum class SymbolKind { Clip, Sprite, Shape, Bitmap, Text, Sound, Font };
const char* toString(SymbolKind kind);

// The bytes of a sound symbol, for the sound runtime to play.
struct LibrarySound {
    std::string symbol;
    std::string file;  // path inside the library; its extension names the format
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
};

// A font symbol: the family it stands for and, when the library carries
// one, the font file.
struct LibraryFont {
    std::string symbol;
    std::string family;
    bool bold = false, italic = false;
    std::string file;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
};

// "The class of this name": one symbol of a loaded library. It keeps the
// library's data alive, so it may outlive the loader.
class SymbolClass {
public:
    SymbolClass(std::shared_ptr<const Library> library, int index) : _library(std::move(library)), _index(index) {}
    const std::string& name() const;
    SymbolKind kind() const;
    bool isDisplayObject() const;
    // A new instance, built on the class registered for the symbol if any.
    DisplayObjectPtr create() const;
    template <class T>
    std::shared_ptr<T> createAs() const { return std::dynamic_pointer_cast<T>(create()); }
    const Library& library() const { return *_library; }
    bool operator==(const SymbolClass& o) const { return _library == o._library && _index == o._index; }

private:
    std::shared_ptr<const Library> _library;
    int _index;
};

// A loaded clip library: symbols by linkage name, made into display objects
// on request. Everything is read, checked and decoded when it loads, so
// making instances never touches files and never fails on the data.
struct LibraryLoadOptions {
    LibraryLimits limits;
    // Pictures decode on a worker thread instead, and the first bitmap made
    // from one waits for it: a library read on the loop at start then holds
    // up the first frame only for the art that frame shows. The load still
    // checks each picture's format and size from its header; data damaged
    // past the header is logged when the picture is first used, naming it,
    // and its bitmaps show nothing.
    bool decodeImagesInBackground = false;
    // Bytes read so far and in all, after each file.
    std::function<void(std::uint64_t done, std::uint64_t total)> progress;
    // Set from another thread to give up; the load then throws LibraryError.
    const std::atomic<bool>* cancel = nullptr;
};

class Library : public std::enable_shared_from_this<Library> {
public:
    using LoadOptions = LibraryLoadOptions;

    // Loads a zip file or an unpacked folder; throws LibraryError.
    static std::shared_ptr<Library> open(const std::string& path, const LoadOptions& options = {});
    static std::shared_ptr<Library> fromArchive(LibraryArchive& archive, const LoadOptions& options = {});

    const std::string& location() const { return _location; }
    double frameRate() const { return _frameRate; }
    // The symbol whose instance is the library's content, or "".
    const std::string& mainSymbol() const { return _main; }
    std::size_t symbolCount() const { return _symbols.size(); }
    // In the order of the file.
    std::vector<std::string> symbolNames() const;

    bool hasDefinition(const std::string& name) const { return _index.count(name) != 0; }
    // Throws std::invalid_argument for a name the library lacks.
    SymbolClass getDefinition(const std::string& name) const;
    SymbolKind kindOf(const std::string& name) const;
    // A new display object of the symbol; throws std::invalid_argument for a
    // name the library lacks or a sound or font symbol.
    DisplayObjectPtr instantiate(const std::string& name) const;
    template <class T>
    std::shared_ptr<T> instantiateAs(const std::string& name) const { return std::dynamic_pointer_cast<T>(instantiate(name)); }
    // A new instance of the main symbol, or nullptr when there is none.
    DisplayObjectPtr instantiateMain() const;

    // nullptr when the name is not a symbol of that kind.
    const LibrarySound* sound(const std::string& name) const;
    // A new Sound of a sound symbol, decoded from its bytes; nullptr for a
    // name that is no sound symbol or bytes that are no sound (logged).
    std::shared_ptr<Sound> createSound(const std::string& name) const;
    const LibraryFont* font(const std::string& name) const;
    // The pixels of a bitmap symbol, shared by every bitmap made from it.
    std::shared_ptr<BitmapData> image(const std::string& name) const;
    // Lets go of a bitmap symbol's decoded pixels (art shown once, as a
    // launch picture is), kept by the bitmaps still made from it; the next
    // one made decodes them again from the file's bytes.
    void releaseImage(const std::string& name) const;
    std::vector<const LibraryFont*> fonts() const;
    // Bytes of every file read.
    std::uint64_t byteSize() const { return _bytes; }
    // The files the library uses besides library.json, each once, in the
    // order of the file.
    const std::vector<std::string>& files() const { return _files; }

    // Plays the library sounds that timelines start, in place of the runtime's
    // Sound (tests, another mixer); an empty function restores Sound.
    using SoundPlayer = std::function<std::unique_ptr<TimelineSoundChannel>(const LibrarySound&, double volume, double pan)>;
    static void setSoundPlayer(SoundPlayer player);

    // Internal: use open() or fromArchive().
    struct Token {};
    explicit Library(Token) {}

private:
    friend class LibraryReader;
    friend class SymbolClass;
    struct Symbol {
        std::string name;
        SymbolKind kind = SymbolKind::Sprite;
        std::vector<GraphicsCommand> graphics;
        Timeline timeline;  // a clip's frames; a sprite's children on its one frame
        bool buttonMode = false;
        mutable std::shared_ptr<BitmapData> image;
        // A bitmap's file as read, to decode again after a release.
        std::shared_ptr<const std::vector<std::uint8_t>> encoded;
        // The worker's decode of `encoded` until its result is taken.
        mutable std::shared_future<std::shared_ptr<BitmapData>> decoding;
        int width = 0, height = 0;  // of the picture, from its header
        std::string file;
        bool smoothing = true;
        TextFieldSpec text;
        LibrarySound sound;
        LibraryFont font;
        // Decoded on first play, shared by the symbol's timeline sounds.
        mutable std::shared_ptr<Sound> decoded;
        // A sound or a picture whose data would not decode: said once in the
        // log, then silent or blank.
        mutable bool undecodable = false;
    };

    DisplayObjectPtr make(int index) const;
    const std::shared_ptr<BitmapData>& pixelsOf(const Symbol& s) const;
    void populate(DisplayObjectContainer& target, const Symbol& s) const;
    std::unique_ptr<TimelineSoundChannel> playSound(const std::string& name, double volume, double pan) const;
    int indexOf(const std::string& name) const;

    std::string _location;
    double _frameRate = 24;
    std::string _main;
    std::vector<Symbol> _symbols;
    std::unordered_map<std::string, int> _index;
    std::uint64_t _bytes = 0;
    std::vector<std::string> _files;
};

using LibraryPtr = std::shared_ptr<Library>;

}  // namespace runtime
