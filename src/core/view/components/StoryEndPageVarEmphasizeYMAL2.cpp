/*
 * Builds an end page with a read-again strip at the top and a row of framed related tiles below
 * it. The strip depends on a load: init() prepares the button and title, and onIconLoaded() adds
 * the scaled picture and calls createReplayButton(), which lays out the three parts and attaches
 * the strip. The row is built separately and does not wait for the picture. A press tints the
 * whole strip, then releases and acts through two delayed calls. destroy() lets go of what this
 * layout adds to the base page.
 */
#include "core/view/components/StoryEndPageVarEmphasizeYMAL2.h"

#include <cmath>

#include "core/controller/AppController.h"
#include "core/models/data/Story.h"
#include "core/utils/BitmapUtils.h"
#include "core/view/components/RelatedStoriesView.h"
#include "core/view/loaders/CacheLoader.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/MovieClip.h"
#include "runtime/events/Listener.h"
#include "runtime/events/MouseEvent.h"
#include "runtime/tween/TweenEngine.h"
#include "story/utils/AudioPlayer.h"

namespace core {

namespace {
constexpr const char* KEY = "StoryEndPageVarEmphasizeYMAL2";
runtime::TweenEngine& engine() { return runtime::TweenEngine::current(); }
runtime::SpritePtr filled(double y, double w, double h, std::uint32_t color, const char* name) {
    auto s = runtime::Sprite::create();
    s->setName(name);
    s->graphics().beginFill(color, 1);
    s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    s->setY(y);
    return s;
}
}  // namespace

// Dividing by n + 2 keeps the divisor above zero even with no tiles. For a viewport of 1920, three
// tiles and scale 1, it is (1920 - 1119) / 5 = 160.2, floored to 160.
int StoryEndPageVarEmphasizeYMAL2::tileSpace(double viewportWidth, std::size_t n, double scale) {
    return static_cast<int>(std::floor((viewportWidth - n * FRAME_WIDTH * scale) / (n + 2)));
}

void StoryEndPageVarEmphasizeYMAL2::init() {
    readInit();
    _readAgainContainer = runtime::Sprite::create();
    _readAgainContainer->setName("readAgainStrip");
    createBackground();
    _elementsContainer->addChild(_bgBlue);
    _elementsContainer->addChild(_bgLower);
    _readAgainScale = small() ? 0.35 : 0.3;
    // Without a picture address no load starts, and a failed load is ignored; in both cases the
    // strip stays off the page.
    if (_story && !_story->storyIcon.empty()) {
        _readAgainIcon = CacheLoader::create();
        // The callback holds a bare this, so it tests the page's life token before touching any
        // member.
        auto alive = _alive.watch();
        _readAgainIcon->loadUrl(
            _story->storyIcon,
            [this, alive] {
                if (!alive.expired()) onIconLoaded();
            },
            [](const std::string&) {});
    }
    _replayButton = BitmapUtils::makeSymbol("ReadAgainButtonYMALvar2");
    if (!_replayButton) _replayButton = runtime::MovieClip::create();
    _replayButton->setName("readAgainButton");
    // The short title is preferred and the full title used when it is empty; without a story the
    // text is empty.
    const std::string title = !_story ? "" : _story->shortTitle.empty() ? _story->title : _story->shortTitle;
    _readAgainTitle = BitmapUtils::getBitMapSpriteFromTextFieldCont("EndScreenTitleYMALvar2", title,
                                                                    nlohmann::ordered_json{{"bold", true}});
    if (_readAgainTitle) _readAgainTitle->setName("title");
    finishInit();
}

void StoryEndPageVarEmphasizeYMAL2::createBackground() {
    _bgBlue = filled(0, _width, _height, UPPER, "bgUpper");
    // The lower sheet starts at READ_AGAIN_HEIGHT and is added after the upper one, so the upper
    // colour shows just in the strip's band.
    _bgLower = filled(READ_AGAIN_HEIGHT, _width, _height, LOWER, "bgLower");
}

void StoryEndPageVarEmphasizeYMAL2::onIconLoaded() {
    auto picture = _readAgainIcon ? _readAgainIcon->getLoadedBitmap(true) : nullptr;
    // A second load report finds the bitmap already set and returns, so the strip is not laid out
    // twice.
    if (!picture || _readAgainBitmap) return;
    _readAgainBitmap = BitmapUtils::getScaledBmp(picture, picture->width() * _readAgainScale, std::nullopt);
    if (!_readAgainBitmap) return;
    _readAgainBitmap->setName("picture");
    _readAgainContainer->addChild(_readAgainBitmap);
    createReplayButton();
}

void StoryEndPageVarEmphasizeYMAL2::createReplayButton() {
    // The strip needs all its parts: if one is missing, nothing is attached and no press is
    // listened for.
    if (!_readAgainBitmap || !_replayButton || !_readAgainTitle || !_elementsContainer) return;
    const double half = READ_AGAIN_HEIGHT / 2.0;
    // The scale comes before the measurements below. If the scaled button is 110 wide and the
    // picture 144, the picture starts at 0 + 110 + 20 = 130 and the title at 130 + 144 + 20 = 294.
    _replayButton->setScale(0.5);
    _replayButton->setX(0);
    _replayButton->setY(std::floor(half - _replayButton->height() / 2));
    _readAgainBitmap->setX(std::floor(_replayButton->x() + _replayButton->width() + READ_AGAIN_SPACER));
    _readAgainBitmap->setY(std::floor(half - _readAgainBitmap->height() / 2));
    _readAgainTitle->setX(std::floor(_readAgainBitmap->x() + _readAgainBitmap->width() + READ_AGAIN_SPACER));
    _readAgainTitle->setY(std::floor(half - _readAgainTitle->height() / 2));
    _readAgainContainer->addChild(_replayButton);
    _readAgainContainer->addChild(_readAgainTitle);
    _readAgainRect = runtime::Sprite::create();
    _readAgainRect->setName("readAgainTarget");
    // A fill with alpha 0 gives the strip one unseen press target, half the page wide. It is added
    // last so that it lies over the button, picture and title.
    _readAgainRect->graphics().beginFill(0xFFFFFF, 0);
    _readAgainRect->graphics().drawRect(0, 0, _width / 2.0, READ_AGAIN_HEIGHT);
    _readAgainRect->graphics().endFill();
    _readAgainContainer->addChild(_readAgainRect);
    listenForPress(_readAgainRect, [this] { onReplayDown(); });
    _readAgainContainer->setX(STRIP_X);
    _elementsContainer->addChild(_readAgainContainer);
}

void StoryEndPageVarEmphasizeYMAL2::onReplayDown() {
    engine().to(_readAgainContainer, 0.01, runtime::TweenVars().tint(0xFFFFFF, TINT_AMOUNT));
    story::AudioPlayer::getInstance().playInternalSound(story::AudioPlayer::SOUND_GENERIC_BUTTON_PRESS);
    auto alive = _alive.watch();
    // The release comes at PRESS_UP_DELAY and the click at PRESS_CLICK_DELAY, so the tint is
    // lifted before the page acts. Both calls are registered to this and also test the life token.
    engine().delayedCall(PRESS_UP_DELAY, [this, alive] {
        if (!alive.expired()) onReplayUp();
    }, this);
    engine().delayedCall(PRESS_CLICK_DELAY, [this, alive] {
        if (!alive.expired()) onReplayClick();
    }, this);
}

void StoryEndPageVarEmphasizeYMAL2::onReplayUp() {
    if (_readAgainContainer) engine().to(_readAgainContainer, 0.01, runtime::TweenVars().tint(0xFFFFFF, 0));
}

void StoryEndPageVarEmphasizeYMAL2::setupRelatedStories() {
    createRelatedStories(small() ? 1.2 : 1, 0, "YouMightAlsoLikeYMALvar2");
}

// The space argument is ignored: tileSpace() works it out from the number of slugs. Offline,
// neither label nor row is built.
void StoryEndPageVarEmphasizeYMAL2::createRelatedStories(double scale, int, const std::string& labelClass,
                                                         const std::string& titleClass) {
    dropRelated();
    if (AppController::inOfflineMode()) return;
    makeRelatedLabel(labelClass, small() ? 2 : 2.5, small() ? 180 : 212);
    const int space = tileSpace(_width, _relatedSlugs.size(), scale);
    auto row = std::make_shared<RelatedStoriesViewYMAL2>(_relatedSlugs, space, ICON_WIDTH, ICON_HEIGHT,
                                                         titleClass.empty() ? "RelatedStoryTitleYMALvar2" : titleClass);
    // The row's width is known once it is built.
    placeRelatedRow(row, scale, 0, small() ? 296 : 344);
    // This replaces the 0 given as x above. With a centre of 960, a storyX of 1600 and scale 1,
    // the row starts at 960 - 800 = 160.
    row->setX(std::floor(_centerX - row->storyX * 0.5 * scale));
}

void StoryEndPageVarEmphasizeYMAL2::destroy() {
    StoryEndPage::destroy();
    if (_readAgainIcon) _readAgainIcon->destroy();
    _readAgainIcon.reset();
    if (_readAgainRect) _readAgainRect->removeEventListenersOf(this);
    _readAgainRect.reset();
    if (_readAgainContainer) {
        // The press tint may still be running on the strip, so its tweens are ended before the
        // container is released.
        engine().killTweensOf(_readAgainContainer.get());
        _readAgainContainer->removeChildren();
    }
    _readAgainBitmap.reset();
    _readAgainTitle.reset();
    _readAgainContainer.reset();
    _bgLower.reset();
}

}  // namespace core
