/*
 * Keeps the object used as a sprite's hit area marked as one for as long as it serves, and passes
 * drag calls on to a stage, which holds the drag itself.
 */
#include "runtime/display/Sprite.h"

#include "runtime/core/Application.h"
#include "runtime/display/Stage.h"

namespace runtime {

namespace {
Stage* stageFor(const DisplayObject& d) {
    // A sprite off the stage falls back on the current application's stage, and gets null without
    // one.
    if (d.stage()) return d.stage();
    auto* app = Application::current();
    return app ? app->stage().get() : nullptr;
}
}  // namespace

Sprite::~Sprite() { releaseAsHitArea(_hitArea.get()); }

void Sprite::setHitArea(std::shared_ptr<DisplayObject> h) {
    if (h.get() == this) h.reset();  // a sprite is already its own area
    if (_hitArea == h) return;
    // Released before the assignment below, which may destroy the old area.
    releaseAsHitArea(_hitArea.get());
    _hitArea = std::move(h);
    retainAsHitArea(_hitArea.get());
    invalidate();  // the pointer area changed
}

void Sprite::startDrag(bool lockCenter, std::optional<Rectangle> bounds) {
    if (auto* s = stageFor(*this)) s->beginDrag(*this, lockCenter, bounds);
}

void Sprite::stopDrag() {
    if (auto* s = stageFor(*this)) s->endDrag(*this);
}

bool Sprite::isDragging() const {
    auto* s = stageFor(*this);
    return s && s->draggedObject() == this;
}

}  // namespace runtime
