/*
 * Splits the categories or stories into pages and builds the tiles of the current one.
 * calculatePagination has to run before displayPageContent, as it fills the item counts and page
 * number that the latter reads; turnPage only moves the page number and leaves the building to a
 * later displayPageContent. The listing is read from the catalogue again on each call and not
 * stored, so it may have changed between the split and the display. Tiles and layout are torn down
 * and rebuilt for each display.
 */
#include "core/view/holders/components/CoreListingsView.h"

#include "core/AppRoot.h"
#include "core/events/AppEvents.h"
#include "core/events/NavEvents.h"
#include "core/models/data/Category.h"
#include "core/models/data/Story.h"
#include "core/roles/Catalogue.h"
#include "core/settings/AppConfig.h"
#include "core/utils/BitmapUtils.h"
#include "core/utils/PagingUtils.h"
#include "core/view/ViewManager.h"
#include "core/view/ViewModes.h"
#include "core/view/holders/components/CategoryPageLayouts.h"
#include "core/view/holders/components/HomeCategoryListing.h"
#include "core/view/holders/components/HomePageLayouts.h"
#include "core/view/holders/components/StoryListing.h"
#include "core/events/CoreEventDispatcher.h"
#include "story/utils/AnimationPlayer.h"

namespace core {

namespace {

runtime::DisplayObjectPtr tileClip(const char* symbol) {
    // An empty clip stands in for a missing symbol, so makeHolder gets something to wrap in either
    // case.
    auto clip = BitmapUtils::makeSymbol(symbol);
    return clip ? clip : runtime::MovieClip::create();
}

}  // namespace

int CoreListingsView::capacity(const std::string& mode, bool small) {
    if (ViewModes::inModeHome(mode)) return small ? HOME_SMALL : HOME_LARGE;
    if (ViewModes::inModeCategory(mode)) return small ? CATEGORY_SMALL : CATEGORY_LARGE;
    return 0;
}

std::vector<std::shared_ptr<ListingData>> CoreListingsView::listing() const {
    std::vector<std::shared_ptr<ListingData>> out;
    auto* catalogue = roles().catalogue;
    if (!catalogue) return out;
    if (ViewModes::inModeHome()) {
        for (auto& c : catalogue->categories()) out.push_back(c);
    } else {
        for (auto& s : catalogue->stories()) out.push_back(s);
    }
    return out;
}

void CoreListingsView::calculatePagination(bool showCurrentItem) {
    const auto items = listing();
    // A mode without a capacity gives 0 and leaves the last page size in force, 6 at the start.
    if (int max = capacity(ViewModes::viewMode(), AppConfig::formFactorIsSmall())) _maxItemsPerPage = max;
    // Stays empty when no current item is asked for or set; pageIndex is then kept and only
    // checked for range at the end.
    std::string target;
    if (auto* catalogue = roles().catalogue; showCurrentItem && catalogue) {
        if (ViewModes::inModeHome()) {
            if (auto c = catalogue->category()) target = c->slug;
        } else if (auto s = catalogue->story()) {
            target = s->slug;
        }
    }
    _itemCounts = PagingUtils::initPageLayouts(static_cast<int>(items.size()), _maxItemsPerPage);
    numPages = static_cast<int>(_itemCounts.size());
    if (!target.empty()) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Empty entries are passed over, and with equal slugs the first one decides the page.
            if (!items[i] || items[i]->slug != target) continue;
            int sum = 0;
            for (int p = 0; p < numPages; ++p) {
                sum += _itemCounts[static_cast<std::size_t>(p)];
                // The sum is the number of items up to and including page p. With pages of 4 and
                // 3, item 5 fails at 4 and is found at 7, so pageIndex becomes 1.
                if (sum > static_cast<int>(i)) {
                    pageIndex = p;
                    break;
                }
            }
            break;
        }
    }
    // An empty split ends here as well, with pageIndex 0.
    if (pageIndex >= numPages || pageIndex < 0) pageIndex = 0;
}

bool CoreListingsView::turnPage(int direction) {
    // Stored even when the turn is refused below, so the next tiles and layout get the direction
    // last asked for. The pages do not wrap round.
    _pageDirection = direction;
    const int next = pageIndex + direction;
    if (next < 0 || next >= numPages) return false;
    pageIndex = next;
    return true;
}

