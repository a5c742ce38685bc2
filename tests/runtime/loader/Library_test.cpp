/*
 * Loads clip libraries from a folder, a zip or memory and checks the objects made from their
 * symbols. The usual path is archive, then a validated Library, then instantiate, which builds
 * display objects whose timelines keep asking the library for more children and sounds. Broken
 * input is expected to stop at the load with a LibraryError that names the file, symbol and place,
 * except for pictures decoded in the background, which report damage later in the log. The sound
 * player, the text field factory and the class registrations are shared by the whole process, so a
 * test that sets them also takes them back.
 */
#include <gtest/gtest.h>

#include <turbojpeg.h>

#include <filesystem>
#include <fstream>

#include "runtime/core/Application.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Stage.h"
#include "runtime/loader/ClassRegistry.h"
#include "runtime/loader/Library.h"
#include "runtime/loader/LibraryArchive.h"
#include "runtime/display/Bitmap.h"
#include "runtime/loader/LibraryError.h"
#include "runtime/loader/LibraryPacker.h"
#include "runtime/loader/LibraryReader.h"
#include "runtime/text/TextField.h"
#include "runtime/tween/TweenEngine.h"
#include "support/LogCapture.h"

using namespace runtime;
namespace fs = std::filesystem;

namespace {

const std::string kSample = std::string(PIVVORA_TEST_DATA) + "/clips/sample";

// Builds a library from a map of file name to contents, without touching the disk. The name
// "test.clip" is what errors show as the archive. The archive pointer is dropped on return, so the
// library must work without this caller holding it.
std::shared_ptr<Library> fromFiles(std::map<std::string, std::string> files) {
    auto archive = LibraryArchive::fromFiles(std::move(files), "test.clip");
    return Library::fromArchive(*archive);
}

// symbols is the inside of the JSON object, without its braces. extra is inserted before the
// "symbols" key, so a value that is not empty has to end with a comma, as in "main": "S", .
std::string doc(const std::string& symbols, const std::string& extra = "") {
    return R"({"format": "clip-library", "version": 1, )" + extra + R"("symbols": {)" + symbols + "}}";
}

// Binary mode keeps image and zip bytes unchanged on each platform. A file that cannot be opened
// yields an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder that lasts as long as the variable, so an early return from a failed ASSERT also
// removes it. The process id keeps parallel test runs apart, and the counter keeps apart folders
// within one run.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("clips-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        // The overload with an error code is used so that a failed removal does not throw out of
        // the destructor.
        fs::remove_all(path, ec);
    }
    static int& counter() {
        static int n = 0;
        return n;
    }
};

// Joins the names in child index order, so a comparison checks stacking as well as presence.
std::string names(const DisplayObjectContainer& c) {
    std::string s;
    for (auto& ch : c.children()) s += (s.empty() ? "" : ",") + ch->name();
    return s;
}

}  // namespace

