// Fuzz target for the clip-library reader: any bytes, read as a packed
// library (when they start as a zip does) or as its library.json beside the
// sample library's pictures and sounds, either load or fail with
// LibraryError; a library that loads makes every symbol and plays every
// frame without an error.
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "runtime/display/MovieClip.h"
#include "runtime/loader/Library.h"
#include "runtime/loader/LibraryArchive.h"
#include "runtime/loader/LibraryError.h"
#include "support/FuzzTarget.h"

using namespace runtime;

namespace {

std::string readFile(const std::string& path) {
    // A file that cannot be opened gives empty text and no error. Binary mode keeps the bytes as
    // they are on disk.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Small limits, so that a run spends its time in the reader, not in memory.
LibraryLoadOptions options() {
    LibraryLoadOptions o;
    o.limits.maxArchiveBytes = 4u << 20;
    o.limits.maxJsonBytes = 1u << 20;
    o.limits.maxEntryBytes = 1u << 20;
    o.limits.maxTotalBytes = 4u << 20;
    o.limits.maxEntries = 64;
    // play compares the symbol count with the literal 256, so the two have to change together.
    o.limits.maxSymbols = 256;
    o.limits.maxFrames = 200;
    o.limits.maxChildren = 64;
    o.limits.maxKeyframes = 200;
    o.limits.maxCommands = 2000;
    o.limits.maxImageSide = 256;
    // 1 << 16 is 65536 pixels, just enough for a picture of 256 by 256, the largest sides allowed.
    o.limits.maxImagePixels = 1u << 16;
    return o;
}

// Called after the target's try block, so a LibraryError thrown from here is not taken for a
// refused input but escapes as a failure.
void play(const Library& lib) {
    testsupport::fuzzCheck(lib.symbolCount() <= 256, "symbols within the limit");
    for (const auto& name : lib.symbolNames()) {
        const SymbolKind kind = lib.kindOf(name);
        // Sounds and fonts are checked for their data and skipped, since they are not put on the
        // display list; the other kinds go on to instantiate.
        if (kind == SymbolKind::Sound) {
            testsupport::fuzzCheck(lib.sound(name) != nullptr, "a sound symbol has its bytes");
            continue;
        }
        if (kind == SymbolKind::Font) {
            testsupport::fuzzCheck(lib.font(name) != nullptr, "a font symbol has its file");
            continue;
        }
        auto object = lib.instantiate(name);
        testsupport::fuzzCheck(object != nullptr, "every visible symbol makes an object");
        if (auto clip = std::dynamic_pointer_cast<MovieClip>(object)) {
            // Frames are numbered from 1, so the loop includes totalFrames itself.
            for (int frame = 1; frame <= clip->totalFrames(); ++frame) clip->gotoAndStop(frame);
            for (const auto& label : clip->currentLabels()) clip->gotoAndStop(label.name);
            clip->gotoAndPlay(1);
            // Two calls more than there are frames, so nextFrame is also called once the clip has
            // reached its end: a clip of 3 frames gets 5 calls.
            for (int frame = 0; frame < clip->totalFrames() + 2; ++frame) clip->nextFrame();
        }
        object->getBounds(object.get());
    }
    // The result is not looked at; the call only has to return without throwing.
    lib.instantiateMain();
}

}  // namespace

PIVVORA_FUZZ_TARGET(clipLibraryFuzz) {
    // Static, so the two sample files are read from disk once and not for each input.
    static const std::map<std::string, std::string> sampleFiles = {
        {"images/dot.png", readFile(std::string(PIVVORA_TEST_DATA) + "/clips/sample/images/dot.png")},
        {"sounds/boing.wav", readFile(std::string(PIVVORA_TEST_DATA) + "/clips/sample/sounds/boing.wav")}};
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<Library> lib;
    try {
        std::unique_ptr<LibraryArchive> archive;
        // rfind from position 0 can match only at the start. Input that begins with PK but is no
        // real archive still goes to the zip reader and has to be refused there.
        if (input.rfind("PK", 0) == 0) {
            archive = LibraryArchive::fromZipBytes(std::vector<std::uint8_t>(input.begin(), input.end()), "fuzz.clip",
                                                   options().limits);
        } else {
            // A copy, so that this input's library.json does not stay behind in the shared map for
            // the next run.
            auto files = sampleFiles;
            files["library.json"] = input;
            archive = LibraryArchive::fromFiles(std::move(files), "fuzz.clip");
        }
        lib = Library::fromArchive(*archive, options());
    } catch (const LibraryError& e) {
        // Both ways of building the archive pass the name fuzz.clip, and the message has to begin
        // with it.
        testsupport::fuzzCheck(std::string(e.what()).rfind("fuzz.clip", 0) == 0, "the error names the library");
        return 0;
    }
    play(*lib);
    return 0;
}

#ifndef PIVVORA_LIBFUZZER
#include <gtest/gtest.h>

#include "runtime/loader/LibraryPacker.h"
#include "support/FuzzDriver.h"
#include "support/TempFolder.h"

namespace {

using Json = nlohmann::ordered_json;

// A packed library as a tree: {"library.json": document, "path": "bytes", ...}.
std::optional<Json> readZip(const std::string& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It reads straight from bytes, which therefore has
    // to outlive the archive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        // zip_open_from_source takes over the source only when it succeeds, so after a failure it
        // still has to be freed here.
        if (source) zip_source_free(source);
        return std::nullopt;
    }
    Json tree = Json::object();
    const zip_int64_t n = zip_get_num_entries(archive, 0);
    // At most 64 entries of up to 1 MiB each are taken. Entries that cannot be opened or read in
    // full are passed over, so a damaged archive gives a smaller tree.
    for (zip_int64_t i = 0; i < n && i < 64; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 || st.size > (1u << 20)) continue;
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!file) continue;
        std::string content(st.size, '\0');
        const auto got = zip_fread(file, content.data(), st.size);
        zip_fclose(file);
        if (got != static_cast<zip_int64_t>(st.size)) continue;
        // With exceptions turned off, bad JSON comes back as a discarded value. Such a document is
        // kept as its raw text, as is every other entry, so that no bytes are lost. A name that
        // occurs twice keeps its last content.
        auto parsed = std::string(st.name) == "library.json" ? Json::parse(content, nullptr, false) : Json();
        tree[st.name] = parsed.is_discarded() || parsed.is_null() ? Json(content) : parsed;
    }
    // Discard closes the archive without writing anything.
    zip_discard(archive);
    return tree;
}

