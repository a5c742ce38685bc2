/*
 * Keeps the book's two background sides filled from the loader that suits the target page, and
 * runs the page turn between old and new backgrounds. A turn needs the direction set first, then
 * setCapturePages to build the flip from the old pages, then setUpPageFlips to load the new ones
 * and start it; the finish event completes the sides and discards the flip. Outside a turn, setBG
 * swaps the bitmaps outright and updateBG fades new ones in. Target page and direction are static,
 * so they are shared by all instances, and load callbacks hold weak pointers because the holder
 * may be gone when they run.
 */
#include "core/view/holders/components/BookPages.h"

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/models/data/PageInfo.h"
#include "core/utils/BitmapUtils.h"
#include "core/models/data/Category.h"
#include "core/models/data/Story.h"
#include "core/AppRoot.h"
#include "core/roles/Catalogue.h"
#include "core/view/ViewManager.h"
#include "core/view/ViewModes.h"
#include "core/view/holders/components/PageFlip.h"
#include "core/view/loaders/BGLoaderBase.h"
#include "core/view/loaders/CategoryBGLoader.h"
#include "core/view/loaders/HomeBGLoader.h"
#include "core/view/loaders/StoryBGLoader.h"
#include "runtime/core/Application.h"
#include "runtime/tween/TweenEngine.h"

