/*
 * Drives the player's controls from two sides: a repeating timer reads the video core's time into
 * the scrub bar, the elapsed text and the percent reports, while clicks and drag releases on the
 * bar are turned into seeks on the core. A flag on the scrub bar joins the two, stopping the
 * timer's updates while a seek settles. build() has to run before startPlay(), which resets the
 * per-play state; completion or stopPlay() ends the timer. For one partner the time texts and
 * scrub bar are not built, so their pointers stay null.
 */
#include "story/view/video/VideoControlsView.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/Application.h"
#include "runtime/events/Listener.h"
#include "runtime/events/MouseEvent.h"
#include "runtime/loader/ApplicationDomain.h"
#include "runtime/text/TextField.h"
#include "story/events/AnalyticsEvent.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/StoryEvent.h"
#include "story/events/VideoCoreEvent.h"
#include "story/model/PveConfig.h"
#include "story/model/enumerators/PartnerId.h"
#include "story/utils/AnalyticsUtils.h"
#include "story/utils/AppDebugger.h"
#include "story/utils/DurationUtil.h"
#include "story/utils/TextUtil.h"
#include "story/view/video/ControlBar.h"
#include "story/view/video/TimeConversion.h"
#include "story/view/video/VideoCore.h"

namespace story {

using runtime::Event;
using runtime::Listener;
using runtime::MouseEvent;

namespace {
constexpr const char* KEY = "VideoControlsView";
constexpr std::uint32_t TIME_COLOR = 0x808080;

// Null when no application is running; callers then skip the timed work.
runtime::Scheduler* scheduler() {
    auto* app = runtime::Application::current();
    return app ? &app->scheduler() : nullptr;
}

const char* percentLabel(int p) {
    switch (p) {
        case 5: return AnalyticsEvent::EVENT_LABEL_VIDEO_5_PCT_COMPLETE;
        case 25: return AnalyticsEvent::EVENT_LABEL_VIDEO_25_PCT_COMPLETE;
        case 50: return AnalyticsEvent::EVENT_LABEL_VIDEO_50_PCT_COMPLETE;
        case 75: return AnalyticsEvent::EVENT_LABEL_VIDEO_75_PCT_COMPLETE;
        case 95: return AnalyticsEvent::EVENT_LABEL_VIDEO_95_PCT_COMPLETE;
        default: return nullptr;
    }
}
}  // namespace

VideoControlsView::VideoControlsView(std::shared_ptr<VideoCore> video) : _video(std::move(video)) {
    setName("videoControls");
    _eventScreen = AnalyticsEvent::EVENT_SCREEN_VIDEO;
}

VideoControlsView::~VideoControlsView() { destroy(); }

bool VideoControlsView::lumbrel() const { return PveConfig::getInstance().partnerId() == PartnerId::LUMBREL; }

// Kept out of the constructor because virtual calls made there would not reach the small variant's
// overrides. The order matters: the time texts are placed against the close button, and the
// control bar is measured between the two time texts.
void VideoControlsView::build() {
    createNavInterface(VIDEO_MODE);
    if (!lumbrel()) {
        createTimeTextFields();
        createControlBar();
    }
    createPlayerInterface(VIDEO_MODE);
    // Index 0 puts the background beneath the bar, and the time texts are added last so that they
    // lie on top.
    if (_stripBackground) _progressBar->addChildAt(_stripBackground, 0);
    if (_controlBar) {
        _progressBar->addChildAt(_controlBar, _stripBackground ? 1 : 0);
        _controlBar->addEventListener(MouseEvent::CLICK, Listener::function(this, KEY, [this](Event& e) { onSeekMouseEvent(e); }));
    }
    // A drag can end away from the bar, so the release is heard on three surfaces; the handler
    // ignores it when nothing is being dragged.
    const auto release = Listener::function(this, KEY, [this](Event& e) { onVideoScrubMouseUp(e); });
    for (auto* target : {_hitArea.get(), _progressBar.get(), _buttonsContainer.get()})
        target->addEventListener(MouseEvent::MOUSE_UP, release);
    if (!lumbrel()) {
        _progressBar->addChild(_totalTime);
        _progressBar->addChild(_currentTime);
        _video->addEventListener(VideoCoreEvent::SEEK, Listener::member(this, &VideoControlsView::onSeek));
    }
    _video->addEventListener(VideoCoreEvent::PLAY_COMPLETE, Listener::member(this, &VideoControlsView::onPlayComplete));
    if (!lumbrel())
        _video->addEventListener(VideoCoreEvent::METADATA, Listener::member(this, &VideoControlsView::onMetadata));
}

void VideoControlsView::createTimeTextFields(int size) {
    auto make = [&] {
        auto tf = TextUtil::createTextField(TIME_COLOR, TextUtil::UI_FONT, size, true);
        tf->setText("00:00");
        tf->setY(size);
        tf->setMouseEnabled(false);
        return tf;
    };
    _currentTime = make();
    _currentTime->setName("currentTime");
    _currentTime->setX(4);
    _totalTime = make();
    _totalTime->setName("totalTime");
    _totalTime->setX(_closeButton->x() - _totalTime->width());
}

void VideoControlsView::createControlBar(double scale) {
    std::shared_ptr<runtime::MovieClip> bg;
    if (auto* app = runtime::Application::current()) {
        auto& domain = app->service<runtime::ApplicationDomain>();
        if (domain.hasDefinition("videoControlsBG"))
            bg = std::dynamic_pointer_cast<runtime::MovieClip>(domain.instantiate("videoControlsBG"));
    }
    // An empty clip takes the place of missing art, so the rest of the setup still has an object
    // to work on.
    if (!bg) {
        AppDebugger::getInstance().error("the interface art has no videoControlsBG", "[ VideoControlsView ]");
        bg = runtime::MovieClip::create();
    }
    bg->setName("videoControlsBG");
    bg->setScaleX(scale);
    bg->setScaleY(scale);
    _stripBackground = bg;
    // The bar fills the gap between the texts, less margins. At scale 1, with the elapsed text
    // ending at 44 and the total starting at 400, it begins at 57 and is 400 - 57 - 67 = 276 wide.
    const int begin = static_cast<int>(_currentTime->x() + _currentTime->width() + 13 * scale);
    _controlBarWidth = static_cast<int>(_totalTime->x() - begin - 67 * scale);
    // Without the lower bound of 1, a negative width would turn into a huge unsigned number.
    _controlBar = std::make_shared<ControlBar>(static_cast<unsigned>(std::max(_controlBarWidth, 1)), scale);
    _controlBar->setX(begin);
    _controlBar->setY(18);
}

// The argument is ignored on purpose of the call rules: build() calls through the base type, whose
// default of 14 is what arrives here, not the 24 declared on this override.
void VideoControlsViewSmall::createTimeTextFields(int) { VideoControlsView::createTimeTextFields(24); }

// As with the texts, the base default of 1 arrives here, so the scale 2 is passed on explicitly.
// The bar ends up at y 18 + 18 = 36.
void VideoControlsViewSmall::createControlBar(double) {
    VideoControlsView::createControlBar(2);
    _controlBar->setY(_controlBar->y() + 18);
}

// Chooses both the screen name used in analytics and which event a close sends.
void VideoControlsView::setExternalPlayer(bool external) {
    _isExternal = external;
    _eventScreen = external ? AnalyticsEvent::EVENT_SCREEN_WELCOME_VIDEO : AnalyticsEvent::EVENT_SCREEN_VIDEO;
}

// Starts a fresh play, and can be called again without stopPlay(): the old timer is cancelled
// first, so two never run side by side. Clearing the completion flag lets the next end of video be
// handled, and the duration timer started here supplies the viewing time reported later.
void VideoControlsView::startPlay() {
    _firstPass = true;
    adjustNavButtons();
    toggleButtons(true);
    _isPlaying = true;
    if (!lumbrel()) {
        stopTimer();
        if (auto* s = scheduler()) _timer = s->every(PROGRESS_TICK_MS, 0, [this](int) { onProgressTick(); });
        _currentTime->setText("00:00");
        _controlBar->reset();
        _percentComplete = 0;
    }
    _onVideoComplete = false;
    DurationUtil::getInstance().startTimer();
}

void VideoControlsView::stopPlay() {
    toggleButtons(false);
    stopTimer();
}

// The id is zeroed even without a scheduler, so progressTimerRunning() turns false and a repeated
// call has nothing to cancel.
void VideoControlsView::stopTimer() {
    if (_timer)
        if (auto* s = scheduler()) s->cancel(_timer);
    _timer = 0;
}

void VideoControlsView::onProgressTick() {
    if (!_controlBar) return;
    const double time = _video->time();
    // During a seek the bar is left alone, otherwise a tick could pull it back to the old
    // position.
    if (time == 0.001 || _controlBar->videoObjIsSeeking) return;
    const double duration = _video->duration();
    _controlBar->updatePlayedBar(time, duration);
    _currentTime->setText(TimeConversion::convertToMinutesColonSeconds(time));
    // 30 seconds into a 120-second video gives 25; an unknown duration of 0 gives 0 instead of a
    // division by zero.
    const int p = duration > 0 ? static_cast<int>(time * 100 / duration) : 0;
    // Ticks come far more often than the percentage changes, so this test keeps a label from being
    // sent again on each tick within the same percent.
    if (p == _percentComplete) return;
    _percentComplete = p;
    if (const char* label = percentLabel(p)) AnalyticsUtils::DispatchMonitorAnalytic(label, _eventScreen);
}

void VideoControlsView::onMetadata(Event&) {
    // The fraction is dropped: 92.7 seconds is kept as 92 and shown as "01:32". This whole number
    // is also the upper limit for seeks.
    _videoLengthSeconds = static_cast<int>(_video->duration());
    _totalTime->setText(TimeConversion::convertToMinutesColonSeconds(_videoLengthSeconds));
}

void VideoControlsView::onSeek(Event&) {
    auto* s = scheduler();
    if (!s) {
        if (_controlBar) _controlBar->videoObjIsSeeking = false;
        return;
    }
    // The flag is held a little longer after the core reports the seek, and progress updates
    // resume when this call clears it.
    _seekHold = s->delayedCall(SEEK_HOLD_SECONDS, [this] {
        _seekHold = 0;
        if (_controlBar) _controlBar->videoObjIsSeeking = false;
    });
}

// Maps a stage point to a time by its share of the bar's width. On a bar 276 wide with a 92-second
// video, local x 138 gives 46 seconds. Points beyond either end are clamped to the start or the
// end, and before metadata arrives the length is 0, so the target is 0 too.
void VideoControlsView::seekAt(double stageX, double stageY) {
    if (!_controlBar) return;
    _controlBar->videoObjIsSeeking = true;
    const double x = _controlBar->globalToLocal({stageX, stageY}).x;
    double target = _controlBarWidth > 0 ? x * _videoLengthSeconds / _controlBarWidth : 0;
    target = std::clamp(target, 0.0, double(_videoLengthSeconds));
    // The core seeks to the nearest whole second and reports no seek when
    // that is the second playing; the hold then ends by itself.
    const bool moves = _video->stream() && std::floor(target + 0.5) != std::floor(_video->time() + 0.5);
    // The comparison above has to be made before this call, since the seek may change the core's
    // time. Playing at 46.2 with a target of 46.4, both round to 46, so the hold is started by
    // hand below.
    _video->seek(target);
    if (!moves) {
        Event none(VideoCoreEvent::SEEK);
        onSeek(none);
    }
    AnalyticsUtils::DispatchTapAnalytic(AnalyticsEvent::EVENT_LABEL_VIDEO_SCRUBBER, _eventScreen);
}

void VideoControlsView::onVideoScrubMouseUp(Event& event) {
    if (!_controlBar || !_controlBar->isDragging()) return;
    _controlBar->setIsDragging(false);
    _controlBar->videoScrubberStopDrag();
    startHideControlsTimer();
    auto* mouse = dynamic_cast<MouseEvent*>(&event);
    if (mouse) seekAt(mouse->stageX, mouse->stageY);
}

void VideoControlsView::onSeekMouseEvent(Event& event) {
    if (auto* mouse = dynamic_cast<MouseEvent*>(&event)) seekAt(mouse->stageX, mouse->stageY);
}

// Repeated completion events are dropped until startPlay() clears the flag, so the viewing time is
// reported once per play.
void VideoControlsView::onPlayComplete(Event&) {
    if (_onVideoComplete) return;
    _onVideoComplete = true;
    if (_controlsAreVisible) hideInterface();
    onPause(nullptr, false);
    stopTimer();
    viewingTimeAnalytics(true);
}

// Completion sends two reports, the second skipped for a negative duration. A close sends just
// one, and none when the duration is 0.
void VideoControlsView::viewingTimeAnalytics(bool both) {
    const int d = DurationUtil::getInstance().getDuration();
    const auto& config = PveConfig::getInstance();
    const std::string label = config.slug() + "_" + AnalyticsUtils::getCurrentEventMode() + "_" +
                              AnalyticsEvent::EVENT_LABEL_DURATION;
    if (both) {
        AnalyticsUtils::DispatchPivvoraTimerAnalytic(label, _eventScreen, "", std::to_string(d));
        if (d >= 0) AnalyticsUtils::DispatchTimerAnalytic(label, _eventScreen, "", std::to_string(d));
    } else if (d > 0) {
        AnalyticsUtils::DispatchTimerAnalytic(label, _eventScreen, "", std::to_string(d));
    }
}

// The viewing time is reported before the final event, whose listeners may change the player's
// state. An external video announces its own close, while a story video asks for the title screen.
void VideoControlsView::onCloseClick(Event* event, bool sound) {
    killHideControlsTimer();
    onPause(event, sound);
    onHitAreaClick(nullptr);
    AnalyticsUtils::DispatchTapAnalytic(AnalyticsEvent::EVENT_LABEL_CLOSE, _eventScreen);
    viewingTimeAnalytics(false);
    if (_isExternal) {
        dispatch<StoryEvent>(StoryEvent::VIDEO_CLOSE_BUTTON);
    } else {
        dispatch<StoryEvent>(StoryEvent::RETURN_TO_TITLE_SCREEN, nlohmann::ordered_json{{"fromStory", true}});
    }
}

void VideoControlsView::onNextPrevious(runtime::MovieClip& pressed) {
    if (&pressed == _nextButton.get()) CentralEventDispatcher::getInstance().dispatch<StoryEvent>(StoryEvent::DISPLAY_SCREEN_AFTER_VIDEO);
}

// While the scrubber is held the timer is started again, so the controls don't disappear in the
// middle of a drag.
void VideoControlsView::onHideControlsTimer() {
    if (_controlBar && _controlBar->isDragging()) {
        startHideControlsTimer();
        return;
    }
    onHitAreaClick(nullptr);
}

void VideoControlsView::onHitAreaClick(Event* event) {
    // Visibility is tested before the base handler runs, because that handler may change it. The
    // hide timer is thus started for a click that finds the controls hidden during play.
    if (!_controlsAreVisible && _isPlaying) startHideControlsTimer();
    UserInterface::onHitAreaClick(event);
}

// Runs from the destructor as well as by direct call, so it has to tolerate a second pass and
// controls that were not built. The core is shared and can outlive this view, which is why its
// listeners are removed here.
void VideoControlsView::destroy() {
    if (_seekHold)
        if (auto* s = scheduler()) s->cancel(_seekHold);
    _seekHold = 0;
    if (_controlBar) _controlBar->removeEventListenersOf(this);
    UserInterface::destroy();
    stopTimer();
    if (_video) _video->removeEventListenersOf(this);
}

}  // namespace story
