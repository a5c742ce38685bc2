/*
 * Checks where a StoryInfo body puts its text column and the app logo. The fixture creates a body
 * over a hand-built clip, the tests hand it a story through init(), and the positions are read
 * back from column() and logo(). Expected positions are chained, each field's y following from the
 * one above it plus that field's text height and a fixed gap, so no absolute text height is
 * assumed. init() works only on a body that has not been destroyed.
 */
#include <gtest/gtest.h>

#include "core/events/CoreEventDispatcher.h"
#include "core/models/impl/ModalAndCopyDTO.h"
#include "core/utils/HtmlTextUtil.h"
#include "core/view/components/LogoPivvoraMC.h"
#include "core/view/holders/modals/StoryInfo.h"
#include "runtime/loader/ApplicationDomain.h"
#include "runtime/loader/Library.h"
#include "runtime/core/Application.h"
#include "runtime/core/Clock.h"
#include "runtime/display/Stage.h"
#include "runtime/text/TextField.h"
#include "support/AttachedSince.h"

namespace {

using core::StoryInfo;

// The body over a clip with a scroller window 1120 wide and the logo's centre.
class StoryInfoLayout : public ::testing::Test {
protected:
    void SetUp() override {
        core::CoreEventDispatcher::init();
        core::ModalAndCopyDTO::clear();
        // Names and nesting both count here: panelMask lies inside rightColumnScroller, while
        // logoCenter lies directly on the clip. The drawn rectangle is what gives the mask its
        // 1120 by 600 size.
        auto clip = runtime::Sprite::create();
        auto scroller = runtime::Sprite::create();
        scroller->setName("rightColumnScroller");
        auto mask = runtime::Sprite::create();
        mask->setName("panelMask");
        mask->graphics().beginFill(0xFFFFFF);
        mask->graphics().drawRect(0, 0, 1120, 600);
        mask->graphics().endFill();
        scroller->addChild(mask);
        clip->addChild(scroller);
        auto centre = runtime::Sprite::create();
        centre->setName("logoCenter");
        centre->setX(1360);
        centre->setY(420);
        clip->addChild(centre);
        // The body is only created here. Tests call init() themselves, since one of them passes no
        // story.
        body = core::CoreDisplayObjectHolder::create<StoryInfo>(clip);
    }
    void TearDown() override {
        body->destroy();
        core::CoreEventDispatcher::destroy();
    }
    // The column's text fields, top to bottom.
    std::vector<std::shared_ptr<runtime::TextField>> fields() const {
        std::vector<std::shared_ptr<runtime::TextField>> out;
        auto column = body->column();
        // A body without a column gives an empty list. Children that are not text are skipped, so
        // pictures in the column don't shift the indexes the tests use.
        for (int i = 0; column && i < column->numChildren(); ++i)
            if (auto f = std::dynamic_pointer_cast<runtime::TextField>(column->getChildAt(i))) out.push_back(f);
        return out;
    }

