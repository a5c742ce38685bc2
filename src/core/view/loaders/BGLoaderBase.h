#pragma once
#include <cstdint>
#include <array>
#include <functional>
#include <memory>
#include <string>

namespace runtime {
class Bitmap;
class BitmapData;
}

namespace core {

class BookPagesBgLoader;

// What the page-background loaders share: the one current spread (both
// pages side by side) with its id, the shared spread loader, and the two
// page bitmaps last cut from a spread. A new loader object is made for each
// background request; it replaces the shared spread loader, so the latest
// request is the one that is answered.
class BGLoaderBase {
public:
    using BitmapDataPtr = std::shared_ptr<runtime::BitmapData>;
    using BitmapPtr = std::shared_ptr<runtime::Bitmap>;
    using Callback = std::function<void(const BitmapDataPtr&)>;
    using PageBitmaps = std::array<BitmapPtr, 2>;

    static constexpr int PAGE_WIDTH = 533;
    static constexpr int PAGE_HEIGHT = 636;
    static constexpr int OVERLAP = 1;
    static constexpr int PAGE_COUNT = 2;

    BGLoaderBase();
    virtual ~BGLoaderBase() = default;

    // A w x h bitmap, filled (opaque white unless told) beneath the source's (sx, sy) rectangle,
    // shown at (x, y) without smoothing.
    static BitmapPtr getPageBitmap(const runtime::BitmapData& source, int w, int h, int sx, int sy, double x, double y,
                                   std::uint32_t fill = 0xFFFFFFFF);
    // The page cut of a spread; with dispose, the bitmaps cut before go first.
    static PageBitmaps getPageBitmaps(const BitmapDataPtr& spread, bool dispose = true);
    static PageBitmaps getLastPageBitmaps() { return getPageBitmaps(_currentSpread, false); }
    static void destroy();

    static const BitmapDataPtr& currentSpread() { return _currentSpread; }
    static const std::string& currentId() { return _currentId; }
    static const std::shared_ptr<BookPagesBgLoader>& spreadLoader() { return _spreadLoader; }

protected:
    // Loads the spread through the shared spread loader; it becomes the current spread.
    void loadFromUrl(const std::string& url, Callback callback);
    static void setCurrent(const std::string& id, const BitmapDataPtr& spread);
    static void setCurrentId(const std::string& id) { _currentId = id; }

    static BitmapDataPtr _currentSpread;
    static std::string _currentId;
    static std::shared_ptr<BookPagesBgLoader> _spreadLoader;
    static PageBitmaps _pageBitmaps;
};

}  // namespace core
