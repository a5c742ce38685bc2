#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "story/components/ComponentAnimationMonitor.h"

namespace story {

// The monitors of one sequence player, one live monitor per clip name. A
// killed monitor only empties its slot, so a walk over the slots survives
// kills made during it; killing all puts a new list in place and a walk in
// progress finishes on the old one.
class AnimationMonitorList {
public:
    using Slots = std::vector<std::shared_ptr<ComponentAnimationMonitor>>;

    AnimationMonitorList() : _slots(std::make_shared<Slots>()) {}

    // Appends the monitor unless a live one already watches a clip of that
    // instance name. Answers whether it was added, or true whenever forced.
    bool addMonitor(const std::string& clipName, std::shared_ptr<ComponentAnimationMonitor> monitor, bool force = false);
    // The first live monitor of that clip name: its clip goes to the end
    // frame and stops, and its slot is emptied.
    void killSequence(const std::string& clipName);
    enum class Stop { WhereItStands, AtEnd };
    // Stops every watched clip, releases every monitor and stops the story's
    // short sounds (also when the list was empty).
    void killAnimationMonitors(Stop how = Stop::WhereItStands);
    bool isPlaying(const std::string& clipName) const;
    bool hasBully() const;
    bool hasLiveMonitors() const;
    // The slots as they are now; the list holds them by shared pointer so a
    // walk can keep them past a kill-all.
    std::shared_ptr<const Slots> getAnimationMonitors() const { return _slots; }
    // Slots, empty ones included.
    std::int32_t getLength() const { return static_cast<std::int32_t>(_slots->size()); }
    // Releases every monitor and empties the list; clips are left alone.
    void destroy();

private:
    std::shared_ptr<ComponentAnimationMonitor> liveMonitorOf(const std::string& clipName) const;

    std::shared_ptr<Slots> _slots;
};

}  // namespace story
