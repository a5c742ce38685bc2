/*
 * Builds and runs the screen shown when a story ends: the story's icon, a replay button, a row of
 * related stories and a "The End" narration box. After init() builds the fixed parts,
 * prepareEndScreen() rebuilds the related row, and appear() then slides the page in or, after a
 * video, leaves it in place, and starts the narration a little later. Taps leave as events on the
 * story bus and as analytics records; the page itself neither changes screen nor loads a story.
 * Delayed calls form two groups, owned by `this` for presses and by the address of _isAppearing
 * for narration, so that one can be cancelled without the other. Tween and delayed callbacks
 * capture a raw `this` and therefore test a watch on _alive before using it.
 */
#include "core/view/components/StoryEndPage.h"

#include "core/anx/enumerators/AnxEvents.h"
#include "core/controller/AppController.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/models/data/Story.h"
#include "core/AppRoot.h"
#include "core/roles/Catalogue.h"
#include "core/settings/AppConfig.h"
#include "core/utils/BitmapUtils.h"
#include "core/view/ViewManager.h"
#include "core/view/components/EndScreenStoryIcon.h"
#include "core/view/components/RelatedStoriesView.h"
#include "runtime/events/Listener.h"
#include "runtime/events/MouseEvent.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/TweenEngine.h"
#include "story/events/AnalyticsEvent.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/StoryEvent.h"
#include "story/model/NarrationModel.h"
#include "story/model/PveConfig.h"
#include "story/model/enumerators/AppDimensions.h"
#include "story/model/enumerators/StoryMode.h"
#include "story/utils/AnalyticsUtils.h"
#include "story/utils/AudioPlayer.h"
#include "story/utils/SystemSleepUtils.h"
#include "story/view/NarrationView.h"

