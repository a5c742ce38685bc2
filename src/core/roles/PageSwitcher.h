#pragma once

namespace runtime {
class BitmapData;
}

namespace core {

// The book's page switcher: which spread of a category shows, turning to the
// next or previous one, and the swipe areas of its character bar and
// billboard.
class PageSwitcher {
public:
    virtual ~PageSwitcher() = default;
    virtual int pageIndex() const = 0;
    virtual int totalPages() const = 0;
    virtual void turnPage(int direction) = 0;
    virtual bool swipeWithinCharacterBar(double x, double y) const = 0;
    virtual bool swipeWithinBillboard(double x, double y) const = 0;
    // Draws the character bar into a home spread.
    virtual void drawNavBar(runtime::BitmapData& spread) = 0;
    virtual void destroy() = 0;
};

}  // namespace core