TEST(Library, LoadsTheSampleFolderAndMakesItsSymbols) {
    auto lib = Library::open(kSample);
    EXPECT_EQ(lib->symbolCount(), 9u);
    EXPECT_EQ(lib->mainSymbol(), "Page");
    EXPECT_EQ(lib->kindOf("Boing"), SymbolKind::Sound);
    EXPECT_EQ(lib->files(), (std::vector<std::string>{"images/dot.png", "sounds/boing.wav"}));
    ASSERT_TRUE(lib->sound("Boing"));
    EXPECT_EQ(lib->sound("Boing")->bytes->size(), fs::file_size(kSample + "/sounds/boing.wav"));
    EXPECT_EQ(lib->font("PivvoraBold")->family, "Comic Neue");
    // Asking for the wrong kind returns null, unlike instantiate below, which throws for an
    // unknown name and for a symbol that cannot be displayed.
    EXPECT_EQ(lib->sound("Ball"), nullptr);

    auto page = std::dynamic_pointer_cast<MovieClip>(lib->instantiateMain());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->totalFrames(), 10);
    EXPECT_EQ(names(*page), "sky,hero,title,btn_next");
    page->gotoAndStop("end");
    // The photo appears only at this label and goes in below btn_next, so the timeline inserts by
    // depth and does not just append.
    EXPECT_EQ(names(*page), "sky,hero,title,photo,btn_next");

    auto hero = std::dynamic_pointer_cast<MovieClip>(page->getChildByName("hero"));
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->totalFrames(), 8);
    EXPECT_EQ(hero->frameOfLabel("jump"), 7);
    EXPECT_EQ(hero->x(), 400);
    hero->gotoAndStop(2);
    EXPECT_DOUBLE_EQ(hero->getChildByName("ball")->y(), -20);  // halfway to the keyframe on 3
    hero->gotoAndStop(4);
    auto shadow = hero->getChildByName("shadow");
    ASSERT_TRUE(shadow);
    EXPECT_EQ(hero->getChildIndex(shadow.get()), 0);  // depth 1 under the ball's 2
    EXPECT_DOUBLE_EQ(shadow->alpha(), 0.3);
    EXPECT_DOUBLE_EQ(shadow->scaleY(), 0.25);
    EXPECT_EQ(shadow->filters().size(), 1u);
    EXPECT_EQ(shadow->colorTransform().redMultiplier, 0);

    auto photo = std::dynamic_pointer_cast<Bitmap>(page->getChildByName("photo"));
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->width(), 8);  // 4 pixels, scaled 2
    EXPECT_FALSE(photo->smoothing());
    // Pixels are 32-bit values with alpha in the top byte: 0xFFFF0000 is opaque red. Shifting by
    // 24 leaves the alpha alone, and 128 is about half.
    EXPECT_EQ(photo->bitmapData()->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(photo->bitmapData()->getPixel32(1, 0) >> 24, 128u);
    // Every bitmap of the symbol shows the same pixels.
    EXPECT_EQ(lib->instantiateAs<Bitmap>("Photo")->bitmapData(), photo->bitmapData());

    auto sky = std::dynamic_pointer_cast<Sprite>(page->getChildByName("sky"));
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->graphics().commands().size(), 3u);
    EXPECT_EQ(sky->getChildByName("sun")->scaleX(), 2);

    EXPECT_THROW(lib->instantiate("Nope"), std::invalid_argument);
    EXPECT_THROW(lib->instantiate("Boing"), std::invalid_argument);
}

TEST(Library, TimelineSoundsAndTextFieldsGoThroughTheirMakers) {
    std::vector<std::string> played;
    // A channel that claims to be playing but makes no sound, enough for the timeline to hold on
    // to.
    struct Channel : TimelineSoundChannel {
        void setVolume(double, double) override {}
        void stop() override {}
        bool isPlaying() const override { return true; }
    };
    // The player is static and its lambda refers to a local vector, so it must be reset before
    // this test ends. The same goes for the text field factory.
    Library::setSoundPlayer([&](const LibrarySound& s, double volume, double) {
        played.push_back(s.symbol + "@" + std::to_string(volume));
        return std::make_unique<Channel>();
    });
    std::vector<TextFieldSpec> texts;
    TextFieldFactory::set([&](const TextFieldSpec& spec) {
        texts.push_back(spec);
        return Sprite::create();
    });
    auto lib = Library::open(kSample);
    auto hero = lib->instantiateAs<MovieClip>("Hero");
    hero->setSoundTransform({0.5, 0});
    hero->gotoAndStop("jump");  // frame 7: no sound
    hero->gotoAndStop(3);
    // Frame 3 starts the sound and frame 7 does not. The volume comes from the clip's sound
    // transform, and std::to_string prints 0.5 with six decimals.
    EXPECT_EQ(played, (std::vector<std::string>{"Boing@0.500000"}));
    auto title = lib->instantiate("Title");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Once upon a time");
    EXPECT_EQ(texts[0].color, 0x333333u);
    EXPECT_EQ(texts[0].align, "center");
    EXPECT_EQ(texts[0].properties["font"], "PivvoraBold");
    // Null restores the built-in makers. The same symbol now yields a real TextField, and the
    // "center" from the spec arrives as an enum value.
    Library::setSoundPlayer(nullptr);
    TextFieldFactory::set(nullptr);
    auto field = lib->instantiateAs<TextField>("Title");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "Once upon a time");
    EXPECT_EQ(field->boxWidth(), 600);
    EXPECT_EQ(field->defaultTextFormat().align, TextFormatAlign::Center);
    EXPECT_EQ(field->textColor(), 0x333333u);
}

