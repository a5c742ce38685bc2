// Fuzz target for the story description reader: any bytes, read as a story
// description and played through the document's queries, must never crash
// or break the document's invariants.
//
// With g++ (the normal build) this file is a gtest that feeds the target the
// seed corpus in tests/data/stories/ and a few thousand deterministic
// mutations of it; it runs with every ctest run.
//
// A real libFuzzer run needs clang: -DPIVVORA_LIBFUZZER=ON builds it as its
// own program (see docs/fuzzing.md).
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
#include "support/AttachedSince.h"

using namespace story;
using Json = nlohmann::ordered_json;

namespace {

// Prints to stderr because the target silences the log, and aborts because it also has to work
// without gtest: a dead process is what a libFuzzer run and a ctest run both notice.
void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "story fuzz invariant broken: %s\n", what);
    std::abort();
}

void quietSink(std::string_view) {}

void checkFileList(const std::vector<std::string>& names) {
    // The order is checked first because adjacent_find sees equal neighbours only. In a, b, a it
    // would find no repeat, but that list already fails here.
    check(std::is_sorted(names.begin(), names.end()), "file list sorted");
    check(std::adjacent_find(names.begin(), names.end()) == names.end(), "file list without repeats");
}

// Steps through the narration word by word as playback would, and leaves it reset so the same
// model can be walked again under another mode.
void walkNarration(NarrationModel& narration) {
    const auto size = static_cast<int>(narration.sentenceNoAltText().size());
    // The bound ends the walk even if the delimiters never run out. Three words allow five turns,
    // two more than needed.
    for (int guard = 0; guard <= narration.numWords() + 1; ++guard) {
        const auto range = narration.nextWordTextDelimiters();
        if (!range) break;
        // A position equal to the size is allowed: it is the place just behind the last character.
        check(range->first >= 0 && range->first <= size, "word start inside the sentence");
        check(range->second >= 0 && range->second <= size, "word end inside the sentence");
        narration.nextWordTimePosition();
        narration.advance();
    }
    // Without words the answer has to be -1. With words any time passes, since the walk may have
    // stopped anywhere in the list of times.
    check(narration.nextWordTimePosition() == -1 || narration.numWords() > 0, "no time without words");
    narration.reset();
}

