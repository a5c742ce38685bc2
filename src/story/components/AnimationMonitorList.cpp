/*
 * Holds monitors in a shared vector of slots and finds them by locking each monitor's clip and
 * comparing its name. A single kill nulls one slot and keeps the vector's length, while killing
 * all or destroying swaps in a new vector first and then works through the old one. A released
 * monitor has no clip, so lookups skip it and other holders see it as dead.
 */
#include "story/components/AnimationMonitorList.h"

#include "story/model/InteractiveSequencesModel.h"
#include "story/sound/SoundController.h"

namespace story {

std::shared_ptr<ComponentAnimationMonitor> AnimationMonitorList::liveMonitorOf(const std::string& clipName) const {
    for (const auto& monitor : *_slots) {
        if (!monitor) continue;
        auto clip = monitor->monitorTarget();
        if (clip && clip->name() == clipName) return monitor;
    }
    return nullptr;
}

bool AnimationMonitorList::addMonitor(const std::string& clipName, std::shared_ptr<ComponentAnimationMonitor> monitor,
                                      bool force) {
    if (liveMonitorOf(clipName)) return force;
    _slots->push_back(std::move(monitor));
    return true;
}

void AnimationMonitorList::killSequence(const std::string& clipName) {
    for (auto& slot : *_slots) {
        if (!slot) continue;
        auto clip = slot->monitorTarget();
        if (!clip || clip->name() != clipName) continue;
        // The jump needs the clip, so it must come before the release. The release in turn tells a
        // walk holding its own pointer to this monitor that it is dead.
        slot->jumpToEnd();
        slot->release();
        slot.reset();
        return;
    }
}

void AnimationMonitorList::killAnimationMonitors(Stop how) {
    // A moved-from shared_ptr is null and the other methods dereference _slots unchecked, so the
    // new list goes in at once. A monitor added during the loop lands there and is not released by
    // it.
    auto old = std::move(_slots);
    _slots = std::make_shared<Slots>();
    for (auto& monitor : *old) {
        if (!monitor) continue;
        if (auto clip = monitor->monitorTarget()) {
            if (how == Stop::AtEnd) monitor->jumpToEnd();
            else clip->stop();
        }
        monitor->release();
    }
    SoundController::getInstance().stopShortSounds();
}

bool AnimationMonitorList::isPlaying(const std::string& clipName) const { return liveMonitorOf(clipName) != nullptr; }

bool AnimationMonitorList::hasBully() const {
    for (const auto& monitor : *_slots) {
        if (monitor && monitor->isLive() && monitor->interactiveSequencesModel() &&
            monitor->interactiveSequencesModel()->isBully())
            return true;
    }
    return false;
}

bool AnimationMonitorList::hasLiveMonitors() const {
    for (const auto& monitor : *_slots)
        if (monitor && monitor->isLive()) return true;
    return false;
}

void AnimationMonitorList::destroy() {
    auto old = std::move(_slots);
    _slots = std::make_shared<Slots>();
    for (auto& monitor : *old)
        if (monitor) monitor->release();
}

}  // namespace story
