/*
 * Plays one page turn from captured pictures and reports its start, its end and its hold on the
 * animation lock. The caller supplies the pictures through setCapturePages and setupFlipPage, then
 * calls startFlip. From there frame scripts set up in dohInit do the work: the new page's back
 * appears at the halfway frame, the staying page is trimmed one frame later, and the last frame
 * clears the clip and announces the end.
 */
#include "core/view/holders/components/PageFlip.h"

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "runtime/display/BitmapData.h"

namespace core {

namespace {

// Takes the pointer by reference to empty it, so a second call does nothing. The image leaves its
// parent before its pixels are freed.
void disposeImage(runtime::BitmapPtr& image) {
    if (!image) return;
    if (image->parent()) image->parent()->removeChild(image.get());
    if (image->bitmapData()) image->bitmapData()->dispose();
    image.reset();
}

}  // namespace

// The raw pointer is owned by the display tree, so use it at once and do not keep it; it is null
// when a level is missing.
runtime::DisplayObjectContainer* PageFlip::pageContainer(const char* child) const {
    auto page = doc ? std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(doc->getChildByName(child)) : nullptr;
    return page ? dynamic_cast<runtime::DisplayObjectContainer*>(page->getChildByName("container").get()) : nullptr;
}

void PageFlip::dohInit() {
    CoreDisplayObjectContainerHolder::dohInit();
    if (!mc) return;
    mc->gotoAndStop(1);
    _halfwayFrame = mc->frameOfLabel(HALFWAY);
    const int last = mc->totalFrames();
    std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
    auto on = [weak](void (PageFlip::*fn)()) {
        return [weak, fn] {
            // The locked pointer also keeps the flip alive during the call, even if a listener of
            // the end event drops it.
            if (auto self = std::static_pointer_cast<PageFlip>(weak.lock())) ((*self).*fn)();
        };
    };
    if (_halfwayFrame > 0) {
        mc->addFrameScript(_halfwayFrame, on(&PageFlip::onHalfway));
        // Skipped when it would land on the last frame: with 20 frames, a halfway frame of 10
        // gives scripts at 10, 11 and 20, but one of 19 gives only 19 and 20.
        if (_halfwayFrame + 1 < last) mc->addFrameScript(_halfwayFrame + 1, on(&PageFlip::onAfterHalfway));
    }
    mc->addFrameScript(last, on(&PageFlip::onLastFrame));
}

void PageFlip::setCapturePages(const runtime::BitmapPtr& startPage, const runtime::BitmapPtr& lastPage) {
    setVisible(false);
    _startImage = startPage;
    _lastImage = lastPage;
    for (auto [child, image] : {std::pair{"startPage", startPage}, std::pair{"lastPage", lastPage}}) {
        auto* container = pageContainer(child);
        if (container && image) container->addChild(image);
    }
}

void PageFlip::setupFlipPage(const runtime::BitmapPtr& newPage) {
    if (_flipImage && _flipImage->bitmapData()) _flipImage->bitmapData()->dispose();
    _flipImage.reset();
    if (!newPage || !newPage->bitmapData()) return;
    // Cloned because the last frame disposes of this image, while the caller's bitmap must stay
    // usable.
    _flipImage = runtime::Bitmap::create(newPage->bitmapData()->clone(), runtime::PixelSnapping::Auto, false);
    _flipImage->setX(newPage->x());
    _flipImage->setY(newPage->y());
}

void PageFlip::startFlip() {
    CoreEventDispatcher::dispatch(AppEvents::PAGE_FLIP_START);
    setVisible(true);
    _running = true;
    if (mc) mc->gotoAndPlay(1);
    notifyAnimating(true);
}

void PageFlip::onHalfway() {
    auto* container = pageContainer("nextPage");
    if (!container || !_flipImage) return;
    container->removeChildren();
    container->addChild(_flipImage);
}

// The page that stays is cut to the new page's outline, so the covered part
// does not show past the turning page's edge.
void PageFlip::onAfterHalfway() {
    if (!_lastImage || !_flipImage || !_lastImage->bitmapData() || !_flipImage->bitmapData()) return;
    const auto& flip = *_flipImage->bitmapData();
    const runtime::Point flipAt = _flipImage->localToGlobal({0, 0});
    const runtime::Point lastAt = _lastImage->localToGlobal({0, 0});
    // The clone only supplies a buffer of the right size. The copy overwrites it with the last
    // page's pixels, using the flip image's alpha as mask. With the flip image at 512,0 and the
    // last page at 0,0, reading starts at x 512.
    auto cut = flip.clone();
    cut->copyPixels(*_lastImage->bitmapData(),
                    {flipAt.x - lastAt.x, flipAt.y - lastAt.y, double(flip.width()), double(flip.height())}, {0, 0},
                    &flip, {0, 0}, false);
    auto old = _lastImage->bitmapData();
    _lastImage->setBitmapData(cut);
    if (_flipImage->parent()) {
        // Placed where the flip image is, in the last page's own space.
        const runtime::Point local = _lastImage->parent() ? _lastImage->parent()->globalToLocal(flipAt) : flipAt;
        _lastImage->setX(local.x);
        _lastImage->setY(local.y);
    }
    // Freed only now: it was the source of the copy and the image's pixels until the swap.
    old->dispose();
}

void PageFlip::onLastFrame() {
    if (mc) mc->stop();
    if (auto* next = pageContainer("nextPage")) next->removeChildren();
    disposeImage(_flipImage);
    if (mc) mc->gotoAndStop(1);
    for (const char* child : {"startPage", "lastPage"})
        if (auto* container = pageContainer(child)) container->removeChildren();
    // The flag and the lock are cleared before the end event, so its listeners find the flip idle.
    // The start and last images are off the clip but keep their pixels until destroy.
    _running = false;
    notifyAnimating(false);
    CoreEventDispatcher::dispatch(AppEvents::PAGE_FLIP_ANIM_FINISHED);
}

void PageFlip::notifyAnimating(bool on) {
    CoreEventDispatcher::dispatch(AppEvents::NOTIFY_ANIMATING_CHANGED, {{"doIt", on}, {"id", id()}});
}

void PageFlip::destroy() {
    auto keep = shared_from_this();
    // Sent even when no turn is running, so a flip destroyed halfway does not leave the lock held.
    notifyAnimating(false);
    _running = false;
    disposeImage(_flipImage);
    disposeImage(_startImage);
    disposeImage(_lastImage);
    CoreDisplayObjectContainerHolder::destroy();
}

}  // namespace core
