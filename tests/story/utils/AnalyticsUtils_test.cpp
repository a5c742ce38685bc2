/*
 * Checks the records that the static functions of AnalyticsUtils post on the central dispatcher. A
 * listener on two channels copies each record into posted, and the tests compare the newest one.
 * Between calls the functions keep a current mode, category, screen and table of tapped words, so
 * the order of calls within a test decides what a record holds. The story type, licensed property
 * and slug set in SetUp form the first three parts of each screen path.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "story/StoryTestSupport.h"
#include "story/events/AnalyticsEvent.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/model/PveConfig.h"
#include "story/model/enumerators/PartnerId.h"
#include "story/utils/AnalyticsUtils.h"

using namespace story;
using Path = std::vector<std::string>;
using Words = AnalyticsUtils::WordCounts;

namespace {

// The record is copied out of the event, so it can still be read after the dispatch has returned.
struct Posted {
    std::string channel;
    AnalyticsEventVO record;
};

class AnalyticsUtilsTest : public storytest::StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        auto& config = PveConfig::getInstance();
        config.setStoryType("interactive-story");
        config.setLicensedProperty("internal");
        config.setSlug("abc");
        for (const char* type : {AnalyticsEvent::ANALYTICS_EVENT_PVE, AnalyticsEvent::PIVVORA_ANALYTICS_EVENT_PVE})
            CentralEventDispatcher::getInstance().addEventListener(type, runtime::Listener::lambda([this](runtime::Event& e) {
                auto* event = e.as<AnalyticsEvent>();
                posted.push_back({e.type(), *event->infoObj});
            }));
    }
    // Needs at least one recorded event, because back() on an empty vector is undefined.
    const AnalyticsEventVO& last() const { return posted.back().record; }
    static void tapWords(std::initializer_list<const char*> words) {
        for (const char* w : words) AnalyticsUtils::addWordCount(w);
    }

    std::vector<Posted> posted;
};

TEST_F(AnalyticsUtilsTest, ScreenPathsCarryStoryScreenAndMode) {
    AnalyticsUtils::setCurrentEventMode("read-to-me");
    AnalyticsUtils::DispatchAnalytic("title-screen");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].channel, AnalyticsEvent::ANALYTICS_EVENT_PVE);
    EXPECT_EQ(last().category, "");
    EXPECT_EQ(last().action, "");
    EXPECT_EQ(last().screen, (Path{"interactive-story", "internal", "abc", "title-screen", "read-to-me"}));
    // The word list is optional, and without counted words it is absent, not empty.
    EXPECT_FALSE(last().wordList);

    // "more-info" is reported but does not become the current screen.
    AnalyticsUtils::DispatchTapAnalytic("more-info", "more-info");
    EXPECT_EQ(last().screen, (Path{"interactive-story", "internal", "abc", "more-info", "read-to-me"}));
    // The call names no category, so the current one is used, which nothing in this test has set.
    EXPECT_EQ(last().category, "app-startup");
    EXPECT_EQ(last().action, "tap");
    EXPECT_EQ(AnalyticsUtils::getScreenNameArray(), (Path{"interactive-story", "internal", "abc", "title-screen", "read-to-me"}));

    // The full call takes the screen first and the label last, whereas the shorthands take the
    // label first and the screen second. Unlike "more-info", this screen does become the current
    // one, at index 3 of the path.
    AnalyticsUtils::DispatchAnalytic("page-3", "interactive-stories", "tap", "interactive-tap", "7");
    EXPECT_EQ(last().value, "7");
    EXPECT_EQ(AnalyticsUtils::getScreenNameArray()[3], "page-3");
}

TEST_F(AnalyticsUtilsTest, CategoryFollowsTheStoryKind) {
    // The rows build on each other and must keep their order: the last two expect "video-songs"
    // because the fourth row set it.
    struct Case {
        const char* storyType;
        const char* category;
    };
    const Case cases[] = {
        {"interactive-story", "interactive-stories"}, {"video-story", "video-stories"},
        {"interactive-song", "interactive-songs"},    {"video-song", "video-songs"},
        {"video-promotional", "video-songs"},  // any other kind keeps the one before
        {"mobile-assets", "video-songs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storyType);
        PveConfig::getInstance().setStoryType(c.storyType);
        AnalyticsUtils::initCurrentEventCategory();
        EXPECT_EQ(AnalyticsUtils::getCurrentEventCategory(), c.category);
    }
}

TEST_F(AnalyticsUtilsTest, PageEndingRecordsCarryTheTappedWordsOnce) {
    tapWords({"The", "the", "THE", "Dog"});
    // The three spellings of "the" fall together under the lower-case form and give 3.
    EXPECT_EQ(*AnalyticsUtils::getWordCounts(), (Words{{"dog", 1}, {"the", 3}}));

    // Screen views and other labels leave the counts where they are.
    AnalyticsUtils::DispatchAnalytic("page-1");
    EXPECT_FALSE(last().wordList);
    AnalyticsUtils::DispatchTapAnalytic("interactive-tap", "page-1");
    EXPECT_FALSE(last().wordList);

    AnalyticsUtils::DispatchTapAnalytic("interactive_next-page", "page-1");
    ASSERT_TRUE(last().wordList);
    EXPECT_EQ(*last().wordList, (Words{{"dog", 1}, {"the", 3}}));
    // The record before this one took the counts with it, so the next page ending has none to
    // carry.
    AnalyticsUtils::DispatchTapAnalytic("interactive_next-page", "page-2");
    EXPECT_FALSE(last().wordList);

    // An empty word leaves an empty table, carried as such.
    AnalyticsUtils::addWordCount("");
    // "close" ends a page as well, like the labels for the next and the previous page.
    AnalyticsUtils::DispatchTapAnalytic("close", "page-2");
    ASSERT_TRUE(last().wordList);
    EXPECT_TRUE(last().wordList->empty());

    tapWords({"cat"});
    AnalyticsUtils::DispatchTapAnalytic("interactive_previous-page", "page-2");
    EXPECT_EQ(*last().wordList, (Words{{"cat", 1}}));

    tapWords({"cat"});
    // Setting the mode discards the counts, even when the new mode is empty.
    AnalyticsUtils::setCurrentEventMode("");
    EXPECT_FALSE(AnalyticsUtils::getWordCounts());
}

TEST_F(AnalyticsUtilsTest, WordsAreCountedLowerCasedByTheUnicodeTables) {
    // Three spellings of "été" make one entry with 3, so the lowering covers accented and Greek
    // letters and not just ASCII.
    tapWords({"Été", "été", "ÉTÉ", "ÖL", "Öl", "Ωμέγα", "ΩΜΈΓΑ"});
    // Bytes that are not UTF-8 are still counted, lowered in their ASCII letters.
    AnalyticsUtils::addWordCount("AB\xC3(");
    // The length is given because a plain C string would end at the zero byte; the key compared
    // below is built with its length for the same reason.
    AnalyticsUtils::addWordCount(std::string_view("N\0X", 3));
    EXPECT_EQ(*AnalyticsUtils::getWordCounts(), (Words{{"été", 3},
                                                      {"öl", 2},
                                                      {"ωμέγα", 2},
                                                      {"ab\xC3(", 1},
                                                      {std::string("n\0x", 3), 1}}));
}

TEST_F(AnalyticsUtilsTest, TheKeepingEditionNeverSendsOrClearsCountsOnPageEnds) {
    PveConfig::getInstance().setPartnerId(PartnerId::DALVENE);
    tapWords({"sun"});
    AnalyticsUtils::DispatchTapAnalytic("interactive_next-page", "page-1");
    EXPECT_FALSE(last().wordList);
    // For this partner the reset has no effect either, so the second "sun" brings the count to 2.
    // A change of mode still clears the table.
    AnalyticsUtils::resetWordCount();
    tapWords({"sun"});
    EXPECT_EQ(*AnalyticsUtils::getWordCounts(), (Words{{"sun", 2}}));
    AnalyticsUtils::setCurrentEventMode("");
    EXPECT_FALSE(AnalyticsUtils::getWordCounts());

    // With the other partner the same call does clear the counts, which shows that the partner
    // makes the difference.
    PveConfig::getInstance().setPartnerId(PartnerId::PIVVORA);
    tapWords({"sun"});
    AnalyticsUtils::resetWordCount();
    EXPECT_FALSE(AnalyticsUtils::getWordCounts());
}

TEST_F(AnalyticsUtilsTest, InactiveChangesNothingAndPostsNothing) {
    // Posted while still active, this gives the screen and the number of records that the later
    // calls must leave unchanged.
    AnalyticsUtils::DispatchAnalytic("title-screen");
    AnalyticsUtils::setIsActive(false);
    tapWords({"moon"});
    AnalyticsUtils::DispatchTapAnalytic("interactive_next-page", "page-9");
    AnalyticsUtils::DispatchPivvoraMonitorAnalytic("x", "page-9");
    EXPECT_EQ(posted.size(), 1u);
    EXPECT_EQ(AnalyticsUtils::getScreenNameArray()[3], "title-screen");
    // Words are still counted while inactive, and the page ending above did not clear them because
    // it did nothing at all.
    EXPECT_EQ(*AnalyticsUtils::getWordCounts(), (Words{{"moon", 1}}));
}

TEST_F(AnalyticsUtilsTest, ShorthandsFixTheirActionAndChannel) {
    using Shorthand = std::function<void(const std::string&, const std::string&, const std::string&, const std::string&)>;
    struct Case {
        const char* name;
        Shorthand dispatch;
        const char* action;
        const char* channel;
    };
    const char* pve = AnalyticsEvent::ANALYTICS_EVENT_PVE;
    const char* own = AnalyticsEvent::PIVVORA_ANALYTICS_EVENT_PVE;
    const std::vector<Case> cases{
        {"tap", AnalyticsUtils::DispatchTapAnalytic, "tap", pve},
        {"interactive tap", AnalyticsUtils::DispatchStoryInteractiveTapAnalytic, "interactive-story-tap", pve},
        {"non-interactive tap", AnalyticsUtils::DispatchStoryNonInteractiveTapAnalytic, "non-interactive-story-tap", pve},
        {"press", AnalyticsUtils::DispatchPressAnalytic, "press", pve},
        {"monitor", AnalyticsUtils::DispatchMonitorAnalytic, "monitor", pve},
        {"interactive monitor", AnalyticsUtils::DispatchInteractiveMonitorAnalytic, "interactive-story-monitor", pve},
        {"timer", AnalyticsUtils::DispatchTimerAnalytic, "timer", pve},
        {"own monitor", AnalyticsUtils::DispatchPivvoraMonitorAnalytic, "monitor", own},
        {"own timer", AnalyticsUtils::DispatchPivvoraTimerAnalytic, "timer", own},
    };
    // Sets the category that records take when the call passes an empty one.
    AnalyticsUtils::setCurrentEventCategory("video-stories");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All four arguments are written out because default arguments do not pass through a
        // std::function.
        c.dispatch("duration", "video", "", "42");
        EXPECT_EQ(posted.back().channel, c.channel);
        EXPECT_EQ(last().action, c.action);
        EXPECT_EQ(last().category, "video-stories");
        EXPECT_EQ(last().label, "duration");
        EXPECT_EQ(last().value, "42");
        // A category given in the call holds for that record alone: the next row again expects
        // "video-stories" for an empty one.
        c.dispatch("duration", "video", "interactive-songs", "");
        EXPECT_EQ(last().category, "interactive-songs");
    }
}

TEST_F(AnalyticsUtilsTest, TheOwnChannelAlwaysCarriesTheCountsAndKeepsThem) {
    AnalyticsUtils::DispatchAnalytic("title-screen");
    AnalyticsUtils::DispatchPivvoraAnalytic("page-2", "interactive-stories", "monitor", "interactive_next-page");
    EXPECT_EQ(posted.back().channel, AnalyticsEvent::PIVVORA_ANALYTICS_EVENT_PVE);
    EXPECT_FALSE(last().wordList);
    // The record carries the screen it was given, but the current screen stays "title-screen", so
    // this channel does not disturb the path used by the other one.
    EXPECT_EQ((*last().screen)[3], "page-2");
    EXPECT_EQ(AnalyticsUtils::getScreenNameArray()[3], "title-screen");

    tapWords({"Star"});
    AnalyticsUtils::DispatchPivvoraAnalytic("page-2", "interactive-stories", "monitor", "interactive_next-page");
    EXPECT_EQ(*last().wordList, (Words{{"star", 1}}));
    // The counts are still there after being sent. On the other channel the same label would have
    // cleared them.
    EXPECT_EQ(*AnalyticsUtils::getWordCounts(), (Words{{"star", 1}}));
}

}  // namespace