namespace core {

// 1 is forward and 0 is back, so a book with no direction set turns forward.
int BookPages::_directionIndex = 1;

namespace {

// Null when no application is current; updateBG then shows the new pages without a fade.
runtime::TweenEngine* tweens() {
    auto* app = runtime::Application::current();
    return app ? &app->service<runtime::TweenEngine>() : nullptr;
}

}  // namespace

PageInfo& BookPages::pageInfo() {
    static PageInfo info;
    return info;
}

// Anything other than DIR_BACK counts as forward, including 0.
void BookPages::setPageDirection(int direction) { _directionIndex = direction == DIR_BACK ? 0 : 1; }

void BookPages::dohInit() {
    CoreDisplayObjectContainerHolder::dohInit();
    if (!doc) return;
    // Neither the backgrounds nor their children take mouse input.
    view->setMouseEnabled(false);
    if (auto* c = dynamic_cast<runtime::DisplayObjectContainer*>(view.get())) c->setMouseChildren(false);
    _flipContainer = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(doc->getChildByName("flipContainer"));
    if (_flipContainer) _flipContainer->setX(_flipContainer->x() - BGLoaderBase::OVERLAP);
    _sides[0] = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(doc->getChildByName("pageLeft"));
    _sides[1] = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(doc->getChildByName("pageRight"));
}

// A slug in the page info also changes the catalogue's current category or story. When that yields
// no category, or no story with a slug, the code falls through to the home background and still
// returns true. The callback is moved just in the branch that returns, so it is intact at the
// fallback.
bool BookPages::loadBackground(Callback callback) {
    auto& info = pageInfo();
    auto* catalogue = roles().catalogue;
    const std::string type = info.type.empty() ? ViewModes::viewMode() : info.type;
    if (ViewModes::inModeCategory(type)) {
        if (!info.slug.empty() && catalogue) catalogue->setCategoryBySlug(info.slug);
        if (auto category = catalogue ? catalogue->category() : nullptr) {
            CategoryBGLoader().loadBg(category, std::move(callback));
            return true;
        }
    } else if (ViewModes::inModeStory(type)) {
        if (!info.slug.empty() && catalogue) catalogue->setStoryBySlug(info.slug);
        if (auto story = catalogue ? catalogue->story() : nullptr; story && !story->slug.empty()) {
            StoryBGLoader().loadBg(story, std::move(callback));
            return true;
        }
    } else if (!ViewModes::inModeHome(type) && !ViewModes::inModeOpening()) {
        return false;
    }
    HomeBGLoader().loadBg(std::move(callback));
    return true;
}

// Goes by the current view mode, not by the type in pageInfo(). Index 0 of the result is the left
// page and 1 the right; drawNavBar matters to the home page alone.
BookPages::PageBitmaps BookPages::modePageBitmaps(bool dispose, bool drawNavBar) {
    if (ViewModes::inModeCategory()) return CategoryBGLoader::getPageBitmaps(dispose);
    if (ViewModes::inModeHome()) return HomeBGLoader::getPageBitmaps(drawNavBar, dispose);
    if (ViewModes::inModeStory()) return StoryBGLoader::getPageBitmaps(dispose);
    return dispose ? BGLoaderBase::getPageBitmaps(BGLoaderBase::currentSpread(), true) : BGLoaderBase::getLastPageBitmaps();
}

// A side owns what it shows: the pixel data of replaced bitmaps is disposed, except when the same
// Bitmap object is passed in again. Null empties the side.
void BookPages::setSide(int side, const runtime::BitmapPtr& bitmap) {
    auto& container = _sides[side];
    if (!container) return;
    for (int i = 0; i < container->numChildren(); ++i) {
        auto old = std::dynamic_pointer_cast<runtime::Bitmap>(container->getChildAt(i));
        if (old && old != bitmap && old->bitmapData()) old->bitmapData()->dispose();
    }
    container->removeChildren();
    if (!bitmap) return;
    bitmap->setName(BG_BITMAP_NAME);
    container->addChild(bitmap);
}

// The last child is the topmost one, so during a fade this is the incoming bitmap.
runtime::BitmapPtr BookPages::sideBitmap(int side) const {
    auto& c = _sides[side];
    return c && c->numChildren() ? std::dynamic_pointer_cast<runtime::Bitmap>(c->getChildAt(c->numChildren() - 1)) : nullptr;
}

int BookPages::sideBitmapCount(int side) const { return _sides[side] ? _sides[side]->numChildren() : 0; }

// Stops listening first, so a late finish event cannot act on a flip that is gone.
void BookPages::discardFlip() {
    listenFlipEnd(false);
    if (_flip) {
        if (_flip->view && _flip->view->parent()) _flip->view->parent()->removeChild(_flip->view.get());
        _flip->destroy();
    }
    _flip.reset();
}

// Drops a turn still in progress. The direction must already be set, as it picks both the symbol
// and the turning page. If the symbol cannot be made, _flip stays empty and setUpPageFlips changes
// nothing.
void BookPages::setCapturePages(const runtime::BitmapPtr& left, const runtime::BitmapPtr& right) {
    discardFlip();
    auto clip = BitmapUtils::makeSymbol(flippingForward() ? FLIP_FORWARD : FLIP_BACK);
    if (!clip) return;
    clip->setName("pageFlip");
    _flip = CoreDisplayObjectHolder::create<PageFlip>(clip);
    if (_flipContainer) _flipContainer->addChild(clip);
    // Forward, the right page turns; back, the left one.
    if (flippingForward()) _flip->setCapturePages(right, left);
    else _flip->setCapturePages(left, right);
}

void BookPages::setUpPageFlips() {
    std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
    loadBG([weak](const BitmapDataPtr&) {
        auto self = std::static_pointer_cast<BookPages>(weak.lock());
        // The flip may have been discarded while the background was loading.
        if (!self || !self->_flip) return;
        // Subscribed before startFlip so that the end of the turn cannot be missed.
        self->listenFlipEnd(true);
        self->_newBitmaps = modePageBitmaps(true);
        // Forward gives 1: the right side takes bitmap 1 now, and the flip gets bitmap 0, the new
        // left page. Going back, the two are exchanged.
        const int first = flippingForward() ? 1 : 0;
        // The side under the turning page changes at once; the other when the turn ends.
        self->setSide(first, self->_newBitmaps[first]);
        self->_flip->setupFlipPage(self->_newBitmaps[1 - first]);
        self->_flip->startFlip();
    });
}

// The flag keeps the listener from being added twice or removed when absent.
void BookPages::listenFlipEnd(bool on) {
    if (on == _listening) return;
    _listening = on;
    auto listener = runtime::Listener::member(this, &BookPages::onFlipAnimFinished);
    if (on) CoreEventDispatcher::addEventListener(AppEvents::PAGE_FLIP_ANIM_FINISHED, listener);
    else CoreEventDispatcher::removeEventListener(AppEvents::PAGE_FLIP_ANIM_FINISHED, listener);
}

// Completes the side that setUpPageFlips left showing its old page. Home instead fetches both
// sides again, this time drawn without the navigation bar.
void BookPages::onFlipAnimFinished(GenericDataEvent&) {
    listenFlipEnd(false);
    if (ViewModes::inModeHome()) {
        // The live character bar shows on top again after the turn.
        auto pages = modePageBitmaps(true, false);
        setSide(0, pages[0]);
        setSide(1, pages[1]);
    } else {
        const int other = flippingForward() ? 0 : 1;
        setSide(other, _newBitmaps[other]);
    }
    _newBitmaps = {};
    // The member is emptied before teardown, so flip() already reports none while the old one is
    // destroyed.
    auto flip = std::move(_flip);
    if (flip) {
        // The finish event is still being dispatched, so the flip is kept alive until that is
        // over.
        CoreEventDispatcher::releaseAfterDispatch(flip);
        if (flip->view && flip->view->parent()) flip->view->parent()->removeChild(flip->view.get());
        flip->destroy();
    }
}

// A given spread merely signals that loading is done; its pixels are not used here, as the pages
// come from modePageBitmaps either way.
void BookPages::setBG(const BitmapDataPtr& spread) {
    std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
    auto apply = [weak](const BitmapDataPtr&) {
        auto self = std::static_pointer_cast<BookPages>(weak.lock());
        if (!self) return;
        auto pages = modePageBitmaps(true);
        self->setSide(0, pages[0]);
        self->setSide(1, pages[1]);
    };
    if (spread) apply(spread);
    else loadBG(apply);
}

void BookPages::updateBG() {
    std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
    loadBG([weak](const BitmapDataPtr&) {
        auto self = std::static_pointer_cast<BookPages>(weak.lock());
        if (!self) return;
        // The bitmaps on screen stay until the new ones have faded in over them.
        auto pages = modePageBitmaps(false);
        auto* engine = tweens();
        for (int side = 0; side < 2; ++side) {
            auto& container = self->_sides[side];
            if (!container || !pages[side]) continue;
            pages[side]->setName(BG_BITMAP_NAME);
            pages[side]->setAlpha(engine ? 0 : 1);
            container->addChild(pages[side]);
            if (!engine) continue;
            runtime::TweenVars vars;
            vars.alpha(1);
            // Both fades last equally long and the right one starts second, so its completion
            // tidies both sides.
            if (side == 1) {
                vars.onComplete([weak] {
                    auto me = std::static_pointer_cast<BookPages>(weak.lock());
                    if (!me) return;
                    for (auto& c : me->_sides) {
                        // A side with a single bitmap keeps it. If a second update begins during a
                        // fade, a side holds three; each completion removes the bottom one, taking
                        // it from 3 to 2 to 1.
                        if (!c || c->numChildren() < 2) continue;
                        auto bottom = std::dynamic_pointer_cast<runtime::Bitmap>(c->getChildAt(0));
                        c->removeChildAt(0);
                        if (bottom && bottom->bitmapData()) bottom->bitmapData()->dispose();
                    }
                });
            }
            engine->to(pages[side], FADE_TIME, vars);
        }
        if (!engine) {
            for (auto& c : self->_sides)
                while (c && c->numChildren() > 1) c->removeChildAt(0);
        }
    });
}

void BookPages::destroy() {
    // Keeps the holder alive until the base class has finished its own teardown.
    auto keep = shared_from_this();
    discardFlip();
    // Clears the shared target page, so a later load does not follow the closed book's target.
    pageInfo().reset();
    _newBitmaps = {};
    _sides = {};
    _flipContainer.reset();
    CoreDisplayObjectContainerHolder::destroy();
}

}  // namespace core
