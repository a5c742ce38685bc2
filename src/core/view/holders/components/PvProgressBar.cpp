#include "core/view/holders/components/PvProgressBar.h"

#include "core/utils/BitmapUtils.h"
#include "runtime/display/MovieClip.h"

namespace core {

runtime::DisplayObjectPtr PvProgressBar::makeOwnDisplayObject() {
    if (auto art = BitmapUtils::makeSymbol(SYMBOL)) return art;
    // Without the art the bar still counts; it just has nothing to draw.
    auto clip = runtime::MovieClip::create();
    clip->setName(SYMBOL);
    return clip;
}

void PvProgressBar::dohInit() {
    ProgressBar::dohInit();
    initProgStats({WEIGHTS.begin(), WEIGHTS.end()});
    updateProgress(COMP_FOR_BOOK_WIDTH_INDEX, TOTAL_TYPE, 1);
    updateProgress(COMP_FOR_BOOK_WIDTH_INDEX, COMPLETED_TYPE, 1);
}

}  // namespace core