void playPage(PageModel& page, runtime::Application& app) {
    checkFileList(page.pageSoundAssets());
    checkFileList(page.pageWordAssets());
    checkFileList(page.pageSwfAssets());
    // Where a result is dropped, here and below, the call only has to return without crashing.
    page.getDefaultVarModel();
    // The mode is plain text, so a bare "x" is tried besides the StoryMode constants.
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
            // A copy, so the set's own trigger can be added to the names without changing the
            // model.
            std::vector<std::string> names = set->triggers();
            names.push_back(set->trigger());
            for (const auto& name : names) {
                // Each name is tapped three times with the last argument true, false, true. What
                // is current is read before each tap, so a later tap can meet the interaction that
                // an earlier one started.
                for (int tap = 0; tap < 3; ++tap) {
                    auto playing = interactions->currentInteraction();
                    auto block = interactions->setInteraction(name, id++, playing.get(), tap % 2 == 0);
                    // Stores the variable in the story model, so the page variable queries at the
                    // end of the target have something to work on.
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
    // Gives the prompts time to appear before they are killed. The layer is new and starts empty,
    // so the check below finds a child only if the prompts left one behind.
    app.step(700);
    prompts.addClickCount(page.id());
    prompts.killPrompts();
    check(layer->numChildren() == 0, "prompts removed");
    prompts.resetClickCount();
}

}  // namespace

// The name and the C linkage are what libFuzzer looks for. The gtest below calls the same
// function.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built at the first input and kept for the later ones. With the manual clock, time moves when
    // the target steps the app, so a run doesn't depend on how fast the machine is.
    static runtime::Application app({}, std::make_unique<runtime::ManualClock>());
    runtime::setLogSink(&quietSink);
    AppDebugger::getInstance().setLogLevel(LogLevels::LOG);  // every diagnostic text gets built

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = ObjectUtils::parseJson(text);
    {
    // Each input reads into a fresh story model.
    testsupport::AttachedSince oneInput;
    auto& model = StoryModel::getInstance();
    // Bytes that don't parse are not skipped: their first 64 go in as a JSON text, so the model
    // also meets a description that is no object.
    model.init(parsed ? *parsed : Json(std::string(text.substr(0, 64))));
    const auto pages = model.sections();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        check(pages[i]->pageIndex() == static_cast<std::int32_t>(i), "pages numbered in book order");
        // Ids may repeat. With the ids a, b, a the third page may be answered with index 0 but not
        // with anything above 2.
        check(model.getPageIndexFromPageId(pages[i]->id()) <= static_cast<std::int32_t>(i), "first page with the id");
        model.getSizeOfPage(static_cast<std::int32_t>(i));
        playPage(*pages[i], app);
    }
    check(model.getPageIdFromIndex(static_cast<std::int32_t>(pages.size())) == "end", "past the last page is the end");
    // A description that was refused promises neither a folder nor a version.
    if (!model.serviceFailure()) {
        check(!model.assetsDir().empty() && model.assetsDir().back() == '/', "assets location ends in a slash");
        // The size test comes first because size() - 2 is unsigned and would wrap for a text of
        // one character.
        check(model.assetsDir().size() < 2 || model.assetsDir()[model.assetsDir().size() - 2] != '/', "only one slash");
        check(model.version() != 0, "a version");
    }
    model.getPageVarAudioName();
    model.getListOfPageVarFileNames();
    }

    // The narration rules on the raw bytes as a sentence.
    const std::u16string sentence = runtime::Utf16Map::toUtf16(text.substr(0, 2048));
    // The sentence goes through UTF-16 and back, so the model reads the same text as the helper
    // calls below, while the times get the raw bytes.
    NarrationModel narration(Json{{"sentence", runtime::Utf16Map::toUtf8(sentence)}, {"times", std::string(text.substr(0, 256))}});
    walkNarration(narration);
    const auto split = NarrationUtils::stripEmDashTextIntoArray(sentence);
    // Starts one before the first part and, for up to 16 parts, ends one past the last: three
    // parts are asked for with -1 to 3.
    for (int i = -1; i <= static_cast<int>(std::min<std::size_t>(split.size(), 16)); ++i) {
        NarrationUtils::getAudioFileName(i, sentence);
        NarrationUtils::getCleanWordClicked(i, sentence, NarrationUtils::Variant::Drop);
    }
    // In an empty sentence position 1 already lies past the end. Whatever is asked, the answers
    // must stay between 0 and the size.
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

#include "support/FuzzDriver.h"

namespace {

// Values a story description's nodes are replaced by: the flags, texts,
// numbers and shapes the engine reads.
std::vector<Json> storyValues() {
    // Among them are the first number above the int32 range, a text whose number overflows a
    // double, and bytes that are no valid UTF-8: an encoded surrogate and a lead byte with nothing
    // after it.
    return {nullptr,
            false,
            true,
            0,
            -1,
            2147483648.0,
            1e308,
            "",
            "0",
            "HIDE",
            "FALSE",
            "a^b^c. d^",
            "\u2014\u2014x\u2014 \u00A0y\n\nz\u2019 10:30\u2026",
            "VAR_x",
            "v.mp4",
            Json::array(),
            Json::object(),
            Json::array({Json::object(), 1, "s", nullptr}),
            std::string(5000, '^'),
            "1e400",
            "../../etc/passwd",
            "0x7fffffff",
            Json{{"id", ""}, {"start", "x"}},
            std::string("\xED\xA0\x80 bad utf-8 \xC3")};
}

TEST(StoryModelFuzz, SeedsAndTheirMutationsNeverCrash) {
    const auto seeds = testsupport::loadFuzzSeeds(std::string(PIVVORA_TEST_DATA) + "/stories");
    // Without this a wrong data folder would leave the run with few seeds or none and still pass.
    ASSERT_GE(seeds.size(), 3u);
    testsupport::FuzzMutator mutator(20240611, testsupport::FuzzCodec::jsonText(), storyValues(),
                                     "{}[]\":,\\0^\n -.e\xE2\x80\x94\xC2\xA0\xFF");
    testsupport::runFuzzTarget(&LLVMFuzzerTestOneInput, seeds, mutator, 3000);
    // Nesting past the limit and bytes that are no JSON at all.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(deep.data()), deep.size());
    // A null pointer is fine with size 0: the target only makes a string_view of the two.
    LLVMFuzzerTestOneInput(nullptr, 0);
}

}  // namespace
#endif