    // Members are destroyed in reverse order, so the body's pointer is released first and the
    // application goes last.
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    // The text tables the body fills go with the test.
    testsupport::AttachedSince made;
    std::shared_ptr<StoryInfo> body;
};

// The description is padded with spaces to show that the column trims it. Licensor and partner
// keep their defaults, and tests that need them fill them in.
std::shared_ptr<core::Story> story() {
    auto s = std::make_shared<core::Story>();
    s->title = "The Moon Picnic";
    s->shortTitle = "Moon Picnic";
    s->moreInfo.storyDescription = "  A picnic on the moon.  ";
    s->moreInfo.credits = {"Written by A", "Drawn by B"};
    s->moreInfo.cast = {"Owl: C"};
    s->moreInfo.photoCredits = "Stars by D";
    return s;
}

TEST_F(StoryInfoLayout, TheColumnStacksItsSectionsByTheirHeightsAndGaps) {
    body->init(story());
    ASSERT_TRUE(body->columnShown());  // no logo to wait for
    auto f = fields();
    // Description, two credits, the cast heading, one cast entry, the photo heading and its text.
    ASSERT_EQ(f.size(), 7u);
    EXPECT_EQ(body->column()->scaleX(), 2);
    // The icon takes 375 * 200 / 600 = 125 and the gap 5, so the description starts at y 130.
    EXPECT_DOUBLE_EQ(f[0]->y(), 375.0 * 200 / 600 + 5);  // the icon's room
    EXPECT_EQ(f[0]->text(), "A picnic on the moon.");
    // The column is drawn at scale 2, so a field 560 wide in its own units fills the 1120 window.
    EXPECT_DOUBLE_EQ(f[0]->width(), 1120 / 2.0);
    EXPECT_DOUBLE_EQ(f[1]->y(), f[0]->y() + f[0]->textHeight() + 25);
    EXPECT_DOUBLE_EQ(f[2]->y(), f[1]->y() + f[1]->textHeight() - 2);  // credits overlap by 2
    EXPECT_DOUBLE_EQ(f[3]->y(), f[2]->y() + f[2]->textHeight() - 2 + 15);
    EXPECT_EQ(f[3]->text(), "Cast");
    EXPECT_DOUBLE_EQ(f[4]->y(), f[3]->y() + f[3]->textHeight() + 5);
    // A licensor with no logo, name or text still takes its 15; no partner value, no partner.
    EXPECT_DOUBLE_EQ(f[5]->y(), f[4]->y() + f[4]->textHeight() - 2 + 15 + 14);
    EXPECT_EQ(f[5]->text(), "Stock Photo Credits");
    EXPECT_DOUBLE_EQ(f[6]->y(), f[5]->y() + f[5]->textHeight() + 1);
    // The column's height includes the spacing below the last text, 1 and then 15, and not just
    // the text itself.
    EXPECT_DOUBLE_EQ(body->columnHeight(), f[6]->y() + f[6]->textHeight() + 1 + 15);
}

TEST_F(StoryInfoLayout, LicensorAndPartnerWithoutLogosShowTheirWords) {
    auto s = story();
    // With credits, cast and photo credits empty, their headings and gaps must vanish too. That
    // leaves five fields: the description, then a heading and a text each for licensor and
    // partner.
    s->moreInfo.credits = nlohmann::ordered_json::array();
    s->moreInfo.cast = nlohmann::ordered_json::array();
    s->moreInfo.photoCredits.clear();
    s->moreInfo.licensor.key = "Licensor";
    s->moreInfo.licensor.value = "Licensed by L";
    s->moreInfo.coproductionPartner.key = "Partner";
    s->moreInfo.coproductionPartner.value = "Made with P";
    body->init(s);
    auto f = fields();
    ASSERT_EQ(f.size(), 5u);
    EXPECT_DOUBLE_EQ(f[1]->y(), f[0]->y() + f[0]->textHeight() + 25 + 15);
    EXPECT_EQ(f[1]->text(), "Licensor");
    EXPECT_DOUBLE_EQ(f[2]->y(), f[1]->y() + f[1]->textHeight() + 5);
    EXPECT_DOUBLE_EQ(f[3]->y(), f[2]->y() + f[2]->textHeight() + 5 + 10);
    EXPECT_EQ(f[3]->text(), "Partner");
    EXPECT_DOUBLE_EQ(f[4]->y(), f[3]->y() + f[3]->textHeight() + 2);
    EXPECT_EQ(f[4]->text(), "Made with P");
}

// The app logo stands 340 wide, centred on its marker, whether the interface
// library brings its clip or the logo draws itself.
TEST_F(StoryInfoLayout, TheAppLogoIsCentredOnItsMarkerWithOrWithoutTheLibrarysClip) {
    auto ui = runtime::Library::open(PIVVORA_TEST_DATA "/../../assets/ui");
    ASSERT_TRUE(ui);
    // The run without the library has to come first, because once added the library stays in the
    // domain for the next pass.
    for (bool withLibrary : {false, true}) {
        SCOPED_TRACE(withLibrary ? "the library's clip" : "its own art");
        if (withLibrary) runtime::ApplicationDomain::current().addLibrary(ui);
        // SetUp() replaces the body, so the old one is closed first. TearDown() then closes the
        // body of the last pass.
        body->destroy();
        SetUp();
        body->init(story());
        auto logo = std::dynamic_pointer_cast<core::LogoPivvoraMC>(body->logo());
        ASSERT_TRUE(logo);
        EXPECT_EQ(logo->fromLibrary(), withLibrary);
        EXPECT_EQ(logo->parent(), body->view.get());
        EXPECT_NEAR(logo->width(), 340, 0.01);
        // x is the logo's left edge, so half of 340 is added to reach its centre: 1190 + 170 =
        // 1360.
        EXPECT_NEAR(logo->x() + 170, 1360, 0.01);
        EXPECT_NEAR(logo->y() + logo->height() / 2, 420, 0.01);
        // The star and the name, both drawn.
        EXPECT_GT(logo->height(), 20);
    }
    // The current domain is shared beyond this fixture, so the library is taken out again before
    // other tests look for clips.
    runtime::ApplicationDomain::current().removeLibrary(ui.get());
}

TEST_F(StoryInfoLayout, NoStoryLeavesTheBodyEmptyAndAClosedBodyNeverSetsUp) {
    body->init(nullptr);
    EXPECT_EQ(body->column(), nullptr);
    // TearDown() destroys the same body once more, so destroy() has to bear a second call.
    body->destroy();
    body->init(story());
    EXPECT_EQ(body->column(), nullptr);
}

}  // namespace
