#include "story/utils/AnimationPlayer.h"

#include "runtime/events/Event.h"
#include "story/model/InteractiveSequencesModel.h"

namespace story {

std::shared_ptr<AnimationPlayer> AnimationPlayer::_instance;

AnimationPlayer& AnimationPlayer::getInstance() {
    if (!_instance) _instance = std::make_shared<AnimationPlayer>(runtime::SingletonKey<AnimationPlayer>());
    return *_instance;
}

void AnimationPlayer::destroySingleton() { _instance.reset(); }

AnimationPlayer::~AnimationPlayer() { removeEventListenersOf(this); }

void AnimationPlayer::play(const std::shared_ptr<runtime::MovieClip>& clip, const std::string& fromLabel,
                           const std::string& toLabel) {
    if (!clip) return;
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

void AnimationPlayer::onEnterFrame() {
    _component.updateWithFrameNum();
    updateFrameListener();
}

void AnimationPlayer::updateFrameListener() {
    const bool want = _component.getAnimationMonitorList().hasLiveMonitors();
    if (want == _listening) return;
    _listening = want;
    const auto listener = runtime::Listener::member(this, &AnimationPlayer::onEnterFrame);
    if (want) addEventListener(runtime::Event::ENTER_FRAME, listener);
    else removeEventListener(runtime::Event::ENTER_FRAME, listener);
}

}  // namespace story