void CoreListingsView::displayPageContent() {
    if (_destroyed || !doc) return;
    const auto items = listing();
    destroyTiles();
    // pageIndex can be beyond the counts if it was changed without a new split; the first page is
    // shown then.
    const int page = pageIndex < static_cast<int>(_itemCounts.size()) ? pageIndex : 0;
    int first = 0;
    // With pages of 4 and 3, page 1 starts at item 4.
    for (int p = 0; p < page; ++p) first += _itemCounts[static_cast<std::size_t>(p)];
    int n = _itemCounts.empty() ? 0 : _itemCounts[static_cast<std::size_t>(page)];
    // A listing that shrank since the split builds what it still holds.
    if (first + n > static_cast<int>(items.size())) n = std::max(0, static_cast<int>(items.size()) - first);
    _itemCount = n;
    const bool home = ViewModes::inModeHome();
    for (int k = 0; k < n; ++k) {
        const auto& item = items[static_cast<std::size_t>(first + k)];
        // Counted over the whole listing and not the page, so tile names differ between pages.
        const std::string index = std::to_string(first + k);
        if (home) {
            auto category = std::dynamic_pointer_cast<Category>(item);
            auto click = std::make_shared<GenericDataEvent>(AppEvents::GRID_ITEM_CLICKED,
                                                            nlohmann::ordered_json{{"slug", item->slug}});
            auto holder = makeHolder(HolderChildParams(CATEGORY_TILE_PREFIX + index,
                                                       HolderClass::of<HomeCategoryListing>("HomeCategoryListing"), {},
                                                       click),
                                     tileClip(CATEGORY_TILE_CLIP));
            auto tile = std::static_pointer_cast<HomeCategoryListing>(holder);
            tile->setCategory(category);
            _listingsItems.push_back(tile);
        } else {
            // The click carries positions counted from 1: the tile's place on its page and the
            // page itself. The name above counts from 0 over the whole listing.
            auto click = std::make_shared<GenericDataEvent>(
                AppEvents::GRID_ITEM_CLICKED,
                nlohmann::ordered_json{{"slug", item->slug}, {"index", k + 1}, {"pageIndex", page + 1}});
            auto holder = makeHolder(HolderChildParams(STORY_TILE_PREFIX + index,
                                                       HolderClass::of<StoryListing>("StoryListing"), {}, click),
                                     tileClip(STORY_TILE_CLIP));
            auto tile = std::static_pointer_cast<StoryListing>(holder);
            tile->init(item->slug, _pageDirection);
            _listingsItems.push_back(tile);
        }
    }
    // The old layout goes only after destroyTiles has taken the old tiles out of their parents,
    // and before the new one takes its place.
    destroyLayout();
    auto clip = runtime::Sprite::create();
    clip->setName("pageLayouts");
    if (home) _pageLayouts = CoreDisplayObjectHolder::create<HomePageLayouts>(clip);
    else _pageLayouts = CoreDisplayObjectHolder::create<CategoryPageLayouts>(clip);
    doc->addChild(_pageLayouts->view);
    _pageLayouts->setListings(_listingsItems, _pageDirection);
    // Sent last, when the tiles and layout of the new page are in place for anyone who reacts to
    // it.
    CoreEventDispatcher::dispatch(NavEvents::SET_PAGE, {{"pageIndex", pageIndex}, {"numPages", numPages}});
}

runtime::DisplayObjectPtr CoreListingsView::prepCapture() {
    for (auto& tile : _listingsItems) {
        if (auto c = std::dynamic_pointer_cast<HomeCategoryListing>(tile)) c->updateDisplay();
        else if (auto s = std::dynamic_pointer_cast<StoryListing>(tile)) s->updateDisplay();
    }
    // The call only brings the tiles up to date; it supplies no object of its own.
    return nullptr;
}

void CoreListingsView::destroyTiles() {
    // The list is moved out first, so code reached from removing or destroying a tile finds no
    // half-destroyed tiles in _listingsItems. The clear makes the moved-from list surely empty.
    auto tiles = std::move(_listingsItems);
    _listingsItems.clear();
    for (auto& tile : tiles) {
        if (!tile) continue;
        if (tile->view && tile->view->parent()) tile->view->parent()->removeChild(tile->view.get());
        // Cleared while the tile still has its name; the same name is used again when this page is
        // rebuilt.
        clearChildInfoLookup(tile->name());
        tile->destroy();
    }
}

void CoreListingsView::destroyLayout() {
    auto layout = std::move(_pageLayouts);
    _pageLayouts.reset();
    if (!layout) return;
    if (layout->view && layout->view->parent()) layout->view->parent()->removeChild(layout->view.get());
    layout->destroy();
}

void CoreListingsView::removeContent() {
    story::AnimationPlayer::getInstance().killAnimationMonitors();
    destroyTiles();
    destroyLayout();
}

void CoreListingsView::destroy() {
    if (_destroyed) return;
    // Set before the teardown, so that a displayPageContent reached from it builds nothing, and a
    // second destroy returns at once.
    _destroyed = true;
    auto keep = shared_from_this();
    removeContent();
    PageContentViewBase::destroy();
}

}  // namespace core
