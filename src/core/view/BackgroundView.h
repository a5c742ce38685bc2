#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/view/holders/CoreDisplayObjectContainerHolder.h"
#include "runtime/core/LifeToken.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Sprite.h"
#include "runtime/geom/Geom.h"

namespace core {

// The bottom layer of the screen: the app background, cross-faded when it
// changes; the book-opening clip of the intro with the first spread painted
// into its pages; and, once the book is open, the frame around the book cut
// from a capture of the screen into four strips at the bottom of the stage,
// so the full-size image can go.
class BackgroundView : public CoreDisplayObjectContainerHolder {
public:
    using BitmapDataPtr = std::shared_ptr<runtime::BitmapData>;
    // Fetches an image and calls back once with it, or with nullptr on failure.
    using ImageFetch = std::function<void(const std::string& url, std::function<void(BitmapDataPtr)> done)>;

    // Design sizes of the frame around the book.
    static constexpr double DESIGN_WIDTH = 1600;
    static constexpr double DESIGN_HEIGHT = 900;
    static constexpr double TOP_BAND = 175;
    static constexpr double SIDE_COLUMN = 363;
    static constexpr double BOTTOM_BAND = 135;

    // The book-opening clip (set by the intro step; dropped once the stage
    // background has been cut).
    static runtime::MovieClipPtr bookOpenAnim;

    std::string className() const override { return "BackgroundView"; }

    // The image fetcher (tests and the media cache set it; nullptr restores the default).
    static void setImageFetch(ImageFetch fetch);

    // Loads the app configuration's background and shows it; ends with BACKGROUND_BG_SET_DONE.
    void loadBgImage();
    void loadBgImage(const std::string& url);
    // Shows the bitmap (or none) as the background, cross-fading unless a dialog is open.
    void setBgImage(const runtime::BitmapPtr& bitmap, bool fade = true);

    static void setInitialBookPageImages(const BitmapDataPtr& data);
    // Swaps the bitmap of the fill of each page's child at index 1.
    static void replacePageImages(runtime::DisplayObjectContainer* left, runtime::DisplayObjectContainer* right,
                                  const BitmapDataPtr& data);
    // Plays the book opening; its last frame stops and sends PAGE_FLIP_ANIM_FINISHED.
    static void startBookOpening();
    static void hideBookOpenAnim();
    // Cuts the frame around the open book out of a capture of the stage.
    void optimizeBackground();
    void addBgToStage();
    static void destroyStageBackground();
    static const runtime::SpritePtr& stageBackground() { return _stageBackground; }
    // Where an image of that size goes, in design units, to fill the visible part of the layer
    // without distortion (cut at the edges where its shape differs).
    static runtime::Rectangle coverRect(double imageWidth, double imageHeight, double leftEdge, double visibleWidth);
    // The four strips in screen pixels: top, left, right, bottom.
    static std::vector<runtime::Rectangle> stageBackgroundRects(double stageScale, int fullWidth, int fullHeight);

    void setVisible(bool v) override;
    void destroy() override;

    const runtime::BitmapPtr& currentBitmap() const { return _curBgBitmap; }
    const runtime::BitmapPtr& previousBitmap() const { return _prevBgBitmap; }
    const std::string& lastBgUrl() const { return _lastBgUrl; }

protected:
    runtime::DisplayObjectPtr makeOwnDisplayObject() override;

private:
    static void coverVisibleArea(runtime::Bitmap& bitmap);
    void onBgLoaded(const BitmapDataPtr& data);
    void fadeComplete();

    static runtime::SpritePtr _stageBackground;
    runtime::BitmapPtr _curBgBitmap;
    runtime::BitmapPtr _prevBgBitmap;
    // The running download; its completion is ignored once this is renewed or ended.
    runtime::LifeToken _bgLoader;
    std::string _lastBgUrl;
};

}  // namespace core
