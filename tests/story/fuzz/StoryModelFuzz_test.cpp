// Fuzz target for the story description reader: any bytes, read as a story
// description and played through the document's queries, must never crash
// or break the document's invariants.
//
// With g++ (the normal build) this file is a gtest that feeds the target the
// seed corpus in tests/data/stories/ and a few thousand deterministic
// mutations of it; it runs with every ctest run.
//
// A real libFuzzer run needs clang:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -DPIVVORA_TESTS=OFF -DPIVVORA_BENCH=OFF
//       -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined"
//   cmake --build build-fuzz --target pivvora_app
//   clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -DPIVVORA_LIBFUZZER -Isrc
//       tests/story/fuzz/StoryModelFuzz_test.cpp build-fuzz/libpivvora_app.a build-fuzz/libpivvora_runtime.a
//       $(pkg-config --libs cairo pangocairo) -o story-fuzz
//   mkdir corpus && cp tests/data/stories/*.json corpus/ && ./story-fuzz -max_total_time=300 corpus
// (one command per unindented line; libFuzzer writes new inputs into its corpus folder).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/display/Sprite.h"
#include "story/model/PveConfig.h"
#include "story/model/StoryModel.h"
#include "story/model/enumerators/StoryMode.h"
#include "story/utils/AppDebugger.h"
#include "story/utils/NarrationUtils.h"
#include "story/utils/ObjectUtils.h"
#include "runtime/text/Utf16Map.h"

using namespace story;
using Json = nlohmann::ordered_json;

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "story fuzz invariant broken: %s\n", what);
    std::abort();
}

void quietSink(std::string_view) {}

void checkFileList(const std::vector<std::string>& names) {
    check(std::is_sorted(names.begin(), names.end()), "file list sorted");
    check(std::adjacent_find(names.begin(), names.end()) == names.end(), "file list without repeats");
}

void walkNarration(NarrationModel& narration) {
    const auto size = static_cast<int>(narration.sentenceNoAltText().size());
    for (int guard = 0; guard <= narration.numWords() + 1; ++guard) {
        const auto range = narration.nextWordTextDelimiters();
        if (!range) break;
        check(range->first >= 0 && range->first <= size, "word start inside the sentence");
        check(range->second >= 0 && range->second <= size, "word end inside the sentence");
        narration.nextWordTimePosition();
        narration.advance();
    }
    check(narration.nextWordTimePosition() == -1 || narration.numWords() > 0, "no time without words");
    narration.reset();
}

