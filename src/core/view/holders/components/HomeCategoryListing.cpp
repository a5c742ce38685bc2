/*
 * Shows one category as a tile that stays hidden until its icon has loaded. setCategory has to
 * come before the tile joins the stage, since onAddedToStage starts the load and does nothing
 * without a category. onIconLoaded then places the icon, shows the tile and calls updateDisplay,
 * which applies the category's display mode and plays the icon through popUp. Later calls to
 * updateDisplay act only when the mode has changed.
 */
#include "core/view/holders/components/HomeCategoryListing.h"

#include <cmath>
#include <cstdlib>

#include "core/controller/AppController.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/models/data/Category.h"
#include "core/models/data/ListingData.h"
#include "core/settings/AppConfig.h"
#include "core/utils/BitmapUtils.h"
#include "core/utils/MovieClipUtils.h"
#include "core/view/ViewManager.h"
#include "core/view/ViewModes.h"
#include "core/view/holders/components/BookPages.h"
#include "core/view/loaders/CacheLoader.h"
#include "runtime/core/Application.h"
#include "runtime/tween/TweenEngine.h"
#include "story/utils/AnimationPlayer.h"

namespace core {

namespace {

runtime::TweenEngine* tweens() {
    auto* app = runtime::Application::current();
    return app ? &app->service<runtime::TweenEngine>() : nullptr;
}

// A number cut to a whole one; anything else is 0.
int wholePart(const std::string& text) {
    // Reads the number at the front and ignores what follows: "12px" gives 12, "-7.9" gives -7 and
    // "abc" gives 0. Values beyond a million count as 0, which also keeps the cast within the
    // range of int.
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(v) || std::fabs(v) > 1e6) return 0;
    return static_cast<int>(std::trunc(v));
}

}  // namespace

HomeCategoryListing::~HomeCategoryListing() = default;

int HomeCategoryListing::currentDirection() {
    // Away from the home page there is no turn of the home pages to follow, so the backward
    // direction is used.
    return ViewModes::inModeHome() ? BookPages::pageDirection() : BookPages::DIR_BACK;
}

std::pair<int, int> HomeCategoryListing::parseOffset(const std::string& text) {
    const auto comma = text.find(',');
    // Exactly one comma is required: "12,-7.9" gives {12, -7}, while "5" and "1,2,3" both give {0,
    // 0}.
    if (text.empty() || comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) return {0, 0};
    return {wholePart(text.substr(0, comma)), wholePart(text.substr(comma + 1))};
}

void HomeCategoryListing::dohInit() {
    ListingTile::dohInit();
    if (!doc) return;
    _flipDirection = currentDirection();
    view->setVisible(false);
}

void HomeCategoryListing::setCategory(const std::shared_ptr<Category>& category) {
    if (category) _category = category;
}

void HomeCategoryListing::onAddedToStage(runtime::Event* event) {
    ListingTile::onAddedToStage(event);
    if (!_category || _loadStarted) return;
    // Set before the load starts, so a tile taken off the stage and added again neither loads its
    // icon nor shifts its position twice.
    _loadStarted = true;
    if (_title) _title->setText("");
    categoryIconLoader = CacheLoader::create();
    // The loader may answer after the tile is gone; the weak pointer turns that answer into
    // nothing. Success and failure share one callback, and onIconLoaded tells them apart by
    // whether there is a clip.
    std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
    auto done = [weak] {
        if (auto self = std::static_pointer_cast<HomeCategoryListing>(weak.lock())) self->onIconLoaded();
    };
    categoryIconLoader->loadUrl(_category->home_screen_category_icon, done, [done](const std::string&) { done(); });
}

