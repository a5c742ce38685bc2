#pragma once
#include <memory>

#include "core/models/data/PromoDO.h"
#include "core/view/holders/components/PageLayouts.h"

namespace core {

class Billboard;
class CacheLoader;
class HomeCategoryListing;

// A home page: category tiles in their slots and the billboard's clip in
// the slot kept for it; a tap on a tile opens that category.
class HomePageLayouts : public PageLayouts {
public:
    static constexpr const char* ANX_CATEGORY = "home-screens";
    std::string className() const override { return "HomePageLayouts"; }
    void destroy() override;

    // The tile of the last tap, when it was a category tile.
    std::weak_ptr<HomeCategoryListing> buttonClicked;
    const runtime::DisplayObjectContainerPtr& billboardContainer() const { return _billboardContainer; }
    // The page's promotion board, once its clip has loaded.
    std::shared_ptr<Billboard> billboard;

protected:
    void setupPage() override;
    void onItemClicked(GenericDataEvent& event) override;

private:
    void describeScreen();
    void onBillboardLoaded();
    void onPromoClicked();
    // Opens the promoted category or story, or plays the promoted film.
    static void openPromo(const PromoDO& promo);

    runtime::DisplayObjectContainerPtr _billboardContainer;
    std::shared_ptr<CacheLoader> _billboardIconLoader;
};

}  // namespace core