void playPage(PageModel& page, runtime::Application& app) {
    checkFileList(page.pageSoundAssets());
    checkFileList(page.pageWordAssets());
    checkFileList(page.pageSwfAssets());
    page.getDefaultVarModel();
    for (const char* mode : {StoryMode::READ_TO_ME, StoryMode::READ_AND_PLAY, StoryMode::READ_IT_MYSELF, "x"}) {
        PveConfig::getInstance().setStoryMode(mode);
        if (auto narration = page.getNarrationModel()) walkNarration(*narration);
        page.getNarrationSequence();
    }
    for (const auto& box : page.textboxModels()) {
        if (box->narrationModel) walkNarration(*box->narrationModel);
        page.getNarrationModel(box->name);
    }
    if (auto& interactions = page.interactionModel()) {
        std::int32_t id = 1;
        for (const auto& set : interactions->sections()) {
            std::vector<std::string> names = set->triggers();
            names.push_back(set->trigger());
            for (const auto& name : names) {
                for (int tap = 0; tap < 3; ++tap) {
                    auto playing = interactions->currentInteraction();
                    auto block = interactions->setInteraction(name, id++, playing.get(), tap % 2 == 0);
                    if (block && block->setVar()) StoryModel::getInstance().addPageVar(block->setVar()->name(), block->setVar()->value());
                    interactions->nextSound();
                    interactions->advanceSoundSequence();
                }
            }
        }
        interactions->reset();
    }
    if (auto& buttons = page.buttons()) {
        for (const auto& button : buttons->sections()) {
            buttons->getActionsForButton(button.trigger());
            buttons->getActionForButtonByType(button.trigger(), ActionVO::MOUSE_UP);
        }
    }
    if (auto& components = page.componentsModel()) {
        for (const auto& group : components->componentList()) {
            for (const auto& component : group->components()) {
                if (component->parameters) check(component->parameters->is_object(), "parameters are an object");
            }
        }
    }
    auto& prompts = page.interactivePrompts();
    auto layer = runtime::Sprite::create();
    prompts.setContainer(layer);
    prompts.startInteractivePrompts();
    app.step(700);
    prompts.addClickCount(page.id());
    prompts.killPrompts();
    check(layer->numChildren() == 0, "prompts removed");
    prompts.resetClickCount();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static runtime::Application app({}, std::make_unique<runtime::ManualClock>());
    runtime::setLogSink(&quietSink);
    AppDebugger::getInstance().setLogLevel(LogLevels::LOG);  // every diagnostic text gets built

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = ObjectUtils::parseJson(text);
    auto& model = StoryModel::getInstance();
    model.init(parsed ? *parsed : Json(std::string(text.substr(0, 64))));
    const auto pages = model.sections();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        check(pages[i]->pageIndex() == static_cast<std::int32_t>(i), "pages numbered in book order");
        check(model.getPageIndexFromPageId(pages[i]->id()) <= static_cast<std::int32_t>(i), "first page with the id");
        model.getSizeOfPage(static_cast<std::int32_t>(i));
        playPage(*pages[i], app);
    }
    check(model.getPageIdFromIndex(static_cast<std::int32_t>(pages.size())) == "end", "past the last page is the end");
    if (!model.serviceFailure()) {
        check(!model.assetsDir().empty() && model.assetsDir().back() == '/', "assets location ends in a slash");
        check(model.assetsDir().size() < 2 || model.assetsDir()[model.assetsDir().size() - 2] != '/', "only one slash");
        check(model.version() != 0, "a version");
    }
    model.getPageVarAudioName();
    model.getListOfPageVarFileNames();
    StoryModel::destroySingleton();

    // The narration rules on the raw bytes as a sentence.
    const std::u16string sentence = runtime::Utf16Map::toUtf16(text.substr(0, 2048));
    NarrationModel narration(Json{{"sentence", runtime::Utf16Map::toUtf8(sentence)}, {"times", std::string(text.substr(0, 256))}});
    walkNarration(narration);
    const auto split = NarrationUtils::stripEmDashTextIntoArray(sentence);
    for (int i = -1; i <= static_cast<int>(std::min<std::size_t>(split.size(), 16)); ++i) {
        NarrationUtils::getAudioFileName(i, sentence);
        NarrationUtils::getCleanWordClicked(i, sentence, NarrationUtils::Variant::Drop);
    }
    for (int position : {-3, 0, 1, static_cast<int>(sentence.size()) / 2, static_cast<int>(sentence.size())}) {
        const int first = NarrationUtils::getFirstCharIndex(sentence, position);
        const int last = NarrationUtils::getLastCharIndex(sentence, position);
        check(first >= 0 && first <= static_cast<int>(sentence.size()), "first index in range");
        check(last >= 0 && last <= static_cast<int>(sentence.size()), "last index in range");
    }
    runtime::setLogSink(nullptr);
    return 0;
}

#ifndef PIVVORA_LIBFUZZER
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

std::vector<std::string> loadSeeds() {
    std::vector<std::string> seeds;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(PIVVORA_TEST_DATA) + "/stories")) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());  // directory order is not stable across machines
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        seeds.push_back(text.str());
    }
    return seeds;
}

// Deterministic mutations: raw engine output only (distributions differ
// between standard libraries), structure-aware most of the time, since byte
// flips alone rarely get past the JSON parser.
class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : _rng(seed) {}

    std::string mutate(const std::vector<std::string>& seeds) {
        const std::string& seed = seeds[pick(seeds.size())];
        switch (pick(4)) {
            case 0: return mutateBytes(seed);
            case 1: return splice(seed, seeds[pick(seeds.size())]);
            default: return mutateTree(seed);
        }
    }

