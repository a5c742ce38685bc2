/*
 * Drives a mode badge through the event bus and checks what it shows. The fixture puts a fresh
 * badge on the stage, update dispatches the payload, and the tests read visibility, text, position
 * and art back from the badge. State carries over from one update to the next, so the order of the
 * updates matters.
 */
#include "BookFixture.h"
#include "core/events/AppEvents.h"
#include "core/view/holders/components/ModeBadge.h"

using core::ModeBadge;

namespace {

class Badge : public test::BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        badge = core::CoreDisplayObjectHolder::create<ModeBadge>(nullptr);
        app.stage()->addChild(badge->view);
    }
    // Expects a live badge, so a test that destroys its own has to put another in its place first.
    void TearDown() override {
        badge->destroy();
        BookTest::TearDown();
    }
    void update(nlohmann::ordered_json data) { core::CoreEventDispatcher::dispatch(core::AppEvents::UPDATE_MODE_BADGE, data); }
    std::shared_ptr<ModeBadge> badge;
};

// The steps share one badge: the fourth sets "You are offline" without showing it, and the fifth
// shows it with visible alone.
TEST_F(Badge, VisibilityFollowsTheTextAndTheShell) {
    struct Step {
        nlohmann::ordered_json data;
        bool visible;
    } steps[] = {
        {{{"visible", true}}, true},                    // no text yet: the empty badge shows
        {{{"visible", false}}, false},
        {{{"text", ""}, {"visible", true}}, false},     // an empty text keeps it hidden
        {{{"text", "You are offline"}}, false},         // a text alone leaves visibility as it is
        {{{"visible", true}}, true},
        {{{"text", "   "}, {"visible", true}}, false},  // white space counts as empty
        {{{"text", "Finish your account"}, {"visible", true}}, true},
        {{{"text", 3}, {"visible", false}}, false},     // a text that is not a text is ignored
    };
    // Starting hidden makes the first step prove that visible true alone shows the badge.
    badge->setVisible(false);
    int i = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(i++);
        update(s.data);
        EXPECT_EQ(badge->visible(), s.visible);
    }
    // The number 3 in the last step left the stored text untouched, although the visible flag sent
    // with it was applied.
    EXPECT_EQ(badge->lastHtmlText(), "Finish your account");
}

TEST_F(Badge, ANewTextRebuildsTheArtAtTheLeftEdge) {
    update({{"text", "You are offline"}, {"visible", true}});
    auto first = badge->art();
    ASSERT_TRUE(first);
    ASSERT_TRUE(badge->label());
    EXPECT_EQ(badge->label()->text(), "You are offline");
    EXPECT_EQ(badge->x(), core::ViewManager::xMin());
    EXPECT_EQ(badge->y(), 0);
    auto bg = std::static_pointer_cast<runtime::DisplayObjectContainer>(first)->getChildByName("bg");
    // The background runs from its left edge past the end of the text by one padding, with half a
    // unit allowed for rounding.
    EXPECT_NEAR(bg->width(), badge->label()->x() + badge->label()->textWidth() + ModeBadge::TEXT_PADDING, 0.5);
    EXPECT_EQ(badge->doc->numChildren(), 1);

    // Holding first keeps the old art alive, so new art cannot reuse its address and the pointer
    // comparisons stay meaningful.
    update({{"text", "You are offline"}});
    EXPECT_EQ(badge->art(), first) << "the same text keeps the art";
    update({{"text", "Finish your account"}});
    EXPECT_NE(badge->art(), first);
    EXPECT_EQ(badge->doc->numChildren(), 1) << "the old art is gone";
}

TEST_F(Badge, DestroyStopsListening) {
    badge->destroy();
    EXPECT_FALSE(core::CoreEventDispatcher::hasEventListener(core::AppEvents::UPDATE_MODE_BADGE));
    // TearDown destroys whatever badge holds, so it gets a new one here.
    badge = core::CoreDisplayObjectHolder::create<ModeBadge>(nullptr);
}

}  // namespace
