#pragma once
// Plane geometry used by the display list: points, rectangles, affine matrices
// and colour transforms, with the conventions of the platform we replace
// (matrix [a c tx; b d ty], rotation in degrees, colour multipliers 0..1).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace runtime {

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
    double length() const { return std::hypot(x, y); }
    static double distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }
};

struct Rectangle {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rectangle&) const = default;
    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    // Right and bottom edges are outside, as for pixel rectangles.
    bool contains(double px, double py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool intersects(const Rectangle& o) const { return !intersection(o).isEmpty(); }
    Rectangle intersection(const Rectangle& o) const {
        double l = std::max(x, o.x), t = std::max(y, o.y);
        double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        if (r <= l || b <= t) return {};
        return {l, t, r - l, b - t};
    }
    // The union of two rectangles; an empty rectangle adds nothing.
    Rectangle unite(const Rectangle& o) const {
        if (isEmpty()) return o;
        if (o.isEmpty()) return *this;
        double l = std::min(x, o.x), t = std::min(y, o.y);
        double r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
        return {l, t, r - l, b - t};
    }
    void inflate(double dx, double dy) { x -= dx; y -= dy; width += 2 * dx; height += 2 * dy; }
};

struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool operator==(const Matrix&) const = default;

    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Matrix rotationRadians(double r) { return {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0}; }
    // The platform's gradient box: maps the unit gradient (-819.2..819.2) onto
    // a width x height box at (tx, ty), turned by `rotation` radians.
    static Matrix createGradientBox(double width, double height, double rotation = 0, double tx = 0, double ty = 0) {
        double c = std::cos(rotation), s = std::sin(rotation);
        return {c * width / 1638.4, s * height / 1638.4, -s * width / 1638.4, c * height / 1638.4,
                tx + width / 2, ty + height / 2};
    }

    Point transformPoint(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Point deltaTransformPoint(const Point& p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }

    // this then m: the result maps a point through this matrix, then through m.
    Matrix concat(const Matrix& m) const {
        return {a * m.a + b * m.c,        a * m.b + b * m.d,
                c * m.a + d * m.c,        c * m.b + d * m.d,
                tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty};
    }
    double determinant() const { return a * d - b * c; }
    bool invertible() const { return std::abs(determinant()) > 1e-12; }
    // A singular matrix inverts to the zero matrix, which sends every point to
    // the origin: code that maps points back asks invertible() first.
    Matrix inverted() const {
        double det = determinant();
        if (std::abs(det) <= 1e-12) return {0, 0, 0, 0, 0, 0};
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    Rectangle transformRect(const Rectangle& r) const {
        Point p[4] = {transformPoint({r.x, r.y}), transformPoint({r.right(), r.y}),
                      transformPoint({r.x, r.bottom()}), transformPoint({r.right(), r.bottom()})};
        double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (auto& q : p) { l = std::min(l, q.x); t = std::min(t, q.y); rr = std::max(rr, q.x); bb = std::max(bb, q.y); }
        return {l, t, rr - l, bb - t};
    }
};

// Per-channel multipliers and offsets (offsets in 0..255), applied as
// out = in * multiplier + offset and clamped.
struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;
    bool operator==(const ColorTransform&) const = default;

    bool isIdentity() const { return *this == ColorTransform{}; }
    // Setting a colour makes every pixel that colour, keeping its alpha.
    void setColor(uint32_t rgb) {
        redMultiplier = greenMultiplier = blueMultiplier = 0;
        redOffset = (rgb >> 16) & 0xff; greenOffset = (rgb >> 8) & 0xff; blueOffset = rgb & 0xff;
    }
    uint32_t color() const {
        auto ch = [](double v) { return uint32_t(std::clamp(v, 0.0, 255.0)); };
        return ch(redOffset) << 16 | ch(greenOffset) << 8 | ch(blueOffset);
    }
    // inner then this: the transform a child sees under its parent's transform.
    ColorTransform concat(const ColorTransform& inner) const {
        ColorTransform r;
        r.redMultiplier = redMultiplier * inner.redMultiplier;
        r.greenMultiplier = greenMultiplier * inner.greenMultiplier;
        r.blueMultiplier = blueMultiplier * inner.blueMultiplier;
        r.alphaMultiplier = alphaMultiplier * inner.alphaMultiplier;
        r.redOffset = redOffset + redMultiplier * inner.redOffset;
        r.greenOffset = greenOffset + greenMultiplier * inner.greenOffset;
        r.blueOffset = blueOffset + blueMultiplier * inner.blueOffset;
        r.alphaOffset = alphaOffset + alphaMultiplier * inner.alphaOffset;
        return r;
    }
};

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

}  // namespace runtime
