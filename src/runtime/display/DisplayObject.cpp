/*
 * Stores each node's placement twice, as a matrix and as scale, rotation and skew parts, and
 * answers bounds and hit queries by walking the tree with the matrices. Setters of the parts
 * rebuild the matrix, while setMatrix() derives the parts from it, so both forms have to change
 * together. A change that can alter the picture ends in invalidate(), which raises the render
 * version up the parent chain. pointerBounds() relies on that version to know when its cached box
 * is stale.
 */
#include "runtime/display/DisplayObject.h"

#include <cmath>
#include <limits>
#include <mutex>
#include <unordered_set>

#include "runtime/core/Application.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Stage.h"

namespace runtime {

namespace {

// Every display object alive, for the count by class; pictures may be made off the main thread.
struct LiveObjects {
    std::mutex lock;
    std::unordered_set<const DisplayObject*> objects;
};

LiveObjects& live() {
    // Never freed: objects still alive at exit leave it when they go.
    static auto* objects = new LiveObjects;
    return *objects;
}

}  // namespace

DisplayObject::DisplayObject() {
    if constexpr (kCountLive) {
        std::lock_guard hold(live().lock);
        live().objects.insert(this);
    }
}

DisplayObject::~DisplayObject() {
    if constexpr (kCountLive) {
        // The set holds raw pointers that liveByClass() dereferences, so the entry has to go
        // before the memory does.
        std::lock_guard hold(live().lock);
        live().objects.erase(this);
    }
    // The mask is shared and may outlive this object, and its back pointer is raw, so it must be
    // cleared here.
    if (_mask) _mask->_maskedBy = nullptr;
}

ClassCounts DisplayObject::liveByClass() {
    ClassCounts counts;
    if constexpr (kCountLive) {
        std::lock_guard hold(live().lock);
        // typeid on the dereferenced pointer gives the dynamic class. The lock is held for the
        // whole walk because an insertion or removal from another thread would upset the
        // iteration.
        for (const DisplayObject* object : live().objects) ++counts[typeName(typeid(*object))];
    }
    return counts;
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
    // When this object serves as a mask, the object it masks may sit in another branch that the
    // parent walk never reaches. The recursion ends because setMask() refuses loops.
    if (_maskedBy) _maskedBy->invalidate();
}

void DisplayObject::setX(double v) {
    // Setting an equal value leaves the render version alone, so whatever is cached against it
    // stays valid.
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
    // fmod keeps the sign and leaves a value strictly between -360 and 360, so one correction is
    // enough: 270 becomes -90, and -540 becomes -180.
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
    // Going from 170 to 190 stores -170 and gives a delta of -340, which is the same turn as +20.
    // The skews may leave the -180..180 range, which is harmless as they only feed sine and
    // cosine.
    _skewX += delta;
    _skewY += delta;
    updateMatrixFromParts();
}

// Skew Y steers the x axis (a, b) and skew X the y axis (c, d); equal skews make a plain rotation.
// The translation is not touched.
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
    // hypot never gives a negative length, so the determinant has to reveal a mirror. For a = -1,
    // d = 1, b = c = 0 the parts become scaleX 1, scaleY -1 and both skews 180, which rebuild the
    // same matrix.
    if (m.determinant() < 0) _scaleY = -_scaleY;
    _skewY = std::atan2(m.b, m.a) / kDegToRad;
    _skewX = (_scaleY < 0 ? std::atan2(m.c, -m.d) : std::atan2(-m.c, m.d)) / kDegToRad;
    _rotation = normaliseDegrees(_skewY);
    invalidate();
}

Matrix DisplayObject::localToParentMatrix() const {
    if (!_scrollRect) return _matrix;
    // The offset applies first: with a window at (30, 10) and the object at (100, 50), local point
    // (30, 10) lands on (100, 50) in the parent.
    return Matrix::translation(-_scrollRect->x, -_scrollRect->y).concat(_matrix);
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = localToParentMatrix();
    for (const DisplayObject* p = _parent; p; p = p->_parent) m = m.concat(p->localToParentMatrix());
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
    // Filters are not compared with the old list, so even an equal list counts as a change.
    _filters = std::move(f);
    invalidate();
}

void DisplayObject::setCacheAsBitmap(bool v) {
    if (_cacheAsBitmap == v) return;
    _cacheAsBitmap = v;
    invalidate();
}

void DisplayObject::setCacheAsBitmapMatrix(std::optional<Matrix> m) {
    // A singular transform would cache nothing that can be drawn back.
    if (m && !m->invertible()) m.reset();
    _cacheAsBitmapMatrix = m;
    invalidate();
}

void DisplayObject::setMask(std::shared_ptr<DisplayObject> m) {
    // The walk follows the new mask's own chain of masks. If B masks A, then B.setMask(A) finds B
    // behind A and returns, leaving B's current mask in place.
    if (_mask == m) return;
    // A mask that is masked by this object (or is this object) would make
    // every hit test and drawing of either recurse without end.
    for (const DisplayObject* d = m.get(); d; d = d->_mask.get())
        if (d == this) return;
    // The old mask has to be released before the assignment, since _mask is what leads to it.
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
    if (!targetSpace || targetSpace == this) return boundsThrough(Matrix{});
    // Goes up to the topmost space and back down into the target, so the result is meaningful when
    // both objects share that space.
    return boundsThrough(concatenatedMatrix().concat(targetSpace->concatenatedMatrix().inverted()));
}

