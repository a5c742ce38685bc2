#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "runtime/core/LifeToken.h"
#include "runtime/geom/Geom.h"
#include "story/components/ComponentBase.h"
#include "story/components/ComponentBlocks.h"

namespace runtime {
class DisplayObject;
}

namespace story {

// Makes its clip draggable. A press picks the clip up and raises it above
// its siblings; a release more than 5 stage pixels from the press drops it
// (restoring the stacking) and tells the page's drop watchers and its clip's
// partners; a release within 5 pixels (a tap) turns the drag sticky: the
// clip then follows the pointer on every tick until the next release over a
// page clip drops it.
class DraggableComponent : public ComponentBase {
public:
    static constexpr double STICKY_DISTANCE = 5;

    DraggableComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                       const std::shared_ptr<runtime::MovieClip>& target);
    ~DraggableComponent() override;

    void drop(runtime::Event& event) override;
    void update() override;
    void reset() override;
    void destroy() override;

    bool getIsDragging() const { return _dragging; }
    bool getIsInStickyMode() const { return _sticky; }
    // In the clip's parent space (story units); set by a tab of the clip.
    void setBoundsRect(const runtime::Rectangle& bounds) { _bounds = bounds; }
    // The pointer's stage point while dragging, (-1, -1) otherwise.
    runtime::Point getMousePoint() const;
    // The edition whose host sends the cursor: keeps its position, which
    // then stands for the pointer everywhere.
    void updateCursor(runtime::Event& event);

private:
    void onPress(runtime::Event& event);
    void listen(bool on);
    void listenForCursor(bool on);
    runtime::Point pointer() const;
    runtime::Point storyPointer() const;
    void restoreZOrder();
    void endPlatformDrag();

    ComponentBlocks _blocks{*this};
    std::optional<runtime::Point> _snapPoint;
    bool _triggerAlways = false;
    bool _firstDragDone = false;
    bool _dragging = false;
    bool _sticky = false;
    bool _listening = false;
    bool _cursorEdition = false;
    bool _cursorListening = false;
    runtime::Point _cursor;
    runtime::Point _pressPoint;
    runtime::Point _stickPoint;
    runtime::Point _dropPoint;
    std::optional<runtime::Rectangle> _bounds;
    std::vector<std::weak_ptr<runtime::DisplayObject>> _zOrder;
    // Expires with the component: a drop notice may lead to this very
    // component being removed (a placed piece loses its drag).
    runtime::LifeToken _alive;
};

}  // namespace story