std::string writeZip(const Json& tree) {
    testsupport::TempFolder folder("clip-fuzz");
    const std::string path = (folder.path() / "out.clip").string();
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    if (!archive) return "";
    std::vector<std::string> contents;
    // libzip does not copy these buffers and reads them only in zip_close, so the strings must not
    // move before then. The reserve prevents a reallocation, which would change the address of
    // short strings stored inside the string object.
    contents.reserve(tree.is_object() ? tree.size() : 0);
    if (tree.is_object()) {
        for (auto& [name, value] : tree.items()) {
            // The reverse of readZip: strings go in as raw bytes and other values as JSON. Invalid
            // UTF-8 is replaced, because mutated text would otherwise make dump throw.
            contents.push_back(value.is_string() ? value.get<std::string>() : value.dump(-1, ' ', false, Json::error_handler_t::replace));
            zip_source_t* source = zip_source_buffer(archive, contents.back().data(), contents.back().size(), 0);
            // A source belongs to the archive only once it has been added, so a refused one is
            // freed here and the remaining entries are still packed.
            if (source && zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0)
                zip_source_free(source);
        }
    }
    if (zip_close(archive) != 0) {
        // A failed zip_close leaves the archive open, and discarding it releases the memory.
        zip_discard(archive);
        return "";
    }
    return readFile(path);
}

TEST(ClipLibraryFuzz, SeedsAndTheirMutationsNeverCrash) {
    const std::string data = PIVVORA_TEST_DATA;
    auto jsonSeeds = testsupport::loadFuzzSeeds(data + "/fuzz/clip-library");
    // A missing or emptied seed folder has to fail the test, or it would pass with hardly anything
    // run.
    ASSERT_GE(jsonSeeds.size(), 2u);
    testsupport::TempFolder folder("clip-fuzz-seed");
    const std::string packed = (folder.path() / "sample.clip").string();
    LibraryPacker::pack(data + "/clips/sample", packed);
    const std::vector<std::string> zipSeeds = {readFile(packed)};
    // Without PK at the start the target would take this seed for a library.json, and the zip
    // reader would go unused.
    ASSERT_EQ(zipSeeds[0].rfind("PK", 0), 0u);

    // Wrong types and extreme numbers are mixed with names such as images/dot.png, which the
    // target supplies, so a changed document can still refer to something that exists.
    const std::vector<Json> values = {nullptr, 0, -1, 1e308, 100001, 0.5, "", "#FF0000", "../x.png", "images/dot.png",
                                      "sounds/boing.wav", "gotoAndPlay:start", "sound:Boing", "Page", "clip", "sprite",
                                      "text", "bitmap", "font", Json::array(), Json::object(),
                                      Json::array({1, 0, 0, 1, 0, 0}), Json{{"symbol", "Page"}}};
    testsupport::FuzzMutator jsonMutator(20261229, testsupport::FuzzCodec::jsonText(), values, "{}[]\":,.-e0#\\");
    testsupport::runFuzzTarget(&clipLibraryFuzz, jsonSeeds, jsonMutator, 2000);
    // With readZip and writeZip a library can be changed as a tree and packed again with matching
    // checksums, which changes to the raw bytes would mostly break.
    testsupport::FuzzMutator zipMutator(20261230, {readZip, writeZip}, values,
                                        testsupport::literalBytes("PK\x01\x02\x03\x04\x05\x06\x00\xFF"));
    testsupport::runFuzzTarget(&clipLibraryFuzz, zipSeeds, zipMutator, 600);
    // A number no double holds.
    const std::string huge = R"({"format": "clip-library", "version": 1e999, "symbols": {}})";
    // Called directly, so the input is exactly this text. The target catches only LibraryError, so
    // an exception of the JSON library itself would fail the test.
    clipLibraryFuzz(reinterpret_cast<const std::uint8_t*>(huge.data()), huge.size());
}

}  // namespace
#endif
