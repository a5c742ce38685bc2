#pragma once
#include <memory>

#include "core/view/holders/CoreDisplayObjectContainerHolder.h"
#include "runtime/display/Bitmap.h"

namespace core {

// One page turn: an animation clip fed with the captured page that turns
// ("startPage"), the captured page that stays until covered ("lastPage")
// and the new page's background, which shows on the back of the turning
// page ("nextPage", from the frame "halfway"). It holds the animation lock
// while it runs.
class PageFlip : public CoreDisplayObjectContainerHolder {
public:
    static constexpr const char* HALFWAY = "halfway";

    std::string className() const override { return "PageFlip"; }

    void setCapturePages(const runtime::BitmapPtr& startPage, const runtime::BitmapPtr& lastPage);
    // Keeps a copy of the new page's pixels for the back of the turning page.
    void setupFlipPage(const runtime::BitmapPtr& newPage);
    void startFlip();
    void destroy() override;

    bool running() const { return _running; }
    const runtime::BitmapPtr& flipImage() const { return _flipImage; }
    const runtime::BitmapPtr& lastPageImage() const { return _lastImage; }

protected:
    void dohInit() override;

private:
    void onHalfway();
    void onAfterHalfway();
    void onLastFrame();
    void notifyAnimating(bool on);
    runtime::DisplayObjectContainer* pageContainer(const char* child) const;

    runtime::BitmapPtr _startImage, _lastImage, _flipImage;
    int _halfwayFrame = 0;
    bool _running = false;
};

}  // namespace core
