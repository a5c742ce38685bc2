/*
 * Starts films on the device's player through the installed bridge and translates the status
 * reports that come back. startVideo() starts the clock, sends the start analytics and calls the
 * bridge; from then on handleVideoEvents() is driven by the reports. Outcomes can leave by two
 * routes: events dispatched on the player itself, and events on the central bus, some of which the
 * suppress flag holds back. The bridge must be set before the first getInstance(), because the
 * constructor reads it once.
 */
#include "story/view/video/NativeVideoPlayer.h"

#include <stdexcept>

#include "runtime/core/Application.h"
#include "runtime/core/Attachments.h"
#include "runtime/events/Listener.h"
#include "runtime/ext/StatusEvent.h"
#include "story/events/AnalyticsEvent.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/PlaybackEngineApplicationEvent.h"
#include "story/events/StoryEvent.h"
#include "story/model/PveConfig.h"
#include "story/model/StoryModel.h"
#include "story/utils/AnalyticsUtils.h"
#include "story/utils/DurationUtil.h"
#include "story/utils/SystemUtils.h"
#include "story/view/video/NativeVideoBridge.h"

namespace story {

using runtime::Listener;

namespace {
// Holds a plain pointer that is not owned here, so the bridge has to outlive the player that
// copies it.
NativeVideoBridge*& bridgeSlot() {
    static NativeVideoBridge* bridge = nullptr;
    return bridge;
}
std::shared_ptr<NativeVideoPlayer>& slot() {
    static std::shared_ptr<NativeVideoPlayer> instance;
    return instance;
}
CentralEventDispatcher& bus() { return CentralEventDispatcher::getInstance(); }

// The code of the extension's status reports; its log lines ("LOGGING") change nothing.
constexpr const char* STATUS_EVENT = "STATUS";

// Matches the whole string; nullptr means the level is not a progress mark, which lets the caller
// use the lookup as a condition.
const char* percentLabel(const std::string& level) {
    if (level == "complete5") return AnalyticsEvent::EVENT_LABEL_VIDEO_5_PCT_COMPLETE;
    if (level == "complete25") return AnalyticsEvent::EVENT_LABEL_VIDEO_25_PCT_COMPLETE;
    if (level == "complete50") return AnalyticsEvent::EVENT_LABEL_VIDEO_50_PCT_COMPLETE;
    if (level == "complete75") return AnalyticsEvent::EVENT_LABEL_VIDEO_75_PCT_COMPLETE;
    if (level == "complete95") return AnalyticsEvent::EVENT_LABEL_VIDEO_95_PCT_COMPLETE;
    return nullptr;
}
}  // namespace

void NativeVideoPlayer::setBridge(NativeVideoBridge* bridge) { bridgeSlot() = bridge; }

NativeVideoPlayer::NativeVideoPlayer(const Enforcer* enforcer) {
    if (!enforcer) throw std::runtime_error(SINGLETON_ERROR);
    setName("nativeVideoPlayer");
    _bridge = bridgeSlot();
    _source = _bridge ? _bridge->statusSource() : nullptr;
    if (_source) {
        // Listening starts before initNative(), so a report sent during initialisation is not
        // missed.
        _source->addEventListener(runtime::StatusEvent::STATUS, Listener::member(this, &NativeVideoPlayer::handleVideoEvents));
        _bridge->initNative();
    }
}

NativeVideoPlayer::~NativeVideoPlayer() {
    if (_source) _source->removeEventListenersOf(this);
}

// Returns a reference to the slot itself, so a caller that keeps the reference sees null after
// destroySingleton(); copy the pointer to keep the player alive.
const std::shared_ptr<NativeVideoPlayer>& NativeVideoPlayer::getInstance() {
    auto& s = slot();
    if (!s) {
        Enforcer enforcer;
        s = std::make_shared<NativeVideoPlayer>(&enforcer);
        runtime::Attachments::attach(s.get(), "NativeVideoPlayer", destroySingleton, runtime::Attachments::Ends::withTheProcess);
    }
    return s;
}

bool NativeVideoPlayer::instantiated() { return slot() != nullptr; }

void NativeVideoPlayer::destroySingleton() {
    auto& s = slot();
    if (!s) return;
    runtime::Attachments::detach(s.get());
    // The parent is left while the slot still holds the player, so the raw pointer stays valid
    // during the removal.
    if (auto* parent = s->parent()) parent->removeChild(s.get());
    s.reset();
}

bool NativeVideoPlayer::isSupported() const { return _bridge && _bridge->nativeSupported(); }

void NativeVideoPlayer::startVideo(bool saved, const std::vector<std::string>& whichVideo) {
    // A pause left over from the previous film would otherwise make the first scrubber report skip
    // pausing the clock.
    _paused = false;
    DurationUtil::getInstance().startTimer();
    AnalyticsUtils::DispatchAnalytic(AnalyticsEvent::EVENT_SCREEN_VIDEO);
    AnalyticsUtils::DispatchMonitorAnalytic(AnalyticsEvent::EVENT_LABEL_VIDEO_START, AnalyticsEvent::EVENT_SCREEN_VIDEO);
    AnalyticsUtils::DispatchPivvoraMonitorAnalytic(AnalyticsEvent::EVENT_LABEL_VIDEO_START,
                                                   AnalyticsEvent::EVENT_SCREEN_VIDEO);
    _videoWasSaved = saved;
    if (_bridge) _bridge->playNativeVideo(saved, whichVideo, _videoIsBundled);
    bus().dispatch<StoryEvent>(StoryEvent::STORY_RENDER);
}

// Joins name, current event mode and duration label with underscores, so a name "fox" and a mode
// "read" give "fox_read_" plus the label. The flag selects the story name and the end screen
// instead of the slug and the video screen.
void NativeVideoPlayer::timerAnalytic(int d, bool pivvora) {
    const auto& config = PveConfig::getInstance();
    const std::string name = pivvora ? StoryModel::getInstance().storyName() : config.slug();
    const std::string label = name + "_" + AnalyticsUtils::getCurrentEventMode() + "_" + AnalyticsEvent::EVENT_LABEL_DURATION;
    if (pivvora) AnalyticsUtils::DispatchPivvoraTimerAnalytic(label, AnalyticsEvent::EVENT_SCREEN_END, "", std::to_string(d));
    else AnalyticsUtils::DispatchTimerAnalytic(label, AnalyticsEvent::EVENT_SCREEN_VIDEO, "", std::to_string(d));
}

// Dispatches on this player, not on the bus, so its direct listeners are told even while story
// events are suppressed.
void NativeVideoPlayer::sendReturn(bool fromStory) {
    StoryEvent event(StoryEvent::RETURN_TO_TITLE_SCREEN, {{"fromStory", fromStory}});
    dispatchEvent(event);
}

void NativeVideoPlayer::handleVideoEvents(runtime::StatusEvent& event) {
    if (event.code() != STATUS_EVENT) return;  // log lines and anything else change nothing
    const std::string& level = event.level();
    auto& clock = DurationUtil::getInstance();
    const auto screen = AnalyticsEvent::EVENT_SCREEN_VIDEO;
    const bool android = SystemUtils::isAndroidDevice();
    if (level == "saved") {
        _videoWasSaved = true;
        if (!_suppress) bus().dispatch<PlaybackEngineApplicationEvent>(PlaybackEngineApplicationEvent::PROGRESSIVE_VIDEO_SAVED);
    } else if (level == "closed") {
        _paused = false;
        // Closing reports the time without background periods, while a film that ends reports it
        // with them.
        const int d = clock.getDuration(DurationUtil::Background::Excluded);
        if (d > 0) timerAnalytic(d, false);
        AnalyticsUtils::DispatchTapAnalytic(AnalyticsEvent::EVENT_LABEL_CLOSE, screen);
        sendReturn(true);
        if (!_suppress) bus().dispatch<StoryEvent>(StoryEvent::RETURN_TO_TITLE_SCREEN, nlohmann::ordered_json{{"fromStory", true}});
    } else if (level == "ended") {
        _paused = false;
        const int d = clock.getDuration(DurationUtil::Background::Included);
        if (d > 0) timerAnalytic(d, false);
        AnalyticsUtils::DispatchMonitorAnalytic(AnalyticsEvent::EVENT_LABEL_VIDEO_COMPLETE, screen);
        // Sent even when the duration is 0, unlike the timer report above it.
        timerAnalytic(d, true);
        if (_suppress) {
            sendReturn(false);
        } else if (auto* app = runtime::Application::current()) {
            // The callback captures nothing, so it does not depend on this player still existing
            // when the delay of 2 s is over.
            app->scheduler().delayedCall(END_SCREEN_DELAY, [] {
                bus().dispatch<StoryEvent>(StoryEvent::DISPLAY_SCREEN_AFTER_VIDEO);
            });
        }
    } else if (level == "video_controls-on" || level == "video_controls-off") {
        if (!android) AnalyticsUtils::DispatchTapAnalytic(level == "video_controls-on" ? AnalyticsEvent::EVENT_LABEL_VIDEO_CONTROLS_ON
                                                                                        : AnalyticsEvent::EVENT_LABEL_VIDEO_CONTROLS_OFF,
                                                          screen);
    } else if (level == "video_play") {
        _paused = false;
        clock.resumeTimer();
        AnalyticsUtils::DispatchTapAnalytic(AnalyticsEvent::EVENT_LABEL_VIDEO_PLAY, screen);
    } else if (level == "video_pause") {
        _paused = true;
        clock.pauseTimer();
        AnalyticsUtils::DispatchTapAnalytic(AnalyticsEvent::EVENT_LABEL_VIDEO_PAUSE, screen);
    } else if (level == "video_scrubber") {
        // Scrubbing stops the clock but leaves _paused alone, since the film was not paused by the
        // reader; a later "video_play" report resumes the clock. If the film is already paused, so
        // is the clock.
        if (!_paused) clock.pauseTimer();
        if (!android) AnalyticsUtils::DispatchTapAnalytic(AnalyticsEvent::EVENT_LABEL_VIDEO_SCRUBBER, screen);
    } else if (const char* label = percentLabel(level)) {
        AnalyticsUtils::DispatchMonitorAnalytic(label, screen);
    } else if (level == "connection_error") {
        // The return to the title screen is dispatched before the service error, so listeners
        // handle them in that order.
        sendReturn(true);
        bus().dispatch<StoryEvent>(StoryEvent::RETURN_TO_TITLE_SCREEN, nlohmann::ordered_json{{"fromStory", true}});
        bus().dispatch<StoryEvent>(StoryEvent::SERVICE_ERROR);
    }
    // "started", "save_error" and anything else: nothing.
}

}  // namespace story
