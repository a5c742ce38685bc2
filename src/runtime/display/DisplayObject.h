#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/LiveCounts.h"
#include "runtime/display/Filters.h"
#include "runtime/display/RasterContent.h"
#include "runtime/events/EventDispatcher.h"
#include "runtime/geom/Geom.h"

namespace runtime {

class DisplayObjectContainer;
class Stage;

// Node of the display list. Always created through std::make_shared (the
// `create` helpers below), because events keep their targets alive with it.
class DisplayObject : public EventDispatcher {
public:
    DisplayObject();
    ~DisplayObject() override;

    // The display objects alive now, by class; empty in builds that keep no count (kCountLive).
    static ClassCounts liveByClass();

    template <class T = DisplayObject>
    std::shared_ptr<T> sharedAs() { return std::dynamic_pointer_cast<T>(shared_from_this()); }

    // --- identity and tree -------------------------------------------------
    const std::string& name() const { return _name; }
    void setName(std::string n) { _name = std::move(n); }
    DisplayObjectContainer* parent() const { return _parent; }
    Stage* stage() const { return _stage; }
    DisplayObject* root() const;
    EventDispatcher* eventParent() const override;
    // The stacking index within the parent, or -1.
    int childIndex() const;

    // --- transform ---------------------------------------------------------
    double x() const { return _matrix.tx; }
    double y() const { return _matrix.ty; }
    void setX(double v);
    void setY(double v);
    double scaleX() const { return _scaleX; }
    double scaleY() const { return _scaleY; }
    void setScaleX(double v);
    void setScaleY(double v);
    void setScale(double v) { setScaleX(v); setScaleY(v); }
    // Degrees, normalised to -180..180.
    double rotation() const { return _rotation; }
    void setRotation(double degrees);
    const Matrix& matrix() const { return _matrix; }
    void setMatrix(const Matrix& m);
    // Matrix from this object's local space to its parent's: the matrix,
    // after the scroll offset of a scrollRect.
    Matrix localToParentMatrix() const;
    // Matrix from this object's local space to the stage's (or, off the
    // stage, to the space its topmost ancestor sits in). It includes the
    // scroll offsets of this object and its ancestors.
    Matrix concatenatedMatrix() const;

    // --- appearance ----------------------------------------------------------
    double alpha() const { return _alpha; }
    void setAlpha(double v);
    bool visible() const { return _visible; }
    void setVisible(bool v);
    const ColorTransform& colorTransform() const { return _colorTransform; }
    void setColorTransform(const ColorTransform& ct);
    const std::vector<BitmapFilter>& filters() const { return _filters; }
    void setFilters(std::vector<BitmapFilter> f);
    bool cacheAsBitmap() const { return _cacheAsBitmap; }
    void setCacheAsBitmap(bool v);
    // The transform a raster cache is drawn at, when given: the cached
    // picture is then made once at that transform and only moved, turned
    // and scaled as a picture while the object's own transform changes.
    // It takes effect while cacheAsBitmap is on.
    const std::optional<Matrix>& cacheAsBitmapMatrix() const { return _cacheAsBitmapMatrix; }
    void setCacheAsBitmapMatrix(std::optional<Matrix> m);
    // A display object whose shape (or alpha) masks this one.
    const std::shared_ptr<DisplayObject>& mask() const { return _mask; }
    void setMask(std::shared_ptr<DisplayObject> m);
    bool isMask() const { return _maskedBy != nullptr; }
    // The window of local space that is shown, its top-left corner placed at
    // the object's origin: children and drawing at (r.x, r.y) appear at the
    // origin, and nothing outside r is drawn or hit. In local coordinates the
    // visible window is r itself.
    const std::optional<Rectangle>& scrollRect() const { return _scrollRect; }
    void setScrollRect(std::optional<Rectangle> r);

    // --- input ----------------------------------------------------------------
    // Whether this object itself can be the target of pointer events. When it
    // is false, points on its own drawing fall through to what lies beneath;
    // its children are not affected.
    bool mouseEnabled() const { return _mouseEnabled; }
    void setMouseEnabled(bool v) { _mouseEnabled = v; }
    // Interactive objects (containers, text fields) can be pointer targets.
    // A non-interactive object (a shape, a bitmap) is part of its parent's
    // area instead: a point on it reaches the parent.
    virtual bool isInteractive() const { return true; }
    // Another object whose drawn shape takes this object's pointer input in
    // place of its own drawing (Sprite::hitArea), or nullptr.
    virtual const DisplayObject* hitAreaObject() const { return nullptr; }
    // True while this object serves as some sprite's hit area; it then takes
    // no pointer input of its own.
    bool isHitArea() const { return _hitAreaUsers > 0; }
    // The pointer's position in this object's coordinates (from its stage,
    // or the current application's stage when it is not on one).
    double mouseX() const { return localMouse().x; }
    double mouseY() const { return localMouse().y; }
    Point localMouse() const;

