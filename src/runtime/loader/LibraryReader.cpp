/*
 * Fills a Library from an archive's library.json and the files it names, stopping with an
 * exception at the first problem. The JSON is checked for size and nesting, then parsed into a
 * symbol table in which a symbol is known by its position. While symbols are parsed, two lists
 * grow on the side: _refs, the links between symbols, and _assets, the files they need. The links
 * can be judged only when every kind is known, timelines are finished after that, and the named
 * files are read last. A reader serves one load and is then discarded.
 */
#include "runtime/loader/LibraryReader.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <stdexcept>

#include "runtime/core/SdlThreadCleanup.h"
#include "runtime/loader/LibraryArchive.h"
#include "runtime/loader/LibraryError.h"
#include "runtime/loader/LibraryImage.h"

namespace runtime {

namespace {

constexpr const char* kJsonFile = "library.json";
constexpr double kBig = 1e7;  // coordinates and sizes
constexpr double kDegToRadLocal = 3.14159265358979323846 / 180.0;

// Error messages carry this path. The name is escaped because a symbol name may itself hold a
// slash, the character that separates the parts of a path.
std::string symbolPath(const std::string& name) { return "/symbols/" + JsonCursor::escape(name); }

}  // namespace

// Counts brackets in the raw text, so the nesting is known before a document tree is built.
// Brackets inside strings do not count, and a backslash hides the character after it, so an
// escaped quote does not end a string. For {"a":[1,"]"]} the result is 2. Unbalanced text is not
// reported here; the parser does that.
int LibraryReader::jsonDepth(const std::string& text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char ch : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (ch == '\\') escaped = true;
            else if (ch == '"') inString = false;
            continue;
        }
        if (ch == '"') inString = true;
        else if (ch == '[' || ch == '{') deepest = std::max(deepest, ++depth);
        else if (ch == ']' || ch == '}') --depth;
    }
    return deepest;
}

void LibraryReader::read(Library& library, LibraryArchive& archive, const Library::LoadOptions& options) {
    LibraryReader(library, archive, options).run();
}

LibraryReader::LibraryReader(Library& library, LibraryArchive& archive, const Library::LoadOptions& options)
    : _lib(library), _archive(archive), _options(options), _limits(options.limits) {
    // This context names no symbol, which suits errors about the document as a whole;
    // parseDocument() makes a separate one for each symbol.
    _ctx.file = archive.name() + ": " + kJsonFile;
    _lib._location = archive.name();
}

// For places without a cursor at hand, which pass the symbol and path remembered earlier. Empty
// strings mean that the problem concerns the whole file.
void LibraryReader::fail(const std::string& symbol, const std::string& path, const std::string& problem) const {
    throw LibraryError(_ctx.file, symbol, path, problem);
}

// Cancelling is polled: run() asks once at the start and readAssets() before each recorded asset,
// so a parse or a read in progress is finished first. With a null cancel pointer the load cannot
// be cancelled.
void LibraryReader::checkCancelled() const {
    if (_options.cancel && _options.cancel->load()) throw LibraryError(_archive.name(), "", "", "loading was cancelled");
}

void LibraryReader::run() {
    checkCancelled();
    // A negative size means the archive lacks the file. That case must be ruled out before the
    // cast to unsigned below, which would turn -1 into a huge number.
    std::int64_t jsonSize = _archive.size(kJsonFile);
    if (jsonSize < 0) throw LibraryError(_archive.name(), "", "", "it has no library.json");
    if (static_cast<std::uint64_t>(jsonSize) > _limits.maxJsonBytes)
        fail("", "", "library.json has " + std::to_string(jsonSize) + " bytes, more than the limit of " +
                         std::to_string(_limits.maxJsonBytes));
    auto bytes = _archive.read(kJsonFile, _limits.maxJsonBytes);
    std::string text(bytes.begin(), bytes.end());
    // Both counters start with library.json: _done feeds the progress reports and the total size
    // limit, _bytes adds up what has been read for the library.
    _done = bytes.size();
    _lib._bytes = bytes.size();

    if (jsonDepth(text) > _limits.maxJsonDepth)
        fail("", "", "library.json nests deeper than the limit of " + std::to_string(_limits.maxJsonDepth) + " levels");
    nlohmann::ordered_json doc;
    try {
        doc = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // A syntax error, or a number past the largest double (1e999).
        // nlohmann's text names the line and column; drop its "[json.exception...] " tag.
        std::string what = e.what();
        auto tag = what.find("] ");
        if (what.rfind("[json.exception", 0) == 0 && tag != std::string::npos) what = what.substr(tag + 2);
        fail("", "", "malformed JSON: " + what);
    }
    parseDocument(doc);
    readAssets();
}