void HomeCategoryListing::onIconLoaded() {
    // The loader is moved to a local so that it lives through this method while the member is
    // already empty. The clip has to be fetched before the loader is destroyed.
    auto loader = std::move(categoryIconLoader);
    categoryIconLoader.reset();
    auto clip = loader ? loader->getLoadedSwf() : nullptr;
    if (loader) loader->destroy();
    if (clip && _container && _category) {
        clip->setName("icon_" + _category->slug);
        // Starts transparent for popUp to fade in.
        clip->setAlpha(0);
        clip->gotoAndStop(1);
        _container->addChild(clip);
        _categoryIcon = clip;
        // The touch area covers the icon and its title.
        auto touch = runtime::Sprite::create();
        touch->graphics().beginFill(0xFFFFFF, 0);
        touch->graphics().drawRect(10, 40, 280, 265);
        touch->graphics().endFill();
        _container->addChild(touch);
        const std::string title = _category->short_title;
        if (auto* engine = tweens()) {
            _titleCall = engine->delayedCall(TITLE_DELAY, [this, title] {
                _titleCall.reset();
                if (_title) BitmapUtils::replaceFieldWithBitmap(_title, title);
            }, this);
            // The call holds a bare this, so it is tied to the tile's life; destroy also kills it.
            _titleCall->guardedBy(runtime::LifeToken::Watch(weak_from_this()));
        } else if (_title) {
            BitmapUtils::replaceFieldWithBitmap(_title, title);
        }
        // Moves the tile back by half its size, so its given position acts as the centre, then
        // adds the category's own offset. Both steps are relative and must run only once.
        setX(x() - HALF_WIDTH);
        setY(y() - HALF_HEIGHT);
        const auto [dx, dy] = parseOffset(AppConfig::formFactorIsSmall() ? _category->home_screen_sff_offset_coordinates
                                                                       : _category->home_screen_lff_offset_coordinates);
        setX(x() + dx);
        setY(y() + dy);
        view->setVisible(true);
        updateDisplay();
    }
    // Sent after a failed load too, so whoever waits for the thumbnails still gets an answer from
    // this tile, which then stays hidden.
    if (view) {
        runtime::Event loaded(AppEvents::THUMBNAIL_LOADED);
        view->dispatchEvent(loaded);
    }
}

void HomeCategoryListing::updateDisplay() {
    // Before the icon is in place this does nothing and does not record the mode, so the call from
    // onIconLoaded still takes effect.
    if (!_categoryIcon || !_category || _category->displayMode == _lastDisplayMode) return;
    _lastDisplayMode = _category->displayMode;
    disabled = false;
    MovieClipUtils::reEnable(view);
    if (_lastDisplayMode == ListingData::OFFLINE) {
        story::AnimationPlayer::getInstance().stop(_categoryIcon->name());
        // A category shown as offline still takes taps unless the app itself is in offline mode.
        disabled = AppController::inOfflineMode();
        MovieClipUtils::hiliteMCWhiteOnly(view);
        popUp();
        visStateLocked = true;
    } else {
        if (!_category->popup_animation_audio.empty()) CacheLoader::playAudioFromCachedUrl(_category->popup_animation_audio);
        popUp();
        visStateLocked = false;
    }
    // Set only after popUp, which reads it to tell the first showing from later ones.
    _initialized = true;
}

void HomeCategoryListing::popUp() {
    if (auto* engine = tweens()) {
        runtime::TweenVars vars;
        vars.alpha(1);
        engine->to(_categoryIcon, FADE_IN, vars);
    } else {
        _categoryIcon->setAlpha(1);
    }
    _flipDirection = currentDirection();
    // The first showing plays the entrance, to the right for direction 1 and to the left
    // otherwise; later changes of mode go straight to the idle animation.
    if (!_initialized)
        MovieClipUtils::playClipAnim(_categoryIcon, _flipDirection == 1 ? "popup-right" : "popup-left",
                                     story::AnimationPlayer::FRAME_LOOP_IDLE);
    else
        MovieClipUtils::playClipAnim(_categoryIcon, story::AnimationPlayer::FRAME_IDLE,
                                     story::AnimationPlayer::FRAME_LOOP_IDLE);
}

void HomeCategoryListing::destroy() {
    // Keeps the tile alive to the end of this method, even if a step below drops the last other
    // reference.
    auto keep = shared_from_this();
    if (_title) _title->setText("");
    listenDisplay(false);
    if (_titleCall) _titleCall->kill();
    _titleCall.reset();
    if (categoryIconLoader) categoryIconLoader->destroy();
    categoryIconLoader.reset();
    // The animation is stopped by the icon's name, so this has to come before the icon is let go.
    if (_categoryIcon) story::AnimationPlayer::getInstance().stop(_categoryIcon->name());
    _categoryIcon.reset();
    _container.reset();
    _title.reset();
    ListingTile::destroy();
}

}  // namespace core
