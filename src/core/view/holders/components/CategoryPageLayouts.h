#pragma once
#include <optional>
#include <vector>

#include "runtime/geom/Geom.h"

#include "core/view/holders/components/PageLayouts.h"
#include "runtime/tween/Tween.h"

namespace core {

// A category page: the shelf's name over story tiles that pop in one after
// another; a tap on a tile opens its story.
class CategoryPageLayouts : public PageLayouts {
public:
    static constexpr const char* ANX_CATEGORY = "categories";
    static constexpr const char* TITLE_NAME = "shelfTitle";
    // The pause between the additions of neighbouring tiles.
    static constexpr double TILE_STAGGER = 0.125;
    // The name's sizes, largest first: a smaller one where the larger finds no room.
    static constexpr double TITLE_SIZES[] = {40, 36, 32, 28};
    // Kept between the name and the pages' edges, the tiles and the buttons.
    static constexpr double TITLE_MARGIN = 8;
    // How far below the pages' top edge the name may go.
    static constexpr double TITLE_MAX_DROP = 130;

    // Where a name of w x h goes on the pages: as high as it fits, and there
    // as near the fold as it fits, clear of every keep-out rectangle; none
    // when no such spot is found.
    static std::optional<runtime::Point> titleSpot(const runtime::Rectangle& pages, double w, double h,
                                                   const std::vector<runtime::Rectangle>& keepOut);
    std::string className() const override { return "CategoryPageLayouts"; }
    void destroy() override;
    void onAddedToStage(runtime::Event* event = nullptr) override;

protected:
    void setupPage() override;
    void onItemClicked(GenericDataEvent& event) override;
    void thumbLoaded(std::size_t index) override;

private:
    void describeScreen();
    // The current category's name, laid out clear of the tiles and the home
    // button once the page is on the stage, where both can be measured.
    void addShelfTitle();

    std::vector<runtime::TweenPtr> _pendingAdds;
    std::vector<runtime::Rectangle> _tileAreas;
    bool _titlePending = false;
};

}  // namespace core
