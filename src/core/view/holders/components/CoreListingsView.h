#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/view/holders/components/PageContentViewBase.h"

namespace core {

class ListingData;
class PageLayouts;

// The open book's content on the home page (the categories) and on a
// category page (its stories): splits the listing into pages of balanced
// size, opens the page that holds the current item, and builds the tiles of
// the current page for a page layout to place.
class CoreListingsView : public PageContentViewBase {
public:
    static constexpr int HOME_SMALL = 3;
    static constexpr int HOME_LARGE = 5;
    static constexpr int CATEGORY_SMALL = 5;
    static constexpr int CATEGORY_LARGE = 7;
    static constexpr const char* CATEGORY_TILE_PREFIX = "catlisting_";
    static constexpr const char* STORY_TILE_PREFIX = "storylisting_";
    static constexpr const char* CATEGORY_TILE_CLIP = "HomeCategoryListingMC";
    static constexpr const char* STORY_TILE_CLIP = "StoryListingMC";

    std::string className() const override { return "CoreListingsView"; }

    // The page capacity of a view mode and form factor; 0 for a mode that has none.
    static int capacity(const std::string& mode, bool smallFormFactor);

    void calculatePagination(bool showCurrentItem = false) override;
    void displayPageContent() override;
    void removeContent() override;
    runtime::DisplayObjectPtr prepCapture() override;
    bool turnPage(int direction) override;
    void reset() override { calculatePagination(false); }
    void destroy() override;

    const std::vector<int>& itemCounts() const { return _itemCounts; }
    int maxItemsPerPage() const { return _maxItemsPerPage; }
    int pageDirection() const { return _pageDirection; }
    const std::vector<std::shared_ptr<CoreDisplayObjectContainerHolder>>& listingsItems() const { return _listingsItems; }
    const std::shared_ptr<PageLayouts>& pageLayouts() const { return _pageLayouts; }

private:
    // The categories at home, else the current category's stories.
    std::vector<std::shared_ptr<ListingData>> listing() const;
    void destroyTiles();
    void destroyLayout();

    std::vector<int> _itemCounts{0};
    int _maxItemsPerPage = 6;
    int _pageDirection = 1;
    int _itemCount = 0;
    std::vector<std::shared_ptr<CoreDisplayObjectContainerHolder>> _listingsItems;
    std::shared_ptr<PageLayouts> _pageLayouts;
    bool _destroyed = false;
};

}  // namespace core
