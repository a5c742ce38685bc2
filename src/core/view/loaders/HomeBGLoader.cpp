#include "core/view/loaders/HomeBGLoader.h"

#include "core/view/BookLinks.h"
#include "core/view/holders/components/PagesView.h"
#include "runtime/display/BitmapData.h"

namespace core {

bool HomeBGLoader::specialBundleActive() { return BookLinks::get().specialBundleActive(); }

void HomeBGLoader::loadBg(Callback callback) {
    const std::string id = std::string(ID_PREFIX) + (specialBundleActive() ? "true" : "false");
    if (id == _currentId && _currentSpread) {
        if (callback) callback(_currentSpread);
        return;
    }
    _currentId = id;
    loadFromUrl(BookLinks::get().homeBgUrl(), std::move(callback));
}

BGLoaderBase::PageBitmaps HomeBGLoader::getPageBitmaps(bool drawNavBar, bool dispose) {
    if (!_currentSpread || !drawNavBar) return BGLoaderBase::getPageBitmaps(_currentSpread, dispose);
    auto copy = _currentSpread->clone();
    PagesView::drawNavBar(*copy);
    auto pages = BGLoaderBase::getPageBitmaps(copy, dispose);
    copy->dispose();
    return pages;
}

}  // namespace core
