/*
 * Plays labelled stretches of clips through a sequence component and drives it from the
 * application's frame loop. play, stop and killAnimationMonitors change what the component
 * watches, and onFrame advances it; all four then call updateFrameListener, which adds or removes
 * the frame hook to match. The hook captures this object, so the destructor takes it out of the
 * loop.
 */
#include "story/utils/AnimationPlayer.h"
#include "runtime/core/Attachments.h"

#include "runtime/core/Application.h"
#include "runtime/events/Event.h"
#include "story/model/InteractiveSequencesModel.h"

namespace story {

std::shared_ptr<AnimationPlayer> AnimationPlayer::_instance;

AnimationPlayer& AnimationPlayer::getInstance() {
    if (!_instance) {
        _instance = std::make_shared<AnimationPlayer>(runtime::SingletonKey<AnimationPlayer>());
        runtime::Attachments::attach(_instance.get(), "AnimationPlayer", destroySingleton, runtime::Attachments::Ends::withTheProcess);
    }
    return *_instance;
}

void AnimationPlayer::destroySingleton() {
    if (_instance) runtime::Attachments::detach(_instance.get());
    _instance.reset();
}

AnimationPlayer::~AnimationPlayer() {
    if (auto* app = _loop.application(); app && _hook) app->removeFrameHook(_hook);
}

void AnimationPlayer::play(const std::shared_ptr<runtime::MovieClip>& clip, const std::string& fromLabel,
                           const std::string& toLabel) {
    if (!clip) return;
    // A clip named icon played from "popup" to "loop:idle" becomes one sequence with target icon,
    // sequenceStart popup and sequenceEnd loop:idle.
    nlohmann::ordered_json description{
        {"sequences", nlohmann::ordered_json::array({{{"target", clip->name()}, {"sequenceStart", fromLabel}, {"sequenceEnd", toLabel}}})}};
    _component.playAnimation(std::make_shared<InteractiveSequencesModel>(description), clip, false);
    updateFrameListener();
}

void AnimationPlayer::stop(const std::string& instanceName) {
    _component.killSequence(instanceName);
    updateFrameListener();
}

void AnimationPlayer::killAnimationMonitors() {
    _component.killAnimationMonitors();
    updateFrameListener();
}

void AnimationPlayer::onFrame() {
    _component.updateWithFrameNum();
    // A step may let the last clip go, in which case the hook is removed from within its own
    // callback.
    updateFrameListener();
}

bool AnimationPlayer::watchedClipMoves() const {
    const auto slots = _component.getAnimationMonitorList().getAnimationMonitors();
    // The list can hold empty slots, and a monitor's clip may be gone; both count as not moving.
    for (const auto& monitor : *slots)
        if (monitor)
            if (auto clip = monitor->monitorTarget(); clip && clip->isPlaying()) return true;
    return false;
}

void AnimationPlayer::updateFrameListener() {
    // A clip resting on its loop label stays watched but needs no frames:
    // the loop may sleep until something plays it again, and whatever does
    // so wakes the loop itself.
    const bool want = _component.getAnimationMonitorList().hasLiveMonitors();
    auto* app = _loop.application();
    // With the application gone there is nothing to remove from, so the id is just forgotten; a
    // clip still watched then gets a hook in the current application below.
    if (_hook && (!want || !app)) {
        if (app) app->removeFrameHook(_hook);
        _hook = 0;
    }
    if (!want || _hook) return;
    app = runtime::Application::current();
    // Without an application no hook is taken, and the next call of this method tries again.
    if (!app) return;
    _loop = app->postHandle();
    _hook = app->addFrameHook(runtime::FramePhase::EnterFrame, [this] { onFrame(); }, [this] { return watchedClipMoves(); });
}

}  // namespace story
