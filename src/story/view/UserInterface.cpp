/*
 * Builds and runs the on-screen controls around a story or video: close, next and previous
 * buttons, a play/pause pair, and a transparent tap area that shows or hides them.
 * createNavInterface has to run before createPlayerInterface, which measures the close button and
 * moves the navigation buttons into the fading progress bar. Presses pass through onNavPress to
 * onCloseClick and onNextPrevious, which derived classes can override, while play and pause flip
 * _isPlaying and announce the change as events. The display mode stored at building time decides
 * which buttons appear and where those events go. destroy detaches and releases the controls.
 */
#include "story/view/UserInterface.h"

#include "runtime/core/Application.h"
#include "runtime/events/Listener.h"
#include "runtime/events/MouseEvent.h"
#include "runtime/loader/ApplicationDomain.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/TweenEngine.h"
#include "story/controller/StoryController.h"
#include "story/events/AnalyticsEvent.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/StoryEvent.h"
#include "story/events/VideoPlayerEvent.h"
#include "story/model/PageModel.h"
#include "story/model/PveConfig.h"
#include "story/model/enumerators/AppDimensions.h"
#include "story/model/enumerators/FormFactor.h"
#include "story/model/enumerators/StoryMode.h"
#include "story/model/enumerators/StoryType.h"
#include "story/utils/AnalyticsUtils.h"
#include "story/utils/AppDebugger.h"
#include "story/utils/AudioPlayer.h"
#include "story/utils/DurationUtil.h"
#include "story/utils/SystemUtils.h"
#include "story/view/PageView.h"

