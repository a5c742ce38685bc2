/*
 * Records a vector drawing as a list of commands and plays it back through cairo. Each change
 * raises the version, drops the cached bounds and then calls the owner. replay() rebuilds the fill
 * and stroke paths and hands them to two callbacks: bounds() measures them, hitTest() tests a
 * point against them, and a painter can draw them. Both queries borrow one static cairo context,
 * so they must not run at the same time or from inside each other's callbacks.
 */
#include "runtime/display/Graphics.h"

#include <cairo.h>

#include <algorithm>

namespace runtime {

void Graphics::add(GraphicsCommand c) {
    _commands.push_back(std::move(c));
    ++_version;
    // Dropped before the callback, so an owner asking for the bounds there gets fresh ones.
    _boundsValid = false;
    if (_onChange) _onChange();
}

void Graphics::clear() {
    // Clearing an empty drawing is no change: the version stays and the owner is not called.
    if (_commands.empty()) return;
    _commands.clear();
    ++_version;
    _boundsValid = false;
    if (_onChange) _onChange();
}

void Graphics::setCommands(std::vector<GraphicsCommand> cmds) {
    _commands = std::move(cmds);
    ++_version;
    _boundsValid = false;
    if (_onChange) _onChange();
}

namespace {

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    if (rx <= 0 || ry <= 0) return;
    // The path is not part of cairo's saved state, so it survives the restore while the scale does
    // not; a later stroke keeps an even width.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // Without a new sub-path, cairo_arc would draw a line from the current point to the start of
    // the arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * 3.14159265358979323846);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double ew, double eh) {
    // ew and eh are full widths, so they are halved and capped at half the side: w 10 with ew 30
    // gives a radius of 5. A zero radius on either axis gives a plain rectangle.
    double rx = std::min(ew / 2, w / 2), ry = std::min(eh / 2, h / 2);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    // The control points sit this share of the radius from the ends of the arc: with a radius of
    // 10, 5.52 units towards the corner.
    const double k = 0.5522847498;  // cubic approximation of a quarter ellipse
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x + rx, y);
    cairo_line_to(cr, x + w - rx, y);
    cairo_curve_to(cr, x + w - rx + rx * k, y, x + w, y + ry - ry * k, x + w, y + ry);
    cairo_line_to(cr, x + w, y + h - ry);
    cairo_curve_to(cr, x + w, y + h - ry + ry * k, x + w - rx + rx * k, y + h, x + w - rx, y + h);
    cairo_line_to(cr, x + rx, y + h);
    cairo_curve_to(cr, x + rx - rx * k, y + h, x, y + h - ry + ry * k, x, y + h - ry);
    cairo_line_to(cr, x, y + ry);
    cairo_curve_to(cr, x, y + ry - ry * k, x + rx - rx * k, y, x + rx, y);
    cairo_close_path(cr);
}

// Zero counts as a line; only NaN means none.
bool hasLine(const gfx::LineStyle& l) { return !std::isnan(l.thickness); }

}  // namespace

