#pragma once
#include <memory>

#include "core/view/loaders/BGLoaderBase.h"

namespace core {

class Category;
class Pagination;

// A category's spread: its picture with its watermark standing on the
// bottom edge of the left page, and page dots when the listing has more
// than one page.
class CategoryBGLoader : public BGLoaderBase {
public:
    static constexpr const char* ID_PREFIX = "CATEGORY_";
    static constexpr const char* NULL_CATEGORY = "CategoryBGLoader-->loadBg called with null category";
    static constexpr double WATERMARK_SCALE_SMALL = 0.75;
    static constexpr double WATERMARK_SCALE_LARGE = 0.5;

    void loadBg(const std::shared_ptr<Category>& category, Callback callback);
    static PageBitmaps getPageBitmaps(bool dispose = true);
    // Draws the watermark on the spread at the bottom of the left page.
    static void drawWatermark(runtime::BitmapData& spread, const BitmapDataPtr& watermark, double scale);

    // Draws the dots with their origin (int(W - w - 40), int(H - h - 20)).
    static void drawDots(runtime::BitmapData& spread, const Pagination& pagination, int activeIndex);

    static std::shared_ptr<Category> currentCategory;
    static std::shared_ptr<Pagination> dots;
};

}  // namespace core
