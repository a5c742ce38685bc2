/*
 * Turns app and story events into requests to the reporting server. The public track methods send
 * nothing unless signedIn() holds; they build a CouchbaseRequestObject, let startReport() set the
 * endpoint and shared fields, add their own parameters and call send(). State carried between
 * calls is the login flag, the country, the placement used up by the next session event, and the
 * identifier that ties the reports of one story view together. A start stage has to come first for
 * that identifier to be renewed.
 */
#include "core/anx/couchbase/CouchbaseTracker.h"

#include <cstdio>
#include <random>

#include <nlohmann/json.hpp>

#include "core/AppRoot.h"
#include "core/roles/Attribution.h"
#include "core/roles/ProductAnalytics.h"
#include "core/roles/UserSession.h"
#include "runtime/core/Attachments.h"
#include "runtime/core/Capabilities.h"
#include "core/anx/AnxUtil.h"
#include "core/anx/couchbase/CouchbaseRequestObject.h"
#include "core/anx/enumerators/AnxEvents.h"
#include "story/controller/StoryController.h"
#include "core/settings/AppConfig.h"

namespace core {

namespace {
std::string trackerDistinctId() {
    auto* tracker = roles().productAnalytics;
    return tracker ? tracker->distinctId() : "";
}
std::string attributionId() {
    auto* attribution = roles().attribution;
    return attribution ? attribution->attributionId() : "";
}
}  // namespace

std::unique_ptr<CouchbaseTracker>& CouchbaseTracker::slot() {
    static std::unique_ptr<CouchbaseTracker> instance;
    return instance;
}

CouchbaseTracker::CouchbaseTracker(SingletonKey<CouchbaseTracker>) {}

CouchbaseTracker& CouchbaseTracker::getInstance() {
    auto& s = slot();
    if (!s) {
        s = std::make_unique<CouchbaseTracker>(SingletonKey<CouchbaseTracker>());
        runtime::Attachments::attach(s.get(), "CouchbaseTracker", destroySingleton);
    }
    return *s;
}

bool CouchbaseTracker::instantiated() { return slot() != nullptr; }

void CouchbaseTracker::destroySingleton() {
    // detach() needs the pointer still held in the slot, so it runs before reset(). A later
    // getInstance() starts afresh, with _loggedIn false and no country.
    if (!slot()) return;
    runtime::Attachments::detach(slot().get());
    slot().reset();
}

void CouchbaseTracker::startReport(CouchbaseRequestObject& request, const char* path) const {
    request.setRequestEndpoint(path);
    request.setParam("sessionId", roles().user ? roles().user->sessionId() : "");
    request.setParam("platform", _platform);
}

bool CouchbaseTracker::signedIn() const {
    auto* user = roles().user;
    return user && user->isSignedIn() && user->accountComplete();
}

// A signed-out call changes nothing: neither storyPlacement nor _loggedIn is touched. A logout
// therefore has to be reported while signedIn() still holds, or the flag stays true and the next
// login event is dropped as a duplicate.
void CouchbaseTracker::trackAppSessionEvent(const std::string& eventAction, const std::string& eventLabel,
                                            const std::string& storySlug, const std::string& categoryPageNumber,
                                            const std::string& category, const std::string& placementArg) {
    if (!signedIn()) return;
    // Callers often pass the stored placement itself: copy it before clearing.
    const std::string placement = placementArg;
    // A placement counts for one report, so it is used up here even if a repeated login returns
    // below.
    storyPlacement.clear();
    if (eventLabel == AnxEvents::EVENT_LOGGED_IN) {
        if (_loggedIn) return;
        _loggedIn = true;
        trackUpdateSession();
    } else if (eventLabel == AnxEvents::EVENT_LOGGED_OUT) {
        _loggedIn = false;
    }
    sessionEvent(eventAction, eventLabel, storySlug, categoryPageNumber, category, placement);
}

void CouchbaseTracker::sessionEvent(const std::string& eventAction, const std::string& eventLabel,
                                    const std::string& storySlug, const std::string& categoryPageNumber,
                                    const std::string& category, const std::string& placement) {
    CouchbaseRequestObject request(*this);
    startReport(request, PATH_SESSION_EVENT);
    request.setParam("eventAction", eventAction);
    request.setParam("eventLabel", eventLabel);
    // Empty values are left out of the request instead of being sent as empty parameters.
    auto optional = [&](const char* name, const std::string& value) {
        if (!value.empty()) request.setParam(name, value);
    };
    optional("mixpanelId", trackerDistinctId());
    optional("appsflyerID", attributionId());
    optional("storySlug", storySlug);
    optional("categoryPageNumber", categoryPageNumber);
    optional("category", category);
    optional("storyPlacement", placement);
    request.send();
}

void CouchbaseTracker::trackUpdateSession() {
    if (!signedIn()) return;
    CouchbaseRequestObject request(*this);
    startReport(request, PATH_SESSION_CREATE_UPDATE);
    request.setParam("device", runtime::Capabilities::os());
    request.setParam("country", _country);
    if (auto id = trackerDistinctId(); !id.empty()) request.setParam("mixpanelId", id);
    if (auto id = attributionId(); !id.empty()) request.setParam("appsflyerID", id);
    request.setParam("appVersion", AppConfig::APP_VERSION);
    request.setParam("pveVersion", story::StoryController::VERSION);
    request.send();
}

void CouchbaseTracker::trackEndScreenEvent(const std::string& eventAction, const std::string& eventLabel,
                                           const std::string& endScreenAction,
                                           const std::optional<std::vector<std::string>>& recommendedStories,
                                           const std::string& storySlug) {
    if (!signedIn()) return;
    CouchbaseRequestObject request(*this);
    startReport(request, PATH_SESSION_EVENT);
    request.setParam("eventAction", eventAction);
    request.setParam("eventLabel", eventLabel);
    request.setParam("endScreenAction", endScreenAction);
    // No list leaves the parameter out, while an empty list sends it as empty text. The comma goes
    // before each item but the first: "a" and "b" give "a,b".
    if (recommendedStories) {
        std::string joined;
        for (std::size_t i = 0; i < recommendedStories->size(); ++i) joined += (i ? "," : "") + (*recommendedStories)[i];
        request.setParam("recommendedStories", joined);
    }
    if (!storySlug.empty()) request.setParam("storySlug", storySlug);
    request.send();
}

// Joins user id, clock in milliseconds and a random number from 1000 to 10000000 inclusive: user
// "42" at 90000 with 1234 drawn gives "42_90000_1234". Without a user the text starts with the
// underscore. The generator is static, so it is seeded once and not on each call.
void CouchbaseTracker::renewStoryViewIdentifier() {
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> pick(1000, 10000000);
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.0f", AnxUtil::nowMs());
    _storyViewIdentifier = (roles().user ? roles().user->getUserID() : "") + "_" + ms + "_" + std::to_string(pick(random));
}

void CouchbaseTracker::trackLinearStoryEvent(const std::string& mode, const std::string& stage,
                                             const std::string& storySlug, int version) {
    // Runs before the sign-in check, so a user who signs in halfway through a video still reports
    // under the identifier made at its start. Later stages reuse it.
    if (stage == "video_start") renewStoryViewIdentifier();
    if (!signedIn()) return;
    CouchbaseRequestObject request(*this);
    startReport(request, PATH_LINEAR_STORY);
    request.setParam("eventType", mode);
    request.setParam("stage", stage);
    request.setParam("storyViewIdentifier", _storyViewIdentifier);
    request.setParam("storySlug", storySlug);
    request.setParam("mode", mode);
    // A negative version is left out; 0 is sent.
    if (version >= 0) request.setParam("version", std::to_string(version));
    request.send();
}

void CouchbaseTracker::trackInteractiveStoryEvent(const std::string& mode, const std::string& stage,
                                                  const std::string& storySlug, int version,
                                                  const std::optional<std::map<std::string, int>>& wordList) {
    // Shares _storyViewIdentifier with the linear reports, so a start of either kind replaces the
    // identifier of the other.
    if (stage == "interactive_start") renewStoryViewIdentifier();
    if (!signedIn()) return;
    CouchbaseRequestObject request(*this);
    startReport(request, PATH_INTERACTIVE_STORY);
    request.setParam("mode", mode);
    request.setParam("stage", stage);
    request.setParam("storyViewIdentifier", _storyViewIdentifier);
    request.setParam("storySlug", storySlug);
    if (version >= 0) request.setParam("version", std::to_string(version));
    if (wordList) {
        nlohmann::ordered_json words = nlohmann::ordered_json::object();
        for (auto& [word, n] : *wordList) words[word] = n;
        // Compact JSON with the words in map order, such as {"cat":2,"dog":1}; an empty map gives
        // "{}". The replace handler matters: with the default one, dump() throws on a word that is
        // not valid UTF-8.
        request.setParam("wordList", words.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    }
    request.send();
}

void CouchbaseTracker::setCountry(const std::string& code) {
    // An empty code fails the length test, so a stored country can be replaced but not cleared.
    // Case counts: "us" replaces "US".
    if (code.size() == 2 && code != _country) _country = code;
}

}  // namespace core
