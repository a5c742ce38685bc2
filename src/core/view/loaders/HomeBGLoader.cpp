/*
 * Supplies the home page's background, choosing the picture from the catalogue's bundle data.
 * loadBg stores the spread's id and starts the load; getPageBitmaps cuts whatever spread is
 * current, with the character bar drawn on request.
 */
#include "core/view/loaders/HomeBGLoader.h"

#include "core/AppRoot.h"
#include "core/models/data/AppBundleDTO.h"
#include "core/roles/Catalogue.h"
#include "core/roles/PageSwitcher.h"
#include "runtime/display/BitmapData.h"

namespace core {

bool HomeBGLoader::specialBundleActive() {
    auto* catalogue = roles().catalogue;
    return catalogue && catalogue->appBundleData().specialBundleActive();
}

void HomeBGLoader::loadBg(Callback callback) {
    const std::string id = std::string(ID_PREFIX) + (specialBundleActive() ? "true" : "false");
    // The id alone is not enough: while no spread is there, asking again starts another load.
    if (id == _currentId && _currentSpread) {
        if (callback) callback(_currentSpread);
        return;
    }
    _currentId = id;
    auto* catalogue = roles().catalogue;
    loadFromUrl(catalogue ? catalogue->appBundleData().homeScreenBgImageUrl() : "", std::move(callback));
}

BGLoaderBase::PageBitmaps HomeBGLoader::getPageBitmaps(bool drawNavBar, bool dispose) {
    if (!_currentSpread || !drawNavBar) return BGLoaderBase::getPageBitmaps(_currentSpread, dispose);
    // The bar goes on a clone so that a later call without it still finds a plain spread.
    auto copy = _currentSpread->clone();
    // The character bar lives in the page switcher; a book without one shows none.
    if (auto* pages = roles().pages) pages->drawNavBar(*copy);
    auto pages = BGLoaderBase::getPageBitmaps(copy, dispose);
    copy->dispose();
    return pages;
}

}  // namespace core