TEST(Library, PackedZipLoadsLikeTheFolder) {
    TempDir dir;
    std::string out = (dir.path / "sample.clip").string();
    auto result = LibraryPacker::pack(kSample, out);
    // The two files that the library lists, the picture and the sound, plus library.json make
    // three.
    EXPECT_EQ(result.files, 3u);
    EXPECT_EQ(result.symbols, 9u);
    auto zipped = Library::open(out);
    EXPECT_EQ(zipped->symbolNames(), Library::open(kSample)->symbolNames());
    EXPECT_EQ(zipped->image("Photo")->width(), 4);

    std::string bytes = readFile(out);
    auto fromMemory = Library::fromArchive(
        *LibraryArchive::fromZipBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "memory.clip"));
    EXPECT_EQ(fromMemory->symbolCount(), 9u);

    // A damaged zip is an error, never a crash.
    std::string cut = bytes.substr(0, bytes.size() / 2);
    EXPECT_THROW(LibraryArchive::fromZipBytes(std::vector<std::uint8_t>(cut.begin(), cut.end()), "cut.clip"), LibraryError);
    EXPECT_THROW(Library::open((dir.path / "missing.clip").string()), LibraryError);
}

TEST(Library, DecodesJpegImages) {
    unsigned char rgb[2 * 2 * 3] = {200, 10, 10, 200, 10, 10, 200, 10, 10, 200, 10, 10};
    tjhandle tj = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // A pitch of 0 means rows without padding, here 2 * 3 bytes. Without chroma subsampling and at
    // quality 95 the colour survives almost unchanged.
    ASSERT_EQ(tjCompress2(tj, rgb, 2, 0, 2, TJPF_RGB, &jpeg, &size, TJSAMP_444, 95, 0), 0);
    // The buffer belongs to TurboJPEG, so its bytes are copied before tjFree.
    std::string bytes(reinterpret_cast<char*>(jpeg), size);
    tjFree(jpeg);
    tjDestroy(tj);
    auto lib = fromFiles({{"library.json", doc(R"("P": {"type": "bitmap", "image": "p.jpg"})")}, {"p.jpg", bytes}});
    auto img = lib->image("P");
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width(), 2);
    std::uint32_t px = img->getPixel32(1, 1);
    // JPEG has no alpha, so each pixel must come out opaque. The compression loses a little, hence
    // a tolerance of 8 around the red value of 200.
    EXPECT_EQ(px >> 24, 255u);
    EXPECT_NEAR(double((px >> 16) & 0xff), 200, 8);
}

