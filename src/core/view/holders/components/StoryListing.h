#pragma once
#include <memory>
#include <string>

#include "core/view/holders/components/ListingTile.h"
#include "runtime/display/Bitmap.h"
#include "runtime/text/TextField.h"
#include "runtime/tween/Tween.h"

namespace core {

class CacheLoader;
class Story;

// A story tile of a category page: the story's picture in a pop-in frame,
// its short title in the category's text colour and a row of icons for its
// reading modes. Offline, a story that is not saved is tinted white and
// takes no taps.
class StoryListing : public ListingTile {
public:
    static constexpr double PICTURE_WIDTH = 240;
    static constexpr double SLOT_X = -120;
    static constexpr double SLOT_Y = -75;
    static constexpr double TITLE_DELAY = 0.25;
    static constexpr double ICON_GAP = 2;
    static constexpr double ICON_SCALE = 0.5;
    static constexpr double ICON_ROW_DROP = 18;
    static constexpr const char* POPUP_FORWARD = "popupAnimFwd";
    static constexpr const char* POPUP_BACK = "popupAnimBack";

    ~StoryListing() override;
    std::string className() const override { return "StoryListing"; }

    // Finds the story and makes the pop-in clip for the page direction.
    void init(const std::string& slug, int direction);
    void updateDisplay() override;
    void destroy() override;

    // The mode icon's library name for a mode code, or "" for none.
    static std::string modeIconName(const std::string& mode, const std::string& storyType);

    std::string storySlug;
    runtime::MovieClipPtr popupAnim;
    const std::shared_ptr<Story>& story() const { return _story; }
    bool showing() const { return _showing; }
    const runtime::DisplayObjectContainerPtr& iconRow() const { return _iconContainer; }

protected:
    void onAddedToStage(runtime::Event* event = nullptr) override;

private:
    void onPictureLoaded();
    void buildModeIcons();

    std::shared_ptr<Story> _story;
    std::shared_ptr<CacheLoader> _cacheLoader;
    runtime::BitmapPtr _thumbnail;
    runtime::DisplayObjectContainerPtr _iconContainer;
    runtime::TweenPtr _titleCall;
    bool _showing = false;
    bool _loadStarted = false;
};

}  // namespace core