// Goes through the symbols three times: for names, for contents and for timelines. ordered_json
// keeps the order of the file, so the counter in the later passes matches the positions handed out
// in the first.
void LibraryReader::parseDocument(const nlohmann::ordered_json& doc) {
    JsonCursor root(doc, "", _ctx);
    root.allowOnly({"format", "version", "frameRate", "main", "symbols"});
    if (root.at("format").string(64) != "clip-library") root.at("format").fail("should be \"clip-library\"");
    // A wide range is accepted first, so that version 2, say, gets the message about unsupported
    // versions and not one about a number out of range.
    int version = root.at("version").integer(0, 1000);
    if (version != 1) root.at("version").fail("version " + std::to_string(version) + " is not supported (only 1)");
    _lib._frameRate = root.number("frameRate", 24, 0.01, 1000);

    JsonCursor symbols = root.at("symbols");
    symbols.expectObject();
    if (symbols.json().size() > _limits.maxSymbols)
        symbols.fail("holds " + std::to_string(symbols.json().size()) + " symbols, more than the limit of " +
                     std::to_string(_limits.maxSymbols));

    // Names first, so symbols may refer to ones later in the file.
    _lib._symbols.reserve(symbols.json().size());
    for (auto& [name, value] : symbols.json().items()) {
        JsonCursor at(value, symbolPath(name), _ctx);
        if (name.empty() || name.size() > _limits.maxNameLength)
            at.fail("a symbol name must have 1 to " + std::to_string(_limits.maxNameLength) + " bytes");
        // Reading the bytes as unsigned keeps those of UTF-8 letters, 0x80 and up, from comparing
        // as negative numbers and being refused.
        for (unsigned char ch : name)
            if (ch < 0x20) at.fail("a symbol name may not hold control characters");
        Library::Symbol s;
        s.name = name;
        // The position is taken before push_back(), so the first symbol gets 0. References and
        // makers keep these positions, so the table must not be reordered afterwards.
        _lib._index[name] = static_cast<int>(_lib._symbols.size());
        _lib._symbols.push_back(std::move(s));
    }
    // There must be one list per symbol before the second pass, since parseAction() and
    // parsePlacement() index _refs directly.
    _refs.resize(_lib._symbols.size());

    int i = 0;
    for (auto& [name, value] : symbols.json().items()) {
        // The symbol name in this context is more than error text: parseAction() and
        // parsePlacement() look it up to find whose list a reference belongs to.
        JsonCursor::Context ctx{_ctx.file, name};
        JsonCursor c = JsonCursor(value, symbolPath(name), ctx);
        parseSymbol(i++, c);
    }

    // Has to follow the second pass, because a symbol's kind is not set until parseSymbol() has
    // handled it.
    if (root.has("main")) {
        JsonCursor m = root.at("main");
        int idx = symbolRef(m);
        auto kind = _lib._symbols[static_cast<std::size_t>(idx)].kind;
        if (kind != SymbolKind::Clip && kind != SymbolKind::Sprite)
            m.fail("the main symbol must be a clip or a sprite, not a " + std::string(toString(kind)));
        _lib._main = m.string(_limits.maxNameLength);
    }
    // No maker exists until this has passed, so a library with a cycle is refused before anything
    // can try to build it.
    checkReferences();

    // Timelines last: their makers point into the finished symbol table.
    i = 0;
    for (auto& [name, value] : symbols.json().items()) {
        auto& s = _lib._symbols[static_cast<std::size_t>(i++)];
        if (s.kind == SymbolKind::Clip || s.kind == SymbolKind::Sprite) {
            JsonCursor::Context ctx{_ctx.file, name};
            finalizeTimeline(s, JsonCursor(value, symbolPath(name), ctx));
        }
    }
}

void LibraryReader::parseSymbol(int index, const JsonCursor& c) {
    auto& s = _lib._symbols[static_cast<std::size_t>(index)];
    c.expectObject();
    // oneOf() yields the position in this list, which is cast straight to SymbolKind. Both must
    // keep the same order, so a new kind goes to the same place in each.
    int type = c.at("type").oneOf({"clip", "sprite", "shape", "bitmap", "text", "sound", "font"});
    s.kind = static_cast<SymbolKind>(type);
    switch (s.kind) {
        case SymbolKind::Clip: parseClip(s, c); break;
        case SymbolKind::Sprite: parseSprite(s, c); break;
        case SymbolKind::Shape:
            // Each kind lists its complete set of keys, "type" included; a new key has to be added
            // there as well as read.
            c.allowOnly({"type", "graphics"});
            s.graphics = parseGraphics(c.at("graphics"));
            break;
        case SymbolKind::Bitmap:
            c.allowOnly({"type", "image", "smoothing"});
            s.smoothing = c.boolean("smoothing", true);
            // The returned path is not needed here: readAssets() sets the symbol's file when it
            // handles the recorded asset.
            filePath(c.at("image"), index, SymbolKind::Bitmap);
            break;
        case SymbolKind::Text: parseText(s, c); break;
        case SymbolKind::Sound:
            c.allowOnly({"type", "file"});
            s.sound.symbol = s.name;
            s.sound.file = filePath(c.at("file"), index, SymbolKind::Sound);
            break;
        case SymbolKind::Font:
            c.allowOnly({"type", "family", "bold", "italic", "file"});
            s.font.symbol = s.name;
            s.font.family = c.at("family").string(_limits.maxNameLength);
            s.font.bold = c.boolean("bold", false);
            s.font.italic = c.boolean("italic", false);
            // A font may come without a file. It then records no asset, and readAssets() gives it
            // no bytes.
            if (c.has("file")) s.font.file = filePath(c.at("file"), index, SymbolKind::Font);
            break;
    }
}

// Checks the path and queues the file for readAssets(); nothing is opened here. The cursor's path
// is stored too, so that a missing or damaged file can still be reported at the key that named it.
// Two symbols naming one file make two entries.
std::string LibraryReader::filePath(const JsonCursor& c, int symbol, SymbolKind kind) {
    std::string file = c.string(1024);
    if (!LibraryArchive::isSafePath(file))
        c.fail("\"" + file + "\" is not a path inside the library (plain names joined by \"/\")");
    _assets.push_back({symbol, file, c.path(), kind});
    return file;
}

// Gives the position of the named symbol in the table. Its kind is not checked, since a symbol
// later in the file may not have been parsed yet.
int LibraryReader::symbolRef(const JsonCursor& c) {
    std::string name = c.string(_limits.maxNameLength);
    auto it = _lib._index.find(name);
    if (it == _lib._index.end()) c.fail("unknown symbol \"" + name + "\"");
    return it->second;
}

// --- clips and sprites -----------------------------------------------------------

