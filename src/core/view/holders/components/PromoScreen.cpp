/*
 * Shows a promotion's picture at a fixed size in a clipped container and swaps it for the next, at
 * once or by a sideways slide. Setting a promotion starts a load; its end, good or bad, leads to
 * one method that places the new picture, and one closing step then makes it the sole child,
 * announces it and refreshes the button state. The promotion itself is static and so common to all
 * instances, while pictures, loader and direction belong to each one. Engine callbacks hold the
 * button weakly, so one that comes late finds nothing to act on.
 */
#include "core/view/holders/components/PromoScreen.h"

#include "core/models/data/ListingData.h"
#include "core/utils/MovieClipUtils.h"
#include "core/view/loaders/CacheLoader.h"
#include "runtime/core/Application.h"
#include "runtime/display/Sprite.h"
#include "runtime/tween/TweenEngine.h"

namespace core {

// One value for the whole class: setting a promotion on one button changes what the others read in
// updateDisplay.
std::optional<PromoDO> PromoScreen::_promo;

namespace {

runtime::TweenEngine* tweens() {
    auto* app = runtime::Application::current();
    return app ? &app->service<runtime::TweenEngine>() : nullptr;
}

}  // namespace

PromoScreen::~PromoScreen() = default;

void PromoScreen::dohInit() {
    MCButton::dohInit();
    setPlayAudio(true);
    if (!doc) return;
    // Art without a "container" child gets an empty sprite of that name, so the rest of the code
    // has one place for pictures.
    _container = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(doc->getChildByName("container"));
    if (!_container) {
        auto blank = runtime::Sprite::create();
        blank->setName("container");
        doc->addChild(blank);
        _container = blank;
    }
    // A slide stays inside the picture's frame.
    _container->setScrollRect(runtime::Rectangle{0, 0, PICTURE_WIDTH, PICTURE_HEIGHT});
    _loader = CacheLoader::create();
}

// Makes a new bitmap over the same pixel data, stretched to 200 x 150 without keeping proportions:
// 400 x 300 is scaled by 0.5 both ways, 100 x 100 by 2 and 1.5. A zero side skips the scaling and
// with it a division by zero.
runtime::BitmapPtr PromoScreen::scaledCopy(const runtime::BitmapPtr& source) const {
    if (!source || !source->bitmapData()) return nullptr;
    auto copy = runtime::Bitmap::create(source->bitmapData(), runtime::PixelSnapping::Auto, true);
    const double w = source->bitmapData()->width(), h = source->bitmapData()->height();
    if (w > 0 && h > 0) {
        copy->setScaleX(PICTURE_WIDTH / w);
        copy->setScaleY(PICTURE_HEIGHT / h);
    }
    return copy;
}

void PromoScreen::setPromo(const PromoDO& promo, bool swiping) {
    _promo = promo;
    // The button state follows the new promotion before its picture has arrived.
    updateDisplay();
    _swiping = swiping;
    if (!_loader) _loader = CacheLoader::create();
    std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
    auto done = [weak] {
        if (auto self = std::static_pointer_cast<PromoScreen>(weak.lock())) self->onPictureLoaded();
    };
    // A failed load takes the same way as a good one; onPictureLoaded sorts out whether there is a
    // picture.
    _loader->loadUrl(promo.thumbnail, done, [done](const std::string&) { done(); });
}

void PromoScreen::doSwipe(int direction, const PromoDO& promo) {
    _direction = direction;
    // The copy lies over the shown picture and is the one that slides out; before a first picture
    // there is nothing to copy.
    if (_container && _bitmap) {
        _old = scaledCopy(_bitmap);
        _old->setX(0);
        _container->addChild(_old);
    }
    setPromo(promo, true);
}

void PromoScreen::onPictureLoaded() {
    if (!_loader || !_container) return;
    auto fresh = scaledCopy(_loader->getLoadedBitmap(true));
    // Without a picture the old one stays, and nobody hears of a new one.
    if (!fresh) return;
    // Named after its promotion, so a look at the tree tells which one shows.
    if (_promo) fresh->setName(PICTURE_PREFIX + _promo->slug);
    auto old = _old ? _old : _bitmap;
    if (old) old->setX(0);
    // Direction 1 starts the new picture at x 200 and sends the old one to -200; -1 mirrors both.
    fresh->setX(_direction * PICTURE_WIDTH);
    _container->addChild(fresh);
    auto* engine = tweens();
    if (!_swiping || !engine) {
        // Without a slide the picture still stands one width aside here; updateDisplay, the last
        // step of endTransition, moves it to 0.
        endTransition(fresh);
        return;
    }
    engine->killTweensOf(fresh.get());
    std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
    runtime::TweenVars in;
    // The callback owns the new picture but not the button, so a running slide does not keep the
    // button alive.
    in.x(0).onComplete([weak, fresh] {
        if (auto self = std::static_pointer_cast<PromoScreen>(weak.lock())) self->endTransition(fresh);
    });
    engine->to(fresh, SLIDE_SECONDS, in);
    if (old) {
        runtime::TweenVars out;
        out.x(-_direction * PICTURE_WIDTH);
        engine->to(old, SLIDE_SECONDS, out);
    }
}

void PromoScreen::endTransition(const runtime::BitmapPtr& picture) {
    if (!_container) return;
    // Tweens of the children go first, as one left running would keep moving a picture already
    // taken off.
    if (auto* engine = tweens()) engine->killChildTweensOf(*_container);
    _container->removeChildren();
    _container->addChild(picture);
    // Stored before PROMO_LOADED goes out, so a listener that asks for picture() gets the new one.
    _bitmap = picture;
    _old.reset();
    if (view) {
        runtime::Event loaded(PROMO_LOADED);
        view->dispatchEvent(loaded);
    }
    updateDisplay();
}

void PromoScreen::updateDisplay() {
    if (!_promo || !view) return;
    if (_bitmap) _bitmap->setX(0);
    // The normal look is restored first, so a highlight from the previous promotion does not
    // linger; other modes than full access then put it back and lock the button.
    MovieClipUtils::reEnable(view);
    if (_promo->displayMode == ListingData::FULL_ACCESS) {
        disabled = false;
        visStateLocked = false;
    } else {
        MovieClipUtils::hiliteMCWhiteOnly(view);
        disabled = true;
        visStateLocked = true;
    }
}

// Empties the frame and replaces the loader, while the promotion and the button state stay as they
// are.
void PromoScreen::resetThumbnailLoader() {
    if (_container) {
        if (auto* engine = tweens()) engine->killChildTweensOf(*_container);
        _container->removeChildren();
    }
    _bitmap.reset();
    _old.reset();
    if (_loader) _loader->destroy();
    _loader = CacheLoader::create();
}

void PromoScreen::destroy() {
    auto keep = shared_from_this();
    // The tweens are found through the container, so they are ended before it is released below.
    if (_container)
        if (auto* engine = tweens()) engine->killChildTweensOf(*_container);
    if (_loader) _loader->destroy();
    _loader.reset();
    _bitmap.reset();
    _old.reset();
    _container.reset();
    MCButton::destroy();
}

}  // namespace core
