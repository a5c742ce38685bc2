#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    // Matrix from this object's space to the stage's (or the root's).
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
    // A display object whose shape (or alpha) masks this one.
    const std::shared_ptr<DisplayObject>& mask() const { return _mask; }
    void setMask(std::shared_ptr<DisplayObject> m);
    bool isMask() const { return _maskedBy != nullptr; }
    const std::optional<Rectangle>& scrollRect() const { return _scrollRect; }
    void setScrollRect(std::optional<Rectangle> r);

    // --- input ----------------------------------------------------------------
    bool mouseEnabled() const { return _mouseEnabled; }
    void setMouseEnabled(bool v) { _mouseEnabled = v; }

    // --- geometry ---------------------------------------------------------------
    // Bounds of this object (children included) in targetSpace; nullptr or this
    // means local space.
    Rectangle getBounds(const DisplayObject* targetSpace) const;
    double width() const;
    double height() const;
    // Scales so that the bounds in the parent's space get this size.
    void setWidth(double w);
    void setHeight(double h);
    Point localToGlobal(const Point& p) const;
    Point globalToLocal(const Point& p) const;
    // Stage-coordinate point test; shapeFlag tests the drawn pixels/shape
    // instead of the bounding box.
    bool hitTestPoint(double stageX, double stageY, bool shapeFlag = false) const;
    bool hitTestObject(const DisplayObject& other) const;

    // --- content hooks for subclasses ----------------------------------------
    // Bounds of what this object draws itself, in local space (not children).
    virtual Rectangle contentBounds() const { return {}; }
    // Whether a local point lies on what this object draws itself.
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

private:
    friend class DisplayObjectContainer;
    void updateMatrixFromParts();

    std::string _name;
    DisplayObjectContainer* _parent = nullptr;
    Stage* _stage = nullptr;
    Matrix _matrix;
    double _scaleX = 1, _scaleY = 1, _rotation = 0, _skewX = 0, _skewY = 0;  // degrees
    double _alpha = 1;
    bool _visible = true;
    bool _mouseEnabled = true;
    bool _cacheAsBitmap = false;
    ColorTransform _colorTransform;
    std::vector<BitmapFilter> _filters;
    std::shared_ptr<DisplayObject> _mask;
    DisplayObject* _maskedBy = nullptr;
    std::optional<Rectangle> _scrollRect;
    std::uint64_t _renderVersion = 1;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

}  // namespace runtime
