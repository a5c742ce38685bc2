/*
 * Lays out related-story tiles in a row, one per slug. RelatedStoriesView takes each position from
 * tileX(), while the YMAL2 variant adds up tile widths inside a container sprite of its own. Both
 * record their tiles in _stories.
 */
#include "core/view/components/RelatedStoriesView.h"

#include "core/view/components/RelatedStoryItem.h"

namespace core {

RelatedStoriesView::RelatedStoriesView(std::vector<std::string> slugs, int space, double iconWidth, double iconHeight,
                                       std::string titleTextClass)
    : _slugs(std::move(slugs)),
      _spaceBetween(space),
      _iconWidth(iconWidth),
      _iconHeight(iconHeight),
      _titleTextClass(std::move(titleTextClass)) {
    setName("relatedStories");
}

RelatedStoriesView::~RelatedStoriesView() { destroy(); }

void RelatedStoriesView::init() {
    for (std::size_t i = 0; i < _slugs.size(); ++i) {
        auto tile = std::make_shared<RelatedStoryItem>(_slugs[i], static_cast<int>(i), _iconWidth, _iconHeight,
                                                       _titleTextClass);
        tile->init();
        tile->setX(tileX(static_cast<int>(i), _iconWidth, _spaceBetween));
        tile->setY(0);
        addChild(tile);
        _stories.push_back(tile);
    }
}

void RelatedStoriesView::destroy() {
    // Tiles are torn down before the list lets go of them; the emptied list lets the destructor
    // call this again after an explicit destroy().
    for (auto& tile : _stories) tile->destroy();
    _stories.clear();
    removeChildren();
}

void RelatedStoriesViewYMAL2::init() {
    _elementsContainer = runtime::Sprite::create();
    _elementsContainer->setName("tiles");
    addChild(_elementsContainer);
    double x = 0;
    for (std::size_t i = 0; i < _slugs.size(); ++i) {
        auto tile = std::make_shared<RelatedStoryItemYMAL2>(_slugs[i], static_cast<int>(i), _iconWidth, _iconHeight,
                                                            _titleTextClass);
        tile->init();
        tile->setX(x);
        _elementsContainer->addChild(tile);
        _stories.push_back(tile);
        // Widths of 100 and 140 with a space of 10 put tiles at 0 and 110 and leave x at 260. A
        // tile without bgFrame counts as _iconWidth.
        x += (tile->bgFrame ? tile->bgFrame->width() : _iconWidth) + _spaceBetween;
    }
    // Takes off the gap after the last tile, so 260 becomes 250; with no slugs there is no gap and
    // the result is 0.
    storyX = static_cast<int>(x) - (_slugs.empty() ? 0 : _spaceBetween);
}

}  // namespace core
