/*
 * Turns story analytics records into hits for the dispatch queue, notices on the core bus and
 * reports through CouchbaseTracker. Records arrive from the story bus or by a direct call to
 * sendData(), which handles the hit and the notice first and then, independently, passes a
 * permitted label to routeLabel(). The mode remembered while routing a label is shared state:
 * later story reports, including the one for returning to the last page, reuse it. The controller
 * lives in a single slot, and the listeners added in start() are removed by teardown() before the
 * object goes.
 */
#include "core/anx/AnxController.h"

#include "core/anx/AnxDispatchQueue.h"
#include "core/AppRoot.h"
#include "core/roles/Catalogue.h"
#include "core/settings/AppConfig.h"
#include "core/anx/AnxTypes.h"
#include "core/anx/AnxUtil.h"
#include "core/anx/couchbase/CouchbaseTracker.h"
#include "core/anx/enumerators/AnxEvents.h"
#include "core/anx/ga/GAConfig.h"
#include "core/anx/ga/AppEvent.h"
#include "core/anx/ga/AppView.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/GenericDataEvent.h"
#include "core/settings/AppConfig.h"
#include "story/events/AnalyticsEvent.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/StoryEvent.h"
#include "runtime/core/Attachments.h"

namespace core {

namespace {

// Empty parts are skipped without leaving a double slash: {"a", "", "b"} gives "a/b", or "/a/b"
// with a leading slash. A list of only empty parts gives "", never a lone "/", so sendData() can
// treat it as having no screen.
std::string join(const std::optional<std::vector<std::string>>& parts, bool leadingSlash) {
    if (!parts) return "";
    std::string out;
    bool any = false;
    for (auto& p : *parts) {
        if (p.empty()) continue;
        if (any || leadingSlash) out += "/";
        out += p;
        any = true;
    }
    return out;
}

bool isOneOf(const std::string& label, std::initializer_list<const char*> names) {
    for (auto* n : names)
        if (label == n) return true;
    return false;
}

const std::initializer_list<const char*> VIDEO_LABELS = {
    "video_start",           "video_play",           "video_pause",          "video_scrubber",
    "video_5-pct-complete",  "video_25-pct-complete", "video_50-pct-complete", "video_75-pct-complete",
    "video_95-pct-complete", "video_complete"};
// Matching is exact, and the last two labels have a hyphen where the others have an underscore, so
// the spelling must stay in step with what the records carry.
const std::initializer_list<const char*> INTERACTIVE_LABELS = {
    "interactive_start",        "interactive_complete",    "interactive_next-page", "interactive_previous-page",
    "interactive_controls-off", "interactive_controls-on", "interactive_pause",     "interactive_play",
    "interactive-tap",          "non-interactive-tap"};
}  // namespace

std::unique_ptr<AnxController>& AnxController::slot() {
    static std::unique_ptr<AnxController> instance;
    return instance;
}

AnxController::AnxController(SingletonKey<AnxController>) {}

AnxController::~AnxController() { teardown(); }

// Runs twice when destroySingleton() is used, once there and once from the destructor; the flag
// makes the second call do nothing.
void AnxController::teardown() {
    if (!_listening) return;
    _listening = false;
    if (CoreEventDispatcher::initialized()) CoreEventDispatcher::removeEventListenersOf(this);
    // At process exit the story bus may already be gone.
    if (auto bus = _storyBus.lock()) bus->removeEventListenersOf(this);
    // The story bus is held weakly, so the controller never prolongs its life.
    _storyBus.reset();
}

AnxController& AnxController::getInstance() {
    auto& s = slot();
    // The slot is filled before start() runs, so a nested getInstance() during start() would find
    // this object instead of building a second one.
    if (!s) {
        s = std::make_unique<AnxController>(SingletonKey<AnxController>());
        // After start: what it makes there (its trackers) attaches first and
        // so outlives it.
        s->start();
        runtime::Attachments::attach<Analytics>(s.get(), "Analytics", destroySingleton);
    }
    return *s;
}

bool AnxController::instantiated() { return slot() != nullptr; }

void AnxController::destroySingleton() {
    // A bus handler may be the one destroying the controller.
    if (auto& s = slot()) {
        runtime::Attachments::detach<Analytics>(s.get());
        // Releasing empties the slot before teardown, so instantiated() is already false from here
        // on. Shared ownership lets the core bus keep the object until the current dispatch is
        // over; with no core bus, it is destroyed at the end of this block.
        std::shared_ptr<AnxController> old(s.release());
        old->teardown();
        if (CoreEventDispatcher::initialized()) CoreEventDispatcher::releaseAfterDispatch(old);
    }
}

void AnxController::forceQueue(bool hold) { AnxDispatchQueue::setForceQueue(hold); }

void AnxController::start() {
    CouchbaseTracker::getInstance();
    // No web-analytics extension exists here, so there is no tracker to make.
    if (CoreEventDispatcher::initialized())
        CoreEventDispatcher::addEventListener(AppEvents::BOOK_INITIALIZED,
                                              runtime::Listener::member(this, &AnxController::onBookInitialized));
    _storyBus = story::CentralEventDispatcher::handle();
    auto& bus = story::CentralEventDispatcher::getInstance();
    bus.addEventListener(story::AnalyticsEvent::ANALYTICS_EVENT_PVE,
                         runtime::Listener::member(this, &AnxController::onStoryAnalytics));
    bus.addEventListener(story::StoryEvent::RETURN_TO_LAST_STORY_PAGE,
                         runtime::Listener::member(this, &AnxController::sendStoryEvent));
    // Set last, since teardown() removes listeners only once this is true.
    _listening = true;
}

// Acts once per controller: the first initialized book clears the force-queue flag, then the
// listener removes itself.
void AnxController::onBookInitialized(GenericDataEvent&) {
    forceQueue(false);
    CoreEventDispatcher::removeEventListener(AppEvents::BOOK_INITIALIZED,
                                             runtime::Listener::member(this, &AnxController::onBookInitialized));
}

// Events of another type, or without a record attached, are ignored.
void AnxController::onStoryAnalytics(runtime::Event& event) {
    auto* analytics = dynamic_cast<story::AnalyticsEvent*>(&event);
    if (analytics && analytics->infoObj) sendData(*analytics->infoObj);
}

std::string AnxController::eventLabel(const std::optional<std::vector<std::string>>& parts) { return join(parts, false); }

std::string AnxController::screenName(const std::optional<std::vector<std::string>>& parts) { return join(parts, true); }

void AnxController::send(const std::shared_ptr<IAnxHit>& hit) {
    if (hit) AnxDispatchQueue::getInstance().send(hit);
}

// A category selects the event branch for good: if the screen, action or label is blank, nothing
// is sent, and there is no fallback to a screen view. Without a category, a non-blank screen is
// sent as a view.
void AnxController::sendData(const story::AnalyticsEventVO& record) {
    const std::string screen = screenName(record.screen);
    const std::string appName = AppConfig::appId();
    if (!record.category.empty()) {
        if (!AnxUtil::isBlank(screen) && !AnxUtil::isBlank(record.category) && !AnxUtil::isBlank(record.action) && !AnxUtil::isBlank(record.label)) {
            send(std::make_shared<AppEvent>(record.category, record.action, record.label, record.value, screen, appName,
                                            AppConfig::ANX_APP_VERSION, GAConfig::getTrackingID()));
            if (CoreEventDispatcher::initialized())
                CoreEventDispatcher::dispatch(AnxEvents::APP_EVENT, {{"screenName", screen}, {"label", record.label}});
        }
    } else if (!AnxUtil::isBlank(screen)) {
        send(std::make_shared<AppView>(screen, appName, AppConfig::ANX_APP_VERSION, GAConfig::getTrackingID()));
        if (CoreEventDispatcher::initialized()) CoreEventDispatcher::dispatch(AnxEvents::SCREEN_VIEW, {{"screenName", screen}});
    }
    // Stands outside the branches above, so a label can be reported even when its record made no
    // hit.
    if (!record.label.empty() && AnxEvents::eventIsPassedForService(record.label, AnxTypes::ANX_TYPE_COUCHBASE))
        routeLabel(record);
}

void AnxController::routeLabel(const story::AnalyticsEventVO& record) {
    // The mode is the fifth part of the screen: {"a", "b", "c", "d", "e"} gives "e". A shorter or
    // absent list clears it, so a mode from an earlier record does not linger. It must be set
    // before the reports below, which read it.
    _lastMode = record.screen && record.screen->size() > 4 ? (*record.screen)[4] : "";
    const std::string& label = record.label;
    auto* catalogue = roles().catalogue;
    auto& tracker = CouchbaseTracker::getInstance();
    if (label == "read-again") {
        tracker.trackAppSessionEvent(AnxEvents::APP_EVENT_CLICK, "Read again is clicked", catalogue ? catalogue->storySlug() : "", "",
                                     catalogue ? catalogue->categorySlug() : "", "");
    } else if (isOneOf(label, {"related-story-1", "related-story-2", "related-story-3"})) {
        // The map is asked again because the report goes out under a different name than the label
        // that passed in sendData().
        if (AnxEvents::eventIsPassedForService(AnxEvents::EVENT_STORY_SELECTED, AnxTypes::ANX_TYPE_COUCHBASE))
            tracker.trackAppSessionEvent(AnxEvents::APP_EVENT_CLICK, AnxEvents::EVENT_STORY_SELECTED, tracker.slug, "", "",
                                         tracker.storyPlacement);
    } else if (isOneOf(label, {AnxEvents::EVENT_APP_EXITED, AnxEvents::EVENT_STORY_EXITED})) {
        tracker.trackAppSessionEvent(AnxEvents::APP_EVENT_CLICK, label);
    } else if (isOneOf(label, VIDEO_LABELS)) {
        linearReport(label);
    } else if (isOneOf(label, INTERACTIVE_LABELS)) {
        interactiveReport(label, record);
    } else if (label == "close") {
        // "close" is shared by both kinds of story, so the category decides which report is made;
        // with any other category nothing is reported.
        if (isOneOf(record.category, {"video-stories", "video-songs"}))
            linearReport(label);
        else if (isOneOf(record.category, {"interactive-stories", "interactive-songs"}))
            interactiveReport(label, record);
    }
}

// Without a catalogue the version stays empty, which ends the report just as an unknown story
// does.
void AnxController::linearReport(const std::string& label) {
    auto* catalogue = roles().catalogue;
    auto slug = catalogue ? catalogue->storySlug() : "";
    auto version = catalogue ? catalogue->storyVersion(slug) : std::nullopt;
    if (!version) return;  // no current story
    CouchbaseTracker::getInstance().trackLinearStoryEvent(_lastMode, label, slug, *version);
}

// Differs from linearReport() in also handing over the record's word list.
void AnxController::interactiveReport(const std::string& label, const story::AnalyticsEventVO& record) {
    auto* catalogue = roles().catalogue;
    auto slug = catalogue ? catalogue->storySlug() : "";
    auto version = catalogue ? catalogue->storyVersion(slug) : std::nullopt;
    if (!version) return;
    CouchbaseTracker::getInstance().trackInteractiveStoryEvent(_lastMode, label, slug, *version, record.wordList);
}

// Returning to the last page brings no record, so the label is fixed, the mode is the one left by
// the last routed label, and there is no word list. The service map is checked here because this
// path bypasses sendData().
void AnxController::sendStoryEvent(runtime::Event&) {
    if (!AnxEvents::eventIsPassedForService("interactive_previous-page", AnxTypes::ANX_TYPE_COUCHBASE)) return;
    auto* catalogue = roles().catalogue;
    auto slug = catalogue ? catalogue->storySlug() : "";
    auto version = catalogue ? catalogue->storyVersion(slug) : std::nullopt;
    if (!version) return;
    CouchbaseTracker::getInstance().trackInteractiveStoryEvent(_lastMode, "interactive_previous-page", slug, *version,
                                                               std::nullopt);
}

// Goes straight to the tracker: no hit is queued and nothing is announced on the core bus.
void AnxController::reportLoggedIn() {
    if (AnxEvents::eventIsPassedForService(AnxEvents::EVENT_LOGGED_IN, AnxTypes::ANX_TYPE_COUCHBASE))
        CouchbaseTracker::getInstance().trackAppSessionEvent(AnxEvents::APP_EVENT_CLICK, AnxEvents::EVENT_LOGGED_IN);
}

}  // namespace core