// The path in cr is the fill's, save while a stroke is handed out. Callbacks may use up the path
// but must leave the transform alone, as the saved path is put back in user space coordinates.
void Graphics::replay(cairo_t* cr, const FillFn& fill, const StrokeFn& stroke) const {
    // Fills and strokes are collected separately: a fill covers every shape and
    // path drawn since its begin, a stroke follows the segments drawn while its
    // line style was in effect.
    const GraphicsCommand* fillStyle = nullptr;
    gfx::LineStyle line;
    bool haveFillPath = false;

    // Work on two paths at once: fill path in `cr`, stroke path rebuilt per run.
    cairo_new_path(cr);
    double penX = 0, penY = 0, startX = 0, startY = 0;
    std::vector<GraphicsCommand> strokeRun;

    // Swaps the fill path out for the run's path, calls the stroke callback and puts the fill path
    // back, so a line style may change in the middle of a fill.
    auto flushStroke = [&] {
        if (strokeRun.empty() || !hasLine(line) || !stroke) { strokeRun.clear(); return; }
        cairo_path_t* saved = cairo_copy_path(cr);
        cairo_new_path(cr);
        for (auto& c : strokeRun) {
            // CurveTo and DrawCircle have no branch here, since segment() receives them as a cubic
            // curve and an ellipse.
            std::visit([&](auto&& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, gfx::MoveTo>) cairo_move_to(cr, v.x, v.y);
                else if constexpr (std::is_same_v<T, gfx::LineTo>) cairo_line_to(cr, v.x, v.y);
                else if constexpr (std::is_same_v<T, gfx::CubicCurveTo>) cairo_curve_to(cr, v.c1x, v.c1y, v.c2x, v.c2y, v.x, v.y);
                else if constexpr (std::is_same_v<T, gfx::DrawRect>) cairo_rectangle(cr, v.x, v.y, v.w, v.h);
                else if constexpr (std::is_same_v<T, gfx::DrawRoundRect>) roundRectPath(cr, v.x, v.y, v.w, v.h, v.ellipseW, v.ellipseH);
                else if constexpr (std::is_same_v<T, gfx::DrawEllipse>) ellipsePath(cr, v.x + v.w / 2, v.y + v.h / 2, v.w / 2, v.h / 2);
            }, c);
        }
        stroke(cr, line);
        cairo_new_path(cr);
        cairo_append_path(cr, saved);
        cairo_path_destroy(saved);
        strokeRun.clear();
    };
    auto flushFill = [&] {
        if (fillStyle && haveFillPath && fill) {
            cairo_close_path(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);  // overlaps within one fill leave holes
            fill(cr, *fillStyle);
        }
        cairo_new_path(cr);
        haveFillPath = false;
    };
    auto segment = [&](GraphicsCommand c) {
        if (hasLine(line)) {
            // A run that begins with a line or curve needs its start: moveTo(5, 5), lineStyle(1),
            // lineTo(9, 5) is stored as MoveTo 5, 5 and LineTo 9, 5. That is why lines and curves
            // call segment() before they move the pen.
            if (strokeRun.empty() && !std::holds_alternative<gfx::MoveTo>(c) && !std::holds_alternative<gfx::DrawRect>(c) &&
                !std::holds_alternative<gfx::DrawRoundRect>(c) && !std::holds_alternative<gfx::DrawEllipse>(c))
                strokeRun.push_back(gfx::MoveTo{penX, penY});
            strokeRun.push_back(std::move(c));
        }
    };

    for (auto& cmd : _commands) {
        std::visit([&](auto&& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, gfx::BeginFill> || std::is_same_v<T, gfx::BeginGradientFill> ||
                          std::is_same_v<T, gfx::BeginBitmapFill>) {
                flushStroke();
                flushFill();
                // Points into _commands, so the list must stay as it is during a replay.
                fillStyle = &cmd;
                cairo_move_to(cr, penX, penY);
                startX = penX; startY = penY;
            } else if constexpr (std::is_same_v<T, gfx::EndFill>) {
                flushStroke();
                flushFill();
                fillStyle = nullptr;
            } else if constexpr (std::is_same_v<T, gfx::LineStyle>) {
                // Ends the run, so that one stroke call has one style; the fill goes on.
                flushStroke();
                line = v;
            } else if constexpr (std::is_same_v<T, gfx::MoveTo>) {
                // Within a fill, a move closes the contour so far and starts another one of the
                // same fill.
                if (fillStyle) { cairo_close_path(cr); cairo_move_to(cr, v.x, v.y); }
                penX = startX = v.x; penY = startY = v.y;
                segment(v);
            } else if constexpr (std::is_same_v<T, gfx::LineTo>) {
                // cairo treats a line without a current point as a mere move, so the pen position
                // is set first.
                if (fillStyle) { if (!cairo_has_current_point(cr)) cairo_move_to(cr, penX, penY); cairo_line_to(cr, v.x, v.y); haveFillPath = true; }
                segment(v);
                penX = v.x; penY = v.y;
            } else if constexpr (std::is_same_v<T, gfx::CurveTo>) {
                // Quadratic to cubic.
                double c1x = penX + 2.0 / 3.0 * (v.cx - penX), c1y = penY + 2.0 / 3.0 * (v.cy - penY);
                // Each cubic control point lies two thirds of the way from its end of the curve to
                // the quadratic one: pen 0, 0, control 30, 60 and end 60, 0 give 20, 40 and 40,
                // 40.
                double c2x = v.x + 2.0 / 3.0 * (v.cx - v.x), c2y = v.y + 2.0 / 3.0 * (v.cy - v.y);
                if (fillStyle) { if (!cairo_has_current_point(cr)) cairo_move_to(cr, penX, penY); cairo_curve_to(cr, c1x, c1y, c2x, c2y, v.x, v.y); haveFillPath = true; }
                segment(gfx::CubicCurveTo{c1x, c1y, c2x, c2y, v.x, v.y});
                penX = v.x; penY = v.y;
            } else if constexpr (std::is_same_v<T, gfx::CubicCurveTo>) {
                if (fillStyle) { if (!cairo_has_current_point(cr)) cairo_move_to(cr, penX, penY); cairo_curve_to(cr, v.c1x, v.c1y, v.c2x, v.c2y, v.x, v.y); haveFillPath = true; }
                segment(v);
                penX = v.x; penY = v.y;
            } else if constexpr (std::is_same_v<T, gfx::DrawRect>) {
                if (fillStyle) { cairo_rectangle(cr, v.x, v.y, v.w, v.h); haveFillPath = true; }
                segment(v);
                penX = v.x; penY = v.y;  // where cairo leaves the current point
            } else if constexpr (std::is_same_v<T, gfx::DrawRoundRect>) {
                if (fillStyle) { roundRectPath(cr, v.x, v.y, v.w, v.h, v.ellipseW, v.ellipseH); haveFillPath = true; }
                segment(v);
                penX = v.x; penY = v.y;
            } else if constexpr (std::is_same_v<T, gfx::DrawCircle>) {
                if (fillStyle) { ellipsePath(cr, v.x, v.y, v.r, v.r); haveFillPath = true; }
                // Passed on as an ellipse by its box: centre 10, 10 with radius 4 becomes 6, 6, 8,
                // 8. The pen stays where it was.
                segment(gfx::DrawEllipse{v.x - v.r, v.y - v.r, 2 * v.r, 2 * v.r});
            } else if constexpr (std::is_same_v<T, gfx::DrawEllipse>) {
                if (fillStyle) { ellipsePath(cr, v.x + v.w / 2, v.y + v.h / 2, v.w / 2, v.h / 2); haveFillPath = true; }
                segment(v);
            }
        }, cmd);
    }
    // The end of the list also ends an open run and a fill that has no EndFill.
    flushStroke();
    flushFill();
    (void)startX; (void)startY;
}

