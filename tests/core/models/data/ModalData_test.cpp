/*
 * Checks how a dialog record reads its entry, a JSON list in which the position decides the
 * meaning. Loose values are converted, a missing or malformed entry falls back to defaults, and
 * entries of type 1 follow extra message rules that can expand a short form into the full layout.
 * The record works on data of its own, so its setters leave the source entry unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/models/data/ModalData.h"
#include "core/models/impl/ModalAndCopyDTO.h"

using Json = nlohmann::ordered_json;
using core::ModalData;

TEST(ModalData, TypeConversionTable) {
    // Fractions are cut, so 3.9 gives 3, and values outside the int range stop at its ends: 1e12
    // gives 2147483647. Text counts only if all of it is a number, so "4x" gives 0, as do true and
    // NaN.
    struct Case {
        Json value;
        int type;
    } cases[] = {{nullptr, 0}, {1, 1}, {3.9, 3}, {-2, -2}, {"4", 4}, {"4x", 0}, {"", 0}, {true, 0},
                 {Json::array(), 0}, {std::nan(""), 0}, {1e12, 2147483647}, {-1e12, -2147483648}};
    for (auto& c : cases) {
        // Full-form entries, so the message rules do not reshape a type of 1.
        Json entry = Json::array({c.value, "frame", nullptr, nullptr, nullptr});
        EXPECT_EQ(ModalData(entry).type(), c.type) << c.value.dump();
    }
}

TEST(ModalData, TrackAndHideCloseTable) {
    // The two flags have opposite defaults and read the same value differently. Tracking is
    // switched off by a real false alone, not by 0 or empty text. Hiding the close button follows
    // truthiness, so the text "false" hides it because it is not empty.
    struct Case {
        Json value;
        bool track;
        bool hideClose;
    } cases[] = {{nullptr, true, false}, {false, false, false}, {true, true, true}, {"false", true, true},
                 {0, true, false}, {"", true, false}, {1, true, true}};
    for (auto& c : cases) {
        Json entry = Json::array();
        for (int i = 0; i < ModalData::DATA_INDEX_LENGTH; ++i) entry.push_back(nullptr);
        entry[ModalData::DATA_INDEX_TRACK] = c.value;
        entry[ModalData::DATA_INDEX_HIDE_CLOSE] = c.value;
        ModalData record(entry);
        EXPECT_EQ(record.track(), c.track) << c.value.dump();
        EXPECT_EQ(record.hideClose(), c.hideClose) << c.value.dump();
    }
}

TEST(ModalData, EmptyEntryGivesDefaults) {
    // The dialog table is static and may still hold what an earlier test put there.
    core::ModalAndCopyDTO::clear();
    for (const Json& entry : {Json(), Json::array(), Json("not a list"), Json::object()}) {
        ModalData record(entry);
        EXPECT_EQ(record.type(), 0);
        EXPECT_EQ(record.frameLabel(), "");
        EXPECT_TRUE(record.texts().empty());
        EXPECT_TRUE(record.bttns().empty());
        EXPECT_TRUE(record.customObjectData().is_null());
        EXPECT_TRUE(record.track());
        EXPECT_FALSE(record.hideClose());
        EXPECT_EQ(record.bgColor(), "");
    }
}

TEST(ModalData, MessageRules) {
    const Json ok = {{"id", "OK_BTTN_ID"}};
    // For messages the frame name is made from the number of buttons: none gives "0_bttn", two
    // give "2_bttn". A frame given in the entry wins even if its number disagrees, as with
    // "input_2_bttn" and one button.
    struct Case {
        Json entry;
        std::string frame;
        std::string title;
        std::size_t buttons;
    } cases[] = {
        // Short form: type, title, texts, buttons.
        {Json::array({1, "Hello", Json::array({"Body"}), Json::array({ok})}), "1_bttn", "Hello", 1},
        {Json::array({1, "Hello"}), "0_bttn", "Hello", 0},
        // Full form without a frame gets the button count; one with a frame keeps it.
        {Json::array({1, nullptr, "T", Json::array(), Json::array(), Json::array({ok, ok})}), "2_bttn", "T", 2},
        {Json::array({1, "input_2_bttn", "T", Json::array(), Json::array(), Json::array({ok})}), "input_2_bttn", "T", 1},
        // A main entry of four positions keeps the full layout: its second position is the frame.
        {Json::array({0, "ob_welcome", "T", Json::array({"x"})}), "ob_welcome", "T", 0},
    };
    for (auto& c : cases) {
        ModalData record(c.entry);
        EXPECT_EQ(record.frameLabel(), c.frame) << c.entry.dump();
        EXPECT_EQ(record.title(), c.title) << c.entry.dump();
        EXPECT_EQ(record.bttns().size(), c.buttons) << c.entry.dump();
    }
    ModalData shortForm(cases[0].entry);
    EXPECT_EQ(shortForm.texts(), Json::array({"Body"}));
    // The four given positions have been spread over the full layout, so index constants are valid
    // for short entries too.
    EXPECT_EQ(shortForm.raw().size(), static_cast<std::size_t>(ModalData::DATA_INDEX_LENGTH));
}

TEST(ModalData, WritingLeavesTheSourceEntryAlone) {
    // The entry ends at the title, so setTrack writes to a position that the source does not have.
    Json entry = Json::array({0, "frame", "Title"});
    ModalData record(entry);
    record.setTitle("Changed");
    record.setTrack(false);
    EXPECT_EQ(record.title(), "Changed");
    EXPECT_FALSE(record.track());
    EXPECT_EQ(entry[2], "Title");
    // A second record built from the same entry must not see the first one's changes.
    EXPECT_EQ(ModalData(entry).title(), "Title");
}
