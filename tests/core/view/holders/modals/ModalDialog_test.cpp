/*
 * Opens dialogs through the fixture's controller and checks what a user would meet: which named
 * children show, what they say, what a tap sends, where the footer buttons land and how the stage
 * looks when drawn to a bitmap. One group of tests puts a small hand-written record table in
 * place; the other loads the sample copy from disk and also walks the built-in dialog table. Both
 * go through setModalInfo, which replaces static state, so the copy has to be set before the
 * dialog that uses it is shown.
 */
#include "ModalControllerFixture.h"

#include <algorithm>
#include <fstream>

#include "runtime/display/BitmapData.h"
#include "runtime/geom/Geom.h"
#include "runtime/image/PNGEncoder.h"
#include "runtime/text/TextField.h"
#include "core/models/impl/ModalsInfo.h"
#include "core/view/ViewManager.h"

namespace {

using namespace test;
using M = core::ModalIds;

// The matrix holds only the scale, with no offset, so stage point (x, y) lands on pixel (x *
// scale, y * scale). At 0.5 the picture is 800 by 450. The last argument of create is the colour
// left wherever the stage paints nothing.
std::shared_ptr<runtime::BitmapData> capture(runtime::Application& app, double scale) {
    auto shot = runtime::BitmapData::create(static_cast<int>(1600 * scale), static_cast<int>(900 * scale), false,
                                            0x2E4057);
    shot->draw(*app.stage(), runtime::Matrix{scale, 0, 0, scale, 0, 0});
    return shot;
}

class DialogView : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        // Records go by position: index 2 is the title, 3 the body texts and 5 the buttons, with
        // nulls keeping the places between. The button entries here give words only, no ids.
        core::ModalAndCopyDTO::setModalInfo(
            {{"MISC_NONMODAL_TEXT",
              {{"COLOR_button_bg_mid", "E0505A"}, {"COLOR_button_bg_low", "9AA5B1"}, {"COLOR_button_ol_low", "FFFFFF"},
               {"COLOR_bg_default", "FBF6EC"}}},
             {"CSS_LFF_ID", Json::array({"p{}", "p{}", "p{}"})},
             {"MODAL_IDS",
              {{M::REMOVE_STORY_ID,
                Json::array({nullptr, nullptr, "<p>Remove <b>#story_name#</b>?</p>",
                             Json::array({"The story leaves this device; you can fetch it again later."}), nullptr,
                             Json::array({{{"text", "Keep it"}}, {{"text", "Remove"}}})})},
               {M::ABOUT_ID, Json::array({nullptr, nullptr, "About us"})}}}});
    }
};

