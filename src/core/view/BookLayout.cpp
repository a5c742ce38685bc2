/*
 * Stateless geometry for the book and the corner button: callers pass measured boxes and get back
 * a scale or a position. unite and scaledAboutCentre build boxes, fitScale shrinks a book that is
 * too wide, and placeCornerButton sizes the button around whatever book box it is given. An empty
 * box means nothing to fit or avoid, so it leaves the scale unchanged.
 */
#include "core/view/BookLayout.h"

#include <algorithm>

namespace core::book_layout {

namespace {
constexpr double kCentreX = 800, kCentreY = 450;
// Below this the button would be too small for a grown-up's finger; the
// book's corner is then the lesser evil.
constexpr double kSmallestButtonScale = 0.6;
}  // namespace

Box unite(const Box& a, const Box& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const double x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.right(), b.right()) - x, std::max(a.bottom(), b.bottom()) - y};
}

Box scaledAboutCentre(const Box& box, double scale) {
    return {kCentreX + (box.x - kCentreX) * scale, kCentreY + (box.y - kCentreY) * scale, box.width * scale,
            box.height * scale};
}

// Scaling is about the centre, so the side with less room limits both. A book from 100 to 1500
// reaches 700; with edges 200 and 1400 and a margin of 20 the room is 580, giving 580 / 700, about
// 0.83.
double fitScale(double xMin, double xMax, const Box& book, double margin) {
    if (book.empty()) return 1;
    // The larger of the two reaches from the centre decides.
    const double reach = std::max(kCentreX - book.x, book.right() - kCentreX);
    const double room = std::min(kCentreX - xMin, xMax - kCentreX) - margin;
    if (reach <= 0 || room <= 0) return 1;
    return std::min(1.0, room / reach);
}

ButtonPlace placeCornerButton(double xMax, const Box& book, const Box& footprint, double preferredScale,
                              double edge, double gap) {
    ButtonPlace place;
    double scale = preferredScale;
    if (!footprint.empty() && !book.empty()) {
        const auto at = [&](double s) { return Box{xMax - edge - footprint.width * s, edge, footprint.width * s,
                                                   footprint.height * s}; };
        const Box wanted = at(preferredScale);
        // One free direction is enough: right of the book or wholly above it.
        const bool clear = wanted.x >= book.right() + gap || wanted.bottom() <= book.y - gap;
        if (!clear) {
            const double beside = (xMax - edge - (book.right() + gap)) / footprint.width;
            const double above = (book.y - gap - edge) / footprint.height;
            // The roomier direction wins. If 70 units are free beside the book, 30 above it, and
            // the footprint is 100 by 100, the scale is 0.7. std::clamp needs ordered bounds, so
            // preferredScale must not be below kSmallestButtonScale.
            scale = std::clamp(std::max(beside, above), kSmallestButtonScale, preferredScale);
        }
    }
    place.scale = scale;
    // Position is that of the button's own origin, so the footprint's offset is taken off after
    // scaling; its right and top sides then sit exactly `edge` inside.
    place.x = xMax - edge - footprint.right() * scale;
    place.y = edge - footprint.y * scale;
    return place;
}

}  // namespace core::book_layout
