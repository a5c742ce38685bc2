/*
 * Prepares a category's two-page background and cuts it into page bitmaps. loadBg fetches the
 * picture, then the watermark, draws the mark straight into the shared spread and calls back last.
 * getPageBitmaps works later on that same static spread and puts the page dots on a temporary
 * copy, so the watermark is part of the stored spread while the dots are not.
 */
#include "core/view/loaders/CategoryBGLoader.h"

#include <stdexcept>

#include "core/models/data/Category.h"
#include "core/settings/AppConfig.h"
#include "core/view/components/Pagination.h"
#include "core/view/holders/components/PagesView.h"
#include "core/view/loaders/BookPagesBgLoader.h"
#include "runtime/display/Stage.h"
#include "runtime/display/BitmapData.h"

namespace core {

std::shared_ptr<Category> CategoryBGLoader::currentCategory;
std::shared_ptr<Pagination> CategoryBGLoader::dots;

void CategoryBGLoader::loadBg(const std::shared_ptr<Category>& category, Callback callback) {
    if (!category) throw std::runtime_error(NULL_CATEGORY);
    currentCategory = category;
    const std::string id = ID_PREFIX + category->slug;
    // A repeated request for the same slug is answered inside this call with the spread as it
    // stands, which also keeps the watermark from being drawn onto it twice.
    if (id == _currentId) {
        if (callback) callback(_currentSpread);
        return;
    }
    _currentId = id;
    // The callbacks hold their own copy of the URL, so replacing currentCategory while the picture
    // is loading does not change which mark this load fetches.
    const std::string watermarkUrl = category->category_screen_watermark;
    loadFromUrl(category->category_screen_bg_image, [watermarkUrl, callback](const BitmapDataPtr& spread) {
        auto finish = [callback](const BitmapDataPtr& spread) {
            if (callback) callback(spread);
        };
        // Without a watermark, or when the picture came back null, the caller is answered at once
        // and may receive a null spread.
        if (watermarkUrl.empty() || !spread) return finish(spread);
        BookPagesBgLoader::fetchImage(watermarkUrl, [spread, finish](const BitmapDataPtr& mark) {
            // The spread is the current one only if no other request came in between.
            if (mark && spread == _currentSpread && !spread->disposed()) {
                drawWatermark(*spread, mark,
                              AppConfig::formFactorIsSmall() ? WATERMARK_SCALE_SMALL : WATERMARK_SCALE_LARGE);
            }
            // The mark is released even when a newer request made it useless. A mark that failed
            // to load still reaches finish, so the caller gets the plain spread.
            if (mark) mark->dispose();
            finish(spread);
        });
    });
}

void CategoryBGLoader::drawWatermark(runtime::BitmapData& spread, const BitmapDataPtr& watermark, double scale) {
    runtime::Matrix m;
    m.a = scale;
    m.d = scale;
    m.tx = 1;
    // The scaled height is subtracted so that the lower edges meet: a mark 200 high at scale 0.5
    // starts 100 above the bottom.
    m.ty = PAGE_HEIGHT - watermark->height() * scale;
    spread.draw(watermark, m, std::nullopt, std::nullopt, true);
}

BGLoaderBase::PageBitmaps CategoryBGLoader::getPageBitmaps(bool dispose) {
    // The dots follow the page switcher's count as it is now: a listing
    // that changed since the spread arrived gets the dots it has.
    const int total = PagesView::getTotalPages();
    if (total > 1) {
        if (!dots) dots = std::make_shared<Pagination>(total);
        dots->setTotal(total);
    } else {
        // With one page or none the old dots are dropped, so the test below takes the plain path.
        dots.reset();
    }
    if (!dots || !_currentSpread) return BGLoaderBase::getPageBitmaps(_currentSpread, dispose);
    // Drawing on a clone keeps the dots of one page index from remaining under those of the next.
    // The clone is disposed after the pages have been cut from it.
    auto copy = _currentSpread->clone();
    drawDots(*copy, *dots, PagesView::getPageIndex());
    auto pages = BGLoaderBase::getPageBitmaps(copy, dispose);
    copy->dispose();
    return pages;
}

void CategoryBGLoader::drawDots(runtime::BitmapData& spread, const Pagination& pagination, int activeIndex) {
    auto clip = pagination.getClip(activeIndex);
    const auto bounds = clip->getBounds(clip.get());
    runtime::Matrix m;
    // The cast drops the fraction so the offset is a whole pixel: width 1000 with dots 101.5 wide
    // gives 858.5, hence 858.
    m.tx = static_cast<int>(spread.width() - bounds.width - 40);
    m.ty = static_cast<int>(spread.height() - bounds.height - 20);
    // Only the dots' own area is drawn.
    const runtime::Rectangle area{m.tx + bounds.x - 1, m.ty + bounds.y - 1, bounds.width + 2, bounds.height + 2};
    spread.drawWithQuality(*clip, m, std::nullopt, area, true, runtime::StageQuality::Best);
}

}  // namespace core
