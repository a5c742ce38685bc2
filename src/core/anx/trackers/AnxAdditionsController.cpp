/*
 * Translates events from the core bus into calls on the product, attribution and reporting
 * trackers. The constructor creates the trackers and then registers the member handlers, which
 * read the event's JSON data, add the current story where one is needed and forward the result.
 * Reports to CouchbaseTracker pass a service map check first, whereas calls to the product tracker
 * do not. Flags in UserSettings keep the install and book open events from repeating.
 */
#include "core/anx/trackers/AnxAdditionsController.h"

#include <cmath>
#include <chrono>

#include "core/AppRoot.h"
#include "core/anx/AnxTypes.h"
#include "core/anx/AnxUtil.h"
#include "core/anx/appsflyer/AppsFlyerService.h"
#include "core/anx/couchbase/CouchbaseTracker.h"
#include "core/anx/enumerators/AnxEvents.h"
#include "core/anx/trackers/MixpanelTracker.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/GenericDataEvent.h"
#include "core/models/data/Story.h"
#include "core/roles/Catalogue.h"
#include "core/roles/UserSession.h"
#include "core/settings/AppConfig.h"
#include "core/settings/UserSettings.h"
#include "core/utils/DateUtil.h"
#include "runtime/core/Attachments.h"

namespace core {

namespace {
bool passed(const char* name) { return AnxEvents::eventIsPassedForService(name, AnxTypes::ANX_TYPE_COUCHBASE); }

// Yields an empty string for a missing key, a value that is not a string and data that is not an
// object, so the handlers need no checks of their own.
std::string textOf(const nlohmann::ordered_json& data, const char* key) {
    auto it = data.find(key);
    return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string catalogueSlug() {
    auto* catalogue = roles().catalogue;
    return catalogue ? catalogue->storySlug() : "";
}
}  // namespace

std::unique_ptr<AnxAdditionsController>& AnxAdditionsController::slot() {
    static std::unique_ptr<AnxAdditionsController> instance;
    return instance;
}

// Kept outside the instance, so the referrer outlives destroySingleton() and can be set before a
// hub exists.
std::string& AnxAdditionsController::referrerText() {
    static std::string text;
    return text;
}

AnxAdditionsController::AnxAdditionsController(SingletonKey<AnxAdditionsController>) {
    CouchbaseTracker::getInstance();
    MixpanelTracker::getInstance();
    // After the product tracker: the attribution set-up reads its id.
    AppsFlyerService::getInstance();
    listen();
}

// The listeners are bound to this object, so they have to be gone before it is.
AnxAdditionsController::~AnxAdditionsController() {
    if (CoreEventDispatcher::initialized()) CoreEventDispatcher::removeEventListenersOf(this);
}

AnxAdditionsController& AnxAdditionsController::getInstance() {
    auto& s = slot();
    if (!s) {
        s = std::make_unique<AnxAdditionsController>(SingletonKey<AnxAdditionsController>());
        runtime::Attachments::attach<TrackerHub>(s.get(), "TrackerHub", destroySingleton);
    }
    return *s;
}

bool AnxAdditionsController::instantiated() { return slot() != nullptr; }

void AnxAdditionsController::destroySingleton() {
    auto& s = slot();
    if (!s) return;
    runtime::Attachments::detach<TrackerHub>(s.get());
    // A bus handler may be the one destroying the hub.
    std::shared_ptr<AnxAdditionsController> old(s.release());
    if (CoreEventDispatcher::initialized()) {
        CoreEventDispatcher::removeEventListenersOf(old.get());
        CoreEventDispatcher::releaseAfterDispatch(old);
    }
}

void AnxAdditionsController::listen() {
    // Without a dispatcher nothing is registered and nothing here tries again, so the dispatcher
    // has to be initialized before the hub is made.
    if (!CoreEventDispatcher::initialized()) return;
    CoreEventDispatcher::addEventListener(AnxEvents::SCREEN_VIEW, runtime::Listener::member(this, &AnxAdditionsController::onScreenView));
    CoreEventDispatcher::addEventListener(AnxEvents::APP_EVENT, runtime::Listener::member(this, &AnxAdditionsController::onAppEvent));
    CoreEventDispatcher::addEventListener(AnxEvents::STORY_END_SCREEN_ACTION,
                                          runtime::Listener::member(this, &AnxAdditionsController::onEndScreenAction));
    CoreEventDispatcher::addEventListener(AnxEvents::LOGIN_SUCCESS, runtime::Listener::member(this, &AnxAdditionsController::onLoginSuccess));
    CoreEventDispatcher::addEventListener(AppEvents::BOOK_INITIALIZED,
                                          runtime::Listener::member(this, &AnxAdditionsController::onBookInitialized));
    CoreEventDispatcher::addEventListener(AppEvents::STORY_ASSETS_LOADED,
                                          runtime::Listener::member(this, &AnxAdditionsController::onStoryAssetsLoaded));
}

const std::string& AnxAdditionsController::referrer() { return referrerText(); }

void AnxAdditionsController::setReferrer(const std::string& referrer) { referrerText() = referrer; }

// Install is sent while its UserSettings flag is unset, and launch once per hub, guarded by
// _launchTracked. The referrer is set on each call, repeats included.
void AnxAdditionsController::trackAppLaunch() {
    auto& product = MixpanelTracker::getInstance();
    auto& attribution = AppsFlyerService::getInstance();
    const Json launch{{"app_launches", UserSettings::appLaunches()}};
    if (!UserSettings::appInstallFired()) {
        product.trackEvent(AnxEvents::EVENT_APP_INSTALL);
        attribution.sendTrackingWithEvent(AnxEvents::EVENT_APP_INSTALL);
        UserSettings::setAppInstallFired(true);
    }
    if (!_launchTracked) {
        _launchTracked = true;
        product.trackEvent(AnxEvents::EVENT_APP_LAUNCH, launch);
        attribution.sendTrackingWithEvent(AnxEvents::EVENT_APP_LAUNCH);
        attribution.trackInstall();
    }
    setReferrer(AnxEvents::EVENT_APP_LAUNCH);
}

// Skips up to the first lower-case letter and tests for "ob-" there: "/ob-welcome" matches at
// index 1, "/home" does not. A name without lower-case letters leaves nothing to compare and
// fails.
bool AnxAdditionsController::isOnboardingScreen(const std::string& name) {
    std::size_t i = 0;
    while (i < name.size() && !(name[i] >= 'a' && name[i] <= 'z')) ++i;
    return name.compare(i, 3, "ob-") == 0;
}

void AnxAdditionsController::onScreenView(GenericDataEvent& event) {
    std::string name = textOf(event.data, "screenName");
    if (!isOnboardingScreen(name)) {
        // Only the last part of a longer path may still name one.
        auto slash = name.rfind('/');
        if (slash == std::string::npos) return;
        name = name.substr(slash + 1);
        if (!isOnboardingScreen(name)) return;
    }
    if (name == "/ob-welcome") {
        setReferrer("OB_WELCOME");
        MixpanelTracker::getInstance().trackScreenView(name);
        return;
    }
    // These two pass the prefix test but are not tracked.
    if (name == "/ob-welcome-landing" || name == "/ob-tag-line-overlay") return;
    MixpanelTracker::getInstance().trackScreenView(name);
}

// Returns a null value, not an empty object, when no story is current; callers test is_null(). A
// promo story is filed under "featured-promotion" even if a category is selected, and
// "no-category" is left for a story with neither.
AnxAdditionsController::Json AnxAdditionsController::currentStoryProperties() {
    auto* catalogue = roles().catalogue;
    if (!catalogue) return nullptr;
    auto story = catalogue->story();
    if (!story) return nullptr;
    std::string category = "no-category";
    if (story->isPromo)
        category = "featured-promotion";
    else if (!catalogue->categorySlug().empty()) category = catalogue->categorySlug();
    return Json{{"story_type", story->storyType}, {"story_slug", story->slug}, {"category", category}};
}

void AnxAdditionsController::onAppEvent(GenericDataEvent& event) {
    const std::string screen = textOf(event.data, "screenName");
    const std::string label = textOf(event.data, "label");
    auto& reporting = CouchbaseTracker::getInstance();
    if (screen == "/parental-gate-numpad" && (label == "close" || label == "back") && passed("close"))
        reporting.trackAppSessionEvent(AnxEvents::APP_EVENT_ACTION, AnxEvents::EVENT_AGE_GATE_CLOSED);

    const bool start = label == "interactive_start" || label == "video_start";
    if (label != "download_start" && !start && label != "video_complete") return;
    // Story events are sent only while a story is current.
    auto story = currentStoryProperties();
    if (story.is_null()) return;
    if (label == "download_start") {
        UserSettings::addStoryRequest();
        MixpanelTracker::getInstance().trackEvent(AnxEvents::EVENT_STORY_SELECTED, story);
    } else if (start) {
        // The service map decides on the reporting call alone; the play counter and the product
        // event below go ahead either way.
        if (passed(AnxEvents::EVENT_STORY_PLAYED))
            reporting.trackAppSessionEvent(AnxEvents::APP_EVENT_CLICK, AnxEvents::EVENT_STORY_PLAYED, catalogueSlug());
        story["this_story_plays"] = UserSettings::addStoryCounterBySlug(story["story_slug"].get<std::string>());
        MixpanelTracker::getInstance().trackEvent(AnxEvents::EVENT_STORY_PLAYED, story);
    } else if (passed("video_complete")) {
        // Completion goes to the reporting tracker only.
        reporting.trackAppSessionEvent(AnxEvents::APP_EVENT_ACTION, AnxEvents::EVENT_STORY_COMPLETED, catalogueSlug());
    }
}

void AnxAdditionsController::onEndScreenAction(GenericDataEvent& event) {
    const Json& data = event.data;
    // The product tracker gets the event data as it came, ahead of the service map check.
    MixpanelTracker::getInstance().trackEvent(AnxEvents::STORY_END_SCREEN_ACTION, data);
    if (!passed(AnxEvents::STORY_END_SCREEN_ACTION)) return;
    const std::string action = textOf(data, "endscreen_action");
    std::string slug = textOf(data, "story_slug");
    if (slug.empty()) slug = textOf(data, "related_story_slug");
    auto& reporting = CouchbaseTracker::getInstance();
    // A close uses the stories stored on the tracker and not those in the event, and its empty
    // slug is left out of the report.
    if (action == "close") {
        // Before the related stories are known there is nothing to report.
        if (reporting.relatedStories)
            reporting.trackEndScreenEvent(AnxEvents::APP_EVENT_CLICK, AnxEvents::EVENT_END_SCREEN_INTERACTED, action,
                                          reporting.relatedStories, "");
        return;
    }
    std::optional<std::vector<std::string>> related;
    // A missing array leaves the list unset and the parameter out; an empty array sends it empty.
    // Items that are not strings are dropped: ["a", 5, "b"] ends up as "a,b".
    if (auto it = data.find("related_story_array"); it != data.end() && it->is_array()) {
        related.emplace();
        for (const auto& s : *it)
            if (s.is_string()) related->push_back(s.get<std::string>());
    }
    reporting.trackEndScreenEvent(AnxEvents::APP_EVENT_CLICK, AnxEvents::EVENT_END_SCREEN_INTERACTED, action, related, slug);
}

void AnxAdditionsController::onLoginSuccess(GenericDataEvent&) { MixpanelTracker::getInstance().login(); }

void AnxAdditionsController::onBookInitialized(GenericDataEvent&) {
    // The flag makes this a one-time event. It is set after the tracker calls, whether or not the
    // reporting call went out.
    if (UserSettings::bookOpenFired()) return;
    if (passed(AnxEvents::EVENT_BOOK_OPEN))
        CouchbaseTracker::getInstance().trackAppSessionEvent(AnxEvents::APP_EVENT_ACTION, AnxEvents::EVENT_BOOK_OPEN);
    MixpanelTracker::getInstance().trackEvent(AnxEvents::EVENT_BOOK_OPEN);
    AppsFlyerService::getInstance().trackBookOpen();
    UserSettings::setBookOpenFired(true);
}

void AnxAdditionsController::onStoryAssetsLoaded(GenericDataEvent&) {
    auto story = currentStoryProperties();
    if (!story.is_null()) MixpanelTracker::getInstance().trackEvent(AnxEvents::EVENT_STORY_DOWNLOADED, story);
}

// Changes the given object in place and returns the same reference; keys already there under the
// names set here are overwritten.
AnxAdditionsController::Json& AnxAdditionsController::getSupplementalData(Json& properties) {
    // Anything but an object, such as an array, is replaced, because a string key cannot be set on
    // arrays or plain values.
    if (!properties.is_object()) properties = Json::object();
    const auto now = std::chrono::system_clock::time_point(
        std::chrono::milliseconds(static_cast<long long>(std::floor(AnxUtil::nowMs()))));
    properties["time_stamp"] = DateUtil::getFormattedTime(now);
    properties["app_version"] = AppConfig::ANX_APP_VERSION;
    auto* user = roles().user;
    properties["role"] = user ? user->role() : "";
    getSupplementalDataFB(properties);
    // Counts of 0 are left out: 3 requests, 0 saves and 12 plays add story_requests and
    // all_story_plays but no story_saves.
    if (int requests = UserSettings::storyRequests()) properties["story_requests"] = requests;
    auto* catalogue = roles().catalogue;
    if (int saves = catalogue ? catalogue->savedStoryCount() : 0) properties["story_saves"] = saves;
    if (int plays = UserSettings::storyPlays()) properties["all_story_plays"] = plays;
    return properties;
}

AnxAdditionsController::Json& AnxAdditionsController::getSupplementalDataFB(Json& properties) {
    if (!properties.is_object()) properties = Json::object();
    // login_mode is added when a mode is stored and not empty; otherwise a value already in the
    // object stays.
    if (auto mode = UserSettings::loginMode(); mode && !mode->empty()) properties["login_mode"] = *mode;
    return properties;
}

}  // namespace core
