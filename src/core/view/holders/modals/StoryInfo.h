#pragma once
#include <memory>

#include "core/models/data/Story.h"
#include "core/view/holders/modals/ModalCustomObject.h"

namespace runtime {
class TextField;
}

namespace core {

class CacheLoader;

// The body of the story information dialog: the story's icon, description, credits, cast, licensor,
// co-production partner and photo credits in one scrolling column drawn at twice its size, with the
// app's logo beside it. The column reaches the scroller once both logo loads have ended.
class StoryInfo : public ModalCustomObject {
public:
    static constexpr double VORRA_LOGO_SMALL_WIDTH = 170;
    static constexpr int STORY_ICON_WIDTH = 600;
    static constexpr int STORY_ICON_HEIGHT = 375;
    static constexpr int STORY_ICON_WIDTH_SMALL = 200;
    static constexpr int TEXT_COLUMN_WIDTH_SFF = 560;
    static constexpr double COLUMN_SCALE = 2;
    static constexpr double SETUP_DELAY = 0.1;

    std::string className() const override { return "StoryInfo"; }
    // The set-up that runs 0.1 s after the body is made.
    void init();
    // The set-up for the story given (the current story's, from init()).
    void init(const std::shared_ptr<Story>& story);
    void destroy() override;

    // The information column and its running height (tests).
    std::shared_ptr<runtime::DisplayObjectContainer> column() const { return _logoColumn; }
    double columnHeight() const { return _logoColumnCurY; }
    bool columnShown() const { return _columnShown; }
    // The app logo beside the column, once the set-up has run (tests).
    runtime::DisplayObjectPtr logo() const { return _vorraLogoSmall; }
    // A logo load ended (from the loaders, or tests that stand in for them).
    void logoLoaded();

protected:
    void dohInit() override;

private:
    std::shared_ptr<runtime::TextField> addText(const std::string& html, int size, std::uint32_t colour, bool wrap,
                                                bool bold = false, double leading = 0);
    void addLogo(const std::shared_ptr<CacheLoader>& loader, double gapAfter);
    void buildRemainder();
    void iconLoaded();
    void startLoad(std::shared_ptr<CacheLoader>& slot, const std::string& url, bool countsAsLogo);

    std::shared_ptr<ClipScroller> _scroller;
    runtime::DisplayObjectPtr _logoCenter;
    std::shared_ptr<Story> _story;
    StoryMoreInfo _moreInfo;
    std::shared_ptr<runtime::DisplayObjectContainer> _logoColumn;
    double _logoColumnCurY = 0;
    int _textColumnWidth = TEXT_COLUMN_WIDTH_SFF;
    int _textSize1 = 24, _textSize2 = 20, _textSize3 = 16, _textSize4 = 14;
    std::uint32_t _textColorDefault = 0, _textColorAlt = 0;
    std::shared_ptr<CacheLoader> _storyIcon, _licensorLogo, _partnerLogo;
    int _logosToLoad = 0;
    bool _columnShown = false;
    bool _destroyed = false;
    runtime::DisplayObjectPtr _vorraLogoSmall;
};

}  // namespace core