TEST_F(DialogView, MessageOverAPageScreenshot) {
    // Values are escaped into the styled copy: no markup comes from them.
    core::HtmlTextUtil::setSubstitution("story_name", "The Brave & <i>Kind</i>");
    // This dialog takes slot 0 and serves as the page behind; the message then opens over it in
    // slot 1, the slot all the checks below read.
    show(M::ABOUT_ID);
    show(M::REMOVE_STORY_ID);
    auto dialog = controller->modalAt(1);
    ASSERT_NE(dialog, nullptr);
    for (const char* name : {"title", "text_0", "bttn_0", "bttn_1"}) EXPECT_TRUE(shown(1, name)) << name;
    // The record lists two button entries, so a third button must not show.
    EXPECT_FALSE(shown(1, "bttn_2"));
    EXPECT_FALSE(shown(1, "BTTN_BACK"));
    // The copy's markup styles the title; the substituted value stays text.
    auto title = std::dynamic_pointer_cast<runtime::TextField>(dialog->getChildByName("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Remove The Brave & <i>Kind</i>?");

    auto shot = capture(app, 0.5);
    std::ofstream(testing::TempDir() + "remove_story_dialog.png", std::ios::binary)
        << runtime::PNGEncoder::encode(*shot);
    // The page behind is dimmed at the corner; the OK button (second, right) shows its copy colour.
    const std::uint32_t corner = shot->getPixel(5, 5);
    // Shifting by 16 takes the red byte alone. The check is a ceiling of 160 out of 255, so the
    // strength of the dimming may change a little without failing it.
    EXPECT_LT((corner >> 16) & 0xFF, 0xA0);
    auto ok = dialog->getChildByName("bttn_1");
    // The point lies 20 right of and 30 below the button's origin, halved because the shot is half
    // size: a button at x 800 is read at pixel 410. The button's x and y are used as stage
    // coordinates, which holds while its parents add no offset.
    const std::uint32_t okPixel = shot->getPixel(static_cast<int>((ok->x() + 20) * 0.5), static_cast<int>((ok->y() + 30) * 0.5));
    // This is COLOR_button_bg_mid from the set-up. An exact match needs a point on the flat fill,
    // clear of the label and the edges.
    EXPECT_EQ(okPixel, 0xE0505Au);
}

// Either side alone can take the close button away: the request with allowClose false, or the
// record with true at index 13. It shows only when neither objects.
TEST_F(DialogView, CloseButtonRules) {
    struct Case {
        const char* what;
        Json request;
        bool hideClose;
        bool shown;
    } cases[] = {{"allowed", {{"id", M::ABOUT_ID}}, false, true},
                 {"request hides", {{"id", M::ABOUT_ID}, {"allowClose", false}}, false, false},
                 {"record hides", {{"id", M::ABOUT_ID}}, true, false}};
    for (auto& c : cases) {
        // Ten nulls after the title bring the flag to index 13. The table changes for each case,
        // so it is set before the dialog is shown.
        core::ModalAndCopyDTO::setModalInfo(
            {{"MODAL_IDS", {{M::ABOUT_ID, Json::array({nullptr, nullptr, "About", nullptr, nullptr, nullptr, nullptr,
                                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, c.hideClose})}}}});
        // Without this, the dialog of the case before would still be open in slot 0 when the next
        // is requested.
        controller->closeAllModals();
        controller->showModal(request(c.request));
        EXPECT_EQ(shown(0, "BTTN_CLOSE"), c.shown) << c.what;
    }
}

TEST_F(DialogView, TapOnAButtonSendsItsId) {
    // No page is open here, yet the message is still found in slot 1: the slot follows from the
    // kind of dialog, not from how many are open.
    show(M::REMOVE_STORY_ID);
    auto dialog = controller->modalAt(1);
    Lines clicks;
    core::CoreEventDispatcher::addEventListener(core::ModalEvents::MODAL_BTTN_CLICKED,
                                                runtime::Listener::lambda([&](runtime::Event& e) {
                                                    auto& g = static_cast<core::GenericDataEvent&>(e);
                                                    clicks.push_back(g.data.dump());
                                                    // The dialog itself travels in refs, beside the JSON
                                                    // data, since JSON can carry its id but not a
                                                    // pointer.
                                                    EXPECT_EQ(g.refs.get<core::ModalDialog>("modal"), dialog);
                                                }));
    dialog->clickButton("CANCEL_BTTN_ID");
    // The whole list is compared, so a second event fails the test as surely as a wrong one.
    EXPECT_EQ(clicks, Lines{R"({"bttn_id":"CANCEL_BTTN_ID","modal_id":"REMOVE_STORY_ID"})"});
    // An empty id means an empty slot: the tap also closed the dialog.
    EXPECT_EQ(idAt(1), "");
}

// The sample service's copy over the built-in table: every dialog shows its words.
class SampleCopy : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        std::ifstream in(PIVVORA_TEST_DATA "/../../content/sample/generic/text-info-v8.json");
        const Json page = Json::parse(in);
        // The copy is JSON inside JSON: content is a string in the outer document and has to be
        // parsed a second time.
        auto copy = core::ModalAndCopyDTO::parseCopyText(page["content"].get<std::string>());
        // A fatal failure in SetUp keeps the test body from running, and the optional is
        // dereferenced just below.
        ASSERT_TRUE(copy);
        core::ModalAndCopyDTO::setModalInfo(*copy);
        core::HtmlTextUtil::setCopyLookup([](const std::string& key) -> std::optional<std::string> {
            return core::ModalAndCopyDTO::getNonModalData(key);
        });
    }
    // Walks from the button to its "text" child and on to the "label" field. A missing child or
    // one of another type gives an empty string, so callers see an absent label as an empty one.
    static std::string labelOf(const runtime::DisplayObjectPtr& button) {
        auto clip = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(button);
        auto text = clip ? std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(clip->getChildByName("text")) : nullptr;
        auto label = text ? std::dynamic_pointer_cast<runtime::TextField>(text->getChildByName("label")) : nullptr;
        return label ? label->text() : "";
    }
};