namespace {
// One pixel is enough, as cairo's extents and hit tests ignore the size of the surface. The
// context is made once and kept; each call resets the matrix and path, and applyLine() sets the
// line state it needs.
cairo_t* scratchContext() {
    static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    static cairo_t* cr = cairo_create(surface);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    return cr;
}

void applyLine(cairo_t* cr, const gfx::LineStyle& l) {
    // Hairlines (thickness 0) are still one unit wide for hit tests and bounds.
    cairo_set_line_width(cr, std::max(1.0, l.thickness));
    cairo_set_line_cap(cr, l.caps == LineCaps::None ? CAIRO_LINE_CAP_BUTT
                           : l.caps == LineCaps::Square ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, l.joints == LineJoints::Miter ? CAIRO_LINE_JOIN_MITER
                            : l.joints == LineJoints::Bevel ? CAIRO_LINE_JOIN_BEVEL : CAIRO_LINE_JOIN_ROUND);
    cairo_set_miter_limit(cr, l.miterLimit);
}
}  // namespace

Rectangle Graphics::bounds() const {
    if (_boundsValid) return _bounds;
    cairo_t* cr = scratchContext();
    Rectangle r;
    // Colours and alphas are ignored, so transparent fills and strokes widen the bounds too.
    replay(cr,
        [&](cairo_t* c, const GraphicsCommand&) {
            double x1, y1, x2, y2;
            cairo_path_extents(c, &x1, &y1, &x2, &y2);
            r = r.unite({x1, y1, x2 - x1, y2 - y1});
        },
        [&](cairo_t* c, const gfx::LineStyle& l) {
            applyLine(c, l);
            double x1, y1, x2, y2;
            cairo_stroke_extents(c, &x1, &y1, &x2, &y2);
            r = r.unite({x1, y1, x2 - x1, y2 - y1});
        });
    _bounds = r;
    _boundsValid = true;
    return r;
}

bool Graphics::hitTest(const Point& p) const {
    // The box rules out far points cheaply. bounds() must finish before the replay below, since it
    // resets the same context.
    if (_commands.empty() || !bounds().contains(p.x, p.y)) return false;
    cairo_t* cr = scratchContext();
    bool hit = false;
    replay(cr,
        [&](cairo_t* c, const GraphicsCommand&) {
            // Follows the even-odd rule set by replay(): with rectangles 0, 0, 10, 10 and 2, 2, 4,
            // 4 in one fill, the point 8, 8 hits and 3, 3 falls in the hole.
            if (!hit && cairo_in_fill(c, p.x, p.y)) hit = true;
        },
        [&](cairo_t* c, const gfx::LineStyle& l) {
            applyLine(c, l);
            if (!hit && cairo_in_stroke(c, p.x, p.y)) hit = true;
        });
    return hit;
}

}  // namespace runtime
