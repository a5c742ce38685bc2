/*
 * Plays the intro clip from start until it reaches its title-done frame or SKIP_INTRO arrives;
 * both lead to endIntro, which parks the clip on its open-book frame and completes the step. The
 * constructor checks the clip and wires its frame scripts, and _clip is set only if everything
 * needed was found. An empty _clip therefore means no intro, and start completes at once. Skipping
 * moves playback to just before the title-done frame, so a skipped intro ends by the same route as
 * a full one.
 */
#include "core/controller/sequence/IntroAnimationSI.h"

#include "core/Main.h"
#include "core/AppRoot.h"
#include "core/roles/Analytics.h"
#include "core/view/BackgroundView.h"
#include "core/view/InterfaceLibrary.h"
#include "core/view/ViewManager.h"
#include "core/view/holders/CoreDisplayObjectContainerHolder.h"
#include "runtime/loader/Library.h"
#include "runtime/display/Stage.h"
#include "story/events/AnalyticsEvent.h"
#include "story/events/AnalyticsEventVO.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/ModalEvents.h"
#include "runtime/core/Log.h"
#include "runtime/display/MovieClip.h"
#include "runtime/events/MouseEvent.h"

namespace core {

namespace {

// Null when the layer is missing or its view is no container; the clip is then prepared but not
// added to a parent here.
runtime::DisplayObjectContainer* backgroundLayer() {
    auto layer = ViewManager::getLayer(ViewManager::LAYER_BACKGROUND);
    return layer ? dynamic_cast<runtime::DisplayObjectContainer*>(layer->view.get()) : nullptr;
}

}  // namespace

// Gives null if the stage, the application, the library or the clip's definition is missing, which
// the constructor takes as no intro.
std::shared_ptr<runtime::MovieClip> IntroAnimationSI::libraryClip() {
    auto* app = Main::mainstage ? Main::mainstage->application() : nullptr;
    auto library = app ? InterfaceLibrary::ensureLoaded(*app) : nullptr;
    return library && library->hasDefinition(CLIP_NAME) ? library->instantiateAs<runtime::MovieClip>(CLIP_NAME) : nullptr;
}

IntroAnimationSI::IntroAnimationSI() : IntroAnimationSI(libraryClip(), backgroundLayer()) {}

IntroAnimationSI::IntroAnimationSI(std::shared_ptr<runtime::MovieClip> clip, runtime::DisplayObjectContainer* layer)
    : SequenceItem(ID) {
    _skip = Main::previouslyStarted;
    if (!clip) {
        runtime::logLine("[ IntroAnimationSI ] no intro clip: the intro is skipped");
        return;
    }
    _titleDoneFrame = clip->frameOfLabel(TITLE_DONE_LABEL);
    _openBookFrame = clip->frameOfLabel(OPEN_BOOK_LABEL);
    _bookOpening = std::dynamic_pointer_cast<runtime::MovieClip>(clip->getChildByName(BOOK_OPENING_CHILD));
    // The title label needs frame 2 or later, since the skip target is the frame before it and
    // frames count from 1.
    if (_titleDoneFrame < 2 || _openBookFrame < 1 || !_bookOpening) {
        runtime::logLine("[ IntroAnimationSI ] the intro clip lacks its labels or its book: the intro is skipped");
        _bookOpening.reset();
        return;
    }
    _clip = clip;
    // With the label on frame 120, a skip plays on from 119 and runs into the script on 120 that
    // ends the intro.
    _skipFrame = _titleDoneFrame - 1;
    _clip->gotoAndStop(1);
    _clip->setX(800);
    _clip->setY(450);
    _bookOpening->gotoAndStop(1);
    BackgroundView::bookOpenAnim = _bookOpening;
    // The skip is decided on frame 2, once playback has left frame 1, where the clip is parked
    // until start.
    _clip->addFrameScript(2, [this] { skipCheck(); });
    _clip->addFrameScript(_titleDoneFrame, [this] { endIntro(); });
    if (layer) layer->addChildAt(_clip, 0);
}

void IntroAnimationSI::start() {
    SequenceItem::start();
    // The intro screen is recorded even when there is no clip to show.
    if (auto* analytics = roles().analytics) {
        story::AnalyticsEventVO record;
        record.screen = std::vector<std::string>{story::AnalyticsEvent::EVENT_SCREEN_INTRO};
        analytics->sendData(record);
    }
    if (!_clip) {
        complete();
        return;
    }
    CoreEventDispatcher::addEventListener(AppEvents::SKIP_INTRO, runtime::Listener::member(this, &IntroAnimationSI::endIntro));
    // The tag-line card has bridged the way from the dialogs; it fades as the
    // intro starts, so the intro's title and tag line are seen, not covered
    // until the book opens.
    CoreEventDispatcher::dispatch(ModalEvents::CLOSE_OVERLAY, {{"fadeTime", OVERLAY_FADE_SECONDS}});
    _clip->play();
}

void IntroAnimationSI::skipCheck() {
    // A first run only arms the tap here; the title plays on until someone uses it.
    if (_skip) jump();
    else _clip->addEventListener(runtime::MouseEvent::MOUSE_DOWN, runtime::Listener::member(this, &IntroAnimationSI::jump));
}

void IntroAnimationSI::jump() {
    // Moves forward only: a tap at or past the skip frame must not send the clip back.
    if (_clip && _clip->currentFrame() < _skipFrame) _clip->gotoAndPlay(_skipFrame);
}

void IntroAnimationSI::endIntro() {
    // The frame script and SKIP_INTRO can both lead here, and only the first may complete the
    // step.
    if (!_clip || completed()) return;
    detach();
    _bookOpening->setVisible(true);
    _clip->gotoAndStop(_openBookFrame);
    auto sound = _clip->soundTransform();
    // The clip stays in its layer until destroy, so its sound is turned down rather than left
    // running.
    sound.volume = 0;
    _clip->setSoundTransform(sound);
    CoreEventDispatcher::dispatch(AppEvents::SHOW_PROGRESS_BAR, nullptr, 3);
    complete();
}

// Undoes the wiring of the constructor, start and skipCheck. The scripts and listeners call into
// this object, so destroy needs this too when the intro never reached its end.
void IntroAnimationSI::detach() {
    _clip->removeEventListener(runtime::MouseEvent::MOUSE_DOWN, runtime::Listener::member(this, &IntroAnimationSI::jump));
    CoreEventDispatcher::removeEventListener(AppEvents::SKIP_INTRO,
                                             runtime::Listener::member(this, &IntroAnimationSI::endIntro));
    _clip->removeFrameScript(2);
    _clip->removeFrameScript(_titleDoneFrame);
}

void IntroAnimationSI::destroy() {
    if (!_clip) return;
    detach();
    if (auto* parent = _clip->parent()) parent->removeChild(_clip.get());
    _clip.reset();
    _bookOpening.reset();
}

}  // namespace core
