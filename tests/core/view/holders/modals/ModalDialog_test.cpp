#include "ModalControllerFixture.h"

#include <fstream>

#include "runtime/display/BitmapData.h"
#include "runtime/geom/Geom.h"
#include "runtime/image/PNGEncoder.h"
#include "runtime/text/TextField.h"

namespace {

using namespace test;
using M = core::ModalIds;

class DialogView : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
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
    std::shared_ptr<runtime::BitmapData> capture(double scale) {
        auto shot = runtime::BitmapData::create(static_cast<int>(1600 * scale), static_cast<int>(900 * scale), false,
                                                0x2E4057);
        shot->draw(*app.stage(), runtime::Matrix{scale, 0, 0, scale, 0, 0});
        return shot;
    }
};

TEST_F(DialogView, MessageOverAPageScreenshot) {
    // Values are escaped into the styled copy: no markup comes from them.
    core::HtmlTextUtil::setSubstitution("story_name", "The Brave & <i>Kind</i>");
    show(M::ABOUT_ID);
    show(M::REMOVE_STORY_ID);
    auto dialog = controller->modalAt(1);
    ASSERT_NE(dialog, nullptr);
    for (const char* name : {"title", "text_0", "bttn_0", "bttn_1"}) EXPECT_TRUE(shown(1, name)) << name;
    EXPECT_FALSE(shown(1, "bttn_2"));
    EXPECT_FALSE(shown(1, "BTTN_BACK"));
    // The copy's markup styles the title; the substituted value stays text.
    auto title = std::dynamic_pointer_cast<runtime::TextField>(dialog->getChildByName("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Remove The Brave & <i>Kind</i>?");

    auto shot = capture(0.5);
    std::ofstream(testing::TempDir() + "remove_story_dialog.png", std::ios::binary)
        << runtime::PNGEncoder::encode(*shot);
    // The page behind is dimmed at the corner; the OK button (second, right) shows its copy colour.
    const std::uint32_t corner = shot->getPixel(5, 5);
    EXPECT_LT((corner >> 16) & 0xFF, 0xA0);
    auto ok = dialog->getChildByName("bttn_1");
    const std::uint32_t okPixel = shot->getPixel(static_cast<int>((ok->x() + 20) * 0.5), static_cast<int>((ok->y() + 30) * 0.5));
    EXPECT_EQ(okPixel, 0xE0505Au);
}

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
        core::ModalAndCopyDTO::setModalInfo(
            {{"MODAL_IDS", {{M::ABOUT_ID, Json::array({nullptr, nullptr, "About", nullptr, nullptr, nullptr, nullptr,
                                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, c.hideClose})}}}});
        controller->closeAllModals();
        controller->showModal(request(c.request));
        EXPECT_EQ(shown(0, "BTTN_CLOSE"), c.shown) << c.what;
    }
}

TEST_F(DialogView, TapOnAButtonSendsItsId) {
    show(M::REMOVE_STORY_ID);
    auto dialog = controller->modalAt(1);
    Lines clicks;
    core::CoreEventDispatcher::addEventListener(core::ModalEvents::MODAL_BTTN_CLICKED,
                                                runtime::Listener::lambda([&](runtime::Event& e) {
                                                    auto& g = static_cast<core::GenericDataEvent&>(e);
                                                    clicks.push_back(g.data.dump());
                                                    EXPECT_EQ(g.refs.get<core::ModalDialog>("modal"), dialog);
                                                }));
    dialog->clickButton("CANCEL_BTTN_ID");
    EXPECT_EQ(clicks, Lines{R"({"bttn_id":"CANCEL_BTTN_ID","modal_id":"REMOVE_STORY_ID"})"});
    EXPECT_EQ(idAt(1), "");
}

}  // namespace
