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
    static std::shared_ptr<Sprite> create() { return std::make_shared<Sprite>(); }

    Graphics& graphics() { return _graphics; }
    const Graphics& graphics() const { return _graphics; }

    // Another object whose shape takes this sprite's pointer input.
    const std::shared_ptr<DisplayObject>& hitArea() const { return _hitArea; }
    void setHitArea(std::shared_ptr<DisplayObject> h) { _hitArea = std::move(h); }
    bool buttonMode() const { return _buttonMode; }
    void setButtonMode(bool v) { _buttonMode = v; }

    // Dragging follows the pointer, keeping the offset at the grab unless
    // lockCenter; `bounds` (parent space) limits the position.
    void startDrag(bool lockCenter = false, std::optional<Rectangle> bounds = std::nullopt);
    void stopDrag();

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

private:
    Graphics _graphics;
    GraphicsRaster _raster;
};

using SpritePtr = std::shared_ptr<Sprite>;
using ShapePtr = std::shared_ptr<Shape>;

}  // namespace runtime
