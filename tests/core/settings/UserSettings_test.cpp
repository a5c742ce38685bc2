/*
 * Checks the settings that outlast a launch: counters, flags, the login mode, the rating state and
 * the test variations. UserSettings is a set of static functions over named stores, so the fixture
 * gives every test its own folder, a clock it can move and a list that collects the people
 * properties raised. Closing all stores plays the part of a relaunch: the next access has to read
 * the files again, and onDisk uses this to show what was really saved.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "core/settings/UserSettings.h"
#include "runtime/fs/DeviceFolders.h"
#include "runtime/store/SharedObject.h"
#include "support/AttachedSince.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

using core::UserSettings;
using runtime::SharedObject;
using Json = nlohmann::ordered_json;

namespace {

// In milliseconds, the unit of the clock handed to UserSettings.
constexpr double HOUR = 3'600'000;

class UserSettingsTest : public ::testing::Test {
protected:
    // The folder is set first and the stores are closed after it, so that the next access opens
    // them under the new root and not from an earlier test.
    void SetUp() override {
        runtime::DeviceFolders::setDataRoot(tmp.path());
        SharedObject::closeAll();
        UserSettings::setPeopleIncrement([this](const std::string& p) { people.push_back(p); });
        UserSettings::setNow([this] { return now; });
    }
    // Both hooks capture this and would outlive the fixture if they stayed in the static class.
    void TearDown() override {
        UserSettings::setPeopleIncrement(nullptr);
        UserSettings::setNow(nullptr);
        SharedObject::closeAll();
    }
    // What the next launch reads: the stores from their files.
    static Json onDisk(const char* store) {
        SharedObject::closeAll();
        return SharedObject::getLocal(store)->data();
    }

    // Members are destroyed in reverse order, so the device folders let go of this path before the
    // folder itself is removed.
    testsupport::TempFolder tmp;
    // The device folders pointed at tmp go with the test.
    testsupport::AttachedSince made;
    std::vector<std::string> people;
    double now = 1.7e12;
};

TEST_F(UserSettingsTest, FreshInstallReadsTheDefaultsAndWritesOnlyTheCountersAndFlags) {
    struct Case {
        const char* key;
        std::function<Json()> read;
        Json expected;
        // Tells whether the key is in the file after a read. Five keys are stored with their
        // default at once, the other six only answer with it.
        bool written;
    };
    const Case cases[] = {
        {"appLaunches", [] { return Json(UserSettings::appLaunches()); }, 0, true},
        {"bookOpenFired", [] { return Json(UserSettings::bookOpenFired()); }, false, true},
        {"appInstallFired", [] { return Json(UserSettings::appInstallFired()); }, false, true},
        {"storyRequests", [] { return Json(UserSettings::storyRequests()); }, 0, true},
        {"storyPlays", [] { return Json(UserSettings::storyPlays()); }, 0, true},
        {"pushNotificationsEnabled", [] { return Json(UserSettings::pushNotificationsEnabled()); }, false, false},
        {"userRatedAppVersion", [] { return Json(UserSettings::userRatedAppVersion().has_value()); }, false, false},
        {"loginMode", [] { return Json(UserSettings::loginMode().has_value()); }, false, false},
        {"onboardingTestDO", [] { return Json(UserSettings::onboardingTestDO().has_value()); }, false, false},
        {"endScreenTestDO", [] { return Json(UserSettings::endScreenTestDO().has_value()); }, false, false},
        {"someScreen", [] { return Json(UserSettings::getCounterByIndex("someScreen")); }, 0, false},
    };
    // All keys are read before the file is looked at, as the file is judged by what these reads
    // leave behind.
    for (const auto& c : cases) EXPECT_EQ(c.read(), c.expected) << c.key;
    auto stored = onDisk(UserSettings::SETTINGS_STORE);
    for (const auto& c : cases) {
        // Presence is checked apart from the value: pushNotificationsEnabled reads false without
        // there being a key.
        EXPECT_EQ(stored.contains(c.key), c.written) << c.key;
        if (c.written) EXPECT_EQ(stored[c.key], c.expected) << c.key;
    }
    // Storing a default is not counting, so no people property is raised.
    EXPECT_TRUE(people.empty());
}

TEST_F(UserSettingsTest, EachCounterCountsPersistsAndRaisesItsPeopleProperty) {
    struct Case {
        const char* key;
        std::function<void()> add;
        std::function<int()> read;
        std::vector<std::string> people;
    };
    // Story requests and screen counters raise no people property. For the other two, two calls
    // raise the property twice, once per call.
    const Case cases[] = {
        {"appLaunches", UserSettings::addAppLaunch, UserSettings::appLaunches, {"App Launches", "App Launches"}},
        {"storyRequests", UserSettings::addStoryRequest, UserSettings::storyRequests, {}},
        {"storyPlays", UserSettings::addStoryPlay, UserSettings::storyPlays, {"Story Plays", "Story Plays"}},
        {"screen_welcome", [] { UserSettings::addCounterByIndex("screen_welcome"); },
         [] { return UserSettings::getCounterByIndex("screen_welcome"); }, {}},
    };
    for (const auto& c : cases) {
        // The list is shared by all cases, so the names of the case before must go first.
        people.clear();
        c.add();
        c.add();
        EXPECT_EQ(c.read(), 2) << c.key;
        EXPECT_EQ(onDisk(UserSettings::SETTINGS_STORE)[c.key], 2) << c.key << " is flushed at once";
        EXPECT_EQ(people, c.people) << c.key;
    }
    EXPECT_EQ(UserSettings::addCounterByIndex("screen_welcome"), 3) << "answers the new count";
}

// The first play of a slug raises the unique property and then the general one; later plays raise
// only the general one. Every play also adds to the overall count, so two of "the-fox" and one of
// "owl" give 3.
TEST_F(UserSettingsTest, AStoryPlayCountsUniquePlaysOnlyTheFirstTime) {
    EXPECT_EQ(UserSettings::addStoryCounterBySlug("the-fox"), 1);
    EXPECT_EQ(people, (std::vector<std::string>{"Unique Story Plays", "Story Plays"}));
    people.clear();
    EXPECT_EQ(UserSettings::addStoryCounterBySlug("the-fox"), 2);
    EXPECT_EQ(people, (std::vector<std::string>{"Story Plays"}));
    EXPECT_EQ(UserSettings::addStoryCounterBySlug("owl"), 1);

    EXPECT_EQ(UserSettings::getStoryCounterBySlug("the-fox"), 2);
    EXPECT_EQ(UserSettings::getStoryCounterBySlug("never-played"), 0);
    EXPECT_EQ(UserSettings::storyPlays(), 3);
    auto stories = onDisk(UserSettings::STORIES_STORE);
    // Comparing the whole object also rules out extra keys. Order counts for ordered_json, and the
    // slugs stand in the order of their first play.
    EXPECT_EQ(stories, (Json{{"the-fox", 2}, {"owl", 1}})) << "one key per slug, nothing else";
    EXPECT_EQ(onDisk(UserSettings::SETTINGS_STORE)["storyPlays"], 3);
}

TEST_F(UserSettingsTest, LaunchCountSurvivesReopeningTheStore) {
    UserSettings::addAppLaunch();
    EXPECT_EQ(UserSettings::appLaunches(), 1) << "1 during the first run";
    // Stands for the end of the first run: the count of 2 below can only come from the file.
    SharedObject::closeAll();
    UserSettings::addAppLaunch();
    EXPECT_EQ(UserSettings::appLaunches(), 2);
}

TEST_F(UserSettingsTest, FlagsAndTextsRoundTrip) {
    UserSettings::setBookOpenFired(true);
    UserSettings::setAppInstallFired(true);
    UserSettings::setPushNotificationsEnabled(true);
    UserSettings::setLoginMode("LOGIN_PIVVORA");
    SharedObject::closeAll();
    EXPECT_TRUE(UserSettings::bookOpenFired());
    EXPECT_TRUE(UserSettings::appInstallFired());
    EXPECT_TRUE(UserSettings::pushNotificationsEnabled());
    EXPECT_EQ(UserSettings::loginMode(), "LOGIN_PIVVORA");
    // Writing no value takes the login mode back to the state of a fresh install as far as readers
    // can tell.
    UserSettings::setLoginMode(std::nullopt);
    EXPECT_EQ(UserSettings::loginMode(), std::nullopt);
}

TEST_F(UserSettingsTest, AnyRatedVersionCountsUntilLogoutClearsIt) {
    EXPECT_FALSE(UserSettings::hasUserRatedApp());
    UserSettings::setUserRatedAppVersion("3.9");
    EXPECT_TRUE(UserSettings::hasUserRatedApp()) << "an older version still counts";
    // Writes the app's own version, "4.4", over the older "3.9".
    UserSettings::userRatedApp();
    EXPECT_EQ(UserSettings::userRatedAppVersion(), "4.4");
    UserSettings::clearUserRatedApp();
    EXPECT_FALSE(UserSettings::hasUserRatedApp());
    auto stored = onDisk(UserSettings::SETTINGS_STORE);
    ASSERT_TRUE(stored.contains("userRatedAppVersion")) << "cleared by writing none, not by deleting";
    // A null under an existing key reads the same as a missing key, so code that looks at the
    // store itself must allow for both.
    EXPECT_TRUE(stored["userRatedAppVersion"].is_null());
}

// The day is 24 hours from the moment the prompt was shown, not a calendar day. One millisecond
// before the full 24 hours it still counts as seen; at exactly 24 hours it no longer does.
TEST_F(UserSettingsTest, RatingPromptIsRememberedForARollingDay) {
    struct Case {
        double elapsed;
        bool seenToday;
    };
    const Case cases[] = {{0, true}, {23 * HOUR, true}, {24 * HOUR - 1, true}, {24 * HOUR, false}, {30 * 24 * HOUR, false}};
    EXPECT_FALSE(UserSettings::hasUserSeenRatingPromptToday()) << "never shown";
    const double shown = now;
    UserSettings::userHasSeenRatingPrompt();
    for (const auto& c : cases) {
        // Counted from the moment shown, not from the case before, so the elapsed times do not add
        // up. The clock hook reads now at each call and sees the change at once.
        now = shown + c.elapsed;
        EXPECT_EQ(UserSettings::hasUserSeenRatingPromptToday(), c.seenToday) << c.elapsed / HOUR << " h";
    }
}

TEST_F(UserSettingsTest, VariationRecordsAreStoredAsJsonText) {
    // Holds a null and numbers beside the texts, so the round trip shows that their types survive
    // being turned into text.
    Json variation = {{"experiment_name", "onboarding"}, {"slug", "v2"}, {"alias", nullptr},
                      {"platform", "android"}, {"variationID", 2},  {"numVariations", 3}};
    UserSettings::setOnboardingTestDO(variation);
    auto stored = onDisk(UserSettings::SETTINGS_STORE);
    // The store holds one string, not a nested object, so it has to be parsed before its fields
    // can be read.
    ASSERT_TRUE(stored["onboardingTestDO"].is_string());
    EXPECT_EQ(Json::parse(stored["onboardingTestDO"].get<std::string>()), variation);
    EXPECT_EQ(UserSettings::onboardingTestDO(), variation);
    EXPECT_EQ(UserSettings::endScreenTestDO(), std::nullopt) << "the two tests keep separate keys";
}

TEST_F(UserSettingsTest, StoredVariationTextThatIsNotAnObjectReadsAsNone) {
    testsupport::LogCapture log;
    // Two of these are valid JSON but no object (a list and a text), the other three do not parse.
    // Both kinds read as no variation instead of failing.
    for (const char* text : {"", "[1,2]", "\"v2\"", "{\"slug\":", "garbage"}) {
        auto s = SharedObject::getLocal(UserSettings::SETTINGS_STORE);
        s->set(UserSettings::END_SCREEN_TEST_DO, text);
        EXPECT_EQ(UserSettings::endScreenTestDO(), std::nullopt) << text;
    }
}

TEST_F(UserSettingsTest, CounterAtTheTopOfItsRangeStaysThereInsteadOfWrapping) {
    auto s = SharedObject::getLocal(UserSettings::SETTINGS_STORE);
    // The sum is made in 64 bits: 2147483647 + 5 is stored as 2147483652, which no int can hold.
    // Reading brings it down to 2147483647, and adding one more leaves it there.
    s->set(UserSettings::STORY_REQUESTS, std::int64_t{std::numeric_limits<int>::max()} + 5);
    EXPECT_EQ(UserSettings::storyRequests(), std::numeric_limits<int>::max());
    UserSettings::addStoryRequest();
    EXPECT_EQ(UserSettings::storyRequests(), std::numeric_limits<int>::max());
}

TEST_F(UserSettingsTest, AFailedFlushKeepsTheValueInMemory) {
    testsupport::LogCapture log;
    // A file where the stores' folder should be makes every flush fail.
    std::filesystem::create_directories(tmp / "storage");
    // The temporary stream closes at the end of this statement, so the file is in place before the
    // first flush is tried.
    std::ofstream(tmp / "storage" / "stores") << "not a folder";
    UserSettings::addAppLaunch();
    // The second call has to build on the first, which never reached the disk: the 2 below can
    // only come from memory.
    UserSettings::addAppLaunch();
    EXPECT_EQ(UserSettings::appLaunches(), 2);
}

}  // namespace