private:
    std::size_t pick(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(_rng() % n); }

    std::string mutateBytes(std::string s) {
        static const std::string pool = "{}[]\":,\\0^\n -.e\xE2\x80\x94\xC2\xA0\xFF";
        for (std::size_t n = 1 + pick(4); n > 0 && !s.empty(); --n) {
            const std::size_t at = pick(s.size());
            switch (pick(4)) {
                case 0: s[at] = static_cast<char>(s[at] ^ (1 << pick(8))); break;
                case 1: s.insert(at, 1, pool[pick(pool.size())]); break;
                case 2: s.erase(at, 1 + pick(16)); break;
                default: s.insert(at, s.substr(pick(s.size()), pick(32))); break;
            }
        }
        return s;
    }

    std::string splice(const std::string& a, const std::string& b) {
        return a.substr(0, pick(a.size() + 1)) + b.substr(pick(b.size() + 1));
    }

    Json interestingValue() {
        switch (pick(24)) {
            case 0: return nullptr;
            case 1: return false;
            case 2: return true;
            case 3: return 0;
            case 4: return -1;
            case 5: return 2147483648.0;
            case 6: return 1e308;
            case 7: return "";
            case 8: return "0";
            case 9: return "HIDE";
            case 10: return "FALSE";
            case 11: return "a^b^c. d^";
            case 12: return "\u2014\u2014x\u2014 \u00A0y\n\nz\u2019 10:30\u2026";
            case 13: return "VAR_x";
            case 14: return "v.mp4";
            case 15: return Json::array();
            case 16: return Json::object();
            case 17: return Json::array({Json::object(), 1, "s", nullptr});
            case 18: return std::string(5000, '^');
            case 19: return "1e400";
            case 20: return "../../etc/passwd";
            case 21: return "0x7fffffff";
            case 22: return Json{{"id", ""}, {"start", "x"}};
            default: return std::string("\xED\xA0\x80 bad utf-8 \xC3");
        }
    }

    std::string mutateTree(const std::string& seed) {
        auto doc = ObjectUtils::parseJson(seed);
        if (!doc) return mutateBytes(seed);
        for (std::size_t n = 1 + pick(3); n > 0; --n) {
            std::vector<Json*> nodes;
            collect(*doc, nodes);
            Json* node = nodes[pick(nodes.size())];
            switch (pick(5)) {
                case 0:
                case 1: *node = interestingValue(); break;
                case 2:  // remove one key or element
                    if (node->is_object() && !node->empty()) node->erase(std::next(node->begin(), static_cast<long>(pick(node->size()))));
                    else if (node->is_array() && !node->empty()) node->erase(pick(node->size()));
                    break;
                case 3:  // repeat elements, so pages, sets and cues share names
                    if (node->is_array() && !node->empty()) node->push_back((*node)[pick(node->size())]);
                    break;
                default:  // the same content in the other container kind
                    if (node->is_object()) {
                        Json list = Json::array();
                        for (auto& [key, value] : node->items()) list.push_back(value);
                        *node = list;
                    } else if (node->is_array()) {
                        Json map = Json::object();
                        for (std::size_t i = 0; i < node->size(); ++i) map["k" + std::to_string(i)] = (*node)[i];
                        *node = map;
                    }
            }
        }
        return doc->dump(-1, ' ', false, Json::error_handler_t::replace);
    }

    static void collect(Json& node, std::vector<Json*>& out) {
        out.push_back(&node);
        if (node.is_structured()) {
            for (auto& child : node) collect(child, out);
        }
    }

    std::mt19937_64 _rng;
};

TEST(StoryModelFuzz, SeedsAndTheirMutationsNeverCrash) {
    const auto seeds = loadSeeds();
    ASSERT_GE(seeds.size(), 3u);
    for (const auto& seed : seeds) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size());
    }
    Mutator mutator(20240611);
    for (int i = 0; i < 3000; ++i) {
        const std::string input = mutator.mutate(seeds);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    }
    // Nesting past the limit and bytes that are no JSON at all.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(deep.data()), deep.size());
    LLVMFuzzerTestOneInput(nullptr, 0);
}

}  // namespace
#endif