TEST_F(SampleCopy, EveryDialogHasATitleAndEveryButtonALabel) {
    // Every dialog the app can open, from its own table: a dialog added
    // there without words in the copy fails here. The loader shows the
    // app's message and the story information the story's record, so the
    // copy holds no words for them; the floater groups are parts of others.
    const Json table = core::ModalsInfo::makeData();
    std::vector<std::string> ids;
    for (const auto& [id, row] : table.items()) {
        if (id == M::LOADER_ID || id == M::STORY_INFO_ID || id == M::BUTTON_FLOATER_GROUPS ||
            id == M::BUTTON_FLOATER_GROUP)
            continue;
        ids.push_back(id);
    }
    // Guards the loop below, which would pass without checking anything if the table came out
    // empty.
    ASSERT_GT(ids.size(), 40u);
    // The tag-line overlay outlasts closing the dialogs and would cover the pictures of the rest.
    std::stable_partition(ids.begin(), ids.end(), [](const std::string& id) { return id != M::OB_TAG_LINE_OVERLAY_ID; });
    const std::string dir = testing::TempDir();
    for (const std::string& id : ids) {
        controller->closeAllModals();
        // Set on every pass and after the closing, so that show finds it true whatever closing did
        // to it.
        core::CoreModalController::parentalGatePassed = true;
        show(id);
        // Messages, the main dialogs and the tag-line overlay each have a slot of their own.
        core::ModalDialogPtr dialog;
        // The slot depends on the dialog, so all are searched. Comparing the id keeps a dialog
        // left open in another slot from being taken for this one.
        for (int slot = 0; slot < core::ModalDialog::MODAL_TYPE_LEN && !dialog; ++slot)
            if (auto shown = controller->modalAt(slot); shown && shown->id() == id) dialog = shown;
        ASSERT_NE(dialog, nullptr) << id;
        auto title = std::dynamic_pointer_cast<runtime::TextField>(dialog->getChildByName("title"));
        ASSERT_NE(title, nullptr) << id;
        EXPECT_FALSE(title->text().empty()) << id;
        const bool gate = id == M::PARENTAL_GATE_NUMPAD_ID;
        for (const std::string prefix : {"bttn_", "mbttn_0_"}) {
            // Buttons are numbered from 0 without gaps, so the first missing number ends the loop.
            // A hidden button is skipped but does not end it.
            for (int i = 0;; ++i) {
                auto button = dialog->getChildByName(prefix + std::to_string(i));
                if (!button) break;
                if (!button->visible()) continue;
                // The gate's keys carry their digits as art.
                EXPECT_FALSE(labelOf(button).empty()) << id << " " << prefix << i;
                // Names count from 0 and digits from 1: bttn_0 reads "1" and bttn_8 reads "9".
                if (gate) EXPECT_EQ(labelOf(button), std::to_string(i + 1));
            }
        }
        std::ofstream(dir + "dialog_" + id + ".png", std::ios::binary) << runtime::PNGEncoder::encode(*capture(app, 0.5));
    }
}

TEST_F(SampleCopy, FooterPacksFromBothSidesAndFollowsTheLoginState) {
    core::CoreModalController::parentalGatePassed = true;
    links->user.signedIn = false;
    show(M::SIGNIN_SUBSCRIBER_ANONYMOUS_ID);
    auto dialog = controller->modalAt(0);
    ASSERT_NE(dialog, nullptr);
    // Signed out: the sign-in button reads the sign-in copy and sends its id.
    auto signIn = dialog->getChildByName(M::SIGN_IN_BTTN_ID);
    ASSERT_NE(signIn, nullptr);
    EXPECT_EQ(labelOf(signIn), "Sign in");
    // The button for the other login state is not created at all, rather than hidden.
    EXPECT_EQ(dialog->getChildByName(M::SIGN_OUT_BTTN_ID), nullptr);
    // Left entries follow each other from the left margin; right ones from the right.
    auto tutorial = dialog->getChildByName(M::TUTORIAL_BTTN_ID);
    auto terms = dialog->getChildByName(M::TERMS_ID), privacy = dialog->getChildByName(M::PRIVACY_ID);
    ASSERT_TRUE(tutorial && terms && privacy);
    EXPECT_EQ(labelOf(tutorial), "How to read");
    EXPECT_DOUBLE_EQ(tutorial->x(), core::ViewManager::xMin() + 15);
    // The gap is 6: a tutorial button 100 wide at x 15 puts the terms button at 121. Sums of
    // doubles are compared with a small tolerance.
    EXPECT_NEAR(terms->x(), tutorial->x() + tutorial->width() + 6, 1e-6);
    EXPECT_NEAR(privacy->x(), terms->x() + terms->width() + 6, 1e-6);
    auto prompt = dialog->getChildByName(M::SIGN_IN_PROMPT_BTTN_ID);
    ASSERT_NE(prompt, nullptr);
    // On the right the gap of 6 comes after the last entry too, so the sign-in button ends 21
    // short of xMax, not 15.
    EXPECT_NEAR(signIn->x() + signIn->width() + 6, core::ViewManager::xMax() - 15, 1e-6);
    EXPECT_NEAR(prompt->x() + prompt->width() + 6, signIn->x(), 1e-6);
    for (auto* b : {tutorial.get(), terms.get(), privacy.get(), signIn.get(), prompt.get()}) EXPECT_DOUBLE_EQ(b->y(), 838);

    // Signed in, the same place holds the sign-out button.
    controller->closeAllModals();
    core::CoreModalController::parentalGatePassed = true;
    links->user.signedIn = true;
    show(M::SIGNIN_SUBSCRIBER_ANONYMOUS_ID);
    // The variable still held the closed dialog, so it is read again before the new footer is
    // checked.
    dialog = controller->modalAt(0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getChildByName(M::SIGN_IN_BTTN_ID), nullptr);
    auto signOut = dialog->getChildByName(M::SIGN_OUT_BTTN_ID);
    ASSERT_NE(signOut, nullptr);
    EXPECT_EQ(labelOf(signOut), "Sign out");
}

}  // namespace
