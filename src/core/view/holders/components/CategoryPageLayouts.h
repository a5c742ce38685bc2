#pragma once
#include <vector>

#include "core/view/holders/components/PageLayouts.h"
#include "runtime/tween/Tween.h"

namespace core {

// A category page: story tiles that pop in one after another; a tap on a
// tile opens its story.
class CategoryPageLayouts : public PageLayouts {
public:
    static constexpr const char* ANX_CATEGORY = "categories";
    // The pause between the additions of neighbouring tiles.
    static constexpr double TILE_STAGGER = 0.125;
    std::string className() const override { return "CategoryPageLayouts"; }
    void destroy() override;

protected:
    void setupPage() override;
    void onItemClicked(GenericDataEvent& event) override;
    void thumbLoaded(std::size_t index) override;

private:
    void describeScreen();

    std::vector<runtime::TweenPtr> _pendingAdds;
};

}  // namespace core
