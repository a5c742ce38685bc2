#pragma once
#include <memory>
#include <string>

#include "runtime/core/Application.h"
#include "runtime/core/Singleton.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/display/MovieClip.h"
#include "story/components/AnimationPlayerComponent.h"

namespace story {

// Plays a labelled stretch of any clip outside a story (the book's animated
// category icons): from one label to another, or to "loop:LABEL", which
// leaves the clip stopped on LABEL and still watched. A display object that
// is never shown; a hook of the loop steps the sequence player on every
// frame while a clip is watched, and keeps the loop awake only while a
// watched clip plays.
class AnimationPlayer : public runtime::DisplayObject {
public:
    static constexpr const char* FRAME_POP_UP = "popup";
    static constexpr const char* FRAME_MAIN = "main";
    static constexpr const char* FRAME_IDLE = "idle";
    static constexpr const char* FRAME_LOOP_IDLE = "loop:idle";

    explicit AnimationPlayer(runtime::SingletonKey<AnimationPlayer>) {}
    ~AnimationPlayer() override;
    static AnimationPlayer& getInstance();
    static void destroySingleton();

    // Does nothing for a clip already watched, until stop() with its name
    // or killAnimationMonitors() lets it go.
    void play(const std::shared_ptr<runtime::MovieClip>& clip, const std::string& fromLabel, const std::string& toLabel);
    // The clip of that instance name jumps to its end label and is let go.
    void stop(const std::string& instanceName);
    // Every watched clip stops where it stands and is let go.
    void killAnimationMonitors();

    const AnimationPlayerComponent& component() const { return _component; }

private:
    void onFrame();
    bool watchedClipMoves() const;
    // Takes frames only while there is something to watch.
    void updateFrameListener();

    AnimationPlayerComponent _component;
    runtime::PostHandle _loop;  // the application of the hook
    runtime::HookId _hook = 0;
    static std::shared_ptr<AnimationPlayer> _instance;
};

}  // namespace story
