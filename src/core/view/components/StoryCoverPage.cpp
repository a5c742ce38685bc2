/*
 * Runs a story's title page from its build to the start of playback. init() lays everything out
 * hidden or transparent, going on stage fades in the icon, title, byline and info button, and
 * revealCoverPageButtons() then brings in the mode buttons one by one and posts
 * STORY_COVER_DISPLAY_COMPLETE. A mode tap passes through onModeDown(), releaseStep() and
 * startStep() by delayed calls, with _startPending marking a start on its way. Delayed calls are
 * grouped under separate owners for the page, the highlight, the reveal and the info press, so one
 * group can be cancelled while another runs on.
 */
#include "core/view/components/StoryCoverPage.h"

#include <algorithm>

#include "core/controller/sequence/CoverPageSoundController.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/models/data/Story.h"
#include "core/settings/AppConfig.h"
#include "core/utils/BitmapUtils.h"
#include "core/view/BookView.h"
#include "core/view/ViewManager.h"
#include "core/view/ViewModes.h"
#include "core/view/loaders/CacheLoader.h"
#include "runtime/core/Application.h"
#include "runtime/display/Bitmap.h"
#include "runtime/events/Event.h"
#include "runtime/events/Listener.h"
#include "runtime/events/MouseEvent.h"
#include "runtime/text/TextField.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/TweenEngine.h"
#include "story/events/AnalyticsEvent.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/PlaybackEngineApplicationEvent.h"
#include "story/events/StoryEvent.h"
#include "story/utils/AnalyticsUtils.h"
#include "story/utils/AudioPlayer.h"
#include "story/utils/SystemSleepUtils.h"
#include "story/utils/TextUtil.h"