void LibraryReader::parseClip(Symbol& s, const JsonCursor& c) {
    // The length of the clip must be settled before its actions and children are parsed: goto
    // targets are checked against it, and a child without "to" lasts until the last frame. So
    // labels and action frames are read first, then the length, then the rest.
    c.allowOnly({"type", "frames", "labels", "actions", "children", "graphics"});
    auto& t = s.timeline;
    t.name = s.name;

    // Without "frames", the clip is as long as the last frame anything names.
    int frames = 1;
    bool explicitFrames = c.has("frames");
    if (explicitFrames) frames = c.at("frames").integer(1, _limits.maxFrames);
    // With an explicit length, a number beyond it is an error. Without one only the general limit
    // applies, since the number itself may set the length.
    auto frameOf = [&](const JsonCursor& f) { return f.integer(1, explicitFrames ? frames : _limits.maxFrames); };

    if (c.has("labels")) {
        JsonCursor labels = c.at("labels");
        std::size_t n = labels.expectArray(static_cast<std::size_t>(_limits.maxFrames));
        for (std::size_t i = 0; i < n; ++i) {
            JsonCursor l = labels.at(i);
            l.allowOnly({"name", "frame"});
            FrameLabel fl{l.at("name").string(_limits.maxNameLength), frameOf(l.at("frame"))};
            if (fl.name.empty()) l.at("name").fail("a label needs a name");
            t.labels.push_back(fl);
        }
    }
    // Keeps the "do" lists unparsed, because their goto targets can be checked only against the
    // final frame count.
    std::vector<std::pair<int, JsonCursor>> actionFrames;
    if (c.has("actions")) {
        JsonCursor actions = c.at("actions");
        std::size_t n = actions.expectArray(static_cast<std::size_t>(_limits.maxFrames));
        for (std::size_t i = 0; i < n; ++i) {
            JsonCursor a = actions.at(i);
            a.allowOnly({"frame", "do"});
            actionFrames.emplace_back(frameOf(a.at("frame")), a.at("do"));
        }
    }
    // A label on frame 12 and a child with "to" 20 make a clip of 20 frames. The target of a goto
    // does not count, so gotoAndStop:40 would be refused in that clip.
    if (!explicitFrames) {
        for (auto& l : t.labels) frames = std::max(frames, l.frame);
        for (auto& [f, a] : actionFrames) frames = std::max(frames, f);
        if (c.has("children")) {
            JsonCursor children = c.at("children");
            std::size_t n = children.expectArray(_limits.maxChildren);
            for (std::size_t i = 0; i < n; ++i) {
                JsonCursor p = children.at(i);
                p.expectObject();
                // This first look at the children collects only frame numbers; parsePlacement()
                // checks their other keys below.
                for (const char* key : {"from", "to"})
                    if (p.has(key)) frames = std::max(frames, frameOf(p.at(key)));
                if (p.has("keyframes")) {
                    JsonCursor ks = p.at("keyframes");
                    std::size_t nk = ks.expectArray(_limits.maxKeyframes);
                    for (std::size_t k = 0; k < nk; ++k) {
                        ks.at(k).expectObject();
                        if (ks.at(k).has("frame")) frames = std::max(frames, frameOf(ks.at(k).at("frame")));
                    }
                }
            }
        }
    }
    t.totalFrames = frames;

    for (auto& [f, list] : actionFrames) {
        std::size_t n = list.expectArray(64);
        // Two entries for the same frame add to one list, in file order. The limit of 64 applies
        // to each entry, not to the frame.
        auto& out = t.actions[f];
        for (std::size_t i = 0; i < n; ++i) out.push_back(parseAction(list.at(i), t.labels, frames));
    }
    if (c.has("children")) {
        JsonCursor children = c.at("children");
        std::size_t n = children.expectArray(_limits.maxChildren);
        // The default depth is the position counted from 1, so children that give no "depth" get
        // 1, 2, 3 in file order.
        for (std::size_t i = 0; i < n; ++i)
            t.placements.push_back(parsePlacement(children.at(i), frames, static_cast<int>(i) + 1, true));
    }
    if (c.has("graphics")) s.graphics = parseGraphics(c.at("graphics"));
}

// A sprite is kept as a timeline of one frame, so it shares parsePlacement() and
// finalizeTimeline() with clips. Passing false for onTimeline refuses the keys that need more than
// one frame, such as "from", "to" and "keyframes".
void LibraryReader::parseSprite(Symbol& s, const JsonCursor& c) {
    c.allowOnly({"type", "children", "graphics", "buttonMode"});
    s.timeline.name = s.name;
    s.timeline.totalFrames = 1;
    s.buttonMode = c.boolean("buttonMode", false);
    if (c.has("children")) {
        JsonCursor children = c.at("children");
        std::size_t n = children.expectArray(_limits.maxChildren);
        for (std::size_t i = 0; i < n; ++i)
            s.timeline.placements.push_back(parsePlacement(children.at(i), 1, static_cast<int>(i) + 1, false));
    }
    if (c.has("graphics")) s.graphics = parseGraphics(c.at("graphics"));
}

