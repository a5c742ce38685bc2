#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "runtime/geom/Geom.h"

typedef struct _cairo cairo_t;

namespace runtime {

class BitmapData;

enum class GradientType { Linear, Radial };
enum class LineCaps { Round, None, Square };
enum class LineJoints { Round, Bevel, Miter };

namespace gfx {
struct BeginFill { std::uint32_t color = 0; double alpha = 1; };
// Colours, alphas and ratios (0..255) of the stops; the matrix maps the unit
// gradient box (-819.2..819.2) into shape space, as made by createGradientBox.
struct BeginGradientFill {
    GradientType type = GradientType::Linear;
    std::vector<std::uint32_t> colors;
    std::vector<double> alphas;
    std::vector<double> ratios;
    Matrix matrix;
};
struct BeginBitmapFill { std::shared_ptr<BitmapData> bitmap; Matrix matrix; bool repeat = true; bool smooth = false; };
struct EndFill {};
// thickness NaN means no line.
struct LineStyle {
    double thickness = std::nan(""); std::uint32_t color = 0; double alpha = 1;
    LineCaps caps = LineCaps::Round; LineJoints joints = LineJoints::Round; double miterLimit = 3;
};
struct MoveTo { double x, y; };
struct LineTo { double x, y; };
struct CurveTo { double cx, cy, x, y; };  // quadratic
struct CubicCurveTo { double c1x, c1y, c2x, c2y, x, y; };
struct DrawRect { double x, y, w, h; };
struct DrawRoundRect { double x, y, w, h, ellipseW, ellipseH; };
struct DrawCircle { double x, y, r; };
struct DrawEllipse { double x, y, w, h; };
}  // namespace gfx

using GraphicsCommand = std::variant<gfx::BeginFill, gfx::BeginGradientFill, gfx::BeginBitmapFill, gfx::EndFill,
                                     gfx::LineStyle, gfx::MoveTo, gfx::LineTo, gfx::CurveTo, gfx::CubicCurveTo,
                                     gfx::DrawRect, gfx::DrawRoundRect, gfx::DrawCircle, gfx::DrawEllipse>;

// A vector drawing kept as its list of commands, which can be read back and
// replaced. The owner is told of every change so its raster is rebuilt.
class Graphics {
public:
    explicit Graphics(std::function<void()> onChange = {}) : _onChange(std::move(onChange)) {}

    void clear();
    void beginFill(std::uint32_t color, double alpha = 1) { add(gfx::BeginFill{color, alpha}); }
    void beginGradientFill(GradientType type, std::vector<std::uint32_t> colors, std::vector<double> alphas,
                           std::vector<double> ratios, const Matrix& m = {}) {
        add(gfx::BeginGradientFill{type, std::move(colors), std::move(alphas), std::move(ratios), m});
    }
    void beginBitmapFill(std::shared_ptr<BitmapData> bmp, const Matrix& m = {}, bool repeat = true, bool smooth = false) {
        add(gfx::BeginBitmapFill{std::move(bmp), m, repeat, smooth});
    }
    void endFill() { add(gfx::EndFill{}); }
    void lineStyle(double thickness = std::nan(""), std::uint32_t color = 0, double alpha = 1) {
        add(gfx::LineStyle{thickness, color, alpha});
    }
    void moveTo(double x, double y) { add(gfx::MoveTo{x, y}); }
    void lineTo(double x, double y) { add(gfx::LineTo{x, y}); }
    void curveTo(double cx, double cy, double x, double y) { add(gfx::CurveTo{cx, cy, x, y}); }
    void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
        add(gfx::CubicCurveTo{c1x, c1y, c2x, c2y, x, y});
    }
    void drawRect(double x, double y, double w, double h) { add(gfx::DrawRect{x, y, w, h}); }
    void drawRoundRect(double x, double y, double w, double h, double ew, double eh = std::nan("")) {
        add(gfx::DrawRoundRect{x, y, w, h, ew, std::isnan(eh) ? ew : eh});
    }
    void drawCircle(double x, double y, double r) { add(gfx::DrawCircle{x, y, r}); }
    void drawEllipse(double x, double y, double w, double h) { add(gfx::DrawEllipse{x, y, w, h}); }

    const std::vector<GraphicsCommand>& commands() const { return _commands; }
    void setCommands(std::vector<GraphicsCommand> cmds);
    bool empty() const { return _commands.empty(); }
    std::uint64_t version() const { return _version; }

    // Bounds of everything drawn, strokes included (half the line width and
    // the caps beyond the path; hairlines count as one unit wide), in local
    // space. Cached until the drawing changes.
    Rectangle bounds() const;
    // Whether a local point lies in a fill or on a stroke. Fills with alpha 0
    // count: invisible shapes still take pointer input. Like the bounds, a
    // fill's left and top edges are in and its right and bottom edges out.
    bool hitTest(const Point& p) const;

    // Regions of the drawing in command order, for painters: `fill` is called
    // with the cairo path of each filled region already set on cr (and the
    // even-odd fill rule, so shapes overlapping within one fill leave holes),
    // `stroke` with the path of each stroked run. Both may be empty functions.
    using FillFn = std::function<void(cairo_t*, const GraphicsCommand& fillStyle)>;
    using StrokeFn = std::function<void(cairo_t*, const gfx::LineStyle&)>;
    void replay(cairo_t* cr, const FillFn& fill, const StrokeFn& stroke) const;

private:
    void add(GraphicsCommand c);
    std::vector<GraphicsCommand> _commands;
    std::function<void()> _onChange;
    std::uint64_t _version = 1;
    mutable bool _boundsValid = false;
    mutable Rectangle _bounds;
};

}  // namespace runtime
