/*
 * Shows the background picture, runs the book-opening clip and finally swaps the picture for
 * strips cut from a screen capture. A load goes from loadBgImage through the image fetcher to
 * onBgLoaded and setBgImage, and ends in fadeComplete, which sends BACKGROUND_BG_SET_DONE. The
 * clip and the strips are static and so shared by all views, while the two bitmaps of a cross-fade
 * belong to one view. The clip methods do nothing until bookOpenAnim is set, and addBgToStage
 * drops it again.
 */
#include "core/view/BackgroundView.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/AppRoot.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/models/data/AppBundleDTO.h"
#include "core/roles/Catalogue.h"
#include "core/utils/BitmapUtils.h"
#include "core/view/ViewManager.h"
#include "core/view/loaders/CacheLoader.h"
#include "runtime/core/Application.h"
#include "runtime/display/Graphics.h"
#include "runtime/display/Stage.h"
#include "runtime/tween/TweenEngine.h"

namespace core {

runtime::MovieClipPtr BackgroundView::bookOpenAnim;
runtime::SpritePtr BackgroundView::_stageBackground;

namespace {

// An empty function here means that defaultFetch is used.
BackgroundView::ImageFetch& fetcher() {
    static BackgroundView::ImageFetch fetch;
    return fetch;
}

// Loads in flight; each is dropped when it ends, so none outlives its reply.
std::set<std::shared_ptr<CacheLoader>>& activeLoaders() {
    static std::set<std::shared_ptr<CacheLoader>> loaders;
    return loaders;
}

// Through the media cache: a packaged or cached copy before the network.
void defaultFetch(const std::string& url, std::function<void(BackgroundView::BitmapDataPtr)> done) {
    auto loader = CacheLoader::create();
    activeLoaders().insert(loader);
    // The callbacks hold the loader weakly, so it is activeLoaders that keeps it alive while the
    // load runs.
    std::weak_ptr<CacheLoader> weak = loader;
    auto finish = [weak, done = std::move(done)](bool ok) {
        auto loader = weak.lock();
        if (!loader) return;
        BackgroundView::BitmapDataPtr data = ok ? loader->getLoadedBitmapData() : nullptr;
        // Released after this call has unwound, not inside it.
        activeLoaders().erase(loader);
        if (auto* app = runtime::Application::current())
            app->service<runtime::TweenEngine>().delayedCall(0, [loader] { loader->destroy(); });
        done(data);
    };
    loader->loadUrl(url, [finish] { finish(true); }, [finish](const std::string&) { finish(false); });
}

// Gives nullptr when no application is running; setBgImage then switches pictures without a fade.
runtime::TweenEngine* tweens() {
    auto* app = runtime::Application::current();
    return app ? &app->service<runtime::TweenEngine>() : nullptr;
}

// Disposing frees the pixels for everyone who shares the BitmapData, so a bitmap given to
// setBgImage must not share its data with anything that outlives it here.
void freeBitmap(const runtime::BitmapPtr& bmp) {
    if (!bmp) return;
    if (auto* parent = bmp->parent()) parent->removeChild(bmp.get());
    if (bmp->bitmapData()) bmp->bitmapData()->dispose();
}

}  // namespace

void BackgroundView::setImageFetch(ImageFetch fetch) { fetcher() = std::move(fetch); }

runtime::DisplayObjectPtr BackgroundView::makeOwnDisplayObject() { return runtime::Sprite::create(); }

void BackgroundView::loadBgImage() {
    // The catalogue reads the app configuration from the data cache on first
    // use, so the first background of a start comes from the cached copy.
    // Without a catalogue there is no configured picture: the plain one shows.
    auto* catalogue = roles().catalogue;
    loadBgImage(catalogue ? catalogue->appBundleData().appBgImageUrl : "");
}

void BackgroundView::loadBgImage(const std::string& url) {
    if (!url.empty() && url == _lastBgUrl) {
        CoreEventDispatcher::dispatch(AppEvents::BACKGROUND_BG_SET_DONE);
        return;
    }
    _lastBgUrl = url;
    if (url.empty()) {
        // This takes the same path as a finished download: it ends the token, so a download still
        // running is ignored, and the old picture fades out to nothing.
        onBgLoaded(nullptr);
        return;
    }
    // Renewing expires the token watched by the previous download, so a late reply cannot replace
    // the newer picture. It has to come before watch(), which must see the new token.
    _bgLoader.renew();
    auto alive = _bgLoader.watch();
    auto self = std::weak_ptr<CoreDisplayObjectHolder>(weak_from_this());
    // The conditional yields a temporary copy that the reference keeps alive, so a setImageFetch
    // made during the call does not destroy the function being run.
    const ImageFetch& fetch = fetcher() ? fetcher() : ImageFetch(defaultFetch);
    fetch(url, [this, alive, self](BitmapDataPtr data) {
        // A destroyed view or a superseded download drops its result.
        if (alive.expired() || self.expired()) return;
        onBgLoaded(data);
    });
}

void BackgroundView::onBgLoaded(const BitmapDataPtr& data) {
    runtime::BitmapPtr bmp;
    // Without data the bitmap stays null, so a failed download leaves no background, not the old
    // one.
    if (data) bmp = runtime::Bitmap::create(data, runtime::PixelSnapping::Auto, true);
    _bgLoader.end();
    setBgImage(bmp, true);
}

// The current picture becomes the previous one and the new picture takes its place. Either may be
// null: with no previous picture the new one just fades in, and with no new one the old just fades
// out.
void BackgroundView::setBgImage(const runtime::BitmapPtr& bitmap, bool fade) {
    if (ViewManager::isModalOpen()) fade = false;
    if (_prevBgBitmap) freeBitmap(_prevBgBitmap);  // an earlier cross-fade still running
    _prevBgBitmap = _curBgBitmap;
    _curBgBitmap = bitmap;
    if (_curBgBitmap) coverVisibleArea(*_curBgBitmap);
    // Index 0 puts the new picture beneath the outgoing one.
    if (_curBgBitmap && doc) doc->addChildAt(_curBgBitmap, 0);
    runtime::TweenEngine* engine = tweens();
    if (fade && engine && (_prevBgBitmap || _curBgBitmap)) {
        const double seconds = ViewManager::fadeTime();
        auto self = std::weak_ptr<CoreDisplayObjectHolder>(weak_from_this());
        auto done = [this, self] {
            if (!self.expired()) fadeComplete();
        };
        if (_prevBgBitmap) engine->to(_prevBgBitmap, seconds, runtime::TweenVars().alpha(0).onComplete(done));
        if (_curBgBitmap) {
            _curBgBitmap->setAlpha(0);
            runtime::TweenVars in;
            in.alpha(1);
            // The completion hangs on one tween of the pair, the outgoing one when there is one,
            // so a fade does not report its end twice.
            if (!_prevBgBitmap) in.onComplete(done);
            engine->to(_curBgBitmap, seconds, in);
        }
    } else {
        if (_curBgBitmap) _curBgBitmap->setAlpha(1);
        // With no fade, the previous picture is freed and the event sent before setBgImage
        // returns, so a listener can run inside this call.
        fadeComplete();
    }
}

runtime::Rectangle BackgroundView::coverRect(double imageWidth, double imageHeight, double leftEdge, double visibleWidth) {
    if (imageWidth <= 0 || imageHeight <= 0) return {0, 0, imageWidth, imageHeight};
    // The visible part of the layer: the design stage, and on screens wider than 16:9 the
    // space beside it as well.
    const double areaX = std::min(0.0, leftEdge), areaWidth = std::max(DESIGN_WIDTH, visibleWidth);
    // The larger ratio fills both directions. A 1600x1200 image with a left edge of -200 and a
    // visible width of 2000 gets max(1.25, 0.75) = 1.25, so it becomes 2000x1500 at x -200, y
    // -300.
    const double scale = std::max(areaWidth / imageWidth, DESIGN_HEIGHT / imageHeight);
    const double w = imageWidth * scale, h = imageHeight * scale;
    return {areaX + (areaWidth - w) / 2, (DESIGN_HEIGHT - h) / 2, w, h};
}

void BackgroundView::coverVisibleArea(runtime::Bitmap& bitmap) {
    auto data = bitmap.bitmapData();
    if (!data) return;
    const auto r = coverRect(data->width(), data->height(), ViewManager::leftEdge(), ViewManager::visibleWidth());
    bitmap.setX(r.x);
    bitmap.setY(r.y);
    bitmap.setScaleX(r.width / data->width());
    bitmap.setScaleY(r.height / data->height());
}

void BackgroundView::fadeComplete() {
    if (_prevBgBitmap && doc && doc->contains(_prevBgBitmap.get())) freeBitmap(_prevBgBitmap);
    _prevBgBitmap.reset();
    CoreEventDispatcher::dispatch(AppEvents::BACKGROUND_BG_SET_DONE);
}

void BackgroundView::setInitialBookPageImages(const BitmapDataPtr& data) {
    if (!bookOpenAnim) return;
    replacePageImages(dynamic_cast<runtime::DisplayObjectContainer*>(bookOpenAnim->getChildByName("animPageLeft").get()),
                      dynamic_cast<runtime::DisplayObjectContainer*>(bookOpenAnim->getChildByName("animPageRight").get()),
                      data);
}

void BackgroundView::replacePageImages(runtime::DisplayObjectContainer* left, runtime::DisplayObjectContainer* right,
                                       const BitmapDataPtr& data) {
    // A page is changed only if its child at index 1 is a Shape with exactly three drawing
    // commands, the first a bitmap fill. Any other page is left as it is.
    for (auto* page : {left, right}) {
        if (!page || page->numChildren() < 2) continue;
        auto shape = std::dynamic_pointer_cast<runtime::Shape>(page->getChildAt(1));
        if (!shape) continue;
        // The commands are edited in a copy and set again after the clear, so the drawn outline
        // and the fill's other settings stay the same.
        std::vector<runtime::GraphicsCommand> cmds = shape->graphics().commands();
        if (cmds.size() != 3) continue;
        auto* fill = std::get_if<runtime::gfx::BeginBitmapFill>(&cmds[0]);
        if (!fill) continue;
        fill->bitmap = data;
        shape->graphics().clear();
        shape->graphics().setCommands(std::move(cmds));
    }
}

void BackgroundView::startBookOpening() {
    if (!bookOpenAnim) return;
    // The script is stored in the clip itself; a strong reference in it would keep the clip alive
    // for good.
    std::weak_ptr<runtime::MovieClip> weak = bookOpenAnim;
    bookOpenAnim->addFrameScript(bookOpenAnim->totalFrames(), [weak] {
        if (auto clip = weak.lock()) clip->stop();
        CoreEventDispatcher::dispatch(AppEvents::PAGE_FLIP_ANIM_FINISHED);
    });
    // The opening book ends where the open book stands: shrunk alike about
    // the stage's centre, the intro clip's origin.
    const double scale = ViewManager::bookScale();
    // The scaleX test keeps a second call from shrinking the position again. At a scale of 0.8, an
    // x of -500 becomes -400 once.
    if (scale != 1 && bookOpenAnim->scaleX() == 1) {
        bookOpenAnim->setScaleX(scale);
        bookOpenAnim->setScaleY(scale);
        bookOpenAnim->setX(bookOpenAnim->x() * scale);
        bookOpenAnim->setY(bookOpenAnim->y() * scale);
    }
    bookOpenAnim->setVisible(true);
    bookOpenAnim->play();
}

void BackgroundView::hideBookOpenAnim() {
    if (!bookOpenAnim) return;
    for (const char* name : {"animPageLeft", "animPageRight"})
        if (auto page = bookOpenAnim->getChildByName(name)) page->setVisible(false);
}

std::vector<runtime::Rectangle> BackgroundView::stageBackgroundRects(double s, int fullWidth, int fullHeight) {
    // Sizes are cut to whole pixels, and the strips are derived from these integers so that their
    // edges meet without gaps.
    const int W = static_cast<int>(DESIGN_WIDTH * s);
    const int T = static_cast<int>(TOP_BAND * s);
    const int K = static_cast<int>(SIDE_COLUMN * s);
    const int H = fullHeight - T;
    const int B = static_cast<int>(BOTTOM_BAND * s);
    const int X = (fullWidth - W) / 2;
    auto r = [](int x, int y, int w, int h) { return runtime::Rectangle{double(x), double(y), double(w), double(h)}; };
    // Beside a design stage narrower than the screen the frame goes on to the screen's edges.
    const int left = std::min(X, 0), right = std::max(fullWidth, X + W);
    // At scale 1 on a 2000x900 screen, X is 200: the top strip is 2000x175, the side strips are
    // 563x725 at x 0 and 1437, and the bottom strip is 874x135 at (563, 765).
    return {r(left, 0, right - left, T), r(left, T, X + K - left, H), r(X + W - K, T, right - (X + W - K), H),
            r(X + K, T + H - B, W - 2 * K, B)};
}

void BackgroundView::optimizeBackground() {
    // The clip's pages are hidden before the capture so that they do not end up in the strips.
    hideBookOpenAnim();
    auto capture = ViewManager::captureDisplayObject();
    auto* app = runtime::Application::current();
    if (!capture || !app) return;
    runtime::Stage& stage = *app->stage();
    // The old strips go only after the capture, so a failed capture leaves them in place.
    destroyStageBackground();
    _stageBackground = BitmapUtils::cutBitmap(
        *capture, stageBackgroundRects(ViewManager::stageScale(), stage.fullScreenWidth(), stage.fullScreenHeight()));
    capture->dispose();
    addBgToStage();
}

void BackgroundView::addBgToStage() {
    auto* app = runtime::Application::current();
    if (_stageBackground && app) app->stage()->addChildAt(_stageBackground, 0);
    // The clip and the full-size picture are released whether or not strips exist; currentBitmap()
    // is null from here until another background is set.
    bookOpenAnim.reset();
    freeBitmap(_curBgBitmap);
    _curBgBitmap.reset();
}

void BackgroundView::destroyStageBackground() {
    if (!_stageBackground) return;
    // The strips' pixels are disposed one by one, since dropping the sprite releases only its
    // references to them.
    while (_stageBackground->numChildren() > 0) {
        auto child = _stageBackground->removeChildAt(0);
        if (auto bmp = std::dynamic_pointer_cast<runtime::Bitmap>(child); bmp && bmp->bitmapData())
            bmp->bitmapData()->dispose();
    }
    if (auto* parent = _stageBackground->parent()) parent->removeChild(_stageBackground.get());
    _stageBackground.reset();
}

void BackgroundView::setVisible(bool v) {
    CoreDisplayObjectContainerHolder::setVisible(v);
    // The strips are children of the stage, not of this view, so the base call does not reach
    // them.
    if (_stageBackground) _stageBackground->setVisible(v);
}

void BackgroundView::destroy() {
    destroyStageBackground();
    // Ending the token makes a download that finishes later drop its result.
    _bgLoader.end();
    bookOpenAnim.reset();
    CoreDisplayObjectContainerHolder::destroy();
}

}  // namespace core