// Splits a word such as "gotoAndPlay:intro" at its first colon, so a label may itself contain
// colons. The labels and the frame count must be final, since goto targets are checked against
// them here.
FrameAction LibraryReader::parseAction(const JsonCursor& c, const std::vector<FrameLabel>& labels, int frames) {
    // The extra 32 bytes leave room for the verb and the colon in front of a name of full length.
    std::string word = c.string(_limits.maxNameLength + 32);
    FrameAction a;
    auto colon = word.find(':');
    std::string verb = word.substr(0, colon);
    std::string arg = colon == std::string::npos ? std::string() : word.substr(colon + 1);
    auto noArg = [&](FrameActionKind k) {
        // The colon alone is enough to be refused: "stop:" fails although nothing follows it.
        if (colon != std::string::npos) c.fail("\"" + verb + "\" takes no argument");
        a.kind = k;
    };
    if (verb == "stop") noArg(FrameActionKind::Stop);
    else if (verb == "play") noArg(FrameActionKind::Play);
    else if (verb == "nextFrame") noArg(FrameActionKind::NextFrame);
    else if (verb == "prevFrame") noArg(FrameActionKind::PrevFrame);
    else if (verb == "stopSounds") noArg(FrameActionKind::StopSounds);
    else if (verb == "gotoAndPlay" || verb == "gotoAndStop") {
        a.kind = verb == "gotoAndPlay" ? FrameActionKind::GotoAndPlay : FrameActionKind::GotoAndStop;
        // Must come before the digit test, because all_of() is true for an empty text.
        if (arg.empty()) c.fail("\"" + verb + "\" needs a label or a frame number after a colon");
        if (std::all_of(arg.begin(), arg.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
            // std::stoi throws when a number does not fit an int. Nine digits, at most 999999999,
            // do fit; a longer argument becomes frames + 1, which the range check below refuses.
            a.frame = arg.size() > 9 ? frames + 1 : std::stoi(arg);
            if (a.frame < 1 || a.frame > frames)
                c.fail("frame " + arg + " is outside the clip's frames 1.." + std::to_string(frames));
        } else {
            bool known = std::any_of(labels.begin(), labels.end(), [&](const FrameLabel& l) { return l.name == arg; });
            if (!known) c.fail("the clip has no label \"" + arg + "\"");
            a.label = arg;
        }
    } else if (verb == "sound") {
        a.kind = FrameActionKind::PlaySound;
        auto it = _lib._index.find(arg);
        if (arg.empty() || it == _lib._index.end()) c.fail("unknown sound symbol \"" + arg + "\"");
        // Kinds are known only once every symbol is parsed; checked then.
        a.sound = arg;
        // A sound is stored as -1 - index to keep it apart from a placement, which is stored as
        // the index itself: symbol 0 becomes -1 and symbol 3 becomes -4. Plain negation would not
        // do, since 0 would stay 0.
        _refs[static_cast<std::size_t>(_lib._index.at(c.context().symbol))].emplace_back(-1 - it->second, c.path());
    } else {
        c.fail("\"" + word +
               "\" is not a frame action (stop, play, nextFrame, prevFrame, stopSounds, gotoAndPlay:X, gotoAndStop:X, "
               "sound:NAME)");
    }
    return a;
}

// The placement's own keys make up its first keyframe, at frame "from", and the "keyframes" list
// adds the later ones. So a placement has at least one keyframe, and their frames rise strictly
// within from..to.
Placement LibraryReader::parsePlacement(const JsonCursor& c, int frames, int defaultDepth, bool onTimeline) {
    if (onTimeline)
        c.allowOnly({"symbol", "name", "depth", "from", "to", "matrix", "x", "y", "scaleX", "scaleY", "rotation", "alpha",
                     "visible", "colorTransform", "filters", "cacheAsBitmap", "tween", "keyframes"});
    else
        c.allowOnly({"symbol", "name", "depth", "matrix", "x", "y", "scaleX", "scaleY", "rotation", "alpha", "visible",
                     "colorTransform", "filters", "cacheAsBitmap"});
    Placement p;
    JsonCursor sym = c.at("symbol");
    // Sounds and fonts are refused once every kind is known (checkReferences).
    int child = symbolRef(sym);
    const std::string& owner = c.context().symbol;
    // Records the link from the owner to the child, with the path of "symbol" for the messages of
    // checkReferences().
    _refs[static_cast<std::size_t>(_lib._index.at(owner))].emplace_back(child, sym.path());
    p.symbol = sym.string(_limits.maxNameLength);
    p.name = c.string("name", "", _limits.maxNameLength);
    p.depth = c.integer("depth", defaultDepth, -1000000, 1000000);
    p.from = c.integer("from", 1, 1, frames);
    p.to = c.integer("to", frames, 1, frames);
    // The key "to" must be present when this fires: its default is the last frame, which "from"
    // cannot exceed. So c.at("to") has something to point at.
    if (p.to < p.from) c.at("to").fail("the last frame " + std::to_string(p.to) + " comes before the first " + std::to_string(p.from));

    PlacementKeyframe first;
    first.frame = p.from;
    parseKeyframe(c, first);
    p.keyframes.push_back(first);
    if (onTimeline && c.has("keyframes")) {
        JsonCursor ks = c.at("keyframes");
        std::size_t n = ks.expectArray(_limits.maxKeyframes);
        for (std::size_t i = 0; i < n; ++i) {
            JsonCursor k = ks.at(i);
            k.allowOnly({"frame", "matrix", "x", "y", "scaleX", "scaleY", "rotation", "alpha", "visible", "colorTransform",
                         "filters", "cacheAsBitmap", "tween"});
            // Starts as a copy of the keyframe before, so that keys left out keep their values.
            // Tweening is the exception: each keyframe has to ask for it.
            PlacementKeyframe next = p.keyframes.back();
            next.tween = false;
            next.frame = k.at("frame").integer(p.from, p.to);
            // With "from" 5 and "to" 20, keyframes at 10 and 15 are accepted. One at 5 is refused,
            // because the placement itself already holds that frame.
            if (next.frame <= p.keyframes.back().frame)
                k.at("frame").fail("keyframes must follow each other after the placement's first frame " +
                                   std::to_string(p.from));
            parseKeyframe(k, next);
            p.keyframes.push_back(std::move(next));
        }
    }
    return p;
}

// A key that is present overwrites the value in k, and an absent one leaves what the caller put
// there: defaults for the first keyframe, the previous keyframe's values for later ones. A colour
// transform or filter list is replaced whole and not merged, so an empty "filters" array removes
// the inherited filters.
void LibraryReader::parseKeyframe(const JsonCursor& c, PlacementKeyframe& k) {
    k.matrix = parseMatrix(c, k.matrix);
    k.alpha = c.number("alpha", k.alpha, 0, 1);
    k.visible = c.boolean("visible", k.visible);
    if (c.has("colorTransform")) k.colorTransform = parseColorTransform(c.at("colorTransform"));
    if (c.has("filters")) k.filters = parseFilters(c.at("filters"));
    k.cacheAsBitmap = c.boolean("cacheAsBitmap", k.cacheAsBitmap);
    k.tween = c.boolean("tween", k.tween);
}

// A "matrix" replaces the previous one entirely, while the separate parts change what they name
// and build on the rest. Giving both is refused, as they would set the same values twice.
Matrix LibraryReader::parseMatrix(const JsonCursor& c, const Matrix& previous) {
    bool parts = c.has("x") || c.has("y") || c.has("scaleX") || c.has("scaleY") || c.has("rotation");
    if (c.has("matrix")) {
        if (parts) c.at("matrix").fail("give either \"matrix\" or x, y, scaleX, scaleY and rotation, not both");
        JsonCursor m = c.at("matrix");
        if (m.expectArray(6) != 6) m.fail("a matrix has six numbers: a, b, c, d, tx, ty");
        double v[6];
        for (std::size_t i = 0; i < 6; ++i) v[i] = m.at(i).number(-kBig, kBig);
        return {v[0], v[1], v[2], v[3], v[4], v[5]};
    }
    // With only x or y given, the scaling, rotation and skew of the previous matrix stay as they
    // were.
    Matrix out = previous;
    out.tx = c.number("x", previous.tx, -kBig, kBig);
    out.ty = c.number("y", previous.ty, -kBig, kBig);
    if (c.has("scaleX") || c.has("scaleY") || c.has("rotation")) {
        // The other parts carry over from the previous keyframe (its skew does not).
        double sx = std::hypot(previous.a, previous.b);
        double sy = std::hypot(previous.c, previous.d);
        // Lengths carry no sign, so a mirrored matrix is recognised by its negative determinant
        // and read as a negative scaleY. With a = -1, d = 1 and no skew this gives scaleX 1,
        // scaleY -1 and rotation 180, which describe the same matrix.
        if (previous.determinant() < 0) sy = -sy;
        double rot = std::atan2(previous.b, previous.a) / kDegToRadLocal;
        sx = c.number("scaleX", sx, -1e4, 1e4);
        sy = c.number("scaleY", sy, -1e4, 1e4);
        // The file gives degrees. The inherited angle was turned into degrees above, so that both
        // go through this one conversion.
        rot = c.number("rotation", rot, -1e5, 1e5) * kDegToRadLocal;
        // After a matrix of scale 2 turned by 90 degrees (0, 2, -2, 0), a keyframe with only
        // scaleX 3 keeps scaleY 2 and the angle. The result is 0, 3, -2, 0, apart from rounding.
        out.a = sx * std::cos(rot);
        out.b = sx * std::sin(rot);
        out.c = -sy * std::sin(rot);
        out.d = sy * std::cos(rot);
    }
    return out;
}

// A key left out means multiplier 1 or offset 0, which leaves that channel unchanged. It is not
// taken from the previous keyframe.
ColorTransform LibraryReader::parseColorTransform(const JsonCursor& c) {
    c.allowOnly({"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier", "redOffset", "greenOffset",
                 "blueOffset", "alphaOffset"});
    ColorTransform ct;
    ct.redMultiplier = c.number("redMultiplier", 1, -10, 10);
    ct.greenMultiplier = c.number("greenMultiplier", 1, -10, 10);
    ct.blueMultiplier = c.number("blueMultiplier", 1, -10, 10);
    ct.alphaMultiplier = c.number("alphaMultiplier", 1, -10, 10);
    ct.redOffset = c.number("redOffset", 0, -255, 255);
    ct.greenOffset = c.number("greenOffset", 0, -255, 255);
    ct.blueOffset = c.number("blueOffset", 0, -255, 255);
    ct.alphaOffset = c.number("alphaOffset", 0, -255, 255);
    return ct;
}

// Filters are kept in file order, at most 16 of them. Blur, glow and drop shadow start from the
// defaults of their own types, which an absent key leaves in place.
std::vector<BitmapFilter> LibraryReader::parseFilters(const JsonCursor& c) {
    std::vector<BitmapFilter> out;
    std::size_t n = c.expectArray(16);
    for (std::size_t i = 0; i < n; ++i) {
        JsonCursor f = c.at(i);
        int type = f.at("type").oneOf({"blur", "glow", "dropShadow", "colorMatrix"});
        // The case numbers are positions in the list above. A type added at its end needs a case
        // of its own, or it would be read as a colour matrix by the default branch.
        switch (type) {
            case 0: {
                f.allowOnly({"type", "blurX", "blurY", "quality"});
                BlurFilter b;
                b.blurX = f.number("blurX", b.blurX, 0, 255);
                b.blurY = f.number("blurY", b.blurY, 0, 255);
                b.quality = f.integer("quality", b.quality, 0, 15);
                out.emplace_back(b);
                break;
            }
            case 1: {
                f.allowOnly({"type", "color", "alpha", "blurX", "blurY", "strength", "quality", "inner", "knockout"});
                GlowFilter g;
                g.color = f.color("color", g.color);
                g.alpha = f.number("alpha", g.alpha, 0, 1);
                g.blurX = f.number("blurX", g.blurX, 0, 255);
                g.blurY = f.number("blurY", g.blurY, 0, 255);
                g.strength = f.number("strength", g.strength, 0, 255);
                g.quality = f.integer("quality", g.quality, 0, 15);
                g.inner = f.boolean("inner", g.inner);
                g.knockout = f.boolean("knockout", g.knockout);
                out.emplace_back(g);
                break;
            }
            case 2: {
                f.allowOnly({"type", "distance", "angle", "color", "alpha", "blurX", "blurY", "strength", "quality", "inner",
                             "knockout", "hideObject"});
                DropShadowFilter d;
                d.distance = f.number("distance", d.distance, -kBig, kBig);
                d.angle = f.number("angle", d.angle, -1e5, 1e5);
                d.color = f.color("color", d.color);
                d.alpha = f.number("alpha", d.alpha, 0, 1);
                d.blurX = f.number("blurX", d.blurX, 0, 255);
                d.blurY = f.number("blurY", d.blurY, 0, 255);
                d.strength = f.number("strength", d.strength, 0, 255);
                d.quality = f.integer("quality", d.quality, 0, 15);
                d.inner = f.boolean("inner", d.inner);
                d.knockout = f.boolean("knockout", d.knockout);
                d.hideObject = f.boolean("hideObject", d.hideObject);
                out.emplace_back(d);
                break;
            }
            default: {
                f.allowOnly({"type", "matrix"});
                ColorMatrixFilter m;
                JsonCursor mc = f.at("matrix");
                // This filter has no optional numbers: a shorter list is refused and not filled
                // up.
                if (mc.expectArray(20) != 20) mc.fail("a colour matrix has 20 numbers");
                for (std::size_t k = 0; k < 20; ++k) m.matrix[k] = mc.at(k).number(-kBig, kBig);
                out.emplace_back(m);
                break;
            }
        }
    }
    return out;
}

void LibraryReader::finalizeTimeline(Symbol& s, const JsonCursor& c) {
    auto* lib = &_lib;
    for (auto& p : s.timeline.placements) {
        int child = _lib._index.at(p.symbol);
        // The library outlives every maker: clips hold it through their timeline.
        p.create = [lib, child] { return lib->make(child); };
    }
    if (s.kind == SymbolKind::Clip) {
        // Only clips can have actions, so a sprite's timeline gets no sound function.
        s.timeline.playSound = [lib](const std::string& name, double volume, double pan) {
            return lib->playSound(name, volume, pan);
        };
    }
    // The timeline reports a problem as std::invalid_argument, which says nothing of the file.
    // Here it becomes an error with a place in library.json: the "children" key if there is one,
    // otherwise the symbol.
    try {
        s.timeline.finalize();
    } catch (const std::invalid_argument& e) {
        std::string what = e.what();
        auto colon = what.find(": ");  // the timeline's own name is in the context already
        if (colon != std::string::npos) what = what.substr(colon + 2);
        if (c.has("children")) c.at("children").fail(what);
        c.fail(what);
    }
}

// --- drawing ---------------------------------------------------------------------

std::vector<GraphicsCommand> LibraryReader::parseGraphics(const JsonCursor& c) {
    std::size_t n = c.expectArray(_limits.maxCommands);
    std::vector<GraphicsCommand> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(parseCommand(c.at(i)));
    return out;
}

GraphicsCommand LibraryReader::parseCommand(const JsonCursor& c) {
    // The case numbers below are positions in this list, so an operation inserted in the middle
    // shifts all those after it.
    int op = c.at("op").oneOf({"beginFill", "beginGradientFill", "endFill", "lineStyle", "moveTo", "lineTo", "curveTo",
                               "cubicCurveTo", "drawRect", "drawRoundRect", "drawCircle", "drawEllipse"});
    auto num = [&](const char* key) { return c.at(key).number(-kBig, kBig); };
    // Both helpers read keys that must be present. This one also refuses negative numbers, for
    // widths, heights and radii.
    auto size = [&](const char* key) { return c.at(key).number(0, kBig); };
    switch (op) {
        case 0:
            c.allowOnly({"op", "color", "alpha"});
            return gfx::BeginFill{c.color("color", 0), c.number("alpha", 1, 0, 1)};
        case 1: {
            c.allowOnly({"op", "gradient", "colors", "alphas", "ratios", "matrix"});
            gfx::BeginGradientFill g;
            // Without the key the gradient is linear. The key is looked up only when present, and
            // 1 is the position of "radial".
            g.type = c.has("gradient") && c.at("gradient").oneOf({"linear", "radial"}) == 1 ? GradientType::Radial
                                                                                           : GradientType::Linear;
            JsonCursor colors = c.at("colors"), alphas = c.at("alphas"), ratios = c.at("ratios");
            std::size_t n = colors.expectArray(16);
            if (n < 1) colors.fail("a gradient needs at least one colour");
            // The three lists run in parallel: entry i of each describes one stop of the gradient.
            // Their lengths must agree before the loop reads them together.
            if (alphas.expectArray(16) != n) alphas.fail("needs one alpha per colour");
            if (ratios.expectArray(16) != n) ratios.fail("needs one ratio per colour");
            for (std::size_t i = 0; i < n; ++i) {
                g.colors.push_back(colors.at(i).color());
                g.alphas.push_back(alphas.at(i).number(0, 1));
                g.ratios.push_back(ratios.at(i).number(0, 255));
            }
            if (c.has("matrix")) {
                JsonCursor m = c.at("matrix");
                if (m.expectArray(6) != 6) m.fail("a matrix has six numbers: a, b, c, d, tx, ty");
                double v[6];
                for (std::size_t i = 0; i < 6; ++i) v[i] = m.at(i).number(-kBig, kBig);
                g.matrix = Matrix{v[0], v[1], v[2], v[3], v[4], v[5]};
            }
            return g;
        }
        case 2: c.allowOnly({"op"}); return gfx::EndFill{};
        case 3: {
            c.allowOnly({"op", "thickness", "color", "alpha", "caps", "joints", "miterLimit"});
            gfx::LineStyle l;
            if (c.has("thickness")) l.thickness = c.at("thickness").number(0, 255);
            l.color = c.color("color", 0);
            l.alpha = c.number("alpha", 1, 0, 1);
            // The position is cast to the enum, so these words must stand in the order of
            // LineCaps. The same holds for the joints and LineJoints.
            if (c.has("caps")) l.caps = static_cast<LineCaps>(c.at("caps").oneOf({"round", "none", "square"}));
            if (c.has("joints")) l.joints = static_cast<LineJoints>(c.at("joints").oneOf({"round", "bevel", "miter"}));
            l.miterLimit = c.number("miterLimit", 3, 1, 255);
            return l;
        }
        case 4: c.allowOnly({"op", "x", "y"}); return gfx::MoveTo{num("x"), num("y")};
        case 5: c.allowOnly({"op", "x", "y"}); return gfx::LineTo{num("x"), num("y")};
        case 6: c.allowOnly({"op", "cx", "cy", "x", "y"}); return gfx::CurveTo{num("cx"), num("cy"), num("x"), num("y")};
        case 7:
            c.allowOnly({"op", "c1x", "c1y", "c2x", "c2y", "x", "y"});
            return gfx::CubicCurveTo{num("c1x"), num("c1y"), num("c2x"), num("c2y"), num("x"), num("y")};
        case 8:
            c.allowOnly({"op", "x", "y", "width", "height"});
            return gfx::DrawRect{num("x"), num("y"), size("width"), size("height")};
        case 9: {
            c.allowOnly({"op", "x", "y", "width", "height", "ellipseWidth", "ellipseHeight"});
            // The height of the corners falls back to their width, so "ellipseWidth" 10 alone
            // gives corners of 10 by 10.
            double ew = size("ellipseWidth");
            return gfx::DrawRoundRect{num("x"), num("y"), size("width"), size("height"), ew, c.number("ellipseHeight", ew, 0, kBig)};
        }
        case 10: c.allowOnly({"op", "x", "y", "radius"}); return gfx::DrawCircle{num("x"), num("y"), size("radius")};
        default:
            c.allowOnly({"op", "x", "y", "width", "height"});
            return gfx::DrawEllipse{num("x"), num("y"), size("width"), size("height")};
    }
}

// --- text ------------------------------------------------------------------------

void LibraryReader::parseText(Symbol& s, const JsonCursor& c) {
    // A default passed as a member of t is the text definition's own; the others are written out
    // here. "font" is stored as given without looking for a matching font symbol, so an unknown
    // name is no error at this point.
    c.allowOnly({"type", "text", "htmlText", "font", "size", "color", "bold", "italic", "underline", "align", "autoSize",
                 "width", "height", "multiline", "wordWrap", "selectable", "embedFonts", "condenseWhite", "input",
                 "maxChars", "leading", "letterSpacing", "leftMargin", "rightMargin", "indent", "border", "borderColor",
                 "background", "backgroundColor"});
    auto& t = s.text;
    t.symbol = s.name;
    t.text = c.string("text", "", _limits.maxTextLength);
    t.htmlText = c.string("htmlText", "", _limits.maxTextLength);
    t.font = c.string("font", "", _limits.maxNameLength);
    t.size = c.number("size", t.size, 1, 1000);
    t.color = c.color("color", t.color);
    t.bold = c.boolean("bold", false);
    t.italic = c.boolean("italic", false);
    t.underline = c.boolean("underline", false);
    // The list given to oneOf() must repeat this array in the same order, since the position found
    // there picks the entry here: "right" is 2 in both. The same goes for autoSizes.
    static const char* aligns[] = {"left", "center", "right", "justify"};
    if (c.has("align")) t.align = aligns[c.at("align").oneOf({"left", "center", "right", "justify"})];
    static const char* autoSizes[] = {"none", "left", "center", "right"};
    if (c.has("autoSize")) t.autoSize = autoSizes[c.at("autoSize").oneOf({"none", "left", "center", "right"})];
    t.width = c.number("width", t.width, 0, kBig);
    t.height = c.number("height", t.height, 0, kBig);
    t.multiline = c.boolean("multiline", false);
    t.wordWrap = c.boolean("wordWrap", false);
    t.selectable = c.boolean("selectable", false);
    t.embedFonts = c.boolean("embedFonts", true);
    t.condenseWhite = c.boolean("condenseWhite", false);
    t.input = c.boolean("input", false);
    t.maxChars = c.integer("maxChars", 0, 0, 1 << 20);
    t.leading = c.number("leading", 0, -1000, 1000);
    t.letterSpacing = c.number("letterSpacing", 0, -1000, 1000);
    t.leftMargin = c.number("leftMargin", 0, 0, kBig);
    t.rightMargin = c.number("rightMargin", 0, 0, kBig);
    t.indent = c.number("indent", 0, -kBig, kBig);
    t.border = c.boolean("border", false);
    t.borderColor = c.color("borderColor", t.borderColor);
    t.background = c.boolean("background", false);
    t.backgroundColor = c.color("backgroundColor", t.backgroundColor);
    // The symbol's whole JSON object is kept as well, including the keys read above.
    t.properties = c.json();
}

// --- references ------------------------------------------------------------------

void LibraryReader::checkReferences() {
    // Kinds are all known now: a placement must name something visible, a
    // sound action a sound.
    for (std::size_t i = 0; i < _refs.size(); ++i)
        for (auto& [ref, path] : _refs[i]) {
            // Undoes the encoding from parseAction(): a reference of -4 is a sound, and -1 - (-4)
            // gives symbol 3.
            bool sound = ref < 0;
            int target = sound ? -1 - ref : ref;
            auto kind = _lib._symbols[static_cast<std::size_t>(target)].kind;
            const auto& name = _lib._symbols[i].name;
            if (sound && kind != SymbolKind::Sound)
                fail(name, path, "\"" + _lib._symbols[static_cast<std::size_t>(target)].name + "\" is a " + toString(kind) +
                                     ", not a sound");
            if (!sound && (kind == SymbolKind::Sound || kind == SymbolKind::Font))
                fail(name, path, "\"" + _lib._symbols[static_cast<std::size_t>(target)].name + "\" is a " + toString(kind) +
                                     " symbol and cannot be placed");
        }

    // A symbol that contains itself, directly or through others, would never
    // finish building.
    enum Mark : char { White, Grey, Black };
    // A depth-first search: White is not yet seen, Grey is on the current path, Black is finished
    // with everything below it. Meeting Grey means the path leads back to itself; meeting Black is
    // fine, as when two clips place the same shape. The explicit work list replaces recursion, so
    // a long chain of nested symbols cannot exhaust the call stack.
    std::vector<Mark> mark(_refs.size(), White);
    std::vector<int> stack;
    std::vector<std::pair<int, std::size_t>> work;  // symbol, next edge
    for (std::size_t start = 0; start < _refs.size(); ++start) {
        if (mark[start] != White) continue;
        work.push_back({static_cast<int>(start), 0});
        mark[start] = Grey;
        stack.push_back(static_cast<int>(start));
        while (!work.empty()) {
            // Both names refer into work, so the edge++ below is remembered for the next visit.
            // The push_back() at the end of the loop may move the elements, so neither may be used
            // after it.
            auto& [node, edge] = work.back();
            auto& edges = _refs[static_cast<std::size_t>(node)];
            if (edge >= edges.size()) {
                mark[static_cast<std::size_t>(node)] = Black;
                stack.pop_back();
                work.pop_back();
                continue;
            }
            auto [to, path] = edges[edge++];
            if (to < 0) continue;  // a sound
            if (mark[static_cast<std::size_t>(to)] == Grey) {
                std::string cycle;
                // The stack holds the Grey symbols in path order, so the search finds its target.
                // If a places b, b places c and c places a, the text is "a -> b -> c -> a",
                // reported at the placement in c.
                auto from = std::find(stack.begin(), stack.end(), to);
                for (auto it = from; it != stack.end(); ++it) cycle += _lib._symbols[static_cast<std::size_t>(*it)].name + " -> ";
                cycle += _lib._symbols[static_cast<std::size_t>(to)].name;
                fail(_lib._symbols[static_cast<std::size_t>(node)].name, path, "cycle of symbols: " + cycle);
            }
            if (mark[static_cast<std::size_t>(to)] == White) {
                mark[static_cast<std::size_t>(to)] = Grey;
                stack.push_back(to);
                work.push_back({to, 0});
            }
        }
    }
}

// --- files -----------------------------------------------------------------------

void LibraryReader::readAssets() {
    // Every file must be there before any is read, so a missing one fails fast.
    _total = _done;
    std::unordered_map<std::string, bool> counted;
    for (auto& a : _assets) {
        auto& s = _lib._symbols[static_cast<std::size_t>(a.symbol)];
        std::int64_t n = _archive.size(a.file);
        if (n < 0) {
            const char* what = a.kind == SymbolKind::Bitmap ? "image" : a.kind == SymbolKind::Sound ? "sound" : "font file";
            fail(s.name, a.path, std::string("missing ") + what + " \"" + a.file + "\"");
        }
        if (static_cast<std::uint64_t>(n) > _limits.maxEntryBytes)
            fail(s.name, a.path, "\"" + a.file + "\" has " + std::to_string(n) + " bytes, more than the limit of " +
                                     std::to_string(_limits.maxEntryBytes));
        // A file named by several symbols enters the file list and the total once.
        if (counted[a.file]) continue;
        counted[a.file] = true;
        _lib._files.push_back(a.file);
        _total += static_cast<std::uint64_t>(n);
        // Checked after each addition, so the sum never runs past the limit by more than one file.
        if (_total > _limits.maxTotalBytes)
            fail(s.name, a.path, "the library's files add up to more than the limit of " +
                                     std::to_string(_limits.maxTotalBytes) + " bytes");
    }
    if (_options.progress) _options.progress(_done, _total);

    // One file may serve several symbols; read and decode it once.
    std::unordered_map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>> files;
    // What is known of one image file: finished pixels or a decode under way, depending on
    // decodeImagesInBackground. Either one marks the file as dealt with.
    struct Image {
        std::shared_ptr<BitmapData> pixels;
        std::shared_future<std::shared_ptr<BitmapData>> decoding;
        LibraryImage::Size size;
    };
    std::unordered_map<std::string, Image> images;
    for (auto& a : _assets) {
        checkCancelled();
        auto& s = _lib._symbols[static_cast<std::size_t>(a.symbol)];
        // A reference into the map, so filling it below also serves later assets that name the
        // same file. "fresh" marks the first use, which keeps bytes and progress from being
        // counted twice.
        auto& bytes = files[a.file];
        bool fresh = !bytes;
        if (fresh) {
            try {
                bytes = std::make_shared<const std::vector<std::uint8_t>>(_archive.read(a.file, _limits.maxEntryBytes));
            } catch (const LibraryError& e) {
                // The archive's error does not say which symbol wanted the file, so its problem
                // text is passed on with the symbol and path added.
                fail(s.name, a.path, e.problem());
            }
            _lib._bytes += bytes->size();
        }
        switch (a.kind) {
            case SymbolKind::Bitmap: {
                auto& img = images[a.file];
                if (!img.pixels && !img.decoding.valid()) {
                    try {
                        if (_options.decodeImagesInBackground) {
                            // The header is checked on this thread, so a wrong format or an
                            // oversized picture still fails the load. Damage found while unpacking
                            // shows only when the future is read.
                            img.size = LibraryImage::probe(*bytes, a.file, _limits);
                            // The task has its own copies of the name, the limits and the pointer
                            // to the bytes, so it does not depend on this reader, which may be
                            // gone before it ends. Letting go of the last copy of a future from
                            // std::async waits for the task, so giving up a load can block until
                            // decoding is done.
                            img.decoding = std::async(std::launch::async, [bytes, file = a.file, limits = _limits] {
                                               // Declared before the decode so that it is destroyed
                                               // after it, whether decode() returns or throws.
                                               SdlThreadCleanup cleanup;
                                               return LibraryImage::decode(*bytes, file, limits);
                                           }).share();
                        } else {
                            img.pixels = LibraryImage::decode(*bytes, a.file, _limits);
                        }
                    } catch (const std::exception& e) {
                        // A picture error is a plain std::runtime_error, and a thread that cannot
                        // start is a std::system_error; both leave here with the symbol and path
                        // attached.
                        fail(s.name, a.path, e.what());
                    }
                }
                // Symbols that name the same file get the same pixels or the same pending decode.
                // Which of the two is set depends on the loading mode.
                s.image = img.pixels;
                s.decoding = img.decoding;
                s.width = img.size.width;
                s.height = img.size.height;
                s.encoded = bytes;
                s.file = a.file;
                break;
            }
            case SymbolKind::Sound: s.sound.bytes = bytes; break;
            case SymbolKind::Font: s.font.bytes = bytes; break;
            // filePath() is called only for bitmaps, sounds and fonts, so no other kind arrives
            // here.
            default: break;
        }
        // Progress moves only after the file has been handled, which includes decoding when that
        // is not left to the background. A repeated file reports nothing.
        if (fresh) {
            _done += bytes->size();
            if (_options.progress) _options.progress(_done, _total);
        }
    }
    // Images live on in the bitmaps; the raw bytes of decoded files are not needed.
}

}  // namespace runtime
