#pragma once
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/Sprite.h"

namespace core {

class RelatedStoryItem;

// The end page's row of related-story tiles, one per slug, left to right
// with a fixed space between them.
class RelatedStoriesView : public runtime::Sprite {
public:
    RelatedStoriesView(std::vector<std::string> slugs, int space, double iconWidth, double iconHeight,
                       std::string titleTextClass);
    ~RelatedStoriesView() override;

    // Builds the tiles; the framed row overrides it.
    virtual void init();
    void destroy();

    const std::vector<std::shared_ptr<RelatedStoryItem>>& stories() const { return _stories; }
    // Where tile i stands in a row of plain tiles.
    static double tileX(int index, double iconWidth, int space) { return index * (iconWidth + space); }

protected:
    std::vector<std::string> _slugs;
    std::vector<std::shared_ptr<RelatedStoryItem>> _stories;
    int _spaceBetween;
    double _iconWidth;
    double _iconHeight;
    std::string _titleTextClass;
};

// The row of framed tiles: each tile as wide as its frame; storyX is the
// row's whole width, by which the page centres it.
class RelatedStoriesViewYMAL2 : public RelatedStoriesView {
public:
    using RelatedStoriesView::RelatedStoriesView;
    void init() override;

    int storyX = 0;

private:
    runtime::SpritePtr _elementsContainer;
};

}  // namespace core
