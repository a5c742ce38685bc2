#pragma once
#include <memory>

#include "core/view/loaders/BGLoaderBase.h"

namespace core {

class Category;

// A category's spread: its picture with its watermark standing on the
// bottom edge of the left page.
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

    static std::shared_ptr<Category> currentCategory;
};

}  // namespace core
