/*
 * Pins the table that says which analytics service gets which event. One test asks about single
 * pairs of event and service, the other looks at the rows themselves, their order and their return
 * after a reset.
 */
#include <gtest/gtest.h>

#include "core/anx/AnxTypes.h"
#include "core/anx/enumerators/AnxEvents.h"
#include "support/AttachedSince.h"

using core::AnxEvents;

namespace {

const std::string GOOGLE = core::AnxTypes::ANX_TYPE_GOOGLE;
const std::string COUCH = core::AnxTypes::ANX_TYPE_COUCHBASE;

TEST(AnxEventsTest, TheServiceMapPassesExactlyItsRows) {
    testsupport::AttachedSince made;
    // An event name, a service type and whether the pair should pass. Names match exactly,
    // including case, and an empty name or type never passes. Near misses stand beside real rows:
    // related-story-3 passes, while related-story-4 and the bare prefix do not.
    struct Case {
        std::string name;
        std::string type;
        bool passed;
    };
    const Case cases[] = {
        {"video_play", COUCH, true},
        {"video_controls-on", COUCH, false},
        {"video_controls-off", COUCH, false},
        {"Story selected", GOOGLE, true},
        {"Story selected", COUCH, true},
        {"Book Open", COUCH, true},
        {"Book Open", GOOGLE, false},
        {"book open", COUCH, false},
        {"STORY SELECTED", GOOGLE, false},
        {"", COUCH, false},
        {"Book Open", "", false},
        {"related-story-1", COUCH, true},
        {"related-story-3", COUCH, true},
        {"related-story-4", COUCH, false},
        {"related-story-", COUCH, false},
        {"close", COUCH, true},
        {"read-again", COUCH, true},
        {"Story End Screen Action", COUCH, true},
        {"Age Gate failed", COUCH, true},
        {"Age Gate closed", COUCH, false},
        {"User logged out of Pivvora", COUCH, true},
        {"interactive_previous-page", COUCH, true},
        {"non-interactive-tap", COUCH, true},
        {"video_95-pct-complete", COUCH, true},
        {"video_100-pct-complete", COUCH, false},
        {"Book Open", core::AnxTypes::ANX_TYPE_PIVVORA, false},
    };
    for (auto& c : cases)
        EXPECT_EQ(AnxEvents::eventIsPassedForService(c.name, c.type), c.passed) << c.name << " / " << c.type;
}

TEST(AnxEventsTest, LookupsGiveRowsEmptyListsOrNothing) {
    testsupport::AttachedSince made;
    // The result has three forms: no value for an empty name, an empty list for a name that goes
    // to no service, and the services in row order otherwise.
    EXPECT_FALSE(AnxEvents::getServiceMapForEvent("").has_value());
    auto none = AnxEvents::getServiceMapForEvent("Screen View");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_EQ(AnxEvents::getServiceMapForEvent("Story selected"), (std::vector<std::string>{GOOGLE, COUCH}));

    auto& map = AnxEvents::getInstance().serviceMap();
    // Asserted because the lines below index into the map.
    ASSERT_EQ(map.size(), 35u);
    EXPECT_EQ(map.front().first, "Book Open");
    EXPECT_EQ(map[1].first, "Story selected");
    EXPECT_EQ(map.back().first, "non-interactive-tap");

    // A reset makes the same rows again.
    AnxEvents::destroySingleton();
    EXPECT_FALSE(AnxEvents::instantiated());
    // No getInstance call comes between, so the static lookup has to work straight after a reset.
    EXPECT_TRUE(AnxEvents::eventIsPassedForService("video_play", COUCH));
    EXPECT_EQ(AnxEvents::getInstance().serviceMap().size(), 35u);
}

}  // namespace
