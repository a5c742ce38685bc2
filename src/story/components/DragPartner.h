#pragma once
#include "runtime/geom/Geom.h"

namespace runtime {
class Event;
}

namespace story {

// A component that the draggable of its clip (or of the page) tells of a
// drag's start and its drop; the drop point is a stage point.
class DragPartner {
public:
    virtual ~DragPartner() = default;
    virtual void drag(runtime::Event& event) {}
    virtual void drop(runtime::Event& event, const runtime::Point& dropPoint) {}
};

}  // namespace story
