/*
 * Builds an end page around a scaled row of related stories, with the story's own picture in its
 * place when there are no related slugs or the app is offline. init() makes the background and the
 * read-again button first, since setupRelatedStories() shows, hides and moves them. tileSize()
 * gives the unscaled tiles and fitScale() lowers the row's scale until it fits. The picture is
 * made on demand and taken off again when a row is placed.
 */
#include "core/view/components/StoryEndPageVarEmphasizeYMAL.h"

#include <algorithm>

#include "core/controller/AppController.h"
#include "core/utils/BitmapUtils.h"
#include "core/view/components/EndScreenStoryIcon.h"
#include "core/view/components/RelatedStoriesView.h"
#include "core/models/data/Story.h"
#include "runtime/display/MovieClip.h"

namespace core {

namespace {
void takeOff(const runtime::DisplayObjectPtr& child) {
    if (child && child->parent()) child->parent()->removeChild(child.get());
}
}  // namespace

// With a viewport of 1920 and a space of 60, tw is 1800 / 3 - 100 = 500 and th is 375 - 62.5 =
// 312.5.
StoryEndPageVarEmphasizeYMAL::TileSize StoryEndPageVarEmphasizeYMAL::tileSize(double viewportWidth, int space, bool small) {
    double tw = (viewportWidth - 2.0 * space) / 3 - 100;
    double th = tw * 3 / 4 - tw * 0.125;
    if (small) {
        tw /= 2;
        th /= 2;
    }
    return {tw, th};
}

double StoryEndPageVarEmphasizeYMAL::fitScale(double viewportWidth, std::size_t n, double tileWidth, int space,
                                              double scale) {
    // Three tiles of 500 with spaces of 60 make 3 * 560 - 60 = 1620. At a viewport of 1920 the
    // limit is then 1800 / 1620, about 1.11, and a wanted 1.3 is lowered to it. With no tiles the
    // row is 0 and the scale comes back unchanged, which avoids a division by zero.
    const double row = n == 0 ? 0 : n * (tileWidth + space) - space;
    if (row <= 0) return scale;
    return std::min(scale, (viewportWidth - 2 * SIDE_MARGIN) / row);
}

void StoryEndPageVarEmphasizeYMAL::init() {
    readInit();
    createBackground();
    createReplayButton();
    _elementsContainer->addChild(_bgBlue);
    _elementsContainer->addChild(_replayButton);
    finishInit();
}

void StoryEndPageVarEmphasizeYMAL::createBackground() {
    _bgBlue = runtime::Sprite::create();
    _bgBlue->setName("bgBlue");
    _bgBlue->graphics().beginFill(BLUE, 1);
    _bgBlue->graphics().drawRect(0, 0, _width, _height);
    _bgBlue->graphics().endFill();
}

void StoryEndPageVarEmphasizeYMAL::createReplayButton() {
    _replayButton = BitmapUtils::makeSymbol("ReadAgainButtonPurple");
    // An empty clip stands in for a missing symbol, because the layout code moves and measures the
    // button without a null check.
    if (!_replayButton) _replayButton = runtime::MovieClip::create();
    _replayButton->setName("readAgainButton");
    _replayButton->setScale(small() ? 0.75 : 0.5);
    _replayButton->setX(0);
    _replayButton->setY(0);
    if (auto clip = std::dynamic_pointer_cast<runtime::MovieClip>(_replayButton)) clip->gotoAndStop(1);
    listenForPress(_replayButton, [this] { onReplayDown(); });
}

// Replaces any earlier picture and leaves the new one unattached: the caller adds it to
// _elementsContainer. Without a story the member stays null, so callers test it.
void StoryEndPageVarEmphasizeYMAL::createStoryIcon() {
    if (_storyIconWithTitle) {
        takeOff(_storyIconWithTitle);
        _storyIconWithTitle->destroy();
    }
    _storyIconWithTitle.reset();
    if (!_story) return;
    _storyIconWithTitle = std::make_shared<EndScreenStoryIcon>(_story->storyIcon, _story->title, 10, small() ? 1.5 : 1);
    _storyIconWithTitle->setX(_centerX - 240 - (small() ? 100 : 0));
    _storyIconWithTitle->setY(small() ? 185 : 225);
    listenForPress(_storyIconWithTitle, [this] { onStoryIconDown(); });
}

void StoryEndPageVarEmphasizeYMAL::showStoryIcon(double x, double y) {
    if (!_storyIconWithTitle) createStoryIcon();
    if (!_storyIconWithTitle) return;
    _storyIconWithTitle->setX(x);
    _storyIconWithTitle->setY(y);
    if (_storyIconWithTitle->parent() != _elementsContainer.get()) _elementsContainer->addChild(_storyIconWithTitle);
}

void StoryEndPageVarEmphasizeYMAL::setupRelatedStories() {
    if (small()) createRelatedStories(2, 30, "YouMightAlsoLikeSmallScreen", "RelatedStoryTitleSmallScreen");
    else createRelatedStories(1.3, 60, "YouMightAlsoLike");
    // An empty list hides the blue background, centres the button at NO_RELATED_BUTTON_Y and puts
    // the picture above it.
    if (!_relatedSlugs.empty()) {
        _bgBlue->setVisible(true);
        return;
    }
    _bgBlue->setVisible(false);
    const double w = _replayButton->width();
    _replayButton->setX((_width - w) / 2);
    _replayButton->setY(NO_RELATED_BUTTON_Y);
    showStoryIcon((_width - STORY_ICON_WIDTH) / 2, 35);
}

void StoryEndPageVarEmphasizeYMAL::createRelatedStories(double scale, int space, const std::string& labelClass,
                                                        const std::string& titleClass) {
    dropRelated();
    if (AppController::inOfflineMode()) {
        // Offline the row is out of reach: the story's own picture takes its place.
        createStoryIcon();
        if (_storyIconWithTitle) _elementsContainer->addChild(_storyIconWithTitle);
        return;
    }
    makeRelatedLabel(labelClass, LABEL_SCALE, LABEL_Y);
    const auto tile = tileSize(_width, space, small());
    // Tiles sized from the width at the given scale overflow a wide screen: the row shrinks to fit.
    const double fit = fitScale(_width, _relatedSlugs.size(), tile.width, space, scale);
    placeRelatedRow(std::make_shared<RelatedStoriesView>(_relatedSlugs, space, tile.width, tile.height,
                                                         titleClass.empty() ? "RelatedStoryTitle" : titleClass),
                    fit, rowX(_width, _relatedSlugs.size(), tile.width, space, fit), ROW_Y);
    // The picture is detached but kept, so showStoryIcon() can attach the same object again.
    takeOff(_storyIconWithTitle);
}

}  // namespace core
