/*
 * Turns the symbols of a loaded clip library into display objects, pixels and sounds. open() and
 * fromArchive() let LibraryReader fill the library; after that, names go through _index to a
 * position in _symbols, and make() builds the object for that position according to its kind.
 * Pixels and sounds that are still missing are decoded when needed and kept in the symbol, so
 * const methods change this cached state too, and nothing here locks it.
 */
#include "runtime/loader/Library.h"
#include "runtime/loader/LibraryImage.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "runtime/display/MovieClip.h"
#include "runtime/display/Sprite.h"
#include "runtime/loader/ClassRegistry.h"
#include "runtime/loader/LibraryArchive.h"
#include "runtime/core/Log.h"
#include "runtime/display/Bitmap.h"
#include "runtime/loader/LibraryReader.h"
#include "runtime/sound/Sound.h"
#include "runtime/sound/SoundChannel.h"

namespace runtime {

namespace {
// One player for the whole process, shared by all libraries and empty until setSoundPlayer() fills
// it. As a local static it exists before its first use, whatever the start-up order.
Library::SoundPlayer& soundPlayer() {
    static Library::SoundPlayer p;
    return p;
}

// A runtime sound channel as the timeline sees it.
class ChannelAdapter final : public TimelineSoundChannel {
public:
    explicit ChannelAdapter(std::shared_ptr<SoundChannel> c) : _c(std::move(c)) {}
    // The timeline's raw values are clamped here, as playSound() does for the starting ones.
    void setVolume(double volume, double pan) override { _c->setSoundTransform(SoundTransform(volume, pan).clamped()); }
    void stop() override { _c->stop(); }
    bool isPlaying() const override { return _c->isPlaying(); }

private:
    std::shared_ptr<SoundChannel> _c;
};
}  // namespace

const char* toString(SymbolKind kind) {
    switch (kind) {
        case SymbolKind::Clip: return "clip";
        case SymbolKind::Sprite: return "sprite";
        case SymbolKind::Shape: return "shape";
        case SymbolKind::Bitmap: return "bitmap";
        case SymbolKind::Text: return "text";
        case SymbolKind::Sound: return "sound";
        case SymbolKind::Font: return "font";
    }
    // Reached only for a value outside the enum.
    return "symbol";
}

// --- SymbolClass -----------------------------------------------------------------

const std::string& SymbolClass::name() const { return _library->_symbols[static_cast<std::size_t>(_index)].name; }
SymbolKind SymbolClass::kind() const { return _library->_symbols[static_cast<std::size_t>(_index)].kind; }
bool SymbolClass::isDisplayObject() const { return kind() != SymbolKind::Sound && kind() != SymbolKind::Font; }
DisplayObjectPtr SymbolClass::create() const { return _library->make(_index); }

// --- loading ---------------------------------------------------------------------

std::shared_ptr<Library> Library::open(const std::string& path, const LoadOptions& options) {
    auto archive = LibraryArchive::open(path, options.limits);
    return fromArchive(*archive, options);
}

std::shared_ptr<Library> Library::fromArchive(LibraryArchive& archive, const LoadOptions& options) {
    // Has to be owned by a shared_ptr, because getDefinition() and make() call shared_from_this().
    auto lib = std::make_shared<Library>(Token{});
    LibraryReader::read(*lib, archive, options);
    return lib;
}

void Library::setSoundPlayer(SoundPlayer player) { soundPlayer() = std::move(player); }

// --- lookup ----------------------------------------------------------------------

int Library::indexOf(const std::string& name) const {
    auto it = _index.find(name);
    // An unknown name throws here, and so in getDefinition(), kindOf() and instantiate(); sound(),
    // font() and image() give null instead.
    if (it == _index.end())
        throw std::invalid_argument("no symbol named \"" + name + "\" in the clip library " + _location);
    return it->second;
}

std::vector<std::string> Library::symbolNames() const {
    std::vector<std::string> names;
    names.reserve(_symbols.size());
    for (auto& s : _symbols) names.push_back(s.name);
    return names;
}

SymbolClass Library::getDefinition(const std::string& name) const { return SymbolClass(shared_from_this(), indexOf(name)); }

SymbolKind Library::kindOf(const std::string& name) const { return _symbols[static_cast<std::size_t>(indexOf(name))].kind; }

DisplayObjectPtr Library::instantiate(const std::string& name) const { return make(indexOf(name)); }

// Null means the library names no main symbol; a main name missing from the index throws.
DisplayObjectPtr Library::instantiateMain() const { return _main.empty() ? nullptr : instantiate(_main); }

// The pointer leads into the library's own symbol, so it must not be used after the library is
// gone.
const LibrarySound* Library::sound(const std::string& name) const {
    auto it = _index.find(name);
    if (it == _index.end() || _symbols[static_cast<std::size_t>(it->second)].kind != SymbolKind::Sound) return nullptr;
    return &_symbols[static_cast<std::size_t>(it->second)].sound;
}

const LibraryFont* Library::font(const std::string& name) const {
    auto it = _index.find(name);
    if (it == _index.end() || _symbols[static_cast<std::size_t>(it->second)].kind != SymbolKind::Font) return nullptr;
    return &_symbols[static_cast<std::size_t>(it->second)].font;
}

std::shared_ptr<BitmapData> Library::image(const std::string& name) const {
    auto it = _index.find(name);
    if (it == _index.end()) return nullptr;
    return pixelsOf(_symbols[static_cast<std::size_t>(it->second)]);
}

void Library::releaseImage(const std::string& name) const {
    auto it = _index.find(name);
    if (it == _index.end()) return;
    auto& s = _symbols[static_cast<std::size_t>(it->second)];
    // Pixels are dropped only when the encoded bytes are there, since pixelsOf() needs those to
    // bring them back. Whoever still holds the shared_ptr keeps the old pixels.
    if (s.kind != SymbolKind::Bitmap || !s.encoded) return;
    s.image.reset();
    s.decoding = {};  // a decode no bitmap took yet goes too
}

// Tries the pixels kept in the symbol, then the background decode, then the encoded bytes. The
// result refers to the symbol's own slot, which releaseImage() empties, so copy the pointer to
// hold on to the pixels.
const std::shared_ptr<BitmapData>& Library::pixelsOf(const Symbol& s) const {
    if (!s.image && s.decoding.valid()) {
        // Waits when the worker is still at it.
        try {
            s.image = s.decoding.get();
        } catch (const std::exception& e) {
            // Keeps the same bytes from being decoded again just below and on later calls: the
            // failure is logged once and the image stays null.
            s.undecodable = true;
            logLine("[ Library ] " + std::string(e.what()) + " (in the clip library " + _location + ")");
        }
        // An empty future is not valid(), so later calls skip this branch.
        s.decoding = {};
    }
    // The bytes were checked and decoded once when the library was read.
    if (!s.image && s.encoded && !s.undecodable) s.image = LibraryImage::decode(*s.encoded, s.file);
    return s.image;
}

std::vector<const LibraryFont*> Library::fonts() const {
    std::vector<const LibraryFont*> out;
    for (auto& s : _symbols)
        if (s.kind == SymbolKind::Font) out.push_back(&s.font);
    return out;
}

// --- instances -------------------------------------------------------------------

void Library::populate(DisplayObjectContainer& target, const Symbol& s) const {
    // A container without a timeline shows the first frame, stacked by depth.
    std::vector<const Placement*> first;
    // Frames count from 1; a placement that starts later is not part of the first frame.
    for (auto& p : s.timeline.placements)
        if (p.from == 1) first.push_back(&p);
    // Stable, so placements of equal depth keep their order: depths 3, 1, 3 are added as 1, first
    // 3, second 3. Sorting pointers leaves the shared timeline untouched.
    std::stable_sort(first.begin(), first.end(), [](const Placement* a, const Placement* b) { return a->depth < b->depth; });
    for (auto* p : first) {
        auto child = p->create();
        if (!child) continue;
        if (!p->name.empty()) child->setName(p->name);
        // Relies on each placement having at least one keyframe; front() of an empty list is
        // undefined.
        auto& k = p->keyframes.front();
        child->setMatrix(k.matrix);
        child->setAlpha(k.alpha);
        child->setVisible(k.visible);
        child->setColorTransform(k.colorTransform);
        if (!k.filters.empty()) child->setFilters(k.filters);
        child->setCacheAsBitmap(k.cacheAsBitmap);
        target.addChild(child);
    }
}

DisplayObjectPtr Library::make(int index) const {
    auto& s = _symbols[static_cast<std::size_t>(index)];
    const ClassRegistry::Factory* factory = ClassRegistry::getInstance().factoryFor(s.name);
    auto wrongClass = [&](const char* needs) {
        return std::invalid_argument("the class registered for \"" + s.name + "\" is not a " + needs +
                                     ", which its " + toString(s.kind) + " symbol needs");
    };
    DisplayObjectPtr obj;
    switch (s.kind) {
        case SymbolKind::Clip: {
            // Shares ownership with the library but points at the symbol's timeline, so a clip
            // that holds it keeps the whole library alive.
            TimelinePtr timeline(shared_from_this(), &s.timeline);
            if (!factory) {
                obj = MovieClip::create(timeline);
            } else {
                // Must exist while the factory runs, as it offers the timeline to the MovieClip
                // under construction. The check below throws when the clip ended up with a
                // different one.
                MovieClip::PendingTimeline pending(timeline);
                obj = (*factory)();
                if (auto* mc = dynamic_cast<MovieClip*>(obj.get())) {
                    if (mc->timeline() != timeline)
                        throw std::invalid_argument("the class registered for \"" + s.name +
                                                    "\" made its clip without the symbol's timeline");
                } else if (auto* c = dynamic_cast<DisplayObjectContainer*>(obj.get())) {
                    // A container that is no MovieClip can't play the timeline, so it gets the
                    // first frame only. A null object fails both casts and ends in the throw
                    // below.
                    populate(*c, s);
                } else {
                    throw wrongClass("container");
                }
            }
            // A container that is no Sprite goes without the symbol's drawing, and empty graphics
            // leave alone whatever the class drew in its constructor.
            if (!s.graphics.empty())
                if (auto* sp = dynamic_cast<Sprite*>(obj.get())) sp->graphics().setCommands(s.graphics);
            break;
        }
        case SymbolKind::Sprite: {
            obj = factory ? (*factory)() : Sprite::create();
            auto* c = dynamic_cast<DisplayObjectContainer*>(obj.get());
            if (!c) throw wrongClass("container");
            populate(*c, s);
            if (auto* sp = dynamic_cast<Sprite*>(obj.get())) {
                if (!s.graphics.empty()) sp->graphics().setCommands(s.graphics);
                if (s.buttonMode) sp->setButtonMode(true);
            }
            break;
        }
        case SymbolKind::Shape: {
            auto shape = factory ? std::dynamic_pointer_cast<Shape>((*factory)()) : Shape::create();
            // The cast gives null for an object of another class and for a factory that returned
            // nothing, so both are reported here.
            if (!shape) throw wrongClass("Shape");
            shape->graphics().setCommands(s.graphics);
            obj = shape;
            break;
        }
        case SymbolKind::Bitmap:
            // Waiting 0 seconds only asks for the state. When the decode is finished, or there is
            // none, the other branch runs and pixelsOf() has no worker to wait for.
            if (s.decoding.valid() && s.decoding.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                // Made now, drawn perhaps much later: it waits for its pixels only then.
                std::weak_ptr<const Library> lib = shared_from_this();
                // The callback holds the library weakly and the symbol by index, so it neither
                // keeps the library alive nor reaches into a destroyed one: the bitmap then gets
                // null pixels. The stored width and height are known before any pixels are.
                obj = Bitmap::pending(
                    [lib, index]() -> std::shared_ptr<BitmapData> {
                        auto l = lib.lock();
                        return l ? l->pixelsOf(l->_symbols[static_cast<std::size_t>(index)]) : nullptr;
                    },
                    s.width, s.height, PixelSnapping::Auto, s.smoothing);
            } else {
                obj = Bitmap::create(pixelsOf(s), PixelSnapping::Auto, s.smoothing);
            }
            break;
        case SymbolKind::Text: obj = TextFieldFactory::make(s.text); break;
        case SymbolKind::Sound:
        case SymbolKind::Font:
            throw std::invalid_argument("\"" + s.name + "\" is a " + toString(s.kind) + " symbol, not a display object");
    }
    if (!obj) throw std::invalid_argument("the class registered for \"" + s.name + "\" made nothing");
    return obj;
}

// Makes a new Sound on each call. Null stands for an unknown name, a symbol of another kind,
// missing bytes, or bytes that Sound rejects, and only the last is logged.
std::shared_ptr<Sound> Library::createSound(const std::string& name) const {
    auto* s = sound(name);
    if (!s || !s->bytes) return nullptr;
    try {
        return Sound::fromBytes(*s->bytes);
    } catch (const std::exception& e) {
        logLine("[ Library ] sound \"" + name + "\" in " + _location + " cannot be played: " + e.what());
        return nullptr;
    }
}

std::unique_ptr<TimelineSoundChannel> Library::playSound(const std::string& name, double volume, double pan) const {
    auto* s = sound(name);
    if (!s) return nullptr;
    // An installed player takes over completely: it gets volume and pan unclamped, and nothing is
    // decoded or cached here.
    if (auto& player = soundPlayer()) return player(*s, volume, pan);
    // at() can't throw, since sound() has just found the name.
    auto& symbol = _symbols[static_cast<std::size_t>(_index.at(name))];
    // One attempt per symbol: a success stays in decoded for later plays, a failure in
    // undecodable, after which each call returns null.
    if (!symbol.decoded && !symbol.undecodable) {
        symbol.decoded = createSound(name);
        symbol.undecodable = !symbol.decoded;  // said once in the log, then silent
    }
    if (!symbol.decoded) return nullptr;
    auto channel = symbol.decoded->play(0, 0, SoundTransform(volume, pan).clamped());
    if (!channel) return nullptr;
    return std::make_unique<ChannelAdapter>(std::move(channel));
}

}  // namespace runtime
