#include "runtime/display/DisplayObject.h"

#include <cmath>

#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Stage.h"

namespace runtime {

DisplayObject::DisplayObject() = default;

DisplayObject::~DisplayObject() {
    if (_mask) _mask->_maskedBy = nullptr;
}

DisplayObject* DisplayObject::root() const {
    const DisplayObject* d = this;
    while (d->_parent) d = d->_parent;
    return const_cast<DisplayObject*>(d);
}

EventDispatcher* DisplayObject::eventParent() const { return _parent; }

int DisplayObject::childIndex() const { return _parent ? _parent->getChildIndex(this) : -1; }

void DisplayObject::invalidate() {
    for (DisplayObject* d = this; d; d = d->_parent) ++d->_renderVersion;
    if (_maskedBy) _maskedBy->invalidate();
}

void DisplayObject::setX(double v) {
    if (_matrix.tx == v) return;
    _matrix.tx = v;
    invalidate();
}

void DisplayObject::setY(double v) {
    if (_matrix.ty == v) return;
    _matrix.ty = v;
    invalidate();
}

void DisplayObject::setScaleX(double v) {
    if (_scaleX == v) return;
    _scaleX = v;
    updateMatrixFromParts();
}

void DisplayObject::setScaleY(double v) {
    if (_scaleY == v) return;
    _scaleY = v;
    updateMatrixFromParts();
}

static double normaliseDegrees(double deg) {
    deg = std::fmod(deg, 360.0);
    if (deg > 180) deg -= 360;
    else if (deg < -180) deg += 360;
    return deg;
}

void DisplayObject::setRotation(double degrees) {
    degrees = normaliseDegrees(degrees);
    if (_rotation == degrees) return;
    // Rotation turns both axes by the same amount and keeps any skew.
    double delta = degrees - _rotation;
    _rotation = degrees;
    _skewX += delta;
    _skewY += delta;
    updateMatrixFromParts();
}

void DisplayObject::updateMatrixFromParts() {
    double sx = _skewX * kDegToRad, sy = _skewY * kDegToRad;
    _matrix.a = _scaleX * std::cos(sy);
    _matrix.b = _scaleX * std::sin(sy);
    _matrix.c = -_scaleY * std::sin(sx);
    _matrix.d = _scaleY * std::cos(sx);
    invalidate();
}

void DisplayObject::setMatrix(const Matrix& m) {
    if (_matrix == m) return;
    _matrix = m;
    // Decompose the way the platform does: scale along each axis, skew angles,
    // rotation taken from the x axis; a mirrored matrix gets a negative scaleY.
    _scaleX = std::hypot(m.a, m.b);
    _scaleY = std::hypot(m.c, m.d);
    if (m.determinant() < 0) _scaleY = -_scaleY;
    _skewY = std::atan2(m.b, m.a) / kDegToRad;
    _skewX = (_scaleY < 0 ? std::atan2(m.c, -m.d) : std::atan2(-m.c, m.d)) / kDegToRad;
    _rotation = normaliseDegrees(_skewY);
    invalidate();
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = _matrix;
    for (const DisplayObject* p = _parent; p; p = p->_parent) m = m.concat(p->_matrix);
    return m;
}

void DisplayObject::setAlpha(double v) {
    v = std::clamp(v, 0.0, 1.0);
    if (_alpha == v) return;
    _alpha = v;
    invalidate();
}

void DisplayObject::setVisible(bool v) {
    if (_visible == v) return;
    _visible = v;
    invalidate();
}

void DisplayObject::setColorTransform(const ColorTransform& ct) {
    if (_colorTransform == ct) return;
    _colorTransform = ct;
    invalidate();
}

void DisplayObject::setFilters(std::vector<BitmapFilter> f) {
    _filters = std::move(f);
    invalidate();
}

void DisplayObject::setCacheAsBitmap(bool v) {
    if (_cacheAsBitmap == v) return;
    _cacheAsBitmap = v;
    invalidate();
}

void DisplayObject::setMask(std::shared_ptr<DisplayObject> m) {
    if (_mask == m) return;
    if (_mask) _mask->_maskedBy = nullptr;
    _mask = std::move(m);
    if (_mask) _mask->_maskedBy = this;
    invalidate();
}

void DisplayObject::setScrollRect(std::optional<Rectangle> r) {
    if (_scrollRect == r) return;
    _scrollRect = r;
    invalidate();
}

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    // Matrix from local space to target space.
    Matrix toTarget;
    if (targetSpace && targetSpace != this)
        toTarget = concatenatedMatrix().concat(targetSpace->concatenatedMatrix().inverted());
    Rectangle r;
    if (_scrollRect) {
        r = toTarget.transformRect({0, 0, _scrollRect->width, _scrollRect->height});
        return r;
    }
    Rectangle own = contentBounds();
    if (!own.isEmpty()) r = toTarget.transformRect(own);
    if (isContainer()) {
        for (auto& c : static_cast<const DisplayObjectContainer*>(this)->children()) {
            Matrix childToTarget = c->_matrix.concat(toTarget);
            Rectangle cb = c->getBounds(c.get());
            if (cb.isEmpty()) continue;
            r = r.unite(childToTarget.transformRect(cb));
        }
    }
    return r;
}

double DisplayObject::width() const { return _matrix.transformRect(getBounds(this)).width; }
double DisplayObject::height() const { return _matrix.transformRect(getBounds(this)).height; }

void DisplayObject::setWidth(double w) {
    Rectangle local = getBounds(this);
    if (local.width <= 0) return;
    double cur = width();
    if (cur <= 0) { setScaleX(w / local.width); return; }
    setScaleX(_scaleX * w / cur);
}

void DisplayObject::setHeight(double h) {
    Rectangle local = getBounds(this);
    if (local.height <= 0) return;
    double cur = height();
    if (cur <= 0) { setScaleY(h / local.height); return; }
    setScaleY(_scaleY * h / cur);
}

Point DisplayObject::localToGlobal(const Point& p) const { return concatenatedMatrix().transformPoint(p); }
Point DisplayObject::globalToLocal(const Point& p) const { return concatenatedMatrix().inverted().transformPoint(p); }

bool DisplayObject::hitTestPoint(double stageX, double stageY, bool shapeFlag) const {
    if (!shapeFlag) return getBounds(root()).contains(stageX, stageY);
    Point local = globalToLocal({stageX, stageY});
    if (hitTestContent(local)) return true;
    if (isContainer())
        for (auto& c : static_cast<const DisplayObjectContainer*>(this)->children())
            if (c->hitTestPoint(stageX, stageY, true)) return true;
    return false;
}

bool DisplayObject::hitTestObject(const DisplayObject& other) const {
    return getBounds(root()).intersects(other.getBounds(other.root()));
}

void DisplayObject::setStageRecursive(Stage* s) {
    if (_stage == s) return;
    if (s) {
        _stage = s;
        Event e(Event::ADDED_TO_STAGE);
        dispatchEvent(e);
    } else {
        // Listeners still see the stage while they are told of the removal.
        Event e(Event::REMOVED_FROM_STAGE);
        dispatchEvent(e);
        _stage = nullptr;
    }
}

}  // namespace runtime
