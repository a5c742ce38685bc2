#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/view/holders/CoreDisplayObjectContainerHolder.h"

namespace core {

class MCButton;

// The billboard's row of dots, one per promotion up to six; a tapped dot
// asks for its promotion.
class PromoIndexButtons : public CoreDisplayObjectContainerHolder {
public:
    static constexpr const char* PROMO_INDEX_CLICK = "PROMO_INDEX_CLICK";
    static constexpr const char* DOT_SYMBOL = "PromoIndicator";
    static constexpr const char* DOT_PREFIX = "piButton_";
    static constexpr double GAP = 5;
    static constexpr double MARK_DELAY = 0.1;
    static constexpr double MARK_TINT = 0.65;
    static constexpr double TINT_SECONDS = 0.01;

    std::string className() const override { return "PromoIndexButtons"; }
    void createIndicators(int count);
    void clearIndicators();
    // Marks the dot of the index; an index without a dot leaves every dot unmarked.
    void setIndicator(int index);
    void destroy() override;

    const std::vector<std::shared_ptr<MCButton>>& indicators() const { return _indicators; }
    // The dot the last setIndicator marked, or -1.
    int marked() const { return _marked; }

private:
    std::vector<std::shared_ptr<MCButton>> _indicators;
    int _marked = -1;
};

}  // namespace core