Rectangle DisplayObject::boundsThrough(const Matrix& toTarget) const {
    // The window stands in for content and children alike, however far they reach or however
    // little they fill.
    if (_scrollRect) return toTarget.transformRect(*_scrollRect);
    Rectangle r;
    Rectangle own = contentBounds();
    if (!own.isEmpty()) r = toTarget.transformRect(own);
    if (isContainer()) {
        // Each child's matrix is joined with toTarget and its content mapped once, rather than
        // boxing the boxes of every level, which would swell under rotation.
        for (auto& c : static_cast<const DisplayObjectContainer*>(this)->children())
            r = r.unite(c->boundsThrough(c->localToParentMatrix().concat(toTarget)));
    }
    if (r.isEmpty()) return {toTarget.tx, toTarget.ty, 0, 0};
    return r;
}

double DisplayObject::width() const { return boundsThrough(localToParentMatrix()).width; }
double DisplayObject::height() const { return boundsThrough(localToParentMatrix()).height; }

void DisplayObject::setWidth(double w) {
    Rectangle local = getBounds(this);
    if (local.width <= 0 || !std::isfinite(w)) return;
    double cur = width();
    double sign = _scaleX < 0 ? -1 : 1;
    // Without rotation or skew the scale follows from the local width: 50 units asked to be 100
    // wide give 2, or -2 if mirrored. This also recovers from a scale of 0. Otherwise the current
    // scale is multiplied by w / cur, unless cur is 0 and the division impossible.
    if (_matrix.b == 0 && _matrix.c == 0) setScaleX(sign * w / local.width);
    else if (cur > 0) setScaleX(_scaleX * w / cur);
    else setScaleX(sign * w / local.width);
}

void DisplayObject::setHeight(double h) {
    Rectangle local = getBounds(this);
    if (local.height <= 0 || !std::isfinite(h)) return;
    double cur = height();
    // The sign matters here after setMatrix() too, since it records a mirror as a negative scaleY.
    double sign = _scaleY < 0 ? -1 : 1;
    if (_matrix.b == 0 && _matrix.c == 0) setScaleY(sign * h / local.height);
    else if (cur > 0) setScaleY(_scaleY * h / cur);
    else setScaleY(sign * h / local.height);
}

Point DisplayObject::localToGlobal(const Point& p) const { return concatenatedMatrix().transformPoint(p); }

Point DisplayObject::globalToLocal(const Point& p) const {
    Matrix m = concatenatedMatrix();
    if (!m.invertible()) return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    return m.inverted().transformPoint(p);
}

Point DisplayObject::localMouse() const {
    const Stage* s = _stage;
    if (!s) {
        auto* app = Application::current();
        s = app ? app->stage().get() : nullptr;
    }
    return globalToLocal(s ? Point{s->mouseX(), s->mouseY()} : Point{});
}

const Rectangle* DisplayObject::pointerBounds() const {
    // The cached version starts at 0 and the render version at 1, so the first call always
    // computes. A change in a child raises this object's version as well, which makes one
    // comparison enough for the subtree.
    if (_pointerBoundsVersion != _renderVersion) {
        Rectangle r;
        bool elsewhere = false;
        if (_scrollRect) {
            r = *_scrollRect;  // nothing outside the window is hit, hit areas included
        } else {
            r = contentBounds();
            elsewhere = hitAreaObject() != nullptr;
            if (isContainer()) {
                for (auto& c : static_cast<const DisplayObjectContainer*>(this)->children()) {
                    if (!c->_visible) continue;
                    const Rectangle* cb = c->pointerBounds();
                    if (!cb) {
                        // One child without a usable box makes this one unusable too, and so on up
                        // to an ancestor with a scrollRect, whose window bounds everything again.
                        elsewhere = true;
                        continue;
                    }
                    if (!cb->isEmpty()) r = r.unite(c->localToParentMatrix().transformRect(*cb));
                }
            }
        }
        _pointerBounds = r;
        _pointerAreaElsewhere = elsewhere;
        _pointerBoundsVersion = _renderVersion;
    }
    // The pointer refers to the cached member, whose contents a later call may overwrite.
    return _pointerAreaElsewhere ? nullptr : &_pointerBounds;
}

bool DisplayObject::passesClip(const Point& local, const Point& global) const {
    if (_scrollRect && !_scrollRect->contains(local.x, local.y)) return false;
    // The mask can live anywhere in the tree, so it is tested in stage coordinates, not in this
    // object's local ones.
    if (_mask && !_mask->hitTestPoint(global.x, global.y, true)) return false;
    return true;
}

bool DisplayObject::hitTestLocal(const Point& local, const Point& global) const {
    // Failing the clip here rules out the children as well, so they need no test against this
    // object's window or mask.
    if (!passesClip(local, global)) return false;
    if (hitTestContent(local)) return true;
    if (!isContainer()) return false;
    for (auto& c : static_cast<const DisplayObjectContainer*>(this)->children()) {
        if (!c->_visible || c->isMask()) continue;
        Matrix m = c->localToParentMatrix();
        // A child flattened by a zero scale has no inverse to carry the point into its space, so
        // it counts as not hit.
        if (!m.invertible()) continue;
        if (c->hitTestLocal(m.inverted().transformPoint(local), global)) return true;
    }
    return false;
}

bool DisplayObject::hitTestPoint(double stageX, double stageY, bool shapeFlag) const {
    Matrix m = concatenatedMatrix();
    if (!shapeFlag) return boundsThrough(m).contains(stageX, stageY);
    if (!m.invertible()) return false;
    Point global{stageX, stageY};
    return hitTestLocal(m.inverted().transformPoint(global), global);
}

bool DisplayObject::hitTestObject(const DisplayObject& other) const {
    return boundsThrough(concatenatedMatrix()).intersects(other.boundsThrough(other.concatenatedMatrix()));
}

void DisplayObject::setStageRecursive(Stage* s) {
    // A repeated call with the same stage sends no second event.
    if (_stage == s) return;
    if (s) {
        // Set before the event goes out, so listeners can already use stage().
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
