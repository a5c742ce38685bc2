#pragma once
#include <memory>
#include <string>

#include "core/view/holders/components/ListingTile.h"
#include "runtime/text/TextField.h"
#include "runtime/tween/Tween.h"

namespace core {

class CacheLoader;
class Category;

// A category tile of the home page: the category's animated icon with its
// short title. It pops up with a sound, then idles in a loop; offline, a
// category without saved stories is tinted white and takes no taps.
class HomeCategoryListing : public ListingTile {
public:
    // Half of the tile's 300 x 265 box: the tile is centred on its slot.
    static constexpr double HALF_WIDTH = 150;
    static constexpr double HALF_HEIGHT = 132.5;
    static constexpr double TITLE_DELAY = 0.4;
    static constexpr double FADE_IN = 0.2;

    ~HomeCategoryListing() override;
    std::string className() const override { return "HomeCategoryListing"; }

    const std::shared_ptr<Category>& category() const { return _category; }
    // Nothing leaves the current category as it is.
    void setCategory(const std::shared_ptr<Category>& category);
    void updateDisplay() override;
    void destroy() override;

    // "x,y": the whole-number offsets it gives, or none unless exactly two parts.
    static std::pair<int, int> parseOffset(const std::string& text);

    const runtime::MovieClipPtr& icon() const { return _categoryIcon; }
    int flipDirection() const { return _flipDirection; }
    bool initialized() const { return _initialized; }
    const std::string& lastDisplayMode() const { return _lastDisplayMode; }

protected:
    void dohInit() override;
    void onAddedToStage(runtime::Event* event = nullptr) override;

private:
    void onIconLoaded();
    void popUp();
    static int currentDirection();

    std::shared_ptr<Category> _category;
    std::shared_ptr<CacheLoader> categoryIconLoader;
    runtime::MovieClipPtr _categoryIcon;
    runtime::TweenPtr _titleCall;
    int _flipDirection = 1;
    bool _initialized = false;
    std::string _lastDisplayMode;
    bool _loadStarted = false;
};

}  // namespace core