namespace core {

using runtime::Event;
using runtime::Listener;
using story::StoryEvent;

namespace {
constexpr const char* KEY = "StoryEndPage";
constexpr const char* LABEL_TEXT = "You might also like";
runtime::TweenEngine& engine() { return runtime::TweenEngine::current(); }
story::CentralEventDispatcher& bus() { return story::CentralEventDispatcher::getInstance(); }
void pressSound() { story::AudioPlayer::getInstance().playInternalSound(story::AudioPlayer::SOUND_GENERIC_BUTTON_PRESS); }
// Does nothing for a null child or one without a parent, so callers can use it whether or not the
// part was ever built or put on stage.
void takeOff(const runtime::DisplayObjectPtr& child) {
    if (child && child->parent()) child->parent()->removeChild(child.get());
}
runtime::SpritePtr filled(double w, double h, std::uint32_t color, const char* name) {
    auto s = runtime::Sprite::create();
    s->setName(name);
    s->graphics().beginFill(color, 1);
    s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    return s;
}
}  // namespace

StoryEndPage::StoryEndPage(std::shared_ptr<Story> story) : _story(std::move(story)) { setName(NAME); }

// The token ends first, so a callback still queued finds its watch expired and returns. That
// matters for narration calls, which have another owner and are not cancelled by the line below;
// destroy() cancels both groups.
StoryEndPage::~StoryEndPage() {
    _alive.end();
    engine().killDelayedCallsTo(this);
}

bool StoryEndPage::small() { return AppConfig::formFactorIsSmall(); }

// Left edge that centres a row of n tiles. The gap after the last tile is taken off, and the scale
// applies to the whole row: 3 tiles of 100 with space 20 make 3 * 120 - 20 = 340, so at scale 1 in
// a viewport of 1000 the row starts at 330. Zero tiles count as width 0, since the formula would
// otherwise give -space.
double StoryEndPage::rowX(double viewportWidth, std::size_t n, double tileWidth, double space, double scale) {
    const double row = n == 0 ? 0 : n * (tileWidth + space) - space;
    return (viewportWidth - scale * row) / 2;
}

// Keeps the story's own order. With no catalogue at hand nothing can be checked, so every slug is
// kept; with no story the list is empty.
std::vector<std::string> StoryEndPage::playableSlugs() const {
    std::vector<std::string> out;
    if (!_story) return out;
    for (const auto& slug : _story->relatedStorySlugs()) {
        // A slug the catalogue cannot resolve gets no tile rather than an empty one.
        if (auto* catalogue = roles().catalogue; catalogue && !catalogue->getStoryBySlug(slug)) continue;
        out.push_back(slug);
    }
    return out;
}

// --- building ------------------------------------------------------------------------------

void StoryEndPage::readInit() {
    auto& dims = story::AppDimensions::getInstance();
    _width = dims.VIEWPORT_WIDTH();
    _height = dims.VIEWPORT_HEIGHT();
    _centerX = _width / 2.0;
    _relatedSlugs = playableSlugs();
    _elementsContainer = runtime::Sprite::create();
    _elementsContainer->setName("elements");
}

// The container goes in before the navigation is created, so the page's content sits lower in the
// child order than anything added to the page later.
void StoryEndPage::finishInit() {
    addChild(_elementsContainer);
    createNavInterface(END_MODE);
    addEventListeners();
}

void StoryEndPage::init() {
    readInit();
    createBackground();
    createStoryIcon();
    createReplayButton();
    // The order of this list is the stacking order, from back to front: the white sheet must come
    // after the blue one it partly covers. The icon is null when there is no story and is then
    // skipped.
    for (const runtime::DisplayObjectPtr& child :
         {runtime::DisplayObjectPtr(_bgBlue), runtime::DisplayObjectPtr(_bgWhite),
          runtime::DisplayObjectPtr(_storyIconWithTitle), _replayButton})
        if (child) _elementsContainer->addChild(child);
    finishInit();
}

void StoryEndPage::createBackground() {
    _bgBlue = filled(_width, _height, BLUE, "bgBlue");
    _bgWhite = filled(_width, _height, WHITE, "bgWhite");
    // The sheet is as tall as the viewport, so moving it up uncovers a blue band of the same
    // height at the bottom, 530 or 450 units, where the related row goes. setupRelatedStories()
    // repeats these values, so change both together.
    _bgWhite->setY(small() ? -530 : -450);
}

void StoryEndPage::createStoryIcon() {
    if (!_story) return;
    _storyIconWithTitle = std::make_shared<EndScreenStoryIcon>(_story->storyIcon, _story->title, 10, small() ? 0.75 : 1);
    // Puts the left edge one icon width left of the centre, which leaves the right half for the
    // replay button. layOutNoRelated() centres the icon instead.
    _storyIconWithTitle->setX(_centerX - STORY_ICON_WIDTH);
    _storyIconWithTitle->setY(35);
    _storyIconWithTitle->setButtonMode(true);
    listenForPress(_storyIconWithTitle, [this] { onStoryIconDown(); });
}

void StoryEndPage::createReplayButton() {
    _replayButton = BitmapUtils::makeSymbol("ReadAgainButton");
    // An empty clip takes the place of a missing symbol, because the layout code uses
    // _replayButton without a null check.
    if (!_replayButton) _replayButton = runtime::MovieClip::create();
    _replayButton->setName("readAgainButton");
    const double scale = small() ? 1.6 : 1;
    _replayButton->setScale(scale);
    const double w = _replayButton->width();
    // The first term is the left edge of a centred button; adding w and taking off the offset
    // moves it right. With a viewport of 1000, w = 200 and offset 80 that is 400 + 200 - 80 = 520.
    // The width is read after the scale has been set, so the order of these lines matters.
    _replayButton->setX((_width - w) / 2 + w - (small() ? 340 : 80));
    _replayButton->setY(small() ? 120 : 175);
    if (auto clip = std::dynamic_pointer_cast<runtime::MovieClip>(_replayButton)) clip->gotoAndStop(1);
    listenForPress(_replayButton, [this] { onReplayDown(); });
}

// Reacts to the press, not the release. Turning off mouse handling for children makes the sprite
// respond as one target, whichever inner part is hit; a target that is not a Sprite gets the
// listener alone. The handler is copied into the listener, so it may be a temporary.
void StoryEndPage::listenForPress(const runtime::DisplayObjectPtr& target, std::function<void()> handler) {
    if (auto sprite = std::dynamic_pointer_cast<runtime::Sprite>(target)) {
        sprite->setButtonMode(true);
        sprite->setMouseChildren(false);
    }
    target->addEventListener(runtime::MouseEvent::MOUSE_DOWN,
                             Listener::function(this, KEY, [handler](Event&) { handler(); }));
}

void StoryEndPage::addEventListeners() {
    bus().addEventListener(StoryEvent::LOAD_RELATED_STORY, Listener::member(this, &StoryEndPage::onLoadRelatedStory));
    bus().addEventListener(StoryEvent::END_CLOSE_BUTTON, Listener::member(this, &StoryEndPage::onStoryCloseClicked));
}

// Removal names the same event, object and member pairs as addEventListeners(), so a listener
// added there needs its counterpart here.
void StoryEndPage::removeEventListeners() {
    bus().removeEventListener(StoryEvent::LOAD_RELATED_STORY, Listener::member(this, &StoryEndPage::onLoadRelatedStory));
    bus().removeEventListener(StoryEvent::END_CLOSE_BUTTON, Listener::member(this, &StoryEndPage::onStoryCloseClicked));
}

// --- the related row ------------------------------------------------------------------------

void StoryEndPage::setupRelatedStories() {
    if (small()) createRelatedStories(1.5, 30, "YouMightAlsoLikeSmallScreen", "RelatedStoryTitleSmallScreen");
    else createRelatedStories(1, 110, "YouMightAlsoLike");
    // The choice depends on the slugs alone, not on the connection. Both branches set positions
    // outright instead of shifting them, so calling this again for each showing does not make the
    // parts drift.
    if (!_relatedSlugs.empty()) {
        _bgBlue->setVisible(true);
        _bgWhite->setY(small() ? -530 : -450);
        const double w = _replayButton->width();
        _replayButton->setX((_width - w) / 2 + w - (small() ? 340 : 80));
        _replayButton->setY(small() ? 120 : 175);
        if (_storyIconWithTitle) _storyIconWithTitle->setX(_centerX - STORY_ICON_WIDTH);
    } else {
        layOutNoRelated();
    }
}

// With no row to show, the white sheet returns to y = 0 and covers the full height, and the icon
// and button are centred one above the other.
void StoryEndPage::layOutNoRelated() {
    if (_bgBlue) _bgBlue->setVisible(false);
    if (_bgWhite) _bgWhite->setY(0);
    const double w = _replayButton->width();
    _replayButton->setX((_width - w) / 2);
    _replayButton->setY(NO_RELATED_BUTTON_Y);
    if (_storyIconWithTitle) {
        _storyIconWithTitle->setX((_width - STORY_ICON_WIDTH) / 2);
        _storyIconWithTitle->setY(35);
    }
}

// Takes the parts off the stage before releasing them, since the container would otherwise keep
// them on display. Also run before each rebuild, so a second showing does not stack a second row
// on the first.
void StoryEndPage::dropRelated() {
    takeOff(_relatedStoriesLabel);
    _relatedStoriesLabel.reset();
    if (_relatedStoriesButtons) {
        takeOff(_relatedStoriesButtons);
        _relatedStoriesButtons->destroy();
    }
    _relatedStoriesButtons.reset();
}

void StoryEndPage::createRelatedStories(double scale, int space, const std::string& labelClass,
                                        const std::string& titleClass) {
    dropRelated();
    // Label and row sit a little higher than the tiles' frame alone would
    // need: the titles and mode icons under the pictures must clear the
    // story's "The End" box at the bottom of the screen.
    const double lift = small() ? RELATED_LIFT_SMALL : RELATED_LIFT;
    makeRelatedLabel(labelClass, 1, (small() ? 400 : 490) - lift);
    // The same scale goes to the row and to rowX(); if they differed, the row would be off centre.
    // An empty titleClass selects the standard title symbol.
    placeRelatedRow(std::make_shared<RelatedStoriesView>(_relatedSlugs, space, TILE_WIDTH, TILE_HEIGHT,
                                                         titleClass.empty() ? "RelatedStoryTitle" : titleClass),
                    scale, rowX(_width, _relatedSlugs.size(), TILE_WIDTH, space, scale), (small() ? 465 : 555) - lift);
}

// Only creates and places the label; checkOfflineMode() decides whether it goes on stage. If no
// sprite can be made the member stays null, which the other methods accept.
void StoryEndPage::makeRelatedLabel(const std::string& labelClass, double scale, double y) {
    _relatedStoriesLabel = BitmapUtils::getBitMapSpriteFromTextFieldCont(labelClass, LABEL_TEXT);
    if (!_relatedStoriesLabel) return;
    _relatedStoriesLabel->setName("relatedLabel");
    _relatedStoriesLabel->setScale(scale);
    // The width is read after scaling, so that half of the displayed width is taken off.
    _relatedStoriesLabel->setX(_centerX - _relatedStoriesLabel->width() / 2);
    _relatedStoriesLabel->setY(y);
}

void StoryEndPage::placeRelatedRow(std::shared_ptr<RelatedStoriesView> row, double scale, double x, double y) {
    row->init();
    row->setScale(scale);
    row->setX(x);
    row->setY(y);
    _relatedStoriesButtons = std::move(row);
}

// Puts the label and row on stage when online with at least one slug, and takes them off
// otherwise. It runs both when the page is prepared and when it appears, so a connection change in
// between is picked up.
void StoryEndPage::checkOfflineMode() {
    const bool show = !AppController::inOfflineMode() && !_relatedSlugs.empty();
    for (const runtime::DisplayObjectPtr& part :
         {runtime::DisplayObjectPtr(_relatedStoriesLabel), runtime::DisplayObjectPtr(_relatedStoriesButtons)}) {
        if (!part) continue;
        // The parent test leaves a part that is already in the container at its place in the child
        // order.
        if (show && part->parent() != _elementsContainer.get()) _elementsContainer->addChild(part);
        else if (!show) takeOff(part);
    }
}

// Goes by the actual parent: a row that has been built but is held back offline counts as not
// shown.
bool StoryEndPage::relatedRowShown() const {
    return _relatedStoriesButtons && _relatedStoriesButtons->parent() == _elementsContainer.get();
}

// --- showing -------------------------------------------------------------------------------

void StoryEndPage::prepareEndScreen(bool afterVideo) {
    if (_destroyed) return;
    if (_closeButton) {
        // The button's right edge ends 3 units beyond the viewport's: a width of 100 in a viewport
        // of 1000 gives x = 903.
        _closeButton->setX(_width - _closeButton->width() + 3);
        _closeButton->setY(0);
    }
    adjustNavButtons(nullptr, 0);
    // The row must be built before checkOfflineMode(), which is what puts the new parts on stage.
    setupRelatedStories();
    checkOfflineMode();
    if (!afterVideo) return;
    // After a video there is no slide, so the page is set straight to the position where the slide
    // would have ended.
    setX(ViewManager::xMin());
    // The box is built once and filled again on later showings. Its y is the viewport's bottom
    // edge. After destroyNarrationBox() the member is null and the next showing makes a new one.
    if (!_narrationBox) {
        _narrationBox = std::make_shared<story::NarrationView>("", nullptr, true, true);
        _narrationBox->setX(_centerX);
        _narrationBox->setY(_height);
    }
    _elementsContainer->addChild(_narrationBox);
    _narrationBox->populate(
        std::make_shared<story::NarrationModel>(nlohmann::ordered_json{{"sentence", "The End "}, {"times", "20,80"}}), true,
        true);
}

void StoryEndPage::appear(bool afterVideo) {
    if (_destroyed) return;
    story::SystemSleepUtils::getInstance().setNormal();
    // Stops a slide-out still under way, whose completion would otherwise take the page off the
    // stage. Narration still waiting from an earlier showing is cancelled too, so it does not
    // start twice.
    engine().killTweensOf(static_cast<const runtime::DisplayObject*>(this));
    engine().killDelayedCallsTo(&_isAppearing);
    // Opens the replay choice again; acceptReadAgain() closes it at the first accepted tap.
    _replayClicked = false;
    checkOfflineMode();
    auto alive = _alive.watch();
    auto narrate = [this, alive] {
        if (!alive.expired()) startNarration();
    };
    if (afterVideo) {
        engine().delayedCall(NARRATION_IN_PLACE, narrate, &_isAppearing);
        return;
    }
    _isAppearing = true;
    setX(ViewManager::xMax());
    // shared_from_this() requires the page to be owned by a shared_ptr, so it cannot be shown from
    // the stack or from a bare pointer.
    auto self = std::static_pointer_cast<runtime::DisplayObject>(shared_from_this());
    engine().to(self, SLIDE_IN_SECONDS, runtime::TweenVars().x(ViewManager::xMin()).ease(runtime::Ease::quadOut).onComplete([this, alive] {
        if (!alive.expired()) onAppearComplete();
    }));
    engine().delayedCall(NARRATION_AFTER_SLIDE, narrate, &_isAppearing);
}

void StoryEndPage::onAppearComplete() { _isAppearing = false; }

// Replaces any slide in progress and clears _isAppearing, since an interrupted slide-in never
// reaches onAppearComplete() and the flag would keep the page from being removed.
void StoryEndPage::disappear() {
    engine().killTweensOf(static_cast<const runtime::DisplayObject*>(this));
    _isAppearing = false;
    auto alive = _alive.watch();
    auto self = std::static_pointer_cast<runtime::DisplayObject>(shared_from_this());
    engine().to(self, SLIDE_OUT_SECONDS, runtime::TweenVars().x(ViewManager::xMax()).ease(runtime::Ease::quadOut).onComplete([this, alive] {
        if (!alive.expired()) onDisappearanceComplete();
    }));
}

// The flag keeps a page that has begun to slide in again from being removed by an earlier
// slide-out.
void StoryEndPage::onDisappearanceComplete() {
    if (!_isAppearing) remove();
}

void StoryEndPage::remove() {
    if (parent()) parent()->removeChild(this);
}

// Starts narration for a page already in place, without moving it, and lets a replay tap count
// again.
void StoryEndPage::notifyNarration() {
    _replayClicked = false;
    auto alive = _alive.watch();
    engine().delayedCall(NARRATION_IN_PLACE, [this, alive] {
        if (!alive.expired()) startNarration();
    }, &_isAppearing);
}

void StoryEndPage::startNarration() {
    const auto& mode = story::PveConfig::getInstance().storyMode();
    // Read-it-myself leaves "The End " silent.
    if (mode == story::StoryMode::READ_TO_ME || mode == story::StoryMode::READ_AND_PLAY)
        bus().dispatch<StoryEvent>(StoryEvent::START_NARRATION);
}

void StoryEndPage::destroyNarrationBox() {
    if (!_narrationBox) return;
    takeOff(_narrationBox);
    _narrationBox->destroy();
    _narrationBox.reset();
}

// --- choices -------------------------------------------------------------------------------

void StoryEndPage::sendAction(const std::string& action, nlohmann::ordered_json extra) {
    nlohmann::ordered_json record{{"endscreen_action", action}};
    for (auto it = extra.begin(); it != extra.end(); ++it) record[it.key()] = it.value();
    CoreEventDispatcher::dispatch(AnxEvents::STORY_END_SCREEN_ACTION, record);
}

// Shows the pressed frame at once, then lets two independent timers restore it and carry out the
// click. Quick taps each queue a click; acceptReadAgain() lets one through.
void StoryEndPage::onReplayDown() {
    auto clip = std::dynamic_pointer_cast<runtime::MovieClip>(_replayButton);
    if (clip) clip->gotoAndStop(2);
    pressSound();
    auto alive = _alive.watch();
    engine().delayedCall(PRESS_UP_DELAY, [this, alive] {
        if (!alive.expired()) onReplayUp();
    }, this);
    engine().delayedCall(PRESS_CLICK_DELAY, [this, alive] {
        if (!alive.expired()) onReplayClick();
    }, this);
}

void StoryEndPage::onReplayUp() {
    if (auto clip = std::dynamic_pointer_cast<runtime::MovieClip>(_replayButton)) clip->gotoAndStop(1);
}

void StoryEndPage::onReplayClick() { acceptReadAgain(AnxEvents::EVENT_END_SCREEN_REPLAY_BUTTON); }

void StoryEndPage::onReplayIconClick() { acceptReadAgain(AnxEvents::EVENT_END_SCREEN_REPLAY_IMAGE); }

// Common end of the button and icon paths; action tells the record which was used. They share
// _replayClicked, so tapping the icon and then the button gives one return and one set of records.
// The return waits RETURN_DELAY after the voice is started, while the analytics go out at once.
void StoryEndPage::acceptReadAgain(const char* action) {
    if (_replayClicked || !_story) return;
    _replayClicked = true;
    pressSound();
    story::AudioPlayer::getInstance().playInternalSound(READ_AGAIN_VOICE);
    auto alive = _alive.watch();
    engine().delayedCall(RETURN_DELAY, [this, alive] {
        if (!alive.expired()) returnToTitle();
    }, this);
    story::AnalyticsUtils::DispatchTapAnalytic(story::AnalyticsEvent::EVENT_LABEL_READ_AGAIN, story::AnalyticsEvent::EVENT_SCREEN_END);
    story::AnalyticsUtils::DispatchTapAnalytic(_story->slug, story::AnalyticsEvent::EVENT_SCREEN_END);
    sendAction(action, nlohmann::ordered_json{{"story_slug", _story->slug}, {"related_story_array", _story->relatedStorySlugs()}});
}

// The box is gone before the event is sent, so its listeners find the page without it.
void StoryEndPage::returnToTitle() {
    destroyNarrationBox();
    bus().dispatch<StoryEvent>(StoryEvent::RETURN_TO_TITLE_SCREEN);
}

void StoryEndPage::onStoryIconDown() {
    pressSound();
    if (_storyIconWithTitle)
        engine().to(_storyIconWithTitle, 0.01, runtime::TweenVars().tint(0xFFFFFF, TINT_AMOUNT));
    // This tap is recorded on every press, even one that acceptReadAgain() later ignores as a
    // repeat.
    story::AnalyticsUtils::DispatchTapAnalytic(story::AnalyticsEvent::EVENT_LABEL_STORY_ICON, story::AnalyticsEvent::EVENT_SCREEN_END);
    auto alive = _alive.watch();
    engine().delayedCall(PRESS_UP_DELAY, [this, alive] {
        if (!alive.expired() && _storyIconWithTitle) engine().to(_storyIconWithTitle, 0.01, runtime::TweenVars().tint(0xFFFFFF, 0));
    }, this);
    engine().delayedCall(PRESS_CLICK_DELAY, [this, alive] {
        if (!alive.expired()) onReplayIconClick();
    }, this);
}

// Unlike a replay, closing returns at once and marks the event with fromEndScreen, which lets
// listeners tell the two apart. Neither argument is used.
void StoryEndPage::onCloseClick(Event*, bool) {
    destroyNarrationBox();
    StoryEvent back(StoryEvent::RETURN_TO_TITLE_SCREEN, nlohmann::ordered_json{{"fromEndScreen", true}});
    bus().dispatchEvent(back);
    const auto& mode = story::PveConfig::getInstance().storyMode();
    // The tap record is left out for these two modes; the end-screen action below is sent in every
    // mode.
    if (mode != story::StoryMode::READ_AND_PLAY && mode != story::StoryMode::READ_IT_MYSELF)
        story::AnalyticsUtils::DispatchTapAnalytic(story::AnalyticsEvent::EVENT_LABEL_CLOSE, story::AnalyticsEvent::EVENT_SCREEN_END);
    sendAction(story::AnalyticsEvent::EVENT_LABEL_CLOSE,
               nlohmann::ordered_json{{"related_story_array", _story ? _story->relatedStorySlugs() : std::vector<std::string>{}}});
}

void StoryEndPage::onStoryCloseClicked(Event&) { onCloseClick(); }

// Only reports the choice, together with the story being left.
void StoryEndPage::onLoadRelatedStory(Event& event) {
    auto* e = dynamic_cast<StoryEvent*>(&event);
    // An event of another type yields a null JSON value. Binding the result to a const reference
    // keeps that temporary alive to the end of the method.
    const auto& info = e ? e->infoObj : nlohmann::ordered_json();
    // The type checks come before the read because get<std::string>() throws on any other type. A
    // missing or non-string slug is reported as an empty string.
    const std::string slug = info.is_object() && info.contains("slug") && info["slug"].is_string() ? info["slug"].get<std::string>() : "";
    sendAction(AnxEvents::EVENT_END_SCREEN_RELATED_STORY,
               nlohmann::ordered_json{{"related_story_slug", slug},
                {"related_story_array", _story ? _story->relatedStorySlugs() : std::vector<std::string>{}},
                {"previous_story", _story ? _story->slug : std::string()}});
}

// Can be called more than once; the flag also turns later prepareEndScreen() and appear() calls
// into no-ops. Timers and tweens are stopped before the parts they use are released.
void StoryEndPage::destroy() {
    if (_destroyed) return;
    _destroyed = true;
    UserInterface::destroy();
    engine().killDelayedCallsTo(this);
    engine().killDelayedCallsTo(&_isAppearing);
    engine().killTweensOf(static_cast<const runtime::DisplayObject*>(this));
    destroyNarrationBox();
    if (_storyIconWithTitle) _storyIconWithTitle->destroy();
    _storyIconWithTitle.reset();
    dropRelated();
    _bgBlue.reset();
    _bgWhite.reset();
    if (_elementsContainer) _elementsContainer->removeChildren();
    _elementsContainer.reset();
    removeEventListeners();
    // The story record stays: a related story chosen in this dispatch still reports it.
}

}  // namespace core
