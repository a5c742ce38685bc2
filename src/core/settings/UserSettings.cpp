/*
 * Keeps the app's counters, flags, texts and A/B records in two local stores, through a few
 * private helpers that read or write one key at a time. The getters look the value up afresh on
 * each call, and the setters flush before they return. Some getters also write their default on
 * the first read, so calling them can change the store. Counter methods may report to analytics as
 * well, through a callback that can be swapped or left empty; the clock behind the rating prompt
 * can be swapped in the same way.
 */
#include "core/settings/UserSettings.h"

#include <chrono>
#include <limits>

#include "core/settings/AppConfig.h"
#include "runtime/core/Log.h"
#include "runtime/store/SharedObject.h"
#include "story/utils/ObjectUtils.h"

namespace core {

namespace {

using runtime::SharedObject;

UserSettings::PeopleIncrement& peopleSink() {
    static UserSettings::PeopleIncrement sink;
    return sink;
}

UserSettings::Now& nowSource() {
    static UserSettings::Now source;
    return source;
}

// The store is looked up on each use: the runtime keeps it open for the
// life of the process, and tests may close every store between cases.
std::shared_ptr<SharedObject> store(const char* name) { return SharedObject::getLocal(name); }

void writeAndFlush(SharedObject& s) {
    // A failed flush is logged by the store; the value stays current in memory.
    s.flush();
}

// Counters are kept as 32-bit integers; a stored number outside that range
// (an old or edited file) is held at the nearest end rather than wrapped.
int toCounter(std::int64_t value) {
    // A stored 3,000,000,000 reads as 2,147,483,647; a plain cast would give an unrelated,
    // possibly negative number.
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

void UserSettings::setPeopleIncrement(PeopleIncrement increment) { peopleSink() = std::move(increment); }

void UserSettings::setNow(Now now) { nowSource() = std::move(now); }

double UserSettings::now() {
    if (nowSource()) return nowSource()();
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

void UserSettings::peopleIncrement(const char* property) {
    // Calling an empty std::function throws, so increments are dropped here while no receiver is
    // set.
    if (peopleSink()) peopleSink()(property);
}

int UserSettings::readCounter(const char* storeName, const std::string& key, bool writeDefault) {
    auto s = store(storeName);
    // With writeDefault a missing counter is created as 0 and flushed at once; without it the read
    // leaves the store untouched, so asking about an unknown key or slug adds no entry.
    if (s->isNull(key)) {
        if (writeDefault) {
            s->set(key, 0);
            writeAndFlush(*s);
        }
        return 0;
    }
    return toCounter(s->getInt(key).value_or(0));
}

int UserSettings::addToCounter(const char* storeName, const std::string& key) {
    auto s = store(storeName);
    int count = toCounter(s->getInt(key).value_or(0));
    // At the largest int the count stays where it is, since one more would be signed overflow,
    // which is undefined.
    if (count < std::numeric_limits<int>::max()) ++count;
    s->set(key, count);
    writeAndFlush(*s);
    return count;
}

bool UserSettings::readFlag(const char* key, bool writeDefault) {
    auto s = store(SETTINGS_STORE);
    if (s->isNull(key)) {
        if (writeDefault) {
            s->set(key, false);
            writeAndFlush(*s);
        }
        return false;
    }
    return s->getBool(key).value_or(false);
}

void UserSettings::writeFlag(const char* key, bool value) {
    auto s = store(SETTINGS_STORE);
    s->set(key, value);
    writeAndFlush(*s);
}

std::optional<std::string> UserSettings::readText(const char* key) { return store(SETTINGS_STORE)->getText(key); }

void UserSettings::writeText(const char* key, const std::optional<std::string>& value) {
    auto s = store(SETTINGS_STORE);
    // No value is written as an explicit null, which replaces any earlier text under the key.
    if (value) s->set(key, *value);
    else s->setNull(key);
    writeAndFlush(*s);
}

// --- counters and flags ----------------------------------------------------------------

int UserSettings::appLaunches() { return readCounter(SETTINGS_STORE, APP_LAUNCHES, true); }

void UserSettings::addAppLaunch() {
    appLaunches();  // writes the default on a fresh install
    // On a fresh install the line above stores 0 and this one makes it 1, so the first launch
    // counts as 1.
    addToCounter(SETTINGS_STORE, APP_LAUNCHES);
    peopleIncrement(PEOPLE_APP_LAUNCHES);
}

bool UserSettings::bookOpenFired() { return readFlag(BOOK_OPEN_FIRED, true); }
void UserSettings::setBookOpenFired(bool fired) { writeFlag(BOOK_OPEN_FIRED, fired); }
bool UserSettings::appInstallFired() { return readFlag(APP_INSTALL_FIRED, true); }
void UserSettings::setAppInstallFired(bool fired) { writeFlag(APP_INSTALL_FIRED, fired); }
// Unlike the two analytics flags above, this read passes false for writeDefault, so asking for the
// flag does not create it.
bool UserSettings::pushNotificationsEnabled() { return readFlag(PUSH_NOTIFICATIONS_ENABLED, false); }
void UserSettings::setPushNotificationsEnabled(bool enabled) { writeFlag(PUSH_NOTIFICATIONS_ENABLED, enabled); }
bool UserSettings::offlineNoticeShown() { return readFlag(OFFLINE_NOTICE_SHOWN, false); }
void UserSettings::setOfflineNoticeShown(bool shown) { writeFlag(OFFLINE_NOTICE_SHOWN, shown); }

int UserSettings::storyRequests() { return readCounter(SETTINGS_STORE, STORY_REQUESTS, true); }
void UserSettings::addStoryRequest() { addToCounter(SETTINGS_STORE, STORY_REQUESTS); }

int UserSettings::storyPlays() { return readCounter(SETTINGS_STORE, STORY_PLAYS, true); }

void UserSettings::addStoryPlay() {
    addToCounter(SETTINGS_STORE, STORY_PLAYS);
    peopleIncrement(PEOPLE_STORY_PLAYS);
}

int UserSettings::getCounterByIndex(const std::string& key) { return readCounter(SETTINGS_STORE, key, false); }
int UserSettings::addCounterByIndex(const std::string& key) { return addToCounter(SETTINGS_STORE, key); }

int UserSettings::getStoryCounterBySlug(const std::string& slug) { return readCounter(STORIES_STORE, slug, false); }

int UserSettings::addStoryCounterBySlug(const std::string& slug) {
    // The check has to come before the counter is raised, or the count would already be 1 and no
    // play would pass as the first. A story's first play thus raises both the unique and the total
    // property; its second raises the total alone, through addStoryPlay().
    if (getStoryCounterBySlug(slug) == 0) peopleIncrement(PEOPLE_UNIQUE_STORY_PLAYS);
    int count = addToCounter(STORIES_STORE, slug);
    addStoryPlay();
    return count;
}

// --- rating prompt -----------------------------------------------------------------------

void UserSettings::userRatedApp() { writeText(USER_RATED_APP_VERSION, std::string(AppConfig::APP_VERSION)); }
void UserSettings::clearUserRatedApp() { writeText(USER_RATED_APP_VERSION, std::nullopt); }
bool UserSettings::hasUserRatedApp() { return userRatedAppVersion().has_value(); }
std::optional<std::string> UserSettings::userRatedAppVersion() { return readText(USER_RATED_APP_VERSION); }
void UserSettings::setUserRatedAppVersion(const std::optional<std::string>& version) {
    writeText(USER_RATED_APP_VERSION, version);
}

void UserSettings::userHasSeenRatingPrompt() {
    auto s = store(SETTINGS_STORE);
    s->set(LAST_SEEN_RATING_PROMPT, now());
    writeAndFlush(*s);
}

bool UserSettings::hasUserSeenRatingPromptToday() {
    auto seen = store(SETTINGS_STORE)->getNumber(LAST_SEEN_RATING_PROMPT);
    // With no stored time the answer is false. A prompt seen 86,399,999 ms ago still counts, one
    // seen exactly 86,400,000 ms ago no longer does.
    return seen && now() - *seen < RATING_PROMPT_WINDOW_MS;
}

// --- login mode and A/B variations --------------------------------------------------------

std::optional<std::string> UserSettings::loginMode() { return readText(LOGIN_MODE); }
void UserSettings::setLoginMode(const std::optional<std::string>& mode) { writeText(LOGIN_MODE, mode); }

std::optional<nlohmann::ordered_json> UserSettings::readVariation(const char* key) {
    auto text = readText(key);
    if (!text) return std::nullopt;
    auto parsed = story::ObjectUtils::parseJson(*text);
    if (!parsed || !parsed->is_object()) {
        // Empty text is passed over silently because writeVariation() stores it itself for a
        // record it could not serialise; other unusable text is worth a log line.
        if (!text->empty()) runtime::logLine(std::string("[ UserSettings ] ignoring a stored ") + key + " that is not a JSON object");
        return std::nullopt;
    }
    return parsed;
}

void UserSettings::writeVariation(const char* key, const std::optional<nlohmann::ordered_json>& variation) {
    if (!variation) return writeText(key, std::nullopt);
    std::string text;
    try {
        // dump() throws when a string in the record is not valid UTF-8. Catching it here keeps a
        // bad record from reaching the caller as an exception, and readVariation() later reads the
        // empty text as no variation.
        text = variation->dump();
    } catch (const nlohmann::json::exception&) {
        text.clear();  // a record that cannot become JSON is stored as the empty text
    }
    writeText(key, text);
}

std::optional<nlohmann::ordered_json> UserSettings::onboardingTestDO() { return readVariation(ONBOARDING_TEST_DO); }
void UserSettings::setOnboardingTestDO(const std::optional<nlohmann::ordered_json>& variation) {
    writeVariation(ONBOARDING_TEST_DO, variation);
}
std::optional<nlohmann::ordered_json> UserSettings::endScreenTestDO() { return readVariation(END_SCREEN_TEST_DO); }
void UserSettings::setEndScreenTestDO(const std::optional<nlohmann::ordered_json>& variation) {
    writeVariation(END_SCREEN_TEST_DO, variation);
}

}  // namespace core