namespace story {

using runtime::Event;
using runtime::Listener;
using runtime::MouseEvent;
using runtime::MovieClip;

namespace {
constexpr const char* ORIGIN = "[ UserInterface ]";
constexpr const char* KEY = "UserInterface";

bool small() { return AppDimensions::getInstance().FORM_FACTOR() == FormFactor::SMALL; }
// With no controller there is nothing to wait for, so the next page counts as loaded and the next
// button is not held back.
bool nextPageLoaded() {
    auto controller = AppDimensions::getInstance().STORY_CONTROLLER();
    return !controller || controller->isNextPageLoaded();
}
// Leaves the clip on its current frame when the label is missing, as it is on the empty clip
// makeControl may return.
void frame(MovieClip& clip, const char* label) {
    if (clip.frameOfLabel(label) > 0) clip.gotoAndStop(label);
}
void addTo(runtime::DisplayObjectContainer& parent, const runtime::DisplayObjectPtr& child) {
    if (child) parent.addChild(child);
}
// The parent check limits removal to direct children, so a clip that has since moved to another
// container stays there.
void removeFrom(runtime::DisplayObjectContainer* parent, const runtime::DisplayObjectPtr& child) {
    if (parent && child && parent->contains(child.get()) && child->parent() == parent) parent->removeChild(child.get());
}
}  // namespace

UserInterface::UserInterface() = default;

// The scheduled callback holds a plain this pointer, so the timer must not outlive the object.
UserInterface::~UserInterface() { killHideControlsTimer(); }

// Never returns null: if the art lacks the symbol, it logs an error and hands back an empty clip,
// so callers can position it and add listeners without a check. Turning off mouse children makes
// the control react as one piece.
std::shared_ptr<MovieClip> UserInterface::makeControl(const std::string& symbol) {
    std::shared_ptr<MovieClip> clip;
    if (auto* app = runtime::Application::current()) {
        auto& domain = app->service<runtime::ApplicationDomain>();
        if (domain.hasDefinition(symbol)) clip = std::dynamic_pointer_cast<MovieClip>(domain.instantiate(symbol));
    }
    if (!clip) {
        AppDebugger::getInstance().error("the interface art has no " + symbol, ORIGIN);
        clip = MovieClip::create();
    }
    clip->setName(symbol);
    clip->setMouseChildren(false);
    return clip;
}

// --- building -----------------------------------------------------------------------------

void UserInterface::createNavInterface(const std::string& mode) {
    // Kept because adjustNavButtons, onPlay and onPause choose their behaviour by this mode long
    // after building.
    _displayMode = mode;
    auto& dims = AppDimensions::getInstance();
    const double left = dims.getLeftSide();
    const double right = mode == VIDEO_MODE ? dims.VIEWPORT_WIDTH() : dims.getRightSide();
    const double bottom = dims.CONTENT_HEIGHT();
    const auto press = Listener::member(this, &UserInterface::onNavPress);
    const auto release = Listener::member(this, &UserInterface::onNavRelease);
    // Shared recipe for the three navigation buttons: each starts hidden, and adjustNavButtons
    // later decides which to reveal. Mouse-out counts as a release, so dragging off a pressed
    // button does not leave it on its "down" frame.
    auto button = [&](const char* symbol) {
        auto clip = makeControl(symbol);
        frame(*clip, "up");
        clip->setVisible(false);
        clip->addEventListener(MouseEvent::MOUSE_DOWN, press);
        clip->addEventListener(MouseEvent::MOUSE_UP, release);
        clip->addEventListener(MouseEvent::MOUSE_OUT, release);
        return clip;
    };
    _closeButton = button("closeButton");
    // The 3 units push the button slightly past the edge: with right at 1000 and a width of 100, x
    // is 903 and the button ends at 1003.
    _closeButton->setX(right - _closeButton->width() + 3);
    _closeButton->setY(0);
    // The alternate close button exists only in tutorials, so other code must test it for null. It
    // calls onCloseClick directly instead of going through onNavPress, so it gets no "down" frame.
    if (PveConfig::getInstance().isTutorial()) {
        _closeButtonAlt = makeControl("closeButtonOnboarding");
        frame(*_closeButtonAlt, "up");
        _closeButtonAlt->setVisible(false);
        _closeButtonAlt->setX(_closeButton->x());
        _closeButtonAlt->addEventListener(MouseEvent::MOUSE_DOWN,
                                          Listener::function(this, KEY, [this](Event& e) { onCloseClick(&e); }));
    }
    _nextButton = button("pageForwardButton");
    _nextButton->setX(right - _nextButton->width() + 3);
    _nextButton->setY(bottom - _nextButton->height() + 3);
    _previousButton = button("pageBackButton");
    _previousButton->setX(left - 5);
    _previousButton->setY(bottom - _previousButton->height() + 3);
    _nextButtonSpinner = makeControl("nextButtonWithSpinner");
    // Enlarging happens after placement, so the 45-unit shifts make up for the growth. For a
    // 90-wide next button with its origin at the left and right at 1000, x goes from 913 to 868
    // and the scaled width is 135, so it still ends at 1003. The previous button grows away from
    // the left edge and needs only the vertical shift.
    if (small()) {
        for (MovieClip* clip : {_closeButton.get(), _closeButtonAlt.get(), _nextButton.get(), _previousButton.get(),
                                _nextButtonSpinner.get()}) {
            if (!clip) continue;
            clip->setScaleX(1.5);
            clip->setScaleY(1.5);
        }
        _closeButton->setX(_closeButton->x() - 45);
        if (_closeButtonAlt) _closeButtonAlt->setX(_closeButtonAlt->x() - 45);
        _nextButton->setX(_nextButton->x() - 45);
        _nextButton->setY(_nextButton->y() - 45);
        _previousButton->setY(_previousButton->y() - 45);
    }
    // Copied after the small-screen shift, so that the spinner takes the next button's final place
    // when showSpinner swaps them.
    _nextButtonSpinner->setX(_nextButton->x());
    _nextButtonSpinner->setY(_nextButton->y());
    _nextButtonSpinner->setVisible(false);
    // In video mode the buttons get no parent here; createPlayerInterface puts close, next and
    // previous into the progress bar.
    if (mode != VIDEO_MODE) {
        addTo(*this, _closeButton);
        addTo(*this, _closeButtonAlt);
        addTo(*this, _nextButtonSpinner);
        addTo(*this, _nextButton);
        addTo(*this, _previousButton);
    }
    // Takes the left offset back out of x: with left at -60, the button moves 60 units to the
    // right.
    if (mode == END_MODE) {
        _closeButton->setX(_closeButton->x() - left);
        if (_closeButtonAlt) _closeButtonAlt->setX(_closeButtonAlt->x() - left);
    }
}

void UserInterface::createPlayerInterface(const std::string& mode) {
    auto& dims = AppDimensions::getInstance();
    // Only story mode shifts the player controls by the left side; other modes measure from 0.
    const double left = mode == STORY_MODE ? dims.getLeftSide() : 0;
    _progressBar = runtime::Sprite::create();
    _progressBar->setName("progressBar");
    _progressBar->setVisible(false);
    _buttonsContainer = runtime::Sprite::create();
    _buttonsContainer->setName("playPause");
    _buttonsContainer->setX(dims.VIEWPORT_WIDTH() / 2.0 + left);
    _buttonsContainer->setY(dims.VIEWPORT_HEIGHT() / 2.0);
    _buttonsContainer->setVisible(false);
    // Starts transparent as well as hidden, so the first fade in rises from zero.
    _buttonsContainer->setAlpha(0);
    _playButton = makeControl("videoPlayButton");
    _pauseButton = makeControl("videoPauseButton");
    _pauseButtonSpinner = makeControl("pauseButtonWithSpinner");
    if (small()) {
        for (auto* clip : {_playButton.get(), _pauseButton.get(), _pauseButtonSpinner.get()}) {
            clip->setScaleX(1.5);
            clip->setScaleY(1.5);
        }
    }
    _hitArea = runtime::Sprite::create();
    _hitArea->setName("hitArea");
    // A fill with zero alpha gives the sprite an area that can be tapped while showing nothing.
    _hitArea->graphics().beginFill(0x000000, 0);
    _hitArea->graphics().drawRect(left, 0, dims.VIEWPORT_WIDTH(), dims.VIEWPORT_HEIGHT());
    _hitArea->graphics().endFill();
    // Moves the container from the centre so that the play button is centred, then lowers it by
    // half the close button's height. With a 1000 by 600 viewport, left 0, a 100 by 100 play
    // button and a 60-high close button, this gives x 450 and y 280. The sizes must be read after
    // the scaling above.
    _buttonsContainer->setX(_buttonsContainer->x() - _playButton->width() / 2);
    _buttonsContainer->setY(_buttonsContainer->y() - _playButton->height() / 2 + _closeButton->height() / 2);
    _buttonsContainer->addChild(_pauseButton);
    _buttonsContainer->addChild(_playButton);
    // The tap area is added first so that it lies beneath the bar and the buttons and does not
    // cover them.
    addChild(_hitArea);
    addChild(_progressBar);
    addChild(_buttonsContainer);
    // Inside the progress bar these buttons fade along with it. The alternate close button and the
    // next button's spinner are not moved, so fading the bar does not affect them.
    for (auto* clip : {&_closeButton, &_nextButton, &_previousButton}) _progressBar->addChild(*clip);
    _playButton->addEventListener(MouseEvent::CLICK, Listener::function(this, KEY, [this](Event& e) { onPlay(&e); }));
    _pauseButton->addEventListener(MouseEvent::CLICK, Listener::function(this, KEY, [this](Event& e) { onPause(&e); }));
    _hideControlsTime = HIDE_CONTROLS_MS;
    _hitArea->addEventListener(MouseEvent::MOUSE_DOWN,
                               Listener::function(this, KEY, [this](Event& e) { onHitAreaClick(&e); }));
    (void)mode;
}

// --- navigation ---------------------------------------------------------------------------

void UserInterface::adjustNavButtons(const PageView* page, int index) {
    // An index of -1 means no page yet, and a null close button means the controls are not built
    // or already destroyed.
    if (index == -1 || !_closeButton) return;
    // Starts from a known state, with previous at full strength and both page buttons hidden; the
    // branches below only reveal what the mode and page allow.
    enablePreviousButton();
    _nextButton->setVisible(false);
    _previousButton->setVisible(false);
    const auto& config = PveConfig::getInstance();
    const PageModel* model = page ? page->getModel().get() : nullptr;
    if (_displayMode == STORY_MODE && model) {
        // In a tutorial a page can ask for the alternate close button; exactly one of the two is
        // then visible.
        const bool altClose = config.isTutorial() && model->closeButton() == "show";
        _closeButton->setVisible(!altClose);
        if (_closeButtonAlt) _closeButtonAlt->setVisible(altClose);
        _nextButton->setVisible(model->pageForward() != "hide");
        // The first page has index 1 in an interactive song and 0 elsewhere. There, an empty
        // pageBack hides the previous button, while any other value except "hide" shows it. On
        // other pages an empty value shows it too.
        const bool songStart = config.storyType() == StoryType::INTERACTIVE_SONG ? index == 1 : index == 0;
        _previousButton->setVisible(model->pageBack() != "hide" && !(model->pageBack().empty() && songStart));
    } else if (_displayMode == VIDEO_MODE) {
        _closeButton->setVisible(true);
        _nextButton->setVisible(config.storyType() == StoryType::INTERACTIVE_SONG);
    } else if (_displayMode == END_MODE) {
        const auto& type = config.storyType();
        if (config.storyMode() == StoryMode::READ_TO_ME || type == StoryType::VIDEO || type == StoryType::VIDEO_SONG ||
            type == StoryType::INTERACTIVE_SONG)
            _closeButton->setVisible(true);
    }
    // enableNextButton also makes the button visible, so it must be skipped for end mode and for
    // pages that set pageForward to "hide"; otherwise it would undo the choice made above.
    if (!nextPageLoaded()) disableNextButton();
    else if (_displayMode != END_MODE && model && model->pageForward() != "hide") enableNextButton();
}

// Besides allowing presses, this shows the button whatever its earlier visibility and removes both
// loading spinners.
void UserInterface::enableNextButton() {
    _nextActive = true;
    if (_nextButton) _nextButton->setVisible(true);
    if (_nextButtonSpinner) _nextButtonSpinner->setVisible(false);
    dropPauseSpinner();
}

// Changes only the flag, so the button looks the same until a press makes onNextPrevious show the
// spinner.
void UserInterface::disableNextButton() { _nextActive = false; }

void UserInterface::showSpinner() {
    if (!_nextButton) return;
    _nextButton->setVisible(false);
    _nextButtonSpinner->setVisible(true);
}

void UserInterface::enablePreviousButton() {
    _previousActive = true;
    if (_previousButton) _previousButton->setAlpha(1);
}

// Dims the button but leaves its listener attached, so presses still reach onNextPrevious.
void UserInterface::disablePreviousButton() {
    _previousActive = false;
    if (_previousButton) _previousButton->setAlpha(0.3);
}

void UserInterface::onNextPrevious(MovieClip& pressed) {
    // The loaded state is asked again at press time, so a page that finished loading after the
    // button was disabled brings up no spinner. Turning the page itself is left to derived
    // classes.
    if (&pressed == _nextButton.get() && !_nextActive && !nextPageLoaded()) showSpinner();
}

void UserInterface::onNavPress(Event& event) {
    auto* clip = dynamic_cast<MovieClip*>(event.currentTarget());
    if (!clip) return;
    AudioPlayer::getInstance().playInternalSound(AudioPlayer::SOUND_GENERIC_BUTTON_PRESS);
    frame(*clip, "down");
    // The press sound has already played, so onCloseClick is told not to play it again. Once
    // slideLastPage has set the flag, the previous button leaves the end screen through an event
    // instead of turning a page.
    if (clip == _closeButton.get()) onCloseClick(&event, false);
    else if (clip == _previousButton.get() && _previousReturnsToLastPage)
        CentralEventDispatcher::getInstance().dispatch<StoryEvent>(StoryEvent::RETURN_TO_LAST_STORY_PAGE);
    else onNextPrevious(*clip);
}

void UserInterface::onNavRelease(Event& event) {
    if (auto* clip = dynamic_cast<MovieClip*>(event.currentTarget())) frame(*clip, "up");
}

void UserInterface::hideCloseButton() {
    if (_closeButton) _closeButton->setVisible(false);
    if (_closeButtonAlt) _closeButtonAlt->setVisible(false);
}

// Where the alternate exists it takes precedence, and the normal button is hidden so that the two
// do not overlap.
void UserInterface::showCloseButton() {
    if (_closeButtonAlt) {
        _closeButtonAlt->setVisible(true);
        if (_closeButton) _closeButton->setVisible(false);
    } else if (_closeButton) {
        _closeButton->setVisible(true);
    }
}

// Closing has no meaning at this level; a derived class supplies it.
void UserInterface::onCloseClick(Event*, bool) {}

// --- the tap area and the hide timer -------------------------------------------------------

void UserInterface::onHitAreaClick(Event* event) {
    // Read before toggling, because hideInterface and showInterface change the flag and the
    // analytics label depends on the earlier state.
    const bool wasShown = _controlsAreVisible;
    if (wasShown) hideInterface();
    else showInterface();
    // A null event means the call came from code, such as the hide timer, and is not reported as a
    // tap.
    if (event && PveConfig::getInstance().storyIsInteractive() && !SystemUtils::isAndroidDevice())
        AnalyticsUtils::DispatchTapAnalytic(wasShown ? AnalyticsEvent::EVENT_LABEL_INTERACTIVE_CONTROLS_OFF
                                                     : AnalyticsEvent::EVENT_LABEL_INTERACTIVE_CONTROLS_ON,
                                            _eventScreen);
}

void UserInterface::fade(const std::shared_ptr<runtime::Sprite>& target, bool in) {
    if (!target) return;
    auto& tweens = runtime::TweenEngine::current();
    // The completion callback holds a weak pointer, so a sprite released during the fade is
    // neither kept alive nor touched.
    std::weak_ptr<runtime::Sprite> weak = target;
    if (in) {
        // Visibility is switched on before fading in, but off only after fading out; the other way
        // round, the fade would not be seen.
        target->setVisible(true);
        tweens.to(target, FADE_SECONDS, runtime::TweenVars().alpha(1).ease(runtime::Ease::quadInOut));
    } else {
        tweens.to(target, FADE_SECONDS, runtime::TweenVars().alpha(0).ease(runtime::Ease::quadInOut).onComplete([weak] {
            if (auto t = weak.lock()) t->setVisible(false);
        }));
    }
}

void UserInterface::showInterface() {
    // Comes before the early return so that a finished load clears the spinner even when the
    // controls are already showing.
    if (nextPageLoaded()) dropPauseSpinner();
    if (_controlsAreVisible) return;
    _controlsAreVisible = true;
    fade(_progressBar, true);
    fade(_buttonsContainer, true);
}

void UserInterface::hideInterface(bool force) {
    // Forcing repeats the fade out even when the flag already says hidden, which
    // disablePauseInterface relies on.
    if (!_controlsAreVisible && !force) return;
    killHideControlsTimer();
    _controlsAreVisible = false;
    fade(_progressBar, false);
    fade(_buttonsContainer, false);
}

void UserInterface::startHideControlsTimer() {
    // Cancelling first keeps at most one timer pending, so each start gives the full delay again.
    // The delay is stored in milliseconds and the scheduler takes seconds: 3000 becomes 3.0.
    killHideControlsTimer();
    auto* app = runtime::Application::current();
    if (!app) return;
    _hideControlsTimer = app->scheduler().delayedCall(_hideControlsTime / 1000.0, [this] {
        // Cleared before the callback, so a callback that starts a new timer keeps its id and one
        // that kills the timer does not cancel a call already running.
        _hideControlsTimer = 0;
        onHideControlsTimer();
    });
}

void UserInterface::killHideControlsTimer() {
    if (_hideControlsTimer == 0) return;
    if (auto* app = runtime::Application::current()) app->scheduler().cancel(_hideControlsTimer);
    _hideControlsTimer = 0;
}

// --- play and pause -----------------------------------------------------------------------

void UserInterface::onPlayPress(Event& event) { onPlay(&event); }
void UserInterface::onPausePress(Event& event) { onPause(&event); }

void UserInterface::toggleButtons(bool playing) {
    // Either switch stops the countdown, and only playing starts it again, so the controls stay up
    // while paused.
    killHideControlsTimer();
    if (!_buttonsContainer) return;
    const auto pressPlay = Listener::member(this, &UserInterface::onPlayPress);
    const auto pressPause = Listener::member(this, &UserInterface::onPausePress);
    if (playing) {
        // Swaps only if the play button is in the container, so a repeated call does not add the
        // listener twice.
        if (_buttonsContainer->contains(_playButton.get())) {
            _buttonsContainer->addChild(_pauseButton);
            _pauseButton->addEventListener(MouseEvent::MOUSE_DOWN, pressPause);
            _buttonsContainer->removeChild(_playButton.get());
            _playButton->removeEventListener(MouseEvent::MOUSE_DOWN, pressPlay);
        }
        // The hide timer is skipped while _firstPass is set; clearing the flag lets the next
        // switch to playing start it.
        if (!_firstPass) startHideControlsTimer();
        _firstPass = false;
    } else if (_buttonsContainer->contains(_pauseButton.get())) {
        _buttonsContainer->removeChild(_pauseButton.get());
        _pauseButton->removeEventListener(MouseEvent::MOUSE_DOWN, pressPause);
        _buttonsContainer->addChild(_playButton);
        _playButton->addEventListener(MouseEvent::MOUSE_DOWN, pressPlay);
    }
}

void UserInterface::onPlay(Event*) {
    AudioPlayer::getInstance().playInternalSound(AudioPlayer::SOUND_GENERIC_BUTTON_PRESS);
    // Both the CLICK and the MOUSE_DOWN listeners lead here, so this keeps one press from sending
    // the event and analytics twice.
    if (_isPlaying) return;
    toggleButtons(true);
    _isPlaying = true;
    DurationUtil::getInstance().resumeTimer();
    // In video mode listeners must be attached to this object; otherwise they must be on the
    // central dispatcher.
    if (_displayMode == VIDEO_MODE) dispatch<VideoPlayerEvent>(VideoPlayerEvent::PLAY);
    else CentralEventDispatcher::getInstance().dispatch<StoryEvent>(StoryEvent::PLAY_NARRATION);
    AnalyticsUtils::DispatchTapAnalytic(PveConfig::getInstance().storyIsInteractive()
                                            ? AnalyticsEvent::EVENT_LABEL_INTERACTIVE_PLAY
                                            : AnalyticsEvent::EVENT_LABEL_VIDEO_PLAY,
                                        _eventScreen);
}

void UserInterface::onPause(Event*, bool sound) {
    // Code that pauses without a press can pass false to stay silent. The sound comes before the
    // playing check, so it is heard even when nothing is playing.
    if (sound) AudioPlayer::getInstance().playInternalSound(AudioPlayer::SOUND_GENERIC_BUTTON_PRESS);
    if (!_isPlaying) return;
    toggleButtons(false);
    _isPlaying = false;
    DurationUtil::getInstance().pauseTimer();
    if (_displayMode == VIDEO_MODE) dispatch<VideoPlayerEvent>(VideoPlayerEvent::PAUSE);
    else CentralEventDispatcher::getInstance().dispatch<StoryEvent>(StoryEvent::PAUSE_NARRATION);
    AnalyticsUtils::DispatchTapAnalytic(PveConfig::getInstance().storyIsInteractive()
                                            ? AnalyticsEvent::EVENT_LABEL_INTERACTIVE_PAUSE
                                            : AnalyticsEvent::EVENT_LABEL_VIDEO_PAUSE,
                                        _eventScreen);
}

void UserInterface::dropPauseSpinner() {
    if (_buttonsContainer && _pauseButtonSpinner) removeFrom(_buttonsContainer.get(), _pauseButtonSpinner);
}

// --- the end of the story ------------------------------------------------------------------

void UserInterface::slideLastPage(bool toEnd) {
    if (!_nextButton) return;
    const bool readToMe = PveConfig::getInstance().storyMode() == StoryMode::READ_TO_ME;
    _nextButton->setVisible(!toEnd);
    // In read-to-me mode the end screen leaves only closing, so previous is hidden too. In other
    // modes previous stays and onNavPress makes it return to the last page. Calling with false
    // restores the page buttons but does not hide the close button again.
    if (readToMe) {
        _previousButton->setVisible(!toEnd);
        if (toEnd) _closeButton->setVisible(true);
    } else {
        _previousReturnsToLastPage = toEnd;
    }
}

void UserInterface::disablePauseInterface() {
    if (PveConfig::getInstance().storyMode() != StoryMode::READ_TO_ME) return;
    // Hiding first also cancels the timer and clears the shown flag. The sprites then leave the
    // display but stay as members, so later calls such as toggleButtons still have valid objects.
    hideInterface(true);
    removeFrom(this, _buttonsContainer);
    removeFrom(this, _hitArea);
}

void UserInterface::destroy() {
    killHideControlsTimer();
    removeEventListenersOf(this);
    // The list type is spelled out because it mixes movie clips and a sprite, which need a common
    // base pointer. Controls that were not built are null and skipped.
    for (runtime::DisplayObject* clip : std::initializer_list<runtime::DisplayObject*>{
             _closeButton.get(), _closeButtonAlt.get(), _nextButton.get(), _previousButton.get(), _playButton.get(),
             _pauseButton.get(), _hitArea.get()}) {
        if (!clip) continue;
        clip->removeEventListenersOf(this);
        runtime::TweenEngine::current().killTweensOf(clip);
    }
    if (_buttonsContainer) {
        removeFrom(_buttonsContainer.get(), _playButton);
        removeFrom(_buttonsContainer.get(), _pauseButton);
        // Stops a running fade, so it does not go on animating a container that is being taken
        // apart.
        runtime::TweenEngine::current().killTweensOf(_buttonsContainer.get());
    }
    if (_progressBar) {
        runtime::TweenEngine::current().killTweensOf(_progressBar.get());
        for (auto* clip : {&_closeButton, &_nextButton, &_previousButton}) removeFrom(_progressBar.get(), *clip);
    }
    for (auto* child : {&_hitArea, &_progressBar, &_buttonsContainer}) removeFrom(this, *child);
    // Null pointers mark the controls as gone: adjustNavButtons, showSpinner and slideLastPage
    // then return early, and a second destroy finds nothing left to detach.
    _closeButton = _closeButtonAlt = _nextButton = _nextButtonSpinner = _previousButton = nullptr;
    _playButton = _pauseButton = _pauseButtonSpinner = nullptr;
    _progressBar = _buttonsContainer = _hitArea = nullptr;
}

}  // namespace story