    // --- geometry ---------------------------------------------------------------
    // Bounds of this object (children included, visible or not) in
    // targetSpace; nullptr or this means local space. Each level is mapped
    // with its full matrix, so rotated and mirrored (negative scale) children
    // give the box of their transformed corners. An object with a scrollRect
    // is bounded by its window. An object that draws nothing gives an empty
    // rectangle at its origin.
    Rectangle getBounds(const DisplayObject* targetSpace) const;
    // The size of the bounds in the parent's space.
    virtual double width() const;
    virtual double height() const;
    // Scales so that the bounds in the parent's space get this size, keeping
    // the sign of the scale (a mirrored object stays mirrored). Does nothing
    // for an object that draws nothing. For a rotated object the scale along
    // its own axis changes in proportion.
    virtual void setWidth(double w);
    virtual void setHeight(double h);
    Point localToGlobal(const Point& p) const;
    // A point no local point maps to (a scale of 0 somewhere above) gives NaN.
    Point globalToLocal(const Point& p) const;
    // Stage-coordinate point test. Without shapeFlag: inside the bounding box
    // (left and top edges in, right and bottom edges out). With shapeFlag: on
    // something drawn (fills count even at alpha 0), within the scroll
    // windows and masks on the way; invisible children and masks themselves
    // do not count, while this object's own visibility is not asked.
    bool hitTestPoint(double stageX, double stageY, bool shapeFlag = false) const;
    // Whether the bounding boxes overlap in stage coordinates.
    bool hitTestObject(const DisplayObject& other) const;
    // Shape test of a point given in local coordinates (and the same point in
    // stage coordinates, for masks); what hitTestPoint(.., true) runs.
    bool hitTestLocal(const Point& local, const Point& global) const;
    // Whether a local point passes this object's scroll window and mask.
    bool passesClip(const Point& local, const Point& global) const;
    // A local-space box around everything in this subtree that a point can
    // hit (visible parts only; loose for rotated children), cached until the
    // render version changes. nullptr when a hit area somewhere in the
    // subtree may lie outside it, so the box cannot rule a point out.
    const Rectangle* pointerBounds() const;

    // --- content hooks for subclasses ----------------------------------------
    // Bounds of what this object draws itself, in local space (not children).
    virtual Rectangle contentBounds() const { return {}; }
    // Whether a local point lies on what this object draws itself (not its
    // children); only ever true inside contentBounds().
    virtual bool hitTestContent(const Point& local) const { return contentBounds().contains(local.x, local.y); }
    // The object's own pixels for the compositor, rendered for roughly
    // `pixelScale` device pixels per local unit; nullptr when it draws nothing.
    virtual const RasterContent* rasterContent(double pixelScale) { return nullptr; }
    virtual bool isContainer() const { return false; }

    // Bumped on every change that can alter how this subtree looks.
    std::uint64_t renderVersion() const { return _renderVersion; }
    // Marks this object and its ancestors as changed.
    void invalidate();

protected:
    // Called by containers when this object joins or leaves a stage.
    virtual void setStageRecursive(Stage* s);
    // Sprites count the objects they use as hit areas.
    static void retainAsHitArea(DisplayObject* d) { if (d) ++d->_hitAreaUsers; }
    static void releaseAsHitArea(DisplayObject* d) { if (d && d->_hitAreaUsers > 0) --d->_hitAreaUsers; }

private:
    friend class DisplayObjectContainer;
    friend class Stage;
    void updateMatrixFromParts();
    Rectangle boundsThrough(const Matrix& toTarget) const;

    std::string _name;
    DisplayObjectContainer* _parent = nullptr;
    Stage* _stage = nullptr;
    Matrix _matrix;
    double _scaleX = 1, _scaleY = 1, _rotation = 0, _skewX = 0, _skewY = 0;  // degrees
    double _alpha = 1;
    bool _visible = true;
    bool _mouseEnabled = true;
    bool _cacheAsBitmap = false;
    std::optional<Matrix> _cacheAsBitmapMatrix;
    ColorTransform _colorTransform;
    std::vector<BitmapFilter> _filters;
    std::shared_ptr<DisplayObject> _mask;
    DisplayObject* _maskedBy = nullptr;
    std::optional<Rectangle> _scrollRect;
    int _hitAreaUsers = 0;
    mutable Rectangle _pointerBounds;
    mutable std::uint64_t _pointerBoundsVersion = 0;
    mutable bool _pointerAreaElsewhere = false;
    bool _removing = false;  // its removal events are being sent
    std::uint64_t _renderVersion = 1;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

}  // namespace runtime