// Art shown once lets its pixels go: the bitmaps still shown keep theirs,
// and the next one made decodes the same picture again.
TEST(Library, AReleasedImageIsDecodedAgainForTheNextBitmap) {
    auto lib = Library::open(kSample);
    auto shown = lib->instantiateAs<Bitmap>("Photo");
    // A weak pointer watches the pixels without keeping them alive. The bitmap and the library are
    // then the only owners in question.
    std::weak_ptr<BitmapData> pixels = shown->bitmapData();
    lib->releaseImage("Photo");
    lib->releaseImage("Title");    // no bitmap: nothing happens
    lib->releaseImage("Missing");  // no symbol: nothing happens
    ASSERT_FALSE(pixels.expired()) << "the bitmap on show keeps its pixels";
    EXPECT_EQ(shown->bitmapData()->getPixel32(0, 0), 0xFFFF0000u);
    // This drops the last owner. Had releaseImage left a reference in the library, the pixels
    // would still exist after this line.
    shown.reset();
    EXPECT_TRUE(pixels.expired()) << "the library let them go";
    auto again = lib->instantiateAs<Bitmap>("Photo");
    ASSERT_TRUE(again && again->bitmapData());
    EXPECT_EQ(again->bitmapData()->width(), 4);
    EXPECT_EQ(again->bitmapData()->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(lib->image("Photo"), again->bitmapData()) << "shared again by every bitmap made from it";
}

// Pictures decoded on a worker give the bitmaps the same pixels; only data
// damaged past the header gets through the load, and is then told in the
// log with its file and library, its bitmaps blank.
TEST(Library, PicturesDecodedInTheBackgroundShowTheSameAndReportDamageOnUse) {
    Library::LoadOptions later;
    later.decodeImagesInBackground = true;
    // Both ways of loading go through the same checks, and the trace tells which one failed.
    for (const auto& options : {Library::LoadOptions{}, later}) {
        SCOPED_TRACE(options.decodeImagesInBackground ? "in the background" : "during the load");
        auto lib = Library::open(kSample, options);
        auto photo = lib->instantiateAs<Bitmap>("Photo");
        ASSERT_TRUE(photo);
        // The picture is 4 pixels wide. The 8 seen on the sample page came from its placement,
        // which scales by 2.
        EXPECT_DOUBLE_EQ(photo->width(), 4);
        ASSERT_TRUE(photo->bitmapData());
        EXPECT_EQ(photo->bitmapData()->getPixel32(0, 0), 0xFFFF0000u);
        EXPECT_EQ(lib->image("Photo"), photo->bitmapData()) << "one decode for every bitmap";
        // Released before any bitmap took it, a decode is made again for the next one.
        auto fresh = Library::open(kSample, options);
        // This bitmap exists but has not asked for its pixels when the image is released. Asking
        // afterwards must decode the picture again and not find it blank.
        auto unseen = fresh->instantiateAs<Bitmap>("Photo");
        fresh->releaseImage("Photo");
        ASSERT_TRUE(unseen->bitmapData());
        EXPECT_EQ(unseen->bitmapData()->getPixel32(0, 0), 0xFFFF0000u);
    }
    const std::string png = readFile(kSample + "/images/dot.png");
    const std::string json = doc(R"("P": {"type": "bitmap", "image": "p.png"})");
    {
        testsupport::LogCapture log;
        // A PNG starts with 8 bytes of signature and a 25 byte header chunk, 33 in all. Keeping 40
        // bytes leaves the size readable but cuts the picture data, so the load succeeds and only
        // the decode fails.
        auto archive = LibraryArchive::fromFiles({{"library.json", json}, {"p.png", png.substr(0, 40)}}, "test.clip");
        auto lib = Library::fromArchive(*archive, later);
        auto p = lib->instantiateAs<Bitmap>("P");
        ASSERT_TRUE(p);
        // The capture is alive before the load starts, so it also holds messages logged by the
        // decode. The bitmap object is still made; it just has no pixels.
        EXPECT_FALSE(p->bitmapData());
        EXPECT_FALSE(lib->instantiateAs<Bitmap>("P")->bitmapData()) << "blank again, not decoded again";
        EXPECT_TRUE(log.contains("image \"p.png\" cannot be decoded")) << testing::PrintToString(log.lines());
        EXPECT_TRUE(log.contains("test.clip"));
    }
    auto archive = LibraryArchive::fromFiles({{"library.json", json}, {"p.png", "not a png"}}, "test.clip");
    // Without a valid header even the size is unknown, so background decoding does not postpone
    // this error.
    EXPECT_THROW(Library::fromArchive(*archive, later), LibraryError) << "the header is still checked at the load";
}

TEST(Library, BadLibrariesFailWithTheFileSymbolAndPlace) {
    // json becomes library.json and files holds what lies beside it. The symbol and path must
    // match exactly, while problem is only a part of the message. An empty symbol means that the
    // error belongs to the document and not to one symbol.
    struct Case {
        const char* name;
        std::string json;
        std::map<std::string, std::string> files;
        const char* symbol;
        const char* path;
        const char* problem;
    };
    const std::string png = readFile(kSample + "/images/dot.png");
    // Paths are JSON pointers, where a slash inside a name is written ~1, so symbol a/b is found
    // under /symbols/a~1b. Frame ranges include both ends: one placement to frame 3 and another
    // from frame 3 share that frame and overlap. A cycle is reported at the placement that closes
    // it, so for A -> B -> A the error names B, whose child leads back to A.
    const Case cases[] = {
        {"malformed JSON", R"({"format": "clip-library", "version": 1, "symbols": {)", {}, "", "",
         "malformed JSON: parse error at line 1, column 54"},
        {"a number past the largest double", doc(R"("A": {"type": "clip", "frames": 1e999})"), {}, "", "",
         "malformed JSON: number overflow"},
        {"not a library", R"({"format": "movie", "version": 1, "symbols": {}})", {}, "", "/format", "should be \"clip-library\""},
        {"unknown top-level key", doc("", R"("sybmols": 1, )"), {}, "", "/sybmols", "unknown key \"sybmols\""},
        {"unknown type", doc(R"("A": {"type": "movie"})"), {}, "A", "/symbols/A/type", "\"movie\" is not one of"},
        {"unknown symbol", doc(R"("A": {"type": "clip", "children": [{"symbol": "B"}]})"), {}, "A",
         "/symbols/A/children/0/symbol", "unknown symbol \"B\""},
        {"wrong type of a number", doc(R"("A": {"type": "clip", "frames": "ten"})"), {}, "A", "/symbols/A/frames",
         "should be a whole number, not a text"},
        {"a frame outside the clip", doc(R"("A": {"type": "clip", "frames": 4, "labels": [{"name": "x", "frame": 5}]})"), {},
         "A", "/symbols/A/labels/0/frame", "outside 1..4"},
        {"goto an unknown label", doc(R"("A": {"type": "clip", "actions": [{"frame": 1, "do": ["gotoAndPlay:nowhere"]}]})"),
         {}, "A", "/symbols/A/actions/0/do/0", "the clip has no label \"nowhere\""},
        {"an action outside the closed set", doc(R"J("A": {"type": "clip", "actions": [{"frame": 1, "do": ["eval:x()"]}]})J"),
         {}, "A", "/symbols/A/actions/0/do/0", "is not a frame action"},
        {"a sound action naming a shape",
         doc(R"("A": {"type": "clip", "actions": [{"frame": 1, "do": ["sound:S"]}]}, "S": {"type": "shape", "graphics": []})"),
         {}, "A", "/symbols/A/actions/0/do/0", "\"S\" is a shape, not a sound"},
        {"placing a sound", doc(R"("A": {"type": "sprite", "children": [{"symbol": "S"}]}, "S": {"type": "sound", "file": "s.wav"})"),
         {{"s.wav", "x"}}, "A", "/symbols/A/children/0/symbol", "cannot be placed"},
        {"missing image", doc(R"("P": {"type": "bitmap", "image": "images/p.png"})"), {}, "P", "/symbols/P/image",
         "missing image \"images/p.png\""},
        {"an image that is no picture", doc(R"("P": {"type": "bitmap", "image": "p.png"})"), {{"p.png", "not a png"}}, "P",
         "/symbols/P/image", "neither PNG nor JPEG"},
        {"a damaged picture", doc(R"("P": {"type": "bitmap", "image": "p.png"})"), {{"p.png", png.substr(0, 40)}}, "P",
         "/symbols/P/image", "cannot be decoded"},
        {"a path out of the library", doc(R"("P": {"type": "bitmap", "image": "../secret.png"})"), {}, "P", "/symbols/P/image",
         "is not a path inside the library"},
        {"a cycle of symbols",
         doc(R"("A": {"type": "sprite", "children": [{"symbol": "B"}]}, "B": {"type": "clip", "children": [{"symbol": "A"}]})"),
         {}, "B", "/symbols/B/children/0/symbol", "cycle of symbols: A -> B -> A"},
        {"a symbol containing itself", doc(R"("A": {"type": "sprite", "children": [{"symbol": "A"}]})"), {}, "A",
         "/symbols/A/children/0/symbol", "cycle of symbols: A -> A"},
        {"two placements on one depth",
         doc(R"("A": {"type": "clip", "frames": 5, "children": [{"symbol": "S", "depth": 1, "to": 3}, {"symbol": "S", "depth": 1, "from": 3}]}, "S": {"type": "shape", "graphics": []})"),
         {}, "A", "/symbols/A/children", "overlap at depth 1 on frame 3"},
        {"keyframes out of order",
         doc(R"("A": {"type": "clip", "frames": 9, "children": [{"symbol": "S", "keyframes": [{"frame": 5}, {"frame": 4}]}]}, "S": {"type": "shape", "graphics": []})"),
         {}, "A", "/symbols/A/children/0/keyframes/1/frame", "keyframes must follow each other"},
        {"a bad drawing command", doc(R"("S": {"type": "shape", "graphics": [{"op": "drawCircle", "x": 0, "y": 0}]})"), {}, "S",
         "/symbols/S/graphics/0/radius", "is missing"},
        {"a bad colour", doc(R"("S": {"type": "shape", "graphics": [{"op": "beginFill", "color": "red"}]})"), {}, "S",
         "/symbols/S/graphics/0/color", "should be written #RRGGBB"},
        {"matrix and parts together", doc(R"("A": {"type": "sprite", "children": [{"symbol": "S", "x": 1, "matrix": [1,0,0,1,0,0]}]}, "S": {"type": "shape", "graphics": []})"),
         {}, "A", "/symbols/A/children/0/matrix", "not both"},
        {"a main symbol that is a sound", doc(R"("S": {"type": "sound", "file": "s.wav"})", R"("main": "S", )"),
         {{"s.wav", "x"}}, "", "/main", "must be a clip or a sprite"},
        {"a symbol name with a slash", doc(R"("a/b": {"type": "clip", "frames": 0})"), {}, "a/b", "/symbols/a~1b/frames",
         "outside 1..100000"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto files = c.files;
        // The cases are const, so the document is added to a copy of the file map.
        files["library.json"] = c.json;
        try {
            // Only a LibraryError is accepted. Returning normally reaches ADD_FAILURE, and an
            // exception of another type fails the test in GoogleTest.
            fromFiles(files);
            ADD_FAILURE() << "accepted";
        } catch (const LibraryError& e) {
            // The file name joins the archive's name and the document inside it, so a log line is
            // clear when several libraries are loaded.
            EXPECT_EQ(e.file(), "test.clip: library.json");
            EXPECT_EQ(e.symbol(), c.symbol);
            EXPECT_EQ(e.path(), c.path);
            EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
        }
    }
}

TEST(Library, LimitsStopHostileFiles) {
    std::string deep = R"({"format": "clip-library", "version": 1, "symbols": {}, "x-deep": )";
    // The brackets are balanced, so the JSON is well formed and its depth of more than 100 is what
    // breaks the limit of 64.
    for (int i = 0; i < 100; ++i) deep += "[";
    for (int i = 0; i < 100; ++i) deep += "]";
    deep += "}";
    try {
        fromFiles({{"library.json", deep}});
        ADD_FAILURE() << "accepted";
    } catch (const LibraryError& e) {
        EXPECT_NE(std::string(e.what()).find("nests deeper than the limit of 64"), std::string::npos) << e.what();
    }
    // Brackets inside a string do not count. The outer object is 1, the array 2 and the object in
    // it 3.
    EXPECT_EQ(LibraryReader::jsonDepth(R"({"a": "[[[[", "b": [{}]})"), 3);

    auto archive = LibraryArchive::fromFiles(
        {{"library.json", doc(R"("P": {"type": "bitmap", "image": "p.png"})")}, {"p.png", std::string(2000, 'x')}}, "big.clip");
    Library::LoadOptions options;
    // The picture entry has 2000 bytes and exceeds this limit, while the short library.json stays
    // below it. The error therefore names symbol P.
    options.limits.maxEntryBytes = 1000;
    try {
        Library::fromArchive(*archive, options);
        ADD_FAILURE() << "accepted";
    } catch (const LibraryError& e) {
        EXPECT_EQ(e.symbol(), "P");
        EXPECT_NE(e.problem().find("more than the limit of 1000"), std::string::npos);
    }

    // A PNG header announcing a huge picture is refused before decoding.
    std::string png = readFile(kSample + "/images/dot.png");
    // The width starts at byte 16 of a PNG, after the signature and the chunk's length and type,
    // with its highest byte first. Setting that byte to 0x7f turns 4 into more than two thousand
    // million, far over 8192. The header's checksum no longer fits either, but the size is what
    // gets reported.
    png[16] = 0x7f;
    try {
        fromFiles({{"library.json", doc(R"("P": {"type": "bitmap", "image": "p.png"})")}, {"p.png", png}});
        ADD_FAILURE() << "accepted";
    } catch (const LibraryError& e) {
        EXPECT_NE(e.problem().find("outside the limit of 8192 per side"), std::string::npos) << e.what();
    }
    // Refused are a parent step, an absolute path, a backslash, a colon as in a drive name and an
    // empty part. A space within a name is allowed.
    EXPECT_FALSE(LibraryArchive::isSafePath("a/../b"));
    EXPECT_FALSE(LibraryArchive::isSafePath("/etc/passwd"));
    EXPECT_FALSE(LibraryArchive::isSafePath("a\\b"));
    EXPECT_FALSE(LibraryArchive::isSafePath("c:x"));
    EXPECT_FALSE(LibraryArchive::isSafePath("a//b"));
    EXPECT_TRUE(LibraryArchive::isSafePath("images/hero 1.png"));
}

TEST(Library, AFolderLibraryCannotReachOutThroughALink) {
    TempDir dir;
    fs::create_directories(dir.path / "lib");
    // The target is a good picture, so only the link can be the reason for the refusal. The
    // temporary stream closes at the end of the statement, so the bytes are on disk before the
    // library opens.
    std::ofstream(dir.path / "secret.png") << readFile(kSample + "/images/dot.png");
    fs::create_symlink(dir.path / "secret.png", dir.path / "lib" / "p.png");
    std::ofstream(dir.path / "lib" / "library.json") << doc(R"("P": {"type": "bitmap", "image": "p.png"})");
    try {
        Library::open((dir.path / "lib").string());
        ADD_FAILURE() << "accepted";
    } catch (const LibraryError& e) {
        // The link is treated like a file that does not exist, with the same message as for a
        // missing image.
        EXPECT_NE(e.problem().find("missing image"), std::string::npos) << e.what();
    }
}

namespace {
// These initialisers run while the object is being constructed. They record that the first frame's
// children and the labels are already there, so a subclass may use them in its constructor.
struct ButtonClip : MovieClip {
    int childrenInConstructor = numChildren();
    int labelsInConstructor = static_cast<int>(currentLabels().size());
};
struct FlatButton : Sprite {};
}  // namespace

TEST(Library, RegisteredClassesAreBuiltOnTheirSymbols) {
    auto lib = Library::open(kSample);
    {
        // The registration lasts as long as this object. Each block registers another class under
        // the same name, and leaving the block makes room for the next.
        ClassRegistry::Registration reg("Button", [] { return std::make_shared<ButtonClip>(); });
        auto b = lib->getDefinition("Button").createAs<ButtonClip>();
        ASSERT_TRUE(b);
        EXPECT_EQ(b->childrenInConstructor, 1);
        EXPECT_EQ(b->labelsInConstructor, 2);
        b->gotoAndStop("down");
        EXPECT_DOUBLE_EQ(b->getChildByName("face")->scaleX(), 0.9);
        // Placed instances get the class too.
        auto page = lib->instantiateAs<MovieClip>("Page");
        EXPECT_TRUE(std::dynamic_pointer_cast<ButtonClip>(page->getChildByName("btn_next")));
    }
    {
        ClassRegistry::Registration reg("Button", [] { return std::make_shared<FlatButton>(); });
        auto b = lib->instantiateAs<FlatButton>("Button");
        ASSERT_TRUE(b);
        // A plain Sprite has no timeline, so it receives the children of the first frame and stays
        // that way.
        EXPECT_EQ(names(*b), "face");  // the first frame
    }
    {
        // A Shape cannot hold the children of the symbol, so instantiate must throw and not return
        // an incomplete object.
        ClassRegistry::Registration reg("Button", [] { return Shape::create(); });
        EXPECT_THROW(lib->instantiate("Button"), std::invalid_argument);
    }
    // typeid compares the exact class. A dynamic cast would also accept a leftover ButtonClip,
    // because it derives from MovieClip.
    EXPECT_EQ(typeid(*lib->instantiate("Button")), typeid(MovieClip));
    auto def = lib->getDefinition("Hero");
    EXPECT_EQ(def.kind(), SymbolKind::Clip);
    EXPECT_EQ(def.name(), "Hero");
    EXPECT_THROW(lib->getDefinition("Villain"), std::invalid_argument);
}

TEST(Library, InstancesKeepTheirLibraryAlive) {
    auto lib = Library::open(kSample);
    auto hero = lib->instantiateAs<MovieClip>("Hero");
    std::weak_ptr<Library> weak = lib;
    lib.reset();
    // The caller's pointer is gone, yet the clip still needs the library to make children for
    // frames it has not shown, so the clip holds it.
    EXPECT_FALSE(weak.expired());
    hero->gotoAndStop(4);  // makes the shadow from the library
    EXPECT_TRUE(hero->getChildByName("shadow"));
    hero.reset();
    // Dropping the clip frees the library too, which shows that the two do not own each other in a
    // circle.
    EXPECT_TRUE(weak.expired());
}

TEST(Library, TimelineSoundsPlayThroughTheRuntimesSound) {
    // No sound player is set here, so the timeline uses the runtime's own sound.
    Application app({}, std::make_unique<ManualClock>());
    auto lib = Library::open(kSample);
    EXPECT_TRUE(lib->createSound("Boing"));
    EXPECT_FALSE(lib->createSound("Ball"));
    auto hero = lib->instantiateAs<MovieClip>("Hero");
    app.stage()->addChild(hero);
    // Frame 3 carries the sound, as in the earlier test with a replaced player. The clip counts
    // its playing channels, and stopAll brings that count back to 0.
    hero->gotoAndStop(3);
    EXPECT_EQ(hero->playingSoundCount(), 1u);
    hero->stopAll();
    EXPECT_EQ(hero->playingSoundCount(), 0u);
}
