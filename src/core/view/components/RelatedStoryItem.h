#pragma once
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/LifeToken.h"
#include "runtime/display/Sprite.h"

namespace runtime {
class Tween;
}

namespace core {

class CacheLoader;
class Story;

// One tile of the end page's "You might also like" row: the related story's
// picture, its short title and its reading-mode icons. A tap tints it, then
// asks for that story on the story bus.
class RelatedStoryItem : public runtime::Sprite {
public:
    static constexpr double MODE_ICON_WIDTH = 34;
    static constexpr double MODE_ICON_HEIGHT = 18;
    static constexpr double MODE_ICON_GAP = 10;
    static constexpr double MODE_ICON_SCALE = 0.75;
    static constexpr double MODE_ART_DROP = 36;
    static constexpr double TITLE_DROP = 8;
    static constexpr double MODE_LINE_DROP = 28;
    static constexpr double TINT_AMOUNT = 0.35;
    static constexpr double CLICK_DELAY = 0.1;
    static constexpr double LOAD_DELAY = 0.2;

    // index counts from 0; the tile reports its place counted from 1.
    RelatedStoryItem(std::string slug, int index, double iconWidth, double iconHeight, std::string titleTextClass);
    ~RelatedStoryItem() override;

    virtual void init();
    void destroy();
    void removeEventListeners();
    void setDownState(bool down);
    void onDown();
    void onUp();
    virtual void onStoryIconLoadComplete();
    void onLoadError();

    const std::string& slug() const { return _slug; }
    int position() const { return _position; }
    const std::shared_ptr<Story>& story() const { return _story; }
    // The library bitmap of a reading mode for a kind of story; "" for none.
    static std::string modeIconName(const std::string& mode, const std::string& storyType);
    // Left edge of the mode icon line, centred under an icon of that width.
    static double modeLineX(double iconWidth, std::size_t icons);

protected:
    void loadIcon();
    void buildTitle(double x, double y, double width);
    void listen();
    void click();

    std::string _slug;
    int _position;
    double _iconWidth;
    double _iconHeight;
    std::string _titleTextClass;
    std::shared_ptr<Story> _story;
    std::string _storyIconUrl;
    std::shared_ptr<CacheLoader> _storyIcon;
    runtime::DisplayObjectPtr _picture;
    runtime::SpritePtr _title;
    runtime::SpritePtr _modeSp;
    std::vector<runtime::DisplayObjectPtr> _modeIcon;
    // What the tint and the taps act on: the tile, or its framed inside.
    runtime::DisplayObjectContainer* _face = this;
    runtime::LifeToken _alive;
};

// The framed tile of the "emphasize YMAL 2" end page: a frame clip sets its
// size, the picture is centred in the icon band, and nothing shows outside
// the frame.
class RelatedStoryItemYMAL2 : public RelatedStoryItem {
public:
    static constexpr const char* FRAME_SYMBOL = "RelatedItemBg";
    static constexpr double TITLE_FROM_BOTTOM = 75;

    using RelatedStoryItem::RelatedStoryItem;
    void init() override;
    void onStoryIconLoadComplete() override;

    runtime::DisplayObjectPtr bgFrame;

private:
    runtime::SpritePtr _elementsContainer;
};

}  // namespace core
