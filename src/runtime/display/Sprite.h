#pragma once
#include <memory>
#include <optional>

#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Graphics.h"
#include "runtime/display/GraphicsRaster.h"

namespace runtime {

// A container that can also draw vector shapes.
class Sprite : public DisplayObjectContainer {
public:
    Sprite() : _graphics([this] { invalidate(); }) {}
    ~Sprite() override;
    static std::shared_ptr<Sprite> create() { return std::make_shared<Sprite>(); }

    Graphics& graphics() { return _graphics; }
    const Graphics& graphics() const { return _graphics; }

    // Another object whose drawn shape takes this sprite's pointer input in
    // place of the sprite's own drawing and non-interactive children; its
    // interactive children still take input first. The hit area may sit
    // anywhere (often invisible) and takes no pointer input itself.
    const std::shared_ptr<DisplayObject>& hitArea() const { return _hitArea; }
    void setHitArea(std::shared_ptr<DisplayObject> h);
    const DisplayObject* hitAreaObject() const override { return _hitArea.get(); }
    bool buttonMode() const { return _buttonMode; }
    void setButtonMode(bool v) { _buttonMode = v; }

    // The sprite follows the pointer from now on, keeping the offset between
    // pointer and origin it has at the call (with lockCenter, its origin
    // jumps under the pointer). `bounds`, in the parent's space, limits the
    // position: x stays within [left, right], y within [top, bottom]. Only
    // one object is dragged at a time; starting a drag ends any other.
    // Does nothing when there is no stage to take the pointer from.
    void startDrag(bool lockCenter = false, std::optional<Rectangle> bounds = std::nullopt);
    // Ends this sprite's drag; a drag of another object goes on.
    void stopDrag();
    bool isDragging() const;

    Rectangle contentBounds() const override { return _graphics.bounds(); }
    bool hitTestContent(const Point& local) const override { return _graphics.hitTest(local); }
    const RasterContent* rasterContent(double pixelScale) override { return _raster.update(_graphics, pixelScale); }

private:
    Graphics _graphics;
    GraphicsRaster _raster;
    std::shared_ptr<DisplayObject> _hitArea;
    bool _buttonMode = false;
};

// A leaf that draws vector shapes and takes no children.
class Shape : public DisplayObject {
public:
    Shape() : _graphics([this] { invalidate(); }) {}
    static std::shared_ptr<Shape> create() { return std::make_shared<Shape>(); }
    Graphics& graphics() { return _graphics; }
    const Graphics& graphics() const { return _graphics; }
    Rectangle contentBounds() const override { return _graphics.bounds(); }
    bool hitTestContent(const Point& local) const override { return _graphics.hitTest(local); }
    const RasterContent* rasterContent(double pixelScale) override { return _raster.update(_graphics, pixelScale); }
    // A shape is part of its parent's pointer area, never a target itself.
    bool isInteractive() const override { return false; }

private:
    Graphics _graphics;
    GraphicsRaster _raster;
};

using SpritePtr = std::shared_ptr<Sprite>;
using ShapePtr = std::shared_ptr<Shape>;

}  // namespace runtime
