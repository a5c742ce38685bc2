#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/display/MovieClip.h"

namespace story {

class ComponentBase;
class ComponentManager;
class ComponentModel;

// The component names a page description may use, the class each stands
// for, and the parameter keys that may hold sequence blocks. Components
// register how they are made; a name without a maker makes nothing.
class ComponentList {
public:
    static constexpr const char* DRAGGABLE_COMPONENT = "Draggable";
    static constexpr const char* STICKERCANVAS_COMPONENT = "StickerCanvas";
    static constexpr const char* STICKER_COMPONENT = "Sticker";
    static constexpr const char* PUZZLECANVAS_COMPONENT = "PuzzleCanvas";
    static constexpr const char* PUZZLEPIECE_COMPONENT = "PuzzlePiece";
    static constexpr const char* COUNTER_COMPONENT = "Counter";
    static constexpr const char* COLLECTABLE_COMPONENT = "Collectable";
    static constexpr const char* COLLECTABLEPAIR_COMPONENT = "CollectablePair";
    static constexpr const char* GRAVITY_COMPONENT = "Gravity";
    static constexpr const char* RIGIDBODY_COMPONENT = "RigidBody";
    static constexpr const char* UNLOCKABLECHAIN_COMPONENT = "UnlockableChain";
    static constexpr const char* QUIZMODAL_COMPONENT = "QuizModal";
    static constexpr const char* COUNTWATCHER_COMPONENT = "CountWatcher";
    static constexpr const char* DROPWATCHER_COMPONENT = "DropWatcher";
    static constexpr const char* DRAGWATCHER_COMPONENT = "DragWatcher";
    static constexpr const char* TAB_COMPONENT = "Tab";
    static constexpr const char* RESET_COMPONENT = "Reset";
    static constexpr const char* SCREENCAPTURE_COMPONENT = "ScreenCapture";
    static constexpr const char* NARRATION_COMPONENT = "Narration";
    static constexpr const char* TEXTBOX_COMPONENT = "Textbox";
    static constexpr const char* VAR_COMPONENT = "Var";

    static constexpr const char* PACKAGE = "com.pivvora.story.components.";

    using Maker = std::function<std::unique_ptr<ComponentBase>(
        ComponentManager& host, const std::shared_ptr<ComponentModel>& entry, const std::shared_ptr<runtime::MovieClip>& clip)>;

    // The class's full name for a component name (case matters), "" for none.
    static std::string getComponentClassName(std::string_view name);
    static const std::array<std::string_view, 17>& getParameterList();

    // Whether a component of that name can be made.
    static bool isBuilt(std::string_view name);
    // Makes a name with another maker in place of its class (nullptr puts
    // the class back); a name not in the table is refused.
    static bool registerMaker(std::string_view name, Maker maker);
    // A new component of that name, or nullptr when the name is unknown or
    // its class is not part of this build.
    static std::unique_ptr<ComponentBase> create(std::string_view name, ComponentManager& host,
                                                 const std::shared_ptr<ComponentModel>& entry,
                                                 const std::shared_ptr<runtime::MovieClip>& clip);
};

}  // namespace story
