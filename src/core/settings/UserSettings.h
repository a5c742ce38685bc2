#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace core {

// The app's small persistent facts and counters, kept across launches and
// full resets in the "settings" and "stories" stores: the launch count, the
// one-shot analytics flags, the push flag, the rating-prompt memory, story
// request and play counters, the login mode, the chosen variations of two
// A/B tests, counters by key and one play count per story slug. Every write
// is flushed at once; a flush that fails keeps the value in memory.
class UserSettings {
public:
    UserSettings() = delete;

    static constexpr const char* SETTINGS_STORE = "settings";
    static constexpr const char* STORIES_STORE = "stories";

    static constexpr const char* APP_LAUNCHES = "appLaunches";
    static constexpr const char* BOOK_OPEN_FIRED = "bookOpenFired";
    static constexpr const char* APP_INSTALL_FIRED = "appInstallFired";
    static constexpr const char* PUSH_NOTIFICATIONS_ENABLED = "pushNotificationsEnabled";
    static constexpr const char* OFFLINE_NOTICE_SHOWN = "offlineNoticeShown";
    static constexpr const char* USER_RATED_APP_VERSION = "userRatedAppVersion";
    static constexpr const char* LAST_SEEN_RATING_PROMPT = "lastSeenRatingPrompt";
    static constexpr const char* STORY_REQUESTS = "storyRequests";
    static constexpr const char* STORY_PLAYS = "storyPlays";
    static constexpr const char* LOGIN_MODE = "loginMode";
    static constexpr const char* ONBOARDING_TEST_DO = "onboardingTestDO";
    static constexpr const char* END_SCREEN_TEST_DO = "endScreenTestDO";

    // The product-analytics people properties the counters raise.
    static constexpr const char* PEOPLE_APP_LAUNCHES = "App Launches";
    static constexpr const char* PEOPLE_STORY_PLAYS = "Story Plays";
    static constexpr const char* PEOPLE_UNIQUE_STORY_PLAYS = "Unique Story Plays";

    // Rating-prompt memory: a rolling day, not a calendar day.
    static constexpr double RATING_PROMPT_WINDOW_MS = 86'400'000;

    // --- counters and flags ------------------------------------------------------
    static int appLaunches();
    static void addAppLaunch();
    static bool bookOpenFired();
    static void setBookOpenFired(bool fired);
    static bool appInstallFired();
    static void setAppInstallFired(bool fired);
    static bool pushNotificationsEnabled();
    static void setPushNotificationsEnabled(bool enabled);
    // The offline notice was shown since the app was last seen online, in
    // this launch or an earlier one.
    static bool offlineNoticeShown();
    static void setOfflineNoticeShown(bool shown);
    static int storyRequests();
    static void addStoryRequest();
    static int storyPlays();
    static void addStoryPlay();
    // Any other key of "settings" as a counter; 0 when missing (nothing written).
    static int getCounterByIndex(const std::string& key);
    // The new count.
    static int addCounterByIndex(const std::string& key);
    static int getStoryCounterBySlug(const std::string& slug);
    // One more play of the story; the new count.
    static int addStoryCounterBySlug(const std::string& slug);

    // --- rating prompt -------------------------------------------------------------
    static void userRatedApp();
    static void clearUserRatedApp();
    // True for any stored version, the current one or an older one.
    static bool hasUserRatedApp();
    static std::optional<std::string> userRatedAppVersion();
    static void setUserRatedAppVersion(const std::optional<std::string>& version);
    static void userHasSeenRatingPrompt();
    static bool hasUserSeenRatingPromptToday();

    // --- login mode and A/B variations ----------------------------------------------
    static std::optional<std::string> loginMode();
    static void setLoginMode(const std::optional<std::string>& mode);
    // The stored variation record as a JSON object; none when missing or when
    // the stored text is not a JSON object.
    static std::optional<nlohmann::ordered_json> onboardingTestDO();
    static void setOnboardingTestDO(const std::optional<nlohmann::ordered_json>& variation);
    static std::optional<nlohmann::ordered_json> endScreenTestDO();
    static void setEndScreenTestDO(const std::optional<nlohmann::ordered_json>& variation);

    // --- links to other parts --------------------------------------------------------
    // Receives each people-property increment (the product-analytics tracker);
    // nullptr drops them.
    using PeopleIncrement = std::function<void(const std::string& property)>;
    static void setPeopleIncrement(PeopleIncrement increment);
    // Milliseconds since the Unix epoch; nullptr restores the system clock.
    using Now = std::function<double()>;
    static void setNow(Now now);

private:
    static int readCounter(const char* store, const std::string& key, bool writeDefault);
    static int addToCounter(const char* store, const std::string& key);
    static bool readFlag(const char* key, bool writeDefault);
    static void writeFlag(const char* key, bool value);
    static std::optional<std::string> readText(const char* key);
    static void writeText(const char* key, const std::optional<std::string>& value);
    static std::optional<nlohmann::ordered_json> readVariation(const char* key);
    static void writeVariation(const char* key, const std::optional<nlohmann::ordered_json>& variation);
    static void peopleIncrement(const char* property);
    static double now();
};

}  // namespace core
