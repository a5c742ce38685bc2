// Fuzz target for the dialog copy: any bytes, read as the copy page's
// "content" text and merged over the built-in dialog table, give dialogs
// and texts for every id and key without a crash.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "core/models/impl/ModalAndCopyDTO.h"
#include "runtime/core/Log.h"
#include "support/FuzzTarget.h"

using Json = nlohmann::ordered_json;
using core::ModalAndCopyDTO;

namespace {

// Drops log lines while the target runs, so that thousands of bad inputs do not bury the test
// output.
void quietSink(std::string_view) {}

// Calls the getters and throws their results away: the point is that reading a malformed entry
// must not crash. An id without a dialog is a normal outcome and ends the call early.
void showDialog(const std::string& id) {
    auto dialog = ModalAndCopyDTO::getModalData(id);
    if (!dialog) return;
    dialog->frameLabel();
    dialog->title();
    dialog->texts();
    dialog->labels();
    dialog->bttns();
    dialog->menuBttns();
    dialog->customObjectData();
    dialog->bgColor();
    dialog->footerBttns();
}

}  // namespace

PIVVORA_FUZZ_TARGET(dialogCopyFuzz) {
    // The sink belongs to the whole process, so the old one is kept and put back at the end of the
    // run.
    auto previous = runtime::setLogSink(&quietSink);
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto copy = ModalAndCopyDTO::parseCopyText(text);
    if (copy) {
        testsupport::fuzzCheck(copy->is_object(), "the copy is an object");
        ModalAndCopyDTO::setModalInfo(*copy);
        testsupport::fuzzCheck(ModalAndCopyDTO::dataSet(), "a table after an object");
        // Every top-level key is tried both as a dialog id and as a text key, whatever its value
        // holds. Objects are searched one level deeper, because a group such as MISC_NONMODAL_TEXT
        // keeps its texts under inner keys.
        for (const auto& [key, value] : copy->items()) {
            showDialog(key);
            ModalAndCopyDTO::getNonModalData(key);
            if (value.is_object())
                for (const auto& [inner, _] : value.items()) {
                    showDialog(inner);
                    ModalAndCopyDTO::getNonModalData(inner);
                }
        }
        // These two ids are asked for even when the input does not name them.
        showDialog("");
        showDialog("ERROR_DEEP_LINK");
        ModalAndCopyDTO::isOnboardingScreen(text.substr(0, 64));
    }
    // The table is static, so it is cleared after refused input too; otherwise one input's result
    // could depend on the one before.
    ModalAndCopyDTO::clear();
    runtime::setLogSink(previous);
    return 0;
}

#ifndef PIVVORA_LIBFUZZER
#include <gtest/gtest.h>

#include "story/utils/ObjectUtils.h"
#include "support/FuzzDriver.h"

namespace {

TEST(DialogCopyFuzz, SeedsAndTheirMutationsNeverCrash) {
    std::vector<std::string> seeds;
    for (const auto& page : testsupport::loadFuzzSeeds(std::string(PIVVORA_SOURCE_DIR) + "/content/sample/generic")) {
        auto parsed = story::ObjectUtils::parseJson(page);
        ASSERT_TRUE(parsed);
        // The copy is JSON text held inside a JSON page, so the seed is the inner string. Pages
        // without such a string are skipped, which is why the count is checked afterwards.
        if (parsed->contains("content") && (*parsed)["content"].is_string()) seeds.push_back((*parsed)["content"]);
    }
    ASSERT_GE(seeds.size(), 1u);
    // Puts wrong types in a dialog entry: text where the type number belongs, a null frame, and a
    // number in the list of buttons.
    seeds.push_back(R"({"MISC_NONMODAL_TEXT": {"A": "a"}, "ERROR_DEEP_LINK": ["x", null, "t", ["a", "b"], [], [1], []]})");
    const std::vector<Json> values = {nullptr, false, 0, -1, "", "0", "FALSE", "#handle#", "<b>x</b>", "FFF8EA",
                                      Json::array(), Json::object(), Json::array({nullptr, "x", 1}),
                                      Json{{"label", "OK"}, {"action", "close"}}, std::string(5000, 'x'),
                                      std::string("\xED\xA0\x80 bad \xC3")};
    testsupport::FuzzMutator mutator(20270101, testsupport::FuzzCodec::jsonText(), values, "{}[]\":,\\0\n -.e\xC3\xFF");
    testsupport::runFuzzTarget(&dialogCopyFuzz, seeds, mutator, 3000);
}

}  // namespace
#endif
