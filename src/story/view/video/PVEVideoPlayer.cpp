/*
 * Plays a film inside the app by joining a video core to a set of on-screen controls, and wraps
 * that player for the welcome video. play() wires the listeners and loads the film, but playback
 * is marked as started only when the first metadata arrives and the picture has been sized.
 * Control events drive the core, and each ending goes either to the wrapper, if it is playing, or
 * to the story bus. The wrapper waits a moment before it calls play(), and its playing flag
 * decides which of the two hears about the end.
 */
#include "story/view/video/PVEVideoPlayer.h"
#include "runtime/core/Attachments.h"

#include <cmath>

#include "runtime/core/Application.h"
#include "runtime/display/Stage.h"
#include "runtime/events/Listener.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/TweenEngine.h"
#include "story/controller/StoryController.h"
#include "story/events/AnalyticsEvent.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/StoryEvent.h"
#include "story/events/VideoCoreEvent.h"
#include "story/events/VideoPlayerEvent.h"
#include "story/model/enumerators/AppDimensions.h"
#include "story/model/enumerators/FormFactor.h"
#include "story/utils/AnalyticsUtils.h"
#include "story/utils/SystemSleepUtils.h"
#include "story/utils/SystemUtils.h"
#include "story/view/video/ConnectionType.h"
#include "story/view/video/VideoConnectionInfo.h"
#include "story/view/video/VideoControlsView.h"
#include "story/view/video/VideoCore.h"

