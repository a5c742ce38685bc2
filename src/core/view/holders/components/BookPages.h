#pragma once
#include <array>
#include <functional>
#include <memory>

#include "core/view/holders/CoreDisplayObjectContainerHolder.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"

namespace core {

class GenericDataEvent;
class PageFlip;
class PageInfo;

// The two page backgrounds of the open book and the page turn between
// them. The backgrounds come from the page-background loaders for the
// book's target page; a turn shows captured bitmaps of the old pages, never
// live content.
class BookPages : public CoreDisplayObjectContainerHolder {
public:
    using BitmapDataPtr = std::shared_ptr<runtime::BitmapData>;
    using Callback = std::function<void(const BitmapDataPtr&)>;

    static constexpr int DIR_BACK = -1;
    static constexpr int DIR_FORWARD = 1;
    static constexpr double FADE_TIME = 1.5;
    static constexpr const char* BG_BITMAP_NAME = "bgPageBmName";
    static constexpr const char* FLIP_BACK = "FlipBackMC";
    static constexpr const char* FLIP_FORWARD = "FlipForwardMC";

    std::string className() const override { return "BookPages"; }

    // The book's target page (an empty type or slug: the current ones).
    static PageInfo& pageInfo();
    static void setPageDirection(int direction);
    static bool flippingForward() { return _directionIndex == 1; }
    static int pageDirection() { return flippingForward() ? DIR_FORWARD : DIR_BACK; }

    void setCapturePages(const runtime::BitmapPtr& left, const runtime::BitmapPtr& right);
    void setUpPageFlips();
    void setBG(const BitmapDataPtr& spread = nullptr);
    void updateBG();
    bool loadBG(Callback callback) { return loadBackground(std::move(callback)); }
    // Chooses the background loader for the target page; nothing is called
    // back for a mode that has no background (false then).
    static bool loadBackground(Callback callback);
    void destroy() override;

    const std::shared_ptr<PageFlip>& flip() const { return _flip; }
    // The background bitmap a side shows (0 left, 1 right), or none.
    runtime::BitmapPtr sideBitmap(int side) const;
    int sideBitmapCount(int side) const;

protected:
    void dohInit() override;

private:
    using PageBitmaps = std::array<runtime::BitmapPtr, 2>;
    static PageBitmaps modePageBitmaps(bool dispose, bool drawNavBar = true);
    void setSide(int side, const runtime::BitmapPtr& bitmap);
    void onFlipAnimFinished(GenericDataEvent& e);
    void listenFlipEnd(bool on);
    void discardFlip();

    static int _directionIndex;
    std::shared_ptr<PageFlip> _flip;
    std::array<runtime::DisplayObjectContainerPtr, 2> _sides;
    runtime::DisplayObjectContainerPtr _flipContainer;
    PageBitmaps _newBitmaps;
    bool _listening = false;
};

}  // namespace core
