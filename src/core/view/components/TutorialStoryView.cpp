/*
 * Plays the packaged tutorial story in the app's story engine and afterwards puts the layers
 * beneath back as they were. play() creates the one running view, and start() notes the layers,
 * listens on the story bus and sends the request; a successful answer starts the story. Bus events
 * then slide a home-made end page in or take it off, or end the run. A normal or failed run ends
 * through finishLater() and finish(), which call the return callback, while stop() drops the run
 * without calling it.
 */
#include "core/view/components/TutorialStoryView.h"

#include <cmath>

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/ModalEvents.h"
#include "core/settings/AppConfig.h"
#include "core/utils/StoryFileUtils.h"
#include "core/view/ViewManager.h"
#include "core/view/ViewModes.h"
#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/events/Event.h"
#include "runtime/events/Listener.h"
#include "runtime/text/TextField.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/TweenEngine.h"
#include "story/controller/StoryController.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/StoryEvent.h"
#include "story/model/enumerators/StoryMode.h"
#include "story/model/enumerators/StoryType.h"
#include "story/utils/FileUtils.h"

namespace core {

using runtime::Event;
using runtime::Listener;
using story::StoryEvent;

// Owns the running view; being set is also what marks the tutorial as playing.
std::shared_ptr<TutorialStoryView> TutorialStoryView::_current;

namespace {

story::CentralEventDispatcher& storyBus() { return story::CentralEventDispatcher::getInstance(); }
// Null when no application is running, so callers test it and do without animation.
runtime::TweenEngine* tweens() { return runtime::Application::current() ? &runtime::TweenEngine::current() : nullptr; }
void log(const std::string& line) { runtime::logLine(std::string(TutorialStoryView::ORIGIN) + " " + line); }

constexpr const char* LAYERS[] = {ViewManager::LAYER_BACKGROUND, ViewManager::LAYER_BOOK, ViewManager::LAYER_STORY,
                                  ViewManager::LAYER_TOP, ViewManager::LAYER_MODALS};
constexpr std::uint32_t PAPER = 0xFFF8EA, INK = 0x4B2A7B, STAR = 0xF6B73C, STAR_EDGE = 0xE4574C;

// The field is inset by 100 on both sides and its text centred, so the line sits in the middle of
// the design area. Its height follows the font: size 96 gives 153.6.
std::shared_ptr<runtime::TextField> line(const std::string& text, double size, double y) {
    auto field = runtime::TextField::create();
    field->setSelectable(false);
    field->setMouseEnabled(false);
    field->setWordWrap(true);
    field->setMultiline(true);
    runtime::TextFormat format("Comic Neue", size, INK, true);
    format.align = runtime::TextFormatAlign::Center;
    field->setDefaultTextFormat(format);
    field->setWidth(ViewManager::DESIGN_WIDTH - 200);
    field->setHeight(size * 1.6);
    field->setText(text);
    field->setX(100);
    field->setY(y);
    return field;
}

}  // namespace

// --- the request ---------------------------------------------------------------------------------

std::optional<story::StoryRequestVO> TutorialStoryView::getStoryRequestVO() {
    auto folder = story::FileUtils::getStoryDir(SLUG, false);
    if (!folder) return std::nullopt;
    // The manifest is checked as well as the folder, so an incomplete package is reported by
    // play() before the engine is asked for anything.
    const runtime::File manifest = folder->resolveName(StoryFileUtils::STORY_MANIFEST_FILENAME);
    if (!manifest.exists()) return std::nullopt;
    story::StoryRequestVO vo;
    vo.slug = SLUG;
    vo.title = SLUG;
    vo.storyType = story::StoryType::INTERACTIVE;
    // Read from its folder: nothing of it is downloaded.
    vo.saved = true;
    vo.isBundled = true;
    vo.isTutorial = true;
    vo.isNewVersion = false;
    vo.partnerId = AppConfig::PARTNER_ID;
    vo.dataLocation = manifest.url();
    return vo;
}

// --- playing ---------------------------------------------------------------------------------------

bool TutorialStoryView::play(ReturnCallback onReturn) {
    // A call during a running tutorial is refused quietly, with no message. Whenever play()
    // returns false, onReturn is not called.
    if (_current) return false;
    auto request = getStoryRequestVO();
    auto* manager = ViewManager::current();
    auto controller = manager ? std::dynamic_pointer_cast<story::StoryController>(manager->getStoryController()) : nullptr;
    if (!request || !controller) {
        log(!request ? "the app package holds no tutorial story" : "no story engine to play the tutorial with");
        CoreEventDispatcher::dispatch(ModalEvents::SHOW_MODAL, {{"id", "ERROR_STORY_LOAD_ID"}});
        return false;
    }
    // _current is set before start(), because the view must already be owned when a callback asks
    // for shared_from_this(). A request that fails after this point still leaves play() returning
    // true; the failure is handled in onRequestDone().
    _current = std::make_shared<TutorialStoryView>(std::move(*request), std::move(controller), std::move(onReturn));
    _current->start();
    return true;
}

void TutorialStoryView::stop() {
    // The local pointer keeps the view alive to the end of this method. Unlike finish(), this path
    // neither restores the layers nor asks the manager to release the controller, and it clears
    // the callback uncalled.
    auto playing = std::move(_current);
    _current.reset();
    if (!playing) return;
    playing->_finishing = true;
    playing->removeListeners();
    if (auto* engine = tweens()) engine->killDelayedCallsTo(playing.get());
    playing->takeEndPageOff();
    playing->_controller.reset();
    playing->_onReturn = nullptr;
    playing->_alive.renew();
    playing->lockAnimation(false);
}

TutorialStoryView::TutorialStoryView(story::StoryRequestVO request, std::shared_ptr<story::StoryController> controller,
                                     ReturnCallback onReturn)
    : _request(std::move(request)), _controller(std::move(controller)), _onReturn(std::move(onReturn)) {}

TutorialStoryView::~TutorialStoryView() {
    removeListeners();
    if (auto* engine = tweens()) engine->killDelayedCallsTo(this);
}

void TutorialStoryView::start() {
    // Visibility is noted before the engine is shown, for finish() to put back. A layer that does
    // not exist gets no entry and is skipped there too.
    for (const char* name : LAYERS)
        if (auto layer = ViewManager::getLayer(name); layer) _layersShown[name] = layer->visible();
    // The screen beneath must not take the swipes meant for the story's pages.
    lockAnimation(true);
    // Listening starts before the request goes out, so events sent while the story loads are not
    // missed.
    addListeners();
    _controller->setVisible(true);
    auto alive = _alive.watch();
    _controller->onStoryRequest(_request, [this, alive](bool success) {
        if (!alive.expired()) onRequestDone(success);
    });
}

void TutorialStoryView::onRequestDone(bool success) {
    if (!success) {
        log("the packaged tutorial story cannot be read");
        // This runs inside the engine's own callback, so the ending is put off instead of
        // releasing the controller here.
        finishLater(true);
        return;
    }
    _controller->onStartStory(story::StoryMode::READ_AND_PLAY);
}

void TutorialStoryView::addListeners() {
    // The flag pairs this with removeListeners(), so repeated calls to either do nothing more;
    // finish() and the destructor both remove.
    if (_listening) return;
    _listening = true;
    auto& bus = storyBus();
    bus.addEventListener(StoryEvent::DISPLAY_END_SCREEN_MAIN, Listener::member(this, &TutorialStoryView::onDisplayEndScreen));
    bus.addEventListener(StoryEvent::RETURN_TO_LAST_STORY_PAGE_MAIN,
                         Listener::member(this, &TutorialStoryView::onReturnToLastPage));
    bus.addEventListener(StoryEvent::RETURN_TO_TITLE_SCREEN, Listener::member(this, &TutorialStoryView::onReturnToTitle));
    bus.addEventListener(StoryEvent::END_CLOSE_BUTTON, Listener::member(this, &TutorialStoryView::onEndClose));
}

void TutorialStoryView::removeListeners() {
    if (!_listening) return;
    _listening = false;
    // The bus may be gone already at the end of a run.
    auto handle = story::CentralEventDispatcher::handle().lock();
    // Every listener the view adds to the bus is one of its members.
    if (handle) handle->removeEventListenersOf(this);
}

// --- the engine's events ----------------------------------------------------------------------------

void TutorialStoryView::onDisplayEndScreen() {
    if (_finishing) return;
    buildEndPage();
    auto* manager = ViewManager::current();
    if (!manager || !manager->storyViewContainer || !manager->storyViewContainer->view) return;
    auto layer = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(manager->storyViewContainer->view);
    if (!layer) return;
    if (auto* engine = tweens()) {
        // A removal left waiting by onReturnToLastPage() would take the page off again if the
        // reader turned forward within END_PAGE_OUT_DELAY, so it is cancelled first.
        engine->killDelayedCallsTo(this);
        engine->killTweensOf(_endPage.get());
    }
    // Beneath the engine, whose last page slides away over it.
    if (!layer->contains(_endPage.get())) layer->addChildAt(_endPage, 0);
    _endPage->setVisible(true);
    if (auto* engine = tweens()) {
        // The slide starts one design width to the right and ends at 0. Without a tween engine the
        // page is put at 0 directly.
        _endPage->setX(ViewManager::DESIGN_WIDTH);
        engine->to(_endPage, END_PAGE_SLIDE_SECONDS, runtime::TweenVars().x(0).ease(runtime::Ease::quadOut));
    } else {
        _endPage->setX(0);
    }
}

void TutorialStoryView::onReturnToLastPage() {
    // With no engine to time the delay, the page comes off at once.
    if (!_endPage || !tweens()) {
        takeEndPageOff();
        return;
    }
    // Gone once the last page has slid back over it.
    auto alive = _alive.watch();
    tweens()->delayedCall(END_PAGE_OUT_DELAY, [this, alive] {
        if (!alive.expired()) takeEndPageOff();
    }, this);
}

void TutorialStoryView::onReturnToTitle(Event& e) {
    auto* event = dynamic_cast<StoryEvent*>(&e);
    const auto& info = event ? event->infoObj : nlohmann::ordered_json();
    // Close on a page that leaves the story, or the engine giving up on it.
    if (info.is_object() && info.value("fromStory", false)) finishLater(false);
}

void TutorialStoryView::onEndClose() { finishLater(false); }

// --- the end ------------------------------------------------------------------------------------

void TutorialStoryView::finishLater(bool failed) {
    // The first ending wins: later events find _finishing set, so finish() is not scheduled twice.
    if (_finishing) return;
    _finishing = true;
    // The engine is still inside its own dispatch: it is released after it.
    auto keep = shared_from_this();
    if (auto* app = runtime::Application::current()) {
        // The captured pointer keeps the view alive until the scheduler runs the call.
        app->scheduler().delayedCall(0, [keep, failed] { keep->finish(failed); });
        return;
    }
    finish(failed);
}

void TutorialStoryView::finish(bool failed) {
    _finishing = true;
    // Clearing _current may drop the last other owner, so this pointer holds the view until the
    // method returns.
    auto keep = shared_from_this();
    // Compared first, because after stop() and a new play() another view may be the current one.
    if (_current == keep) _current.reset();
    removeListeners();
    if (auto* engine = tweens()) engine->killDelayedCallsTo(this);
    takeEndPageOff();
    if (auto* manager = ViewManager::current()) manager->releaseStoryController();
    _controller.reset();
    for (const auto& [name, shown] : _layersShown)
        if (auto layer = ViewManager::getLayer(name); layer) layer->setVisible(shown);
    lockAnimation(false);
    _alive.renew();
    // A story's title page beneath lost its story to the tutorial in the
    // one engine: it is shown afresh, which asks for its story again.
    if (ViewModes::inModeStory()) ViewManager::resetModeStory();
    if (failed) CoreEventDispatcher::dispatch(ModalEvents::SHOW_MODAL, {{"id", "ERROR_STORY_LOAD_ID"}});
    // The callback is moved out and called last, when _current is already cleared, so it can start
    // the tutorial again. It runs after a failure too, once the error message has been sent.
    auto done = std::move(_onReturn);
    _onReturn = nullptr;
    if (done) done();
}

// --- the end page -------------------------------------------------------------------------------

void TutorialStoryView::buildEndPage() {
    // Built once and reused: takeEndPageOff() detaches the page but keeps it for the next showing.
    if (_endPage) return;
    _endPage = runtime::Sprite::create();
    _endPage->setName(END_PAGE_NAME);
    auto& g = _endPage->graphics();
    // Wider than the design area, for screens wider than 16:9.
    g.beginFill(PAPER);
    // With a design width of 1920 the paper runs from -960 to 2880, half a width beyond each side.
    g.drawRect(-ViewManager::DESIGN_WIDTH / 2, 0, ViewManager::DESIGN_WIDTH * 2, ViewManager::DESIGN_HEIGHT);
    g.endFill();
    // A star, the reward for reaching the end.
    constexpr double cx = ViewManager::DESIGN_WIDTH / 2, cy = 300, outer = 150, inner = 62;
    // The line style is set after the paper is drawn, so the edge goes round the star alone.
    g.lineStyle(10, STAR_EDGE);
    g.beginFill(STAR);
    // Even steps use the outer radius and odd ones the inner, 36 degrees apart, starting straight
    // up. Step 0 is (cx, 150), step 1 about (cx + 36, 250), and step 10 falls on step 0 again to
    // close the outline.
    for (int i = 0; i <= 10; ++i) {
        const double angle = -3.14159265358979 / 2 + i * 3.14159265358979 / 5;
        const double r = i % 2 ? inner : outer;
        const double x = cx + r * std::cos(angle), y = cy + r * std::sin(angle);
        if (i == 0) g.moveTo(x, y);
        else g.lineTo(x, y);
    }
    g.endFill();
    _endPage->addChild(line("Well done!", 96, 500));
    _endPage->addChild(line("Now you know how to read a story.", 54, 650));
}

void TutorialStoryView::takeEndPageOff() {
    if (!_endPage) return;
    // A slide still running is stopped before the page leaves its parent.
    if (auto* engine = tweens()) engine->killTweensOf(_endPage.get());
    if (auto* parent = _endPage->parent()) parent->removeChild(_endPage.get());
}

// start() turns the lock on, and both finish() and stop() turn it off under the same id; a new way
// of ending must do so too.
void TutorialStoryView::lockAnimation(bool on) {
    CoreEventDispatcher::dispatch(AppEvents::NOTIFY_ANIMATING_CHANGED, {{"doIt", on}, {"id", ANIMATION_ID}});
}

}  // namespace core