namespace core {

using runtime::Event;
using runtime::Listener;
using runtime::MouseEvent;

namespace {
// Null when no application is current, as may be the case during teardown; callers test the result
// before they use it.
runtime::TweenEngine* tweens() {
    return runtime::Application::current() ? &runtime::TweenEngine::current() : nullptr;
}
constexpr const char* KEY = "StoryCoverPage";
constexpr const char* INFO_KEY = "StoryCoverPage.info";

void buttonFrame(const runtime::MovieClipPtr& button, const char* label) {
    // A clip without the label, such as the empty one that stands in for missing art, stays on its
    // frame.
    if (button && button->frameOfLabel(label) > 0) button->gotoAndStop(label);
}

std::string modeLabel(const std::string& mode) {
    if (mode == "0") {
        // The analytics label of mode "0" depends on the current event category, not on the story:
        // the two song categories give "sing-with-me", others "read-to-me". A mode other than "0"
        // or "1" falls through to "read-it-myself".
        const std::string& category = story::AnalyticsUtils::getCurrentEventCategory();
        return category == "interactive-songs" || category == "video-songs" ? "sing-with-me" : "read-to-me";
    }
    if (mode == "1") return "read-and-play";
    return "read-it-myself";
}

// BookView is asked for its flag once it exists, so the test does not bring one into being.
bool goingHomeOrCategory() { return BookView::instantiated() && BookView::getInstance().goingHomeOrCategory; }
}  // namespace

StoryCoverPage::StoryCoverPage() {
    // The page's size and centre: an invisible box, so that it measures 800 x 900.
    graphics().beginFill(0x000000, 0);
    graphics().drawRect(0, 0, WIDTH, HEIGHT);
    graphics().endFill();
    setName("storyCoverPage");
}

StoryCoverPage::~StoryCoverPage() {
    if (auto* engine = tweens()) {
        killDelayed();
        engine->killDelayedCallsTo(&_revealOwner);
    }
}

// For songs the first two modes have art of their own; a mode other than "0" or "1" gets the
// "readItMyselfBtn" art whether the story is a song or not.
std::string StoryCoverPage::buttonClassFor(const std::string& mode, bool song) {
    if (mode == "0") return song ? "singToMeBtn" : "readToMeBtn";
    if (mode == "1") return song ? "singAndPlayBtn" : "readAndPlayBtn";
    return "readItMyselfBtn";
}

// --- build ---------------------------------------------------------------------------------

void StoryCoverPage::init(std::shared_ptr<Story> story) {
    // The story must not be null, as build() dereferences it at once. The stage listeners go on
    // before the page is built, and the view is logged last, after the event mode has been
    // cleared.
    _story = std::move(story);
    addEventListener(Event::ADDED_TO_STAGE, Listener::member(this, &StoryCoverPage::addOnStage));
    addEventListener(Event::REMOVED_FROM_STAGE, Listener::member(this, &StoryCoverPage::removedFromStage));
    build();
    story::CentralEventDispatcher::getInstance().addEventListener(
        story::PlaybackEngineApplicationEvent::TITLE_SCREEN_MODE_AUDIO_START, Listener::member(this, &StoryCoverPage::onPromptStart));
    story::AnalyticsUtils::setCurrentEventMode("");
    showScreenView();
}

void StoryCoverPage::build() {
    const bool small = AppConfig::formFactorIsSmall();
    const Story& s = *_story;

    _storyIcon = runtime::Sprite::create();
    _storyIcon->setName("storyIcon");
    _storyIcon->setAlpha(0);
    // Icon and title start both invisible and transparent, and fadeInIconAndTitle() undoes both.
    // The sprite exists before its picture is loaded, so the fade does not have to wait for the
    // download.
    _storyIcon->setVisible(false);
    addChild(_storyIcon);
    if (!s.storyIcon.empty()) {
        _iconLoader = CacheLoader::create();
        auto done = [this] { onIconLoaded(); };
        _iconLoader->loadUrl(s.storyIcon, done, [this](const std::string&) {
            // No icon: the page works without one.
            if (_iconLoader) _iconLoader->destroy();
            _iconLoader.reset();
        });
    }

    nlohmann::ordered_json titleOptions = {{"center", true}, {"bold", true}, {"size", 55}, {"color", 0xFFFFFF}};
    _title = BitmapUtils::createPvrFieldBmpSprite(s.title, titleOptions, 0, 0, WIDTH, 200);
    // An empty sprite stands in when the title cannot be drawn, so the fades and onReturnToTitle()
    // can use _title without a check.
    if (!_title) _title = runtime::Sprite::create();
    _title->setName("title");
    _title->setX(small ? 0 : -2);
    _title->setY(379);
    _title->setAlpha(0);
    _title->setVisible(false);
    addChild(_title);

    _buttonsContainer = runtime::Sprite::create();
    _buttonsContainer->setName("buttons");
    const double scale = small ? 1.5 : 1;
    double x = 0;
    for (const auto& mode : s.modes) {
        auto clip = std::dynamic_pointer_cast<runtime::MovieClip>(BitmapUtils::makeSymbol(buttonClassFor(mode, s.isSong())));
        if (!clip) clip = runtime::MovieClip::create();
        // The clip's name carries the mode; onModeDown() and releaseStep() read it back from
        // there.
        clip->setName(mode);
        clip->setScaleX(scale);
        clip->setScaleY(scale);
        clip->setMouseChildren(false);
        // Laid out at rest, so that the reveal's first frames do not squeeze the row.
        buttonFrame(clip, "up");
        clip->setX(x);
        x += clip->width();
        // Back to the first frame once the resting width has been measured; revealStep() plays the
        // clip from here.
        clip->gotoAndStop(1);
        clip->setVisible(false);
        // The listener is kept by the clip itself, so a shared pointer in it would make the clip
        // hold itself alive.
        std::weak_ptr<runtime::MovieClip> weak = clip;
        clip->addEventListener(MouseEvent::MOUSE_DOWN, Listener::function(this, KEY, [this, weak](Event&) {
            if (auto b = weak.lock()) onModeDown(b);
        }));
        _buttonsContainer->addChild(clip);
        _modeButtons.push_back(clip);
    }
    // Centres the row on the page with a small nudge. Three buttons 150 wide make x 450 at the end
    // of the loop, so on the 800-wide page the row starts at 400 - 225 + 8 = 183, or at 185 on the
    // small form factor.
    _buttonsContainer->setX(WIDTH / 2 - x / 2 + (small ? 10 : 8));
    _buttonsContainer->setY(526);
    addChild(_buttonsContainer);

    _byline = story::TextUtil::createCenteredTextField(0xFFFFFF, static_cast<int>(WIDTH), story::TextUtil::UI_FONT, 18, true, 0.1);
    _byline->setName("byline");
    _byline->setText(s.byline);
    _byline->setX(0);
    // The small form factor's mode buttons, at 1.5 times, reach down to the
    // byline: it and the info button sit a little lower there, to breathe.
    _byline->setY(small ? 684 : 660);
    _byline->setAlpha(0);
    addChild(_byline);

    _moreInfo = std::dynamic_pointer_cast<runtime::MovieClip>(
        BitmapUtils::makeSymbol(small ? "InfoWindowInstructionsSmallScreen" : "InfoWindowInstructions"));
    if (!_moreInfo) _moreInfo = runtime::MovieClip::create();
    _moreInfo->setName("moreInfo");
    _moreInfo->setX(WIDTH / 2);
    _moreInfo->setY(small ? 730 : 698);
    // Its "down" and "flash" children are pictures of a state, not targets, so the whole button
    // receives the press.
    _moreInfo->setMouseChildren(false);
    _moreInfo->setAlpha(0);
    _moreInfo->setVisible(false);
    // Both states start hidden: "down" belongs to the press and "flash" to the blink that follows
    // a full hold.
    if (auto down = infoChild("down")) down->setVisible(false);
    if (auto flash = infoChild("flash")) flash->setVisible(false);
    _moreInfo->addEventListener(MouseEvent::MOUSE_DOWN, Listener::member(this, &StoryCoverPage::onInfoDown));
    addChild(_moreInfo);

    // The icon and title answer taps once the reveal has begun.
    _storyIcon->addEventListener(MouseEvent::MOUSE_DOWN, Listener::function(this, KEY, [this](Event&) {
        onIconOrTitleTap("story-icon");
    }));
    _title->addEventListener(MouseEvent::MOUSE_DOWN, Listener::function(this, KEY, [this](Event&) {
        onIconOrTitleTap("story-title");
    }));
}

runtime::DisplayObjectPtr StoryCoverPage::infoChild(const char* name) const {
    return _moreInfo ? _moreInfo->getChildByName(name) : nullptr;
}

runtime::Rectangle StoryCoverPage::iconRect(double width, double height) {
    // A picture without a size gets an empty rectangle, which also keeps the divisions below from
    // dividing by zero.
    if (width <= 0 || height <= 0) return {WIDTH / 2, ICON_BOTTOM, 0, 0};
    // The smallest of the three factors wins, so the picture keeps its proportions, fits both
    // limits and is never enlarged. One twice as wide as ICON_MAX_WIDTH and low enough for the
    // band gets 0.5. The result is centred across the page and between ICON_TOP and ICON_BOTTOM.
    const double scale = std::min({1.0, ICON_MAX_WIDTH / width, (ICON_BOTTOM - ICON_TOP) / height});
    const double w = width * scale, h = height * scale;
    return {WIDTH / 2 - w / 2, (ICON_TOP + ICON_BOTTOM) / 2 - h / 2, w, h};
}

void StoryCoverPage::onIconLoaded() {
    // Taking the loader out of the member first leaves this method as its one holder on the page,
    // to be destroyed at the end. An empty loader means the page has already let it go.
    auto loader = std::move(_iconLoader);
    if (!loader || _destroyed) return;
    if (auto bitmap = loader->getLoadedBitmap(true)) {
        const auto r = iconRect(bitmap->width(), bitmap->height());
        bitmap->setX(r.x);
        bitmap->setY(r.y);
        bitmap->setWidth(r.width);
        bitmap->setHeight(r.height);
        _storyIcon->addChild(bitmap);
        // On top of the page, as the icon is drawn last.
        addChild(_storyIcon);
    }
    loader->destroy();
}

void StoryCoverPage::showScreenView() { story::AnalyticsUtils::DispatchAnalytic(SCREEN); }

// --- on and off the stage --------------------------------------------------------------------

void StoryCoverPage::addOnStage(Event&) {
    // A start left pending from an earlier stay on the stage would make the info button ignore
    // presses and releaseStep() skip its work.
    _startPending = false;
    CoreEventDispatcher::addEventListener(AppEvents::MODAL_OPEN, Listener::member(this, &StoryCoverPage::onModalOpen));
    if (auto* engine = tweens()) {
        const auto fade = runtime::TweenVars().alpha(1).ease(runtime::Ease::quadInOut);
        // Made visible before the fade, as raising the alpha of an invisible button would show
        // nothing.
        _moreInfo->setVisible(true);
        engine->to(_byline, FADE_TIME, fade);
        engine->to(_moreInfo, FADE_TIME, fade);
    }
    fadeInIconAndTitle();
}

void StoryCoverPage::removedFromStage(Event&) {
    // The dispatcher outlives the page's time on stage, so a dialog opened elsewhere must not
    // reach a page that has been taken off.
    CoreEventDispatcher::removeEventListener(AppEvents::MODAL_OPEN, Listener::member(this, &StoryCoverPage::onModalOpen));
}

void StoryCoverPage::fadeInIconAndTitle() {
    _storyIcon->setVisible(true);
    _title->setVisible(true);
    auto* engine = tweens();
    // Without a tween engine both are shown at once rather than left transparent.
    if (!engine) {
        _storyIcon->setAlpha(1);
        _title->setAlpha(1);
        return;
    }
    engine->to(_storyIcon, FADE_TIME, runtime::TweenVars().alpha(1).ease(runtime::Ease::quadInOut));
    // The delay equals the icon's fade time, so the title starts to appear when the icon is done.
    engine->to(_title, FADE_TIME, runtime::TweenVars().alpha(1).ease(runtime::Ease::quadInOut).delay(FADE_TIME));
}

// --- the reveal --------------------------------------------------------------------------------

void StoryCoverPage::revealCoverPageButtons() {
    fadeInIconAndTitle();
    // From here on taps on the icon and title are answered.
    _revealed = true;
    _revealIndex = 0;
    if (_modeButtons.empty()) {
        // A story without modes still reports completion, since the story screen's animation lock
        // waits for that event.
        completeReveal();
    } else if (auto* engine = tweens()) {
        _revealRunning = true;
        engine->delayedCall(REVEAL_DELAY + REVEAL_STEP, [this] { revealStep(); }, &_revealOwner);
    }
    // With a dialog open the title is not spoken over it.
    if (!ViewManager::isModalOpen()) requestTitleAudio(TITLE_AUDIO_DELAY);
}

void StoryCoverPage::revealStep() {
    // One button appears per step, and the last one completes the reveal in the same step. Three
    // buttons come at REVEAL_DELAY plus one, two and three times REVEAL_STEP, and the completion
    // event goes out with the third.
    if (_revealIndex < _modeButtons.size()) {
        auto& button = _modeButtons[_revealIndex++];
        button->setVisible(true);
        button->gotoAndPlay(1);
    }
    if (_revealIndex >= _modeButtons.size()) {
        completeReveal();
        return;
    }
    if (auto* engine = tweens()) engine->delayedCall(REVEAL_STEP, [this] { revealStep(); }, &_revealOwner);
}

void StoryCoverPage::completeReveal() {
    // Cleared before the event goes out: a listener that destroys the page in answer would
    // otherwise make destroy() post completion a second time.
    _revealRunning = false;
    CoreEventDispatcher::dispatch(AppEvents::STORY_COVER_DISPLAY_COMPLETE);
}

void StoryCoverPage::requestTitleAudio(double delay) {
    // The page is the owner, so stopDelayedActions() also cancels a title sound that has not
    // started yet.
    if (auto* engine = tweens())
        engine->delayedCall(delay, [] { CoverPageSoundController::getInstance().playTitleSound(true); }, this);
}

void StoryCoverPage::onIconOrTitleTap(const std::string& label) {
    if (!_revealed) return;
    story::AnalyticsUtils::DispatchTapAnalytic(label, SCREEN);
    CoverPageSoundController::getInstance().playTitleSound(true);
    story::AudioPlayer::getInstance().playInternalSound(story::AudioPlayer::SOUND_GENERIC_BUTTON_PRESS);
}

// --- mode taps ---------------------------------------------------------------------------------

void StoryCoverPage::onModeDown(const runtime::MovieClipPtr& button) {
    // A tap that lands while the book is already leaving for home or a category must not start the
    // story.
    if (goingHomeOrCategory()) return;
    ViewManager::setModeStoryPlayback();
    _currentStartButton = button;
    story::AudioPlayer::getInstance().playInternalSound(story::AudioPlayer::SOUND_GENERIC_BUTTON_PRESS);
    auto& voices = CoverPageSoundController::getInstance();
    voices.stopModesSound();
    // The button's voice plays on the first tap and is then held back until onGoToBackground() or
    // onReturnToTitle() clears the flag, so quick repeated taps do not restart it.
    if (!_modeVoicePlayed) {
        _modeVoicePlayed = true;
        voices.playButtonSound(button->name());
    }
    buttonFrame(button, "down");
    _currentStoryMode = button->name();
    // The button comes up after a fixed delay, whether or not the finger has been lifted. Its
    // shared pointer keeps it alive until then.
    if (auto* engine = tweens()) engine->delayedCall(RELEASE_DELAY, [this, button] { releaseStep(button); }, this);
}

void StoryCoverPage::releaseStep(runtime::MovieClipPtr button) {
    // Of several quick taps the first release logs the mode and schedules the start; later ones
    // just raise their button. Otherwise one visit could ask for the story twice.
    if (!_startPending) {
        _startPending = true;
        const std::string mode = button->name();
        // Mode "0" keeps the device awake; the other modes put the normal sleep rule back.
        if (mode == "0") story::SystemSleepUtils::getInstance().setKeepAwake();
        else story::SystemSleepUtils::getInstance().setNormal();
        const std::string label = modeLabel(mode);
        story::AnalyticsUtils::setCurrentEventMode(label);
        story::AnalyticsUtils::DispatchTapAnalytic(label, SCREEN);
        if (auto* engine = tweens()) engine->delayedCall(START_DELAY, [this] { startStep(); }, this);
    }
    buttonFrame(button, "up");
}

void StoryCoverPage::startStep() {
    CoverPageSoundController::getInstance().stopAllSounds();
    if (_startPending) CoreEventDispatcher::dispatch(AppEvents::START_STORY);
    // The highlight is stopped before the buttons are raised, or its next step would press another
    // one down again.
    if (auto* engine = tweens()) engine->killDelayedCallsTo(&_highlightOwner);
    allButtonsUp();
}

void StoryCoverPage::allButtonsUp() {
    for (auto& b : _modeButtons) buttonFrame(b, "up");
}

// --- the prompt's highlight ----------------------------------------------------------------------

void StoryCoverPage::onPromptStart(Event&) {
    if (_modeButtons.empty()) return;
    // A prompt that starts again drops the running highlight, so two of them do not walk the row
    // at once.
    if (auto* engine = tweens()) engine->killDelayedCallsTo(&_highlightOwner);
    highlight(0);
}

void StoryCoverPage::highlight(std::size_t index) {
    if (index >= _modeButtons.size()) return;
    buttonFrame(_modeButtons[index], "down");
    if (auto* engine = tweens()) {
        // Each step raises its button and presses the next. With two buttons, 0 goes down, then 0
        // up and 1 down, then 1 up, and the call for index 2 ends the chain. The index stays in
        // range because destroy() cancels these calls before it clears the list.
        engine->delayedCall(HIGHLIGHT_STEP, [this, index] {
            buttonFrame(_modeButtons[index], "up");
            highlight(index + 1);
        }, &_highlightOwner);
    }
}

// --- dialogs, background and return --------------------------------------------------------------

void StoryCoverPage::onModalOpen() { onGoToBackground(); }

void StoryCoverPage::onGoToBackground() {
    // Cancels a start that is on its way: with the flag down and the delayed calls dropped,
    // START_STORY is not sent. The reveal has its own owner and carries on.
    _startPending = false;
    stopDelayedActions();
    // A cancelled start leaves the buttons ready for the next tap.
    _modeVoicePlayed = false;
    // The release step may just have been cancelled, which would leave the tapped button down.
    allButtonsUp();
}

void StoryCoverPage::onReturnToTitle(bool replay) {
    if (ViewModes::inModeStoryPlayback()) ViewManager::setModeStory();
    for (runtime::DisplayObject* o : {static_cast<runtime::DisplayObject*>(_byline.get()), static_cast<runtime::DisplayObject*>(_moreInfo.get()),
                                      static_cast<runtime::DisplayObject*>(_title.get()), static_cast<runtime::DisplayObject*>(_storyIcon.get())}) {
        // Set outright rather than faded, because killDelayed() may have cut the title's fade
        // short and left it partly transparent.
        o->setVisible(true);
        o->setAlpha(1);
    }
    _startPending = false;
    _modeVoicePlayed = false;
    allButtonsUp();
    // The title is spoken again on request, after a delay that leaving the page can still cancel.
    if (replay) requestTitleAudio(RETURN_AUDIO_DELAY);
    story::AnalyticsUtils::setCurrentEventMode("");
    showScreenView();
}

void StoryCoverPage::killDelayed() {
    auto* engine = tweens();
    if (!engine) return;
    // Takes in the release, start and title sound calls. The reveal and the info press have owners
    // of their own and are ended elsewhere.
    engine->killDelayedCallsTo(this);
    engine->killDelayedCallsTo(&_highlightOwner);
    engine->killTweensOf(_title.get());
}

void StoryCoverPage::stopDelayedActions() {
    auto& voices = CoverPageSoundController::getInstance();
    voices.stopAllSounds();
    voices.stopModesSound();
    killDelayed();
}

// --- hold for information ------------------------------------------------------------------------

void StoryCoverPage::onInfoDown(Event&) {
    // A press is ignored while a start is pending or the blink is running, so the information
    // dialog neither competes with the story nor is asked for twice.
    if (_startPending || _blinking) return;
    _infoListening = true;
    _moreInfo->addEventListener(MouseEvent::MOUSE_UP, Listener::member(this, &StoryCoverPage::onInfoUp));
    _moreInfo->addEventListener(MouseEvent::ROLL_OUT, Listener::member(this, &StoryCoverPage::onInfoOut));
    _moreInfo->addEventListener(MouseEvent::RELEASE_OUTSIDE, Listener::member(this, &StoryCoverPage::onInfoOut));
    if (auto down = infoChild("down")) down->setVisible(true);
    if (auto* engine = tweens()) {
        // Drops the timer of an earlier press, so that a new press has to be held for the full
        // PRESS_TIME.
        engine->killDelayedCallsTo(&_pressOwner);
        engine->delayedCall(PRESS_TIME, [this] { onPressTimer(); }, &_pressOwner);
    }
}

void StoryCoverPage::stopInfoListening() {
    // The flag makes repeated calls do nothing, which matters because release, roll-out, the press
    // timer and destroy() all end here.
    if (!_infoListening || !_moreInfo) return;
    _infoListening = false;
    _moreInfo->removeEventListener(MouseEvent::MOUSE_UP, Listener::member(this, &StoryCoverPage::onInfoUp));
    _moreInfo->removeEventListener(MouseEvent::ROLL_OUT, Listener::member(this, &StoryCoverPage::onInfoOut));
    _moreInfo->removeEventListener(MouseEvent::RELEASE_OUTSIDE, Listener::member(this, &StoryCoverPage::onInfoOut));
}

void StoryCoverPage::onInfoUp(Event& e) {
    // A release before the timer runs out counts as a short tap: the timer is cancelled, the
    // button is raised, and a tap is logged without opening the dialog.
    onInfoOut(e);
    story::AnalyticsUtils::DispatchTapAnalytic("more-info", SCREEN);
}

void StoryCoverPage::onInfoOut(Event&) {
    if (auto* engine = tweens()) engine->killDelayedCallsTo(&_pressOwner);
    if (auto down = infoChild("down")) down->setVisible(false);
    stopInfoListening();
}

void StoryCoverPage::onPressTimer() {
    // The hold is complete, so the listeners go first; lifting the finger now must not be logged
    // as a tap as well.
    stopInfoListening();
    if (auto down = infoChild("down")) down->setVisible(false);
    if (auto flash = infoChild("flash")) flash->setVisible(true);
    _blinkCountdown = BLINK_FRAMES;
    _blinking = true;
    // The blink is counted in frames on the page's own enter-frame event, and _blinking shuts out
    // new presses until it ends.
    addEventListener(Event::ENTER_FRAME, Listener::member(this, &StoryCoverPage::onBlinkFrame));
}

void StoryCoverPage::onBlinkFrame(Event&) {
    auto down = infoChild("down");
    auto flash = infoChild("flash");
    auto show = [](const runtime::DisplayObjectPtr& o, bool v) {
        if (o) o->setVisible(v);
    };
    // One count is used up per frame. From 5 the button shows down, down, flash, flash, down, and
    // at 0 the dialog is asked for. A count above 5 changes nothing and simply lets a frame pass.
    switch (_blinkCountdown) {
        case 5:
        case 4:
        case 1:
            show(flash, false);
            show(down, true);
            break;
        case 3:
        case 2:
            show(flash, true);
            show(down, false);
            break;
        case 0: {
            // The frame listener is removed before the dialog event goes out, so the request is
            // made once per hold.
            removeEventListener(Event::ENTER_FRAME, Listener::member(this, &StoryCoverPage::onBlinkFrame));
            _blinking = false;
            show(down, false);
            // The record's own "moreInfo" object, as the information dialog reads it.
            nlohmann::ordered_json moreInfo = nullptr;
            // A record without "moreInfo", like a page without a story, sends a null payload.
            if (_story) moreInfo = _story->initObject().value("moreInfo", nlohmann::ordered_json());
            story::StoryEvent info(story::StoryEvent::DISPLAY_INFO_SCREEN, std::move(moreInfo));
            story::CentralEventDispatcher::getInstance().dispatchEvent(info);
            story::AnalyticsUtils::DispatchPressAnalytic("more-info", SCREEN);
            // Returns past the decrement, so the count rests at 0 until the next full hold sets it
            // again.
            return;
        }
        default:
            break;
    }
    --_blinkCountdown;
}

// --- teardown ------------------------------------------------------------------------------------

void StoryCoverPage::destroy() {
    // A second call finds the members already released, so it must end here.
    if (_destroyed) return;
    _destroyed = true;
    removeEventListener(Event::ADDED_TO_STAGE, Listener::member(this, &StoryCoverPage::addOnStage));
    removeEventListener(Event::REMOVED_FROM_STAGE, Listener::member(this, &StoryCoverPage::removedFromStage));
    CoreEventDispatcher::removeEventListener(AppEvents::MODAL_OPEN, Listener::member(this, &StoryCoverPage::onModalOpen));
    // Comes before the sound controller and the buttons are let go, as it still uses the
    // controller and cancels calls that refer to the buttons.
    stopDelayedActions();
    _startPending = false;
    if (_iconLoader) _iconLoader->destroy();
    _iconLoader.reset();
    // The story screen's animation lock waits for the completion event.
    if (_revealRunning) {
        // The remaining steps are dropped first, then completion is posted in their place, so a
        // page closed in mid-reveal does not leave the lock on.
        if (auto* engine = tweens()) engine->killDelayedCallsTo(&_revealOwner);
        completeReveal();
    }
    CoverPageSoundController::getInstance().destroy();
    for (auto& b : _modeButtons) {
        b->stop();
        // The owner and key are those used in build(); the function itself is not needed to take
        // the listener off.
        b->removeEventListener(MouseEvent::MOUSE_DOWN, Listener::function(this, KEY, nullptr));
    }
    // Has to run while _moreInfo is still held, since it does nothing without the button.
    stopInfoListening();
    if (auto* engine = tweens()) engine->killDelayedCallsTo(&_pressOwner);
    removeEventListener(Event::ENTER_FRAME, Listener::member(this, &StoryCoverPage::onBlinkFrame));
    story::CentralEventDispatcher::getInstance().removeEventListener(
        story::PlaybackEngineApplicationEvent::TITLE_SCREEN_MODE_AUDIO_START, Listener::member(this, &StoryCoverPage::onPromptStart));
    // The display list lets go of the children first, then the members drop their own references.
    removeChildren();
    _modeButtons.clear();
    _currentStartButton.reset();
    _storyIcon.reset();
    _title.reset();
    _buttonsContainer.reset();
    _byline.reset();
    _moreInfo.reset();
}

}  // namespace core
