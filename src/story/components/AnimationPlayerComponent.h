#pragma once
#include <memory>
#include <string>

#include "runtime/core/LifeToken.h"
#include "runtime/display/MovieClip.h"
#include "story/components/AnimationMonitorList.h"
#include "story/components/ComponentBase.h"

namespace story {

class InteractiveSequencesModel;

// The frame-driven player of sequence blocks: it starts each sequence of a
// block on a clip and, on every step, watches the clips until they reach
// their end frames, reporting labelled frames, end frames and sound labels
// on the story bus and advancing the story when a sequence asks for it.
//
// With a host it finds the clips on the host's page and tells the page when
// a sequence ended; without one it plays only on clips handed to it.
class AnimationPlayerComponent : public ComponentBase {
public:
    explicit AnimationPlayerComponent(ComponentManager* host = nullptr, std::shared_ptr<ComponentModel> description = nullptr,
                                      const std::shared_ptr<runtime::MovieClip>& target = nullptr);
    ~AnimationPlayerComponent() override;
    AnimationPlayerComponent(const AnimationPlayerComponent&) = delete;
    AnimationPlayerComponent& operator=(const AnimationPlayerComponent&) = delete;

    // Starts every sequence of the block on the target clip, else on the
    // page clip its target names. A sequence without a clip is skipped; so, silently, is one whose target
    // name is already watched. A narration block, or one with sound cues,
    // waits stopped on its start frame; any other plays on its own timeline.
    // With storyAudio off, sound labels ask for interface sounds.
    void playAnimation(const std::shared_ptr<InteractiveSequencesModel>& block,
                       const std::shared_ptr<runtime::MovieClip>& target = nullptr, bool storyAudio = true);
    // One step over every monitor; at most one sequence ends (or loops) per step.
    void updateWithFrameNum();
    void killSequence(const std::string& clipName) { _monitors.killSequence(clipName); }
    void killAnimationMonitors(AnimationMonitorList::Stop how = AnimationMonitorList::Stop::WhereItStands) {
        _monitors.killAnimationMonitors(how);
    }
    AnimationMonitorList& getAnimationMonitorList() { return _monitors; }
    const AnimationMonitorList& getAnimationMonitorList() const { return _monitors; }

    void reset() override { killAnimationMonitors(); }
    void destroy() override { reset(); }

private:
    std::shared_ptr<runtime::MovieClip> clipOnPage(const std::string& name) const;

    AnimationMonitorList _monitors;
    // Answers "gone" once this player is destroyed: a bus listener may
    // destroy it while a step is posting.
    runtime::LifeToken _alive;
};

}  // namespace story
