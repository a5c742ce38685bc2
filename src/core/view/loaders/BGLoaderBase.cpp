/*
 * Cuts a two-page background spread into page bitmaps and keeps the spread, its id, its loader and
 * the cut pages in static members, so they outlive the loader objects and are shared by them.
 * Constructing an object installs a new shared loader, and loadFromUrl uses that loader for one
 * answer. The answer becomes the current spread only while the same loader is still installed.
 * After that the slot is empty, so a further load needs a newly constructed object.
 */
#include "core/view/loaders/BGLoaderBase.h"

#include "core/view/loaders/BookPagesBgLoader.h"
#include "core/view/loaders/CacheLoader.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"

namespace core {

BGLoaderBase::BitmapDataPtr BGLoaderBase::_currentSpread;
std::string BGLoaderBase::_currentId;
std::shared_ptr<BookPagesBgLoader> BGLoaderBase::_spreadLoader;
BGLoaderBase::PageBitmaps BGLoaderBase::_pageBitmaps;

BGLoaderBase::BGLoaderBase() {
    if (_spreadLoader) _spreadLoader->destroy();
    _spreadLoader = std::make_shared<BookPagesBgLoader>();
}

BGLoaderBase::BitmapPtr BGLoaderBase::getPageBitmap(const runtime::BitmapData& source, int w, int h, int sx, int sy,
                                                    double x, double y, std::uint32_t fill) {
    auto data = runtime::BitmapData::create(w, h, true, fill);
    data->copyPixels(source, {double(sx), double(sy), double(w), double(h)}, {0, 0}, nullptr, {}, true);
    auto bitmap = runtime::Bitmap::create(data, runtime::PixelSnapping::Auto, false);
    bitmap->setX(x);
    bitmap->setY(y);
    return bitmap;
}

BGLoaderBase::PageBitmaps BGLoaderBase::getPageBitmaps(const BitmapDataPtr& spread, bool dispose) {
    // With dispose false, the slots are overwritten but the pixels of the earlier cut stay usable
    // for whoever still shows them. If there is also no usable spread, the earlier cut itself is
    // returned.
    if (dispose) {
        for (auto& slot : _pageBitmaps) {
            if (slot && slot->bitmapData()) slot->bitmapData()->dispose();
            slot.reset();
        }
    }
    if (spread && !spread->disposed()) {
        // Each cut is 534 wide. The right one starts at source column 532 and is shown at x -1, so
        // column 533 lands at x 0.
        const int w = PAGE_WIDTH + OVERLAP;
        _pageBitmaps[0] = getPageBitmap(*spread, w, PAGE_HEIGHT, 0, 0, 0, 0);
        _pageBitmaps[1] = getPageBitmap(*spread, w, PAGE_HEIGHT, PAGE_WIDTH - OVERLAP, 0, -OVERLAP, 0);
    }
    return _pageBitmaps;
}

void BGLoaderBase::destroy() {
    for (auto& slot : _pageBitmaps) {
        if (slot && slot->bitmapData()) slot->bitmapData()->dispose();
        slot.reset();
    }
    if (_spreadLoader) _spreadLoader->destroy();
    _spreadLoader.reset();
    if (_currentSpread) _currentSpread->dispose();
    _currentSpread.reset();
    _currentId.clear();
}

void BGLoaderBase::setCurrent(const std::string& id, const BitmapDataPtr& spread) {
    // Storing the same spread again must not dispose it, as it would then be kept without its
    // pixels.
    if (_currentSpread && _currentSpread != spread) _currentSpread->dispose();
    _currentId = id;
    _currentSpread = spread;
}

void BGLoaderBase::loadFromUrl(const std::string& url, Callback callback) {
    if (_currentSpread) _currentSpread->dispose();
    _currentSpread.reset();
    auto loader = _spreadLoader;
    if (!loader) return;
    // The callback holds the loader that stores it, which keeps the loader alive during the fetch.
    // Answering or destroying the loader breaks that cycle.
    loader->getTitleBgBitmaData(
        [loader, callback = std::move(callback)](const BitmapDataPtr& spread) {
            // A later request has replaced this loader: its answer is stale.
            if (_spreadLoader != loader) return;
            _currentSpread = spread;
            _spreadLoader.reset();
            if (callback) callback(spread);
        },
        CacheLoader::getCachedURL(url));
}

}  // namespace core