namespace story {

using runtime::Event;
using runtime::Listener;

namespace {
std::shared_ptr<PVEVideoPlayer>& playerSlot() {
    static std::shared_ptr<PVEVideoPlayer> instance;
    return instance;
}
std::shared_ptr<VideoPlayer>& wrapperSlot() {
    static std::shared_ptr<VideoPlayer> instance;
    return instance;
}
CentralEventDispatcher& bus() { return CentralEventDispatcher::getInstance(); }
// Checks instantiated() first, so asking the question never creates the wrapper.
bool wrapperPlaying() { return VideoPlayer::instantiated() && VideoPlayer::getInstance()->getIsPlaying(); }
// Null when no application is running; callers test it before scheduling or killing anything.
runtime::TweenEngine* tweens() {
    return runtime::Application::current() ? &runtime::TweenEngine::current() : nullptr;
}
}  // namespace

PVEVideoPlayer::PVEVideoPlayer(runtime::SingletonKey<PVEVideoPlayer>) {
    setName("videoPlayer");
    auto& dims = AppDimensions::getInstance();
    _areaWidth = dims.DEVICE_WIDTH();
    _areaHeight = dims.DEVICE_HEIGHT();
    const auto controller = dims.STORY_CONTROLLER();
    const std::string availability = controller ? controller->getStageVideoAvailability() : std::string();
    // The core is made first because either kind of control view is built around it.
    _videoCore = std::make_shared<VideoCore>(_areaWidth, _areaHeight, 0.1, availability);
    if (dims.FORM_FACTOR() == FormFactor::SMALL) _controls = std::make_shared<VideoControlsViewSmall>(_videoCore);
    else _controls = std::make_shared<VideoControlsView>(_videoCore);
    _controls->build();
    // A stage scale that is infinite or not a number falls back to 1, so the controls keep a
    // usable size.
    const double scale = std::isfinite(dims.STAGE_SCALE()) ? dims.STAGE_SCALE() : 1.0;
    _controls->setScaleX(scale);
    _controls->setScaleY(scale);
}

PVEVideoPlayer::~PVEVideoPlayer() {
    // The listener is rebuilt from the same object and method, which is how it matches the one
    // play() added. Without this the bus could still hold a callback into a destroyed player.
    bus().removeEventListener(StoryEvent::STREAM_ERROR, Listener::member(this, &PVEVideoPlayer::onStreamError));
    if (_videoCore) _videoCore->removeEventListenersOf(this);
    if (_controls) {
        _controls->removeEventListenersOf(this);
        _controls->destroy();
    }
}

const std::shared_ptr<PVEVideoPlayer>& PVEVideoPlayer::getInstance() {
    auto& slot = playerSlot();
    if (!slot) {
        slot = std::make_shared<PVEVideoPlayer>(runtime::SingletonKey<PVEVideoPlayer>{});
        runtime::Attachments::attach(slot.get(), "PVEVideoPlayer", destroySingleton, runtime::Attachments::Ends::withTheProcess);
    }
    return slot;
}

bool PVEVideoPlayer::instantiated() { return playerSlot() != nullptr; }

void PVEVideoPlayer::destroySingleton() {
    auto& slot = playerSlot();
    if (!slot) return;
    runtime::Attachments::detach(slot.get());
    // clear() runs while the slot still owns the player, so listeners and children are gone before
    // the last step releases it.
    slot->clear();
    if (auto* parent = slot->parent()) parent->removeChild(slot.get());
    slot.reset();
}

bool PVEVideoPlayer::isUsingStageVideo() const { return _videoCore->useStageVideo(); }

void PVEVideoPlayer::play(const std::string& location, bool external, double offset) {
    _offset = offset;
    // The core goes in before the controls so that the controls lie above the picture. The checks
    // let play() run again on a player that still has its children.
    if (!contains(_videoCore.get())) addChild(_videoCore);
    if (!contains(_controls.get())) addChild(_controls);
    _controls->setX(offset);
    // Adding an existing listener again does nothing.
    _videoCore->addEventListener(VideoCoreEvent::RENDERING_STAGE_VIDEO,
                                 Listener::member(this, &PVEVideoPlayer::onRenderingStageVideo));
    _videoCore->addEventListener(VideoCoreEvent::PLAY_COMPLETE, Listener::member(this, &PVEVideoPlayer::onPlayComplete));
    _controls->addEventListener(VideoPlayerEvent::PLAY, Listener::member(this, &PVEVideoPlayer::onControlsPlay));
    _controls->addEventListener(VideoPlayerEvent::PAUSE, Listener::member(this, &PVEVideoPlayer::onControlsPause));
    _controls->addEventListener(StoryEvent::VIDEO_CLOSE_BUTTON, Listener::member(this, &PVEVideoPlayer::onExternalClose));
    _controls->addEventListener(StoryEvent::RETURN_TO_TITLE_SCREEN, Listener::member(this, &PVEVideoPlayer::onExit));
    // Added on each play because onStreamError() and clear() take it away.
    bus().addEventListener(StoryEvent::STREAM_ERROR, Listener::member(this, &PVEVideoPlayer::onStreamError));
    _external = external;
    _eventScreen = external ? AnalyticsEvent::EVENT_SCREEN_WELCOME_VIDEO : AnalyticsEvent::EVENT_SCREEN_VIDEO;
    AnalyticsUtils::DispatchAnalytic(_eventScreen);
    AnalyticsUtils::DispatchMonitorAnalytic(AnalyticsEvent::EVENT_LABEL_VIDEO_START, _eventScreen);
    AnalyticsUtils::DispatchPivvoraMonitorAnalytic(AnalyticsEvent::EVENT_LABEL_VIDEO_START, _eventScreen);
    _controls->setExternalPlayer(external);
    bus().dispatch<StoryEvent>(StoryEvent::STORY_RENDER);
    // Set before stop() and load(), so a completion event from the previous film, or one sent
    // while switching, is not counted. onMetadata() opens the gate again.
    _completionClosed = true;
    _metadataUsed = false;
    _darkScreenThisPlay = false;
    _videoCore->stop();
    _videoCore->load(VideoConnectionInfo(location, ConnectionType::PROGRESSIVE));
    _videoCore->addEventListener(VideoCoreEvent::METADATA, Listener::member(this, &PVEVideoPlayer::onMetadata));
}

// Covers the area with black until onMetadata() fades it out. Any earlier cover is dropped first,
// so there is one at most, and the new one is added last, above both picture and controls.
void PVEVideoPlayer::onRenderingStageVideo(Event&) {
    removeDarkScreen();
    _darkScreen = runtime::Sprite::create();
    _darkScreen->setName("darkScreen");
    double w = _areaWidth, h = _areaHeight;
    if (auto* s = stage()) {
        // Takes the larger of device area and stage in each direction, so no edge stays uncovered
        // when the two differ.
        w = std::max<double>(w, s->stageWidth());
        h = std::max<double>(h, s->stageHeight());
    }
    _darkScreen->graphics().beginFill(0x000000, 1);
    _darkScreen->graphics().drawRect(0, 0, w, h);
    _darkScreen->graphics().endFill();
    addChild(_darkScreen);
    _darkScreenThisPlay = true;
}

void PVEVideoPlayer::removeDarkScreen() {
    if (!_darkScreen) return;
    if (auto* t = tweens()) {
        // Tweens and delayed calls go first, so none of them acts on a cover that has already been
        // taken down.
        t->killTweensOf(_darkScreen.get());
        t->killDelayedCallsTo(_darkScreen.get());
    }
    if (contains(_darkScreen.get())) removeChild(_darkScreen.get());
    _darkScreen.reset();
}

void PVEVideoPlayer::onMetadata(Event& event) {
    // Only the first metadata of a play counts; later ones would restart the controls and fade
    // again.
    if (_metadataUsed) return;
    auto* e = dynamic_cast<VideoCoreEvent*>(&event);
    const auto metadata = e ? e->refs.get<VideoAssetMetadata>(EventRefs::SELF) : nullptr;
    // Without metadata in the event, the core's own file size is used.
    const double fileW = metadata ? metadata->width() : _videoCore->fileWidth();
    const double fileH = metadata ? metadata->height() : _videoCore->fileHeight();
    auto& dims = AppDimensions::getInstance();
    // A height of 0 gives aspect 0, which the branch below treats as "fill the whole area" and so
    // never divides by it.
    const double videoAspect = fileH > 0 ? _videoCore->setAspectRatio(fileW, fileH) : 0;
    const double screenAspect =
        std::isfinite(dims.ASPECT_RATIO()) ? dims.ASPECT_RATIO() : double(_areaWidth) / std::max(1, _areaHeight);
    _videoX = static_cast<int>(_offset);
    _videoY = 0;
    _metadataUsed = true;
    // Fits the film inside the area without distorting it. With an area of 1024 by 768 and a
    // screen aspect of 1.333, a film of aspect 1.778 becomes 1024 by 576 and moves down by 96. One
    // of aspect 1.25 becomes 960 by 768 and moves right by 32, on top of the offset.
    if (videoAspect <= 0 || videoAspect == screenAspect) {
        _videoWidth = _areaWidth;
        _videoHeight = _areaHeight;
    } else if (videoAspect > screenAspect) {
        _videoWidth = _areaWidth;
        _videoHeight = static_cast<int>(_areaWidth / videoAspect);
    } else {
        _videoWidth = static_cast<int>(_areaHeight * videoAspect);
        _videoHeight = _areaHeight;
    }
    if (_videoHeight < _areaHeight) _videoY += (_areaHeight - _videoHeight) / 2;
    if (_videoWidth < _areaWidth) _videoX += (_areaWidth - _videoWidth) / 2;
    if (_videoCore->useStageVideo()) {
        // The size is saved on every platform; on Android this method does no more than that and
        // does not apply it.
        _videoCore->saveStageVideoSize(_videoX, _videoY, _videoWidth, _videoHeight);
        // Where the plane says nothing of its readiness, the size goes at once.
        if (!SystemUtils::isAndroidDevice())
            _videoCore->setStageVideoSize(_videoX, _videoY, _videoWidth, _videoHeight);
    } else {
        _videoCore->setVideoWidth(_videoWidth);
        _videoCore->setVideoHeight(_videoHeight);
        _videoCore->setX(_videoX);
        _videoCore->setY(_videoY);
    }
    if (_darkScreenThisPlay && _darkScreen) {
        // The callback keeps its own reference to this cover but only a weak one to the player, so
        // a waiting fade does not keep the player alive.
        auto dark = _darkScreen;
        const double delay = SystemUtils::isAndroidDevice() ? DARK_SCREEN_DELAY_ANDROID : DARK_SCREEN_DELAY;
        std::weak_ptr<PVEVideoPlayer> self = std::static_pointer_cast<PVEVideoPlayer>(shared_from_this());
        if (auto* t = tweens()) {
            t->to(dark, DARK_SCREEN_FADE,
                  runtime::TweenVars().autoAlpha(0).delay(delay).ease(runtime::Ease::quadInOut).onComplete([self, dark] {
                      auto player = self.lock();
                      // Compares covers because a newer play may have put up another one, which an
                      // old fade must not remove.
                      if (player && player->_darkScreen == dark) {
                          if (player->contains(dark.get())) player->removeChild(dark.get());
                          player->_darkScreen.reset();
                      }
                  }));
        }
    }
    _controls->startPlay();
    _videoCore->setVolume(1);
    _isPlaying = true;
    // From here on a completion event can count, as the film is now sized and playing.
    _completionClosed = false;
}

void PVEVideoPlayer::onPlayComplete(Event&) {
    // Whole seconds are compared because the clock may stop just short of the end: 61.2 of 61.7
    // counts, 60.9 of 61.7 does not.
    const bool counts = !_completionClosed &&
                        std::floor(_videoCore->duration()) == std::floor(_videoCore->time());
    // Closed before anything is dispatched, so one play reports its completion at most once.
    _completionClosed = true;
    if (!counts) return;
    _videoCore->pause();
    _isPlaying = false;
    AnalyticsUtils::DispatchMonitorAnalytic(AnalyticsEvent::EVENT_LABEL_VIDEO_COMPLETE, _eventScreen);
    // The wrapper's film ends with VIDEO_ENDED; a story film goes on to the screen that follows
    // it.
    if (wrapperPlaying()) VideoPlayer::getInstance()->notifyVideoEnded();
    else bus().dispatch<StoryEvent>(StoryEvent::DISPLAY_SCREEN_AFTER_VIDEO);
}

void PVEVideoPlayer::onControlsPlay(Event&) {
    _videoCore->play();
    _isPlaying = true;
}

void PVEVideoPlayer::onControlsPause(Event&) {
    _videoCore->pause();
    _isPlaying = false;
}

void PVEVideoPlayer::onExit(Event& event) {
    _videoCore->stop();
    if (wrapperPlaying()) {
        VideoPlayer::getInstance()->notifyVideoEnded();
        return;
    }
    auto* story = dynamic_cast<StoryEvent*>(&event);
    // The type check comes first because value() throws on JSON that is not an object. An event of
    // another type, or one without the flag, leads to the plain return below.
    const bool fromStory = story && story->infoObj.is_object() && story->infoObj.value("fromStory", false) == true;
    if (fromStory) bus().dispatch<StoryEvent>(StoryEvent::RETURN_TO_TITLE_SCREEN, story->infoObj);
    else bus().dispatch<StoryEvent>(StoryEvent::RETURN_TO_TITLE_SCREEN);
}

void PVEVideoPlayer::onStreamError(Event&) {
    // A film that cannot play leaves the player, so the error dialog the
    // book screen shows is not hidden under it; the reader is back on the
    // title page.
    bus().removeEventListener(StoryEvent::STREAM_ERROR, Listener::member(this, &PVEVideoPlayer::onStreamError));
    // The listener is already gone at this point, so further errors from the same play do not
    // bring a second return to the title.
    _videoCore->stop();
    _controls->stopPlay();
    _isPlaying = false;
    if (wrapperPlaying()) {
        VideoPlayer::getInstance()->notifyVideoEnded();
        return;
    }
    bus().dispatch<StoryEvent>(StoryEvent::RETURN_TO_TITLE_SCREEN, nlohmann::ordered_json{{"fromStory", true}});
}

void PVEVideoPlayer::onExternalClose(Event&) {
    if (wrapperPlaying()) VideoPlayer::getInstance()->notifyVideoEnded();
    _videoCore->stop();
}

// Goes through the controls, not straight to the core, so that buttons and playback agree; false
// asks for no sound.
void PVEVideoPlayer::pauseOnAppInBackground() { _controls->onPause(nullptr, false); }

void PVEVideoPlayer::resumeOnAppInBackground() {
    _controls->onPlay();
    _controls->hideInterface(true);
}

void PVEVideoPlayer::closeOnAppInBackground() {
    auto* t = tweens();
    if (!t) return;
    // Held weakly, since the player and its controls may be gone when the delay ends.
    std::weak_ptr<VideoControlsView> controls = _controls;
    t->delayedCall(BACKGROUND_CLOSE_DELAY, [controls] {
        if (auto c = controls.lock()) c->onCloseClick(nullptr, false);
    }, this);
    // Comes 0.1 s after the close, so the forced hiding acts on whatever the close left showing.
    t->delayedCall(BACKGROUND_CLOSE_DELAY + 0.1, [controls] {
        if (auto c = controls.lock()) c->hideInterface(true);
    }, this);
}

// Pauses the core without stopping it and takes the new playing state from the caller; clear()
// follows it with a full stop.
void PVEVideoPlayer::stop(bool playing) {
    _videoCore->pause();
    _controls->stopPlay();
    _isPlaying = playing;
}

// Undoes what play() set up but keeps the core and the controls, so the same player can play
// again: play() adds the children and listeners back.
void PVEVideoPlayer::clear() {
    bus().removeEventListener(StoryEvent::STREAM_ERROR, Listener::member(this, &PVEVideoPlayer::onStreamError));
    removeDarkScreen();
    stop();
    _videoCore->stop();
    _videoCore->removeEventListenersOf(this);
    _controls->removeEventListenersOf(this);
    if (contains(_videoCore.get())) removeChild(_videoCore.get());
    if (contains(_controls.get())) removeChild(_controls.get());
}

// --- the welcome-video wrapper ---------------------------------------------------------------

VideoPlayer::VideoPlayer(runtime::SingletonKey<VideoPlayer>) {
    // The wrapper listens to itself, so a close event dispatched on it ends the video.
    addEventListener(StoryEvent::VIDEO_CLOSE_BUTTON, Listener::member(this, &VideoPlayer::onCloseButton));
}

VideoPlayer::~VideoPlayer() { removeEventListenersOf(this); }

const std::shared_ptr<VideoPlayer>& VideoPlayer::getInstance() {
    auto& slot = wrapperSlot();
    if (!slot) {
        slot = std::make_shared<VideoPlayer>(runtime::SingletonKey<VideoPlayer>{});
        runtime::Attachments::attach(slot.get(), "VideoPlayer", destroySingleton, runtime::Attachments::Ends::withTheProcess);
    }
    return slot;
}

bool VideoPlayer::instantiated() { return wrapperSlot() != nullptr; }

void VideoPlayer::destroySingleton() {
    if (auto& slot = wrapperSlot()) {
        runtime::Attachments::detach(slot.get());
        // destroy() cancels the delayed start, whose callback holds a raw pointer to the wrapper,
        // before the slot lets go of it.
        slot->destroy();
        slot.reset();
    }
}

void VideoPlayer::onCloseButton(Event&) { notifyVideoEnded(); }

void VideoPlayer::playVideo(const std::string& location) {
    // A request is dropped while the main player is already playing.
    if (PVEVideoPlayer::instantiated() && PVEVideoPlayer::getInstance()->getIsPlaying()) return;
    // Set before the delay, so wrapperPlaying() is already true while the start is pending.
    _isPlaying = true;
    _location = location;
    AnalyticsUtils::setCurrentEventCategory(AnalyticsEvent::EVENT_CATEGORY_APP_STARTUP);
    auto* t = tweens();
    if (!t) return;
    _pendingPlay = true;
    // The trailing "this" marks the call as belonging to the wrapper, which is how reset() finds
    // and kills it. The location is read when the call fires, not when it is scheduled.
    t->delayedCall(PLAY_DELAY, [this] {
        _pendingPlay = false;
        PVEVideoPlayer::getInstance()->play(_location, true);
    }, this);
}

void VideoPlayer::notifyVideoEnded() {
    // Cleared before the dispatch, so a listener that asks sees the wrapper as no longer playing.
    _isPlaying = false;
    bus().dispatch<StoryEvent>(StoryEvent::VIDEO_ENDED);
}

void VideoPlayer::addToStage(runtime::DisplayObjectContainer& stage) {
    stage.addChild(std::static_pointer_cast<runtime::DisplayObject>(shared_from_this()));
    // Creates the player if there is none yet and places it above the wrapper.
    stage.addChild(PVEVideoPlayer::getInstance());
}

void VideoPlayer::removeFromStage() {
    SystemSleepUtils::getInstance().setNormal(SystemSleepUtils::Release::Now);
    AnalyticsUtils::setCurrentEventMode("");
    // Takes the player off only if it exists; neither object is destroyed here, so both can be
    // added again.
    if (PVEVideoPlayer::instantiated()) {
        const auto& player = PVEVideoPlayer::getInstance();
        if (auto* parent = player->parent()) parent->removeChild(player.get());
    }
    if (auto* parent = this->parent()) parent->removeChild(this);
}

// The pending start is killed before the player is cleared; otherwise it could fire later and
// start the film again.
void VideoPlayer::reset() {
    if (auto* t = tweens()) t->killDelayedCallsTo(this);
    _pendingPlay = false;
    if (PVEVideoPlayer::instantiated()) PVEVideoPlayer::getInstance()->clear();
}

void VideoPlayer::destroy() {
    reset();
    removeEventListenersOf(this);
}

}  // namespace story
