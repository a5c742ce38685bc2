/*
 * Builds the main screen as five stacked layers on a design stage of fixed size and scales that
 * stage to the window. Requests arrive as events on the app-wide bus and the story bus and turn
 * into view-mode changes, dialogs, layer visibility or calls to the story engine. Much of the
 * state is static and outlives one manager: the window measures, the animation lock, the layer map
 * and the story engine, while _current points to the manager in charge. dohInit() makes the
 * layers, onAddedToStage() then hooks up the listeners and runs layout(), and prepBook() must come
 * before renderOpenBook(). destroy() undoes this but keeps the engine for the next manager.
 */
#include "core/view/ViewManager.h"

#include "core/models/data/PageInfo.h"
#include "core/view/components/TutorialStoryView.h"
#include "core/view/holders/components/BookPages.h"
#include "core/view/holders/modals/CoreModalController.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "runtime/core/Capabilities.h"
#include "story/utils/SystemUtils.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/ModalEvents.h"
#include "core/events/PivvoraServiceEvents.h"
#include "core/models/data/ModalParamsDO.h"
#include "core/service/IService.h"
#include "core/settings/AppConfig.h"
#include "core/AppRoot.h"
#include "runtime/core/ClassState.h"
#include "core/controller/DeepLinkController.h"
#include "core/models/impl/ModalAndCopyDTO.h"
#include "core/models/services/PreloadService.h"
#include "core/models/data/Category.h"
#include "core/models/data/Story.h"
#include "core/roles/Catalogue.h"
#include "core/roles/Dialogs.h"
#include "core/roles/TrackerHub.h"
#include "story/utils/InterfaceSounds.h"
#include "core/utils/BitmapUtils.h"
#include "core/view/BackgroundView.h"
#include "core/view/BookView.h"
#include "core/view/holders/ClassLookup.h"
#include "core/view/loaders/BGLoaderBase.h"
#include "mobile/android/services/AndroidService.h"
#include "runtime/loader/ClassRegistry.h"
#include "story/controller/StoryController.h"
#include "runtime/core/Attachments.h"
#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/Stage.h"
#include "runtime/events/TransformGestureEvent.h"
#include "runtime/loader/ApplicationDomain.h"
#include "runtime/tween/TweenEngine.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/PlaybackEngineApplicationEvent.h"
#include "story/events/StoryEvent.h"

namespace core {

using runtime::Event;
using runtime::Listener;

// Not an owner: dohInit() points it at the newest manager, and destroy(), the destructor and
// resetClassState() clear it. Static functions such as refreshUIByViewMode() must test it for
// null.
ViewManager* ViewManager::_current = nullptr;
int ViewManager::_deviceWidth = 0;
int ViewManager::_deviceHeight = 0;
double ViewManager::_stageScale = 1;
double ViewManager::_aspectRatio = 16.0 / 9.0;
double ViewManager::_visibleWidth = DESIGN_WIDTH;
double ViewManager::_leftEdge = 0;
double ViewManager::_xMin = 0;
double ViewManager::_xMax = DESIGN_WIDTH;
double ViewManager::_bookScale = 1;
// Physical height in inches, pixels divided by dots per inch. It is NaN until layout() runs on a
// stage with a known density, and ordered comparisons with NaN are false.
double ViewManager::SCREEN_HEIGHT = std::numeric_limits<double>::quiet_NaN();
// The animation lock, keyed by the id each animation announces. An id is present while its
// animation runs and is erased at its end, so overlapping animations hold the lock together.
std::map<std::string, bool> ViewManager::_animatingMap;
// Shares ownership of the layers with the members of the same manager, so a layer is freed after
// both the map and the member have let go of it.
std::map<std::string, std::shared_ptr<CoreDisplayObjectContainerHolder>> ViewManager::layerMap;
// One story engine, made on first use and reused from story to story. destroy() resets it and
// takes it off the display; dropStoryController() is what ends it.
runtime::DisplayObjectPtr ViewManager::_storyController;
StoryControllerArgs ViewManager::_storyControllerSettings;
std::shared_ptr<CoreDisplayObjectContainerHolder> ViewManager::_modalController;
std::shared_ptr<IService> ViewManager::_deepLinkController;
// The one manager whose listeners pass the engine's sleep requests on to the device.
ViewManager* ViewManager::_sleepRelayOwner = nullptr;

namespace {

// Set by the first screen manager or view mode; a test's root puts it back.
runtime::ClassState classState{"ViewManager class state", &ViewManager::resetClassState};

constexpr const char* LOG_TAG = "[ ViewManager ] ";
constexpr const char* LAUNCH_IMAGE_SYMBOL = "LaunchImageBitmap";

// Null when no application is running, so each caller needs a way to go on without delayed calls
// or fades.
runtime::TweenEngine* tweens() {
    auto* app = runtime::Application::current();
    return app ? &app->service<runtime::TweenEngine>() : nullptr;
}

}  // namespace

std::shared_ptr<ViewManager> ViewManager::create() { return CoreDisplayObjectHolder::create<ViewManager>(nullptr); }

// The static pointers are cleared just when they still point here: a newer manager may have taken
// them over before this one is freed.
ViewManager::~ViewManager() {
    if (_current == this) _current = nullptr;
    if (_sleepRelayOwner == this) stopSleepRelay();
}

void ViewManager::resetClassState() {
    classState.cleared();
    _current = nullptr;
    _deviceWidth = _deviceHeight = 0;
    _stageScale = 1;
    _aspectRatio = 16.0 / 9.0;
    _visibleWidth = DESIGN_WIDTH;
    _leftEdge = 0;
    _xMin = 0;
    _xMax = DESIGN_WIDTH;
    SCREEN_HEIGHT = std::numeric_limits<double>::quiet_NaN();
    ViewModes::reset();
    _animatingMap.clear();
    layerMap.clear();
    // The attachment was registered under the engine's raw address, so it is withdrawn while the
    // engine is still held.
    if (_storyController) runtime::Attachments::detach(_storyController.get());
    _storyController.reset();
    _modalController.reset();
    _deepLinkController.reset();
    _sleepRelayOwner = nullptr;
}

// Ties a child's name to the member that holds it. The names are the ones given to setupChildren()
// and makeHolder(), so a new layer or button needs its name here as well as there; other names go
// to the base class.
std::optional<HolderSlot> ViewManager::slot(const std::string& name) {
    if (name == "backgroundViewContainer") return HolderSlot::of(backgroundViewContainer);
    if (name == "bookViewContainer") return HolderSlot::of(bookViewContainer);
    if (name == "storyViewContainer") return HolderSlot::of(storyViewContainer);
    if (name == "topViewContainer") return HolderSlot::of(topViewContainer);
    if (name == "modalViewContainer") return HolderSlot::of(modalViewContainer);
    if (name == "btn_preferences") return HolderSlot::of(btn_preferences);
    return CoreDisplayObjectContainerHolder::slot(name);
}

// --- construction and the stage ----------------------------------------------------

void ViewManager::dohInit() {
    classState.set();
    CoreDisplayObjectContainerHolder::dohInit();
    // From here on the static functions work on this manager, even if an earlier one still exists.
    _current = this;
    const auto sprite = HolderClass::of<SpriteHolder>("SpriteHolder");
    // Bottom to top: each layer makes its own container and is added on top.
    setupChildren({HolderChildParams("backgroundViewContainer", ClassLookup::lookupHolder(BACKGROUND_VIEW_CLASS)),
                   HolderChildParams("bookViewContainer", sprite), HolderChildParams("storyViewContainer", sprite),
                   HolderChildParams("topViewContainer", sprite), HolderChildParams("modalViewContainer", sprite)});
    // The map is static and may still hold an earlier manager's layers. It is refilled after
    // setupChildren(), which has to make the containers first.
    layerMap.clear();
    layerMap[LAYER_BACKGROUND] = backgroundViewContainer;
    layerMap[LAYER_BOOK] = bookViewContainer;
    layerMap[LAYER_STORY] = storyViewContainer;
    layerMap[LAYER_TOP] = topViewContainer;
    layerMap[LAYER_MODALS] = modalViewContainer;
    // Only the layers' contents take touches.
    if (bookViewContainer->view) bookViewContainer->view->setMouseEnabled(false);
    view->setMouseEnabled(false);
    ViewModes::begin();
    _deepLinkController = std::make_shared<DeepLinkController>();
}

// May run more than once, as listeners are added on each arrival and removed on each departure.
// The button is made before layout() runs, because layout() is what scales and places it.
void ViewManager::onAddedToStage(runtime::Event* event) {
    CoreDisplayObjectContainerHolder::onAddedToStage(event);
    _stage = view ? view->stage() : nullptr;
    // Beside the 16:9 story area of a wider screen nothing is drawn: a dark surround, as around
    // a film, rather than bare white.
    if (_stage) _stage->setColor(STAGE_SURROUND_COLOR);
    registerListeners();
    // The book's target page starts as the home page. setViewMode() with an empty mode opens this
    // target, so without a later choice the book opens at home.
    BookPages::pageInfo() = PageInfo(nlohmann::ordered_json{{"type", MODE_HOME}});

    auto* app = runtime::Application::current();
    auto* domain = app ? &app->service<runtime::ApplicationDomain>() : nullptr;
    if (_launchShown) {
        // The launch image belongs to the first stay on the stage only.
    } else if (domain && domain->hasDefinition(LAUNCH_IMAGE_SYMBOL)) {
        // Set once the picture is really going up, so a stay without the interface art does not
        // use up the one showing.
        _launchShown = true;
        auto launch = domain->instantiate(LAUNCH_IMAGE_SYMBOL);
        // Centred on the design stage: a wide picture also covers wide screens.
        launch->setX((DESIGN_WIDTH - launch->width()) / 2);
        // A picture larger than the design stage gets a negative offset and sticks out equally on
        // both sides: one 200 wider than the stage starts at x = -100.
        launch->setY((DESIGN_HEIGHT - launch->height()) / 2);
        topViewContainer->addChild(launch);
    } else {
        runtime::logLine(std::string(LOG_TAG) + "no LaunchImageBitmap in the interface art");
    }
    // The button is kept across stays on the stage, so it is made just once. Interface art without
    // the symbol leaves it null, which layout() and refreshUIByViewMode() allow for.
    if (!btn_preferences && domain && domain->hasDefinition("PreferencesButtonMC")) {
        auto clip = domain->instantiate("PreferencesButtonMC");
        btn_preferences = std::dynamic_pointer_cast<CoreDisplayObjectContainerHolder>(
            makeHolder(HolderChildParams("btn_preferences", ClassLookup::lookupHolder(PREFERENCES_BUTTON_CLASS)), clip));
        if (btn_preferences) {
            // It lives in the topmost layer and starts hidden; refreshUIByViewMode() shows it once
            // a mode that has a use for it is entered.
            modalViewContainer->addChild(btn_preferences->view);
            btn_preferences->setVisible(false);
            BitmapUtils::replaceContainedFieldWithBitmap(dynamic_cast<runtime::DisplayObjectContainer*>(btn_preferences->view.get()));
        }
    }
    layout();
}

void ViewManager::onRemovedFromStage(runtime::Event* event) {
    CoreDisplayObjectContainerHolder::onRemovedFromStage(event);
    // Must come before _stage is cleared: removeListeners() needs the stage to take its resize and
    // swipe listeners off again.
    removeListeners();
    _stage = nullptr;
}

// Whatever is added here must also go in removeListeners(), since the listeners refer to this
// object by its address.
void ViewManager::registerListeners() {
    if (_stage) _stage->addEventListener(Event::RESIZE, Listener::member(this, &ViewManager::onStageResize));
    if (_stage) _stage->addEventListener(runtime::TransformGestureEvent::GESTURE_SWIPE, Listener::member(this, &ViewManager::onStageSwipe));
    if (view) {
        view->addEventListener(Event::ACTIVATE, Listener::member(this, &ViewManager::onActivate));
        view->addEventListener(Event::DEACTIVATE, Listener::member(this, &ViewManager::onDeactivate));
    }
    // Listeners added through this helper all carry this object as their owner, which lets
    // removeListeners() drop them with a single removeEventListenersOf() call.
    auto bus = [this](const char* type, auto method) { CoreEventDispatcher::addEventListener(type, Listener::member(this, method)); };
    bus(AppEvents::UPDATE_DISPLAY, &ViewManager::onUpdateDisplay);
    bus(AppEvents::NOTIFY_ANIMATING_CHANGED, &ViewManager::onNotifyAnimatingChanged);
    bus(AppEvents::WELCOME_READY, &ViewManager::onWelcomeReady);
    bus(ModalEvents::SHOW_MODAL, &ViewManager::onShowModal);
    bus(ModalEvents::START_MODAL_SEQUENCE, &ViewManager::onStartModalSequence);
    bus(AppEvents::PREFS_BUTTON_CLICK, &ViewManager::onPrefsButtonClick);
    bus(AppEvents::MODAL_CLOSED_ALL, &ViewManager::onModalClosedAll);
    bus(AppEvents::HIDE_SHOW_MAIN, &ViewManager::onHideShowMain);
    bus(PivvoraServiceEvents::STORIES_LOADED, &ViewManager::onStoriesLoaded);
    bus(AppEvents::PLAY_VIDEO, &ViewManager::onPlayVideo);
    story::CentralEventDispatcher::getInstance().addEventListener(
        story::StoryEvent::STORY_RENDER, Listener::member(this, &ViewManager::onStoryRender));
}

// Runs on leaving the stage and again from destroy(), so it has to cope with a null stage or view
// and with listeners already gone.
void ViewManager::removeListeners() {
    if (_stage) _stage->removeEventListener(Event::RESIZE, Listener::member(this, &ViewManager::onStageResize));
    if (_stage) _stage->removeEventListener(runtime::TransformGestureEvent::GESTURE_SWIPE, Listener::member(this, &ViewManager::onStageSwipe));
    if (view) {
        view->removeEventListener(Event::ACTIVATE, Listener::member(this, &ViewManager::onActivate));
        view->removeEventListener(Event::DEACTIVATE, Listener::member(this, &ViewManager::onDeactivate));
    }
    if (CoreEventDispatcher::initialized()) CoreEventDispatcher::removeEventListenersOf(this);
    story::CentralEventDispatcher::getInstance().removeEventListener(
        story::StoryEvent::STORY_RENDER, Listener::member(this, &ViewManager::onStoryRender));
    // registerListeners() does not add this one. onPlayVideo() does, and it is still in place if
    // the manager leaves the stage while a video plays.
    story::CentralEventDispatcher::getInstance().removeEventListener(
        story::StoryEvent::RETURN_TO_TITLE_SCREEN, Listener::member(this, &ViewManager::onPromotionVideoEnded));
}

void ViewManager::setStageQuality(const char* quality) const {
    if (_stage) _stage->setQuality(runtime::stageQualityFromString(quality));
}

// --- layout --------------------------------------------------------------------

void ViewManager::onStageResize() { layout(); }

// Recomputes the window measures, then fits the book and the preferences button to them. It runs
// on arrival, on each resize and from prepBook(). Quality is low while things move and ends at
// medium, whatever it was before.
void ViewManager::layout() {
    if (!_stage || !view) return;
    setStageQuality("low");
    int w = _stage->stageWidth(), h = _stage->stageHeight();
    // Always landscape: the longer side is the width.
    if (w < h) std::swap(w, h);
    _deviceWidth = w;
    _deviceHeight = h;
    // Height alone sets the scale, so the design stage fills the window from top to bottom and
    // just its sides are cut or padded. A zero height falls back to scale 1 and a 16:9 shape
    // instead of dividing by zero.
    _stageScale = h > 0 ? h / DESIGN_HEIGHT : 1;
    _aspectRatio = h > 0 ? double(w) / h : 16.0 / 9.0;
    _visibleWidth = DESIGN_HEIGHT * _aspectRatio;
    // In design units; positive when the window is narrower than the design stage, negative when
    // wider. In a 1024 by 768 window the visible width is three quarters of a 16:9 stage, so an
    // eighth of the stage is cut on each side, and _xMin and _xMax lie at one eighth and seven
    // eighths of DESIGN_WIDTH.
    _leftEdge = (DESIGN_WIDTH - _visibleWidth) / 2;
    if (_leftEdge < 0) {
        // Wider than 16:9: the whole design stage shows, centred.
        _xMin = 0;
        _xMax = DESIGN_WIDTH;
    } else {
        _xMin = _leftEdge;
        _xMax = _leftEdge + _visibleWidth;
    }
    const double dpi = _stage->screenDPI();
    SCREEN_HEIGHT = dpi > 0 ? _stage->fullScreenHeight() / dpi : std::numeric_limits<double>::quiet_NaN();
    // Back in window pixels, this brings the first visible column to the window's left edge. At
    // 1024 by 768 the stage is about 1365 pixels wide and moves 171 to the left; at 2000 by 1000
    // it is about 1778 wide and moves 111 to the right, which centres it.
    view->setX(-(_leftEdge * _stageScale));
    view->setScaleX(_stageScale);
    view->setScaleY(_stageScale);
    // Before the button, which has to keep clear of the book at its new size. It is needed without
    // a button too, since it also scales the book clip.
    const auto book = fitBook();
    if (btn_preferences && btn_preferences->view) {
        // The whole disc stays inside the window, a margin from its top and
        // right edges, and clear of the book's corner.
        const auto& button = *btn_preferences->view;
        auto* clip = dynamic_cast<runtime::DisplayObjectContainer*>(btn_preferences->view.get());
        auto area = clip ? clip->getChildByName("hitAreaMC") : nullptr;
        // Measured in the button's own coordinates, so the scale an earlier layout gave it does
        // not enter the result. A clip with a "hitAreaMC" child is measured by that child alone,
        // leaving out decoration around it.
        const auto r = area ? area->getBounds(btn_preferences->view.get()) : button.getBounds(btn_preferences->view.get());
        const double preferred = AppConfig::formFactorIsSmall() ? 2.5 : 1.2;
        constexpr double margin = 14, gap = 8;
        const auto place = book_layout::placeCornerButton(_xMax, book, {r.x, r.y, r.width, r.height}, preferred, margin, gap);
        btn_preferences->setScaleX(place.scale);
        btn_preferences->setScaleY(place.scale);
        btn_preferences->setX(place.x);
        btn_preferences->setY(place.y);
    }
    setStageQuality("medium");
}

// Narrower than the book with its turn arrows, the book shrinks about the
// stage's centre so the arrows show whole beside its pages. Gives the book's
// boards on the design stage; none before the book exists.
book_layout::Box ViewManager::fitBook() {
    // Set back first, so that the early returns below leave 1 and not the scale of a book that has
    // since gone.
    _bookScale = 1;
    // layout() also runs before prepBook() has made the book. The empty box returned then tells
    // the caller there is nothing to avoid.
    if (!BookView::instantiated()) return {};
    auto& book = BookView::getInstance();
    if (!book.view) return {};
    constexpr double margin = 8;
    _bookScale = book_layout::fitScale(_xMin, _xMax, book.restingFootprint(), margin);
    book.view->setScaleX(_bookScale);
    book.view->setScaleY(_bookScale);
    // Scaling happens about the clip's origin, so this offset keeps the stage's centre still. With
    // a scale of 0.9, x is 5% of DESIGN_WIDTH, and the centre lands at 5% + 0.9 × 50% = 50%.
    book.view->setX(DESIGN_WIDTH / 2 * (1 - _bookScale));
    book.view->setY(DESIGN_HEIGHT / 2 * (1 - _bookScale));
    // boardsBox() is in the clip's unscaled coordinates, so the same scaling about the centre is
    // applied to it to give the place where the boards now show.
    return book_layout::scaledAboutCentre(book.boardsBox(), _bookScale);
}

// --- view modes ------------------------------------------------------------------

bool ViewManager::resetModeStory() {
    ViewModes::forgetSection();
    return setModeStory();
}

// Sent over the bus, not to showModal() directly, so it needs a manager that is listening, and
// showModal() may keep it waiting until the book is open.
void ViewManager::requestModal(const std::string& id) {
    CoreEventDispatcher::dispatch(ModalEvents::SHOW_MODAL, {{"id", id}});
}

// Two uses: a named mode is entered and may become the book's target page, while an empty one goes
// back to the target page already stored. Returns whether ViewModes accepted the mode.
bool ViewManager::setViewMode(const std::string& mode) {
    classState.set();
    auto* catalogue = roles().catalogue;
    auto& page = BookPages::pageInfo();
    std::string next = mode;
    if (!next.empty()) {
        // No catalogue, no current story or category to show.
        const std::string slug = !catalogue              ? ""
                                 : next == MODE_STORY    ? catalogue->storySlug()
                                 : next == MODE_CATEGORY ? catalogue->categorySlug()
                                                         : "";
        // The target changes just for the home page or when a slug was found. MODE_STORY_PLAYBACK,
        // for one, has an empty slug here, so the page info still names the story and a later call
        // with an empty mode can return to it.
        if (!slug.empty() || next == MODE_HOME) {
            page.reset();
            page.slug = slug;
            page.type = next;
        }
    } else {
        // Restore the book's target page; one that cannot be shown turns
        // into the home page and a dialog, and the page info stays.
        next = MODE_HOME;
        if (page.type == MODE_STORY || page.type == MODE_CATEGORY) {
            // Three answers: no value means the slug was not found, false that it was found but is
            // not active, true that it can be shown. A missing catalogue counts as not found.
            std::optional<bool> active;
            if (catalogue && page.type == MODE_STORY) {
                if (auto story = catalogue->setStoryBySlug(page.slug)) active = story->active();
            } else if (catalogue) {
                if (auto category = catalogue->setCategoryBySlug(page.slug)) active = category->active(*catalogue);
            }
            const bool restricted = catalogue && catalogue->slugCountryRestricted(page.slug);
            // A slug that was not found gets the country message if the catalogue lists it as
            // restricted, otherwise the deep-link one. A story found but inactive gets the
            // deep-link message even if restricted. In these cases next stays MODE_HOME.
            if (!active) requestModal(restricted ? "ERROR_STORY_GEO_RESTRICTED_ID" : "ERROR_DEEP_LINK");
            else if (!*active) requestModal("ERROR_DEEP_LINK");
            else next = page.type;
        }
    }
    // The slugs are read only now, after the lookups above, which go through the catalogue's
    // setters.
    const bool opened = ViewModes::enter(next, catalogue ? catalogue->storySlug() : "",
                                         catalogue ? catalogue->categorySlug() : "");
    // Listeners hear of a change just when the mode was entered; the preferences button is brought
    // up to date in either case.
    if (opened) CoreEventDispatcher::dispatch(AppEvents::VIEW_MODE_CHANGED);
    refreshUIByViewMode();
    return opened;
}

// Modes not named below leave the button as it was. With no current manager, or no button in the
// art, there is nothing to do.
void ViewManager::refreshUIByViewMode() {
    if (!_current || !_current->btn_preferences) return;
    auto& button = *_current->btn_preferences;
    // Offline too: a grown-up still needs the settings and the saved stories.
    const std::string& mode = ViewModes::current();
    if (mode == MODE_HOME || mode == MODE_CATEGORY || mode == MODE_STORY)
        button.setVisible(true);
    else if (mode == MODE_STORY_PLAYBACK)
        button.setVisible(false);
}

void ViewManager::onUpdateDisplay() { refreshUIByViewMode(); }

// --- animations --------------------------------------------------------------------

bool ViewManager::animating() {
    for (auto& [id, active] : _animatingMap)
        if (active) return true;
    return false;
}

// A swipe anywhere on the stage goes to the book and the dialogs, unless an
// animation holds the lock.
void ViewManager::onStageSwipe(runtime::Event& event) {
    auto* swipe = event.as<runtime::TransformGestureEvent>();
    if (!swipe || animating()) return;
    story::EventRefs refs;
    // The listeners get a copy on the heap, since the original belongs to the dispatch in progress
    // and a shared reference may be kept for longer.
    refs.set("gestureEvent", std::make_shared<runtime::TransformGestureEvent>(*swipe));
    GenericDataEvent gesture(AppEvents::ON_GESTURE, nullptr, std::move(refs));
    CoreEventDispatcher::dispatchEvent(gesture);
}

// Reports just the changes between "something moves" and "all is still". If A starts, B starts, A
// ends and B ends, the first step sends true at once, the middle two send nothing and the last
// starts the delayed check. Ids are not counted: two starts under one id are ended by one stop.
void ViewManager::onNotifyAnimatingChanged(runtime::Event& event) {
    auto* e = event.as<GenericDataEvent>();
    if (!e) return;
    const bool was = animating();
    const std::string id = e->data.value("id", std::string());
    if (e->data.value("doIt", false)) _animatingMap[id] = true;
    else _animatingMap.erase(id);
    const bool now = animating();
    if (was == now) return;
    if (now) {
        CoreEventDispatcher::dispatch(AppEvents::APP_ANIMATING_CHANGED, {{"animating", true}});
    } else if (auto* engine = tweens()) {
        // Another animation often starts right after one ends: wait a moment
        // before telling the app that everything is still.
        auto check = engine->delayedCall(ANIMATION_IDLE_CHECK, [] {
            if (!animating()) CoreEventDispatcher::dispatch(AppEvents::APP_ANIMATING_CHANGED, {{"animating", false}});
        }, this);
        // The call is dropped if the manager has been freed by then; destroy() also cancels it
        // through the tween engine.
        check->guardedBy(runtime::LifeToken::Watch(weak_from_this()));
    }
}

// --- launch image, activation -----------------------------------------------------------

double ViewManager::fadeTime() {
    return runtime::Capabilities::playerType() == runtime::Capabilities::PLAYER_DESKTOP ? 2 : 3;
}

// Ends the launch image: the main layers are shown beneath it, then the top layer fades away and
// is emptied.
void ViewManager::onWelcomeReady() {
    if (!topViewContainer || !topViewContainer->view) return;
    // Nothing to fade, for instance when the art had no launch image, so the empty layer is simply
    // hidden.
    if (topViewContainer->numChildren() == 0) {
        topViewContainer->setVisible(false);
        return;
    }
    // Shown before the fade starts, so the book is already visible through the fading picture.
    // While a dialog is open this is left to onModalClosedAll(), which calls showMain() as well.
    if (auto* d = dialogs(); d && !d->modalOpen(false, true)) showMain();
    auto* engine = tweens();
    // A weak reference, because the fade may finish after the manager has let go of its layers;
    // the callback must not keep the layer alive.
    std::weak_ptr<SpriteHolder> top = topViewContainer;
    auto finish = [top] {
        if (auto layer = top.lock()) {
            layer->removeChildren();
            layer->setVisible(false);
        }
        // Its pixels, as large as the widest screen, are of no further use.
        if (auto* app = runtime::Application::current())
            app->service<runtime::ApplicationDomain>().releaseImage(LAUNCH_IMAGE_SYMBOL);
    };
    if (!engine) return finish();
    engine->to(topViewContainer->view, fadeTime(), runtime::TweenVars().alpha(0).onComplete(finish));
}

void ViewManager::onActivate() {
    if (!_stage) return;
    // The rate noted by onDeactivate(). The default applies to a first activation that had no
    // deactivation before it.
    _stage->setFrameRate(_lastFrameRate.value_or(DEFAULT_FRAME_RATE));
    setStageQuality("medium");
    if (auto* sounds = roles().sounds) sounds->unmute();
    // Last: a full reset may start inside this notice and destroy the manager.
    CoreEventDispatcher::dispatch(AppEvents::APP_ACTIVATE);
}

void ViewManager::onDeactivate() {
    if (!_stage) return;
    setStageQuality("low");
    CoreEventDispatcher::dispatch(AppEvents::APP_DEACTIVATE);
    // Asked again because a listener to the notice above may have taken the manager off the stage,
    // which clears _stage.
    if (!_stage) return;
    if (auto* sounds = roles().sounds) sounds->mute();
    if (!story::SystemUtils::isFbSimulator()) {
        // Noted before it is lowered, so that onActivate() can bring back the rate the app really
        // ran at.
        _lastFrameRate = _stage->frameRate();
        _stage->setFrameRate(BACKGROUND_FRAME_RATE);
    }
}

// --- layers --------------------------------------------------------------------------

std::shared_ptr<CoreDisplayObjectContainerHolder> ViewManager::getLayer(const std::string& layer) {
    auto it = layerMap.find(layer);
    return it == layerMap.end() ? nullptr : it->second;
}

// Also refuses a layer that exists but has no container, so callers may use doc without testing
// it. After destroy() the map is empty and each name throws.
std::shared_ptr<CoreDisplayObjectContainerHolder> ViewManager::layerOrThrow(const std::string& layer,
                                                                            const char* operation) const {
    auto found = getLayer(layer);
    if (!found || !found->doc) throw std::runtime_error(std::string(operation) + " called with unkown layer ref: '" + layer + "'");
    return found;
}

void ViewManager::addChildTo(const HolderPtr& holder, const std::string& layer, bool atBottom) {
    addChildTo(getChildFromHolder(holder), layer, atBottom);
}

void ViewManager::addChildTo(const runtime::DisplayObjectPtr& object, const std::string& layer, bool atBottom) {
    // The layer is looked up before the object is tested, so a wrong name throws even for a null
    // object. An object already in the layer stays where it is: atBottom does not move it.
    auto target = layerOrThrow(layer, "addChildTo");
    if (!object || target->doc->contains(object.get())) return;
    if (atBottom) target->doc->addChildAt(object, 0);
    else target->doc->addChild(object);
}

void ViewManager::removeChildFrom(const HolderPtr& holder, const std::string& layer) {
    removeChildFrom(getChildFromHolder(holder), layer);
}

void ViewManager::removeChildFrom(const runtime::DisplayObjectPtr& object, const std::string& layer) {
    auto target = layerOrThrow(layer, "removeChildFrom");
    // Nothing to remove (a holder already gone, say) is not a wrong layer.
    if (!object) return;
    // Removed through its own parent and not through the layer, as it may sit deeper inside. The
    // layer's own container is ruled out, or it would be taken off the screen.
    if (object.get() != target->doc.get() && target->doc->contains(object.get()) && object->parent())
        object->parent()->removeChild(object.get());
}

bool ViewManager::layerContains(const HolderPtr& holder, const std::string& layer) const {
    return layerContains(getChildFromHolder(holder), layer);
}

bool ViewManager::layerContains(const runtime::DisplayObjectPtr& object, const std::string& layer) const {
    auto target = layerOrThrow(layer, "addChildTo");
    return object && object.get() != target->doc.get() && target->doc->contains(object.get());
}

// --- other answers -------------------------------------------------------------------

std::shared_ptr<runtime::BitmapData> ViewManager::captureDisplayObject(runtime::DisplayObject* object) {
    // Null stands for the whole stage. Gives nothing when there is no source or when it has no
    // area.
    runtime::DisplayObject* source = object;
    int w = 0, h = 0;
    if (source) {
        // Rounded up so that a partly filled last row or column is kept: a width of 100.2 gives
        // 101 pixels.
        w = static_cast<int>(std::ceil(source->width()));
        h = static_cast<int>(std::ceil(source->height()));
    } else if (auto* app = runtime::Application::current()) {
        source = app->stage().get();
        w = app->stage()->stageWidth();
        h = app->stage()->stageHeight();
    }
    if (!source || w <= 0 || h <= 0) return nullptr;
    // The bitmap is opaque and starts black, so parts the source does not cover come out black,
    // not transparent.
    auto bitmap = runtime::BitmapData::create(w, h, false, 0xFF000000);
    bitmap->draw(*source);
    return bitmap;
}

void ViewManager::nudgeBookViewFwdBn() {
    if (!animating() && BookView::instantiated()) BookView::getInstance().buttonForwardHint();
}

bool ViewManager::bookClosed() {
    // The book counts as closed for as long as the background view still has its opening
    // animation.
    auto background = getLayer(LAYER_BACKGROUND);
    return dynamic_cast<BackgroundView*>(background.get()) && BackgroundView::bookOpenAnim != nullptr;
}

bool ViewManager::appInteruptable(bool ignoreAnimations) const {
    // True when a dialog or the like may cut in: the book is open, no story plays, no dialog is up
    // and nothing moves. ignoreAnimations drops just the last of these conditions.
    return (ignoreAnimations || !animating()) && !ViewModes::inModeStoryPlayback() && !isModalOpen() &&
           ViewModes::inBook();
}

bool ViewManager::allowShowLoader() {
    return !ViewModes::inModeOpening() && ModalAndCopyDTO::dataSet() &&
           (!PreloadService::active() || PreloadService::initialLoad());
}

bool ViewManager::mainShowing() {
    // The book layer can answer for the whole main screen, since hideMain() hides it whatever its
    // argument and showMain() shows it.
    auto book = getLayer(LAYER_BOOK);
    return book && book->visible();
}

// --- dialogs ---------------------------------------------------------------------------

Dialogs* ViewManager::dialogs() { return dynamic_cast<Dialogs*>(_modalController.get()); }

// Cheap to repeat, so callers run it before each use of dialogs(). The two steps are separate
// because the controller is static: when it exists already, its view may still have to be put into
// this manager's layer.
void ViewManager::initModals() {
    if (!_modalController) {
        auto made = ClassLookup::lookupHolder(MODAL_CONTROLLER_CLASS).construct();
        if (made) made->attach(runtime::Sprite::create());
        _modalController = std::dynamic_pointer_cast<CoreDisplayObjectContainerHolder>(made);
    }
    if (_modalController && _modalController->view && !modalViewContainer->contains(_modalController->view))
        modalViewContainer->addChild(_modalController->view);
}

std::string ViewManager::dialogId() const {
    auto* d = dialogs();
    return d ? d->getCurrentModalId() : "";
}

bool ViewManager::isModalOpen() {
    auto* d = dialogs();
    return d && d->modalOpen(false, false);
}

bool ViewManager::isMessageModalUp() const {
    auto* d = dialogs();
    return d && d->isMessageModalUp();
}

bool ViewManager::isLoaderShowing() const {
    auto* d = dialogs();
    return d && d->isLoaderShowing();
}

void ViewManager::onShowModal(runtime::Event& event) {
    if (auto* e = event.as<GenericDataEvent>()) showModal(e->data, e->refs);
}

void ViewManager::showModal(const nlohmann::ordered_json& request, const story::EventRefs& refs) {
    if (!request.is_object()) return;
    const bool showNow = request.value("showNow", false);
    // A request is shown at once if it insists with showNow, if the book is open, or if another
    // dialog is already showing; otherwise it is kept until renderOpenBook().
    if (!(showNow || ViewModes::inBook() || modalShowing())) {
        // Only one request waits for the book; a later one takes its place.
        _pendingModal = request;
        _pendingRefs = refs;
        return;
    }
    // An urgent dialog over a story page first lets the engine go and turns the book to the home
    // page, so closing the dialog does not lead back into that story.
    if (showNow && ViewModes::inModeStory()) {
        releaseStoryController();
        setModeHome();
    }
    initModals();
    // Any request that gets this far also discards the one still waiting for the book.
    _pendingModal.reset();
    _pendingRefs = {};
    ModalParamsDO params(request);
    params.refs = refs;
    if (auto* d = dialogs()) d->showModal(std::make_shared<ModalParamsDO>(params));
    else runtime::logLine(std::string(LOG_TAG) + "no dialog controller for '" + params.id + "'");
}

void ViewManager::onStartModalSequence(runtime::Event& event) {
    auto* e = event.as<GenericDataEvent>();
    if (!e) return;
    initModals();
    auto* d = dialogs();
    if (!d) return;
    // An event without a list starts an empty group and is not ignored.
    auto items = e->refs.get<ModalItemList>("ModalItemList");
    d->startModalGroup(items ? *items : ModalItemList{});
}

void ViewManager::onPrefsButtonClick() {
    // The settings open offline as well; their online pages ask for a connection themselves.
    if (auto* hub = roles().trackerHub) hub->setReferrer(AppEvents::PREFS_BUTTON_CLICK);
    // Without showNow, this follows the common rule and waits if the book is not open and no
    // dialog shows.
    showModal({{"id", "PREFERENCES_ID"}, {"clearStack", true}});
}

// --- the book -------------------------------------------------------------------------

void ViewManager::prepBook() {
    auto clip = BookView::getInstance().view;
    if (!clip) return;
    // Hidden until renderOpenBook(), which shows it once the book is to appear.
    clip->setVisible(false);
    // Fitted before it reaches the stage, where its parts measure themselves.
    layout();
    bookViewContainer->addChild(clip);
}

// The dialog controller comes first, because setViewMode() below may ask for a dialog when the
// target page cannot be shown.
void ViewManager::renderOpenBook() {
    initModals();
    if (auto clip = BookView::getInstance().view) clip->setVisible(true);
    if (auto* background = dynamic_cast<BackgroundView*>(backgroundViewContainer.get())) background->optimizeBackground();
    setViewMode();
    // Offline, the waiting request is not shown but stays stored, and the next showing or waiting
    // request replaces it.
    if (!_pendingModal || appOffline()) return;
    // The delayed showing keeps the request it was given, even when another
    // request is shown in between.
    auto request = *_pendingModal;
    auto refs = _pendingRefs;
    if (auto* engine = tweens()) {
        // The request and its references are captured by value, as the members may be cleared or
        // overwritten during the delay. The members are cleared when the dialog goes up, not now.
        auto call = engine->delayedCall(PENDING_MODAL_DELAY, [this, request, refs] {
            initModals();
            _pendingModal.reset();
            _pendingRefs = {};
            ModalParamsDO params(request);
            params.refs = refs;
            if (auto* d = dialogs()) d->showModal(std::make_shared<ModalParamsDO>(params));
        }, this);
        call->guardedBy(runtime::LifeToken::Watch(weak_from_this()));
    }
}

void ViewManager::loadBgImage() {
    if (auto* background = dynamic_cast<BackgroundView*>(backgroundViewContainer.get())) background->loadBgImage();
}

void ViewManager::setBgImage(const std::shared_ptr<runtime::BitmapData>& bitmap, bool fade) {
    if (auto* background = dynamic_cast<BackgroundView*>(backgroundViewContainer.get()))
        background->setBgImage(bitmap ? runtime::Bitmap::create(bitmap, runtime::PixelSnapping::Auto, true) : nullptr, fade);
}

void ViewManager::onStoriesLoaded() {
    // Comes before appOffline() is read below, so that the decision can rest on a fresh check.
    CoreEventDispatcher::dispatch(AppEvents::CHECK_ONLINE_STATE);
    auto* catalogue = roles().catalogue;
    // Saved stories are enough to show the category without a connection. With neither, a story
    // page gives way to the home page and a dialog, and other modes stay as they are.
    if ((catalogue && catalogue->currentCategoryHasSavedStories()) || !appOffline()) {
        setModeCategory();
    } else if (ViewModes::inModeStory()) {
        requestModal("NEED_CONNECTION_ID");
        setModeHome();
    }
}

// --- showing and hiding the layers --------------------------------------------------------

void ViewManager::onModalClosedAll() { showMain(); }

void ViewManager::onHideShowMain(runtime::Event& event) {
    auto* e = event.as<GenericDataEvent>();
    if (!e) return;
    // An event without "show" counts as a request to hide, and without "showModals" the dialogs
    // are hidden as well.
    if (e->data.value("show", false)) showMain();
    else hideMain(e->data.value("showModals", false));
}

void ViewManager::onStoryRender() { hideMain(false); }

// The story layer is shown here whatever the argument. hideMain(true) leaves the story and dialog
// layers, hideMain(false) the story layer alone; STORY_ACTIVE goes out just in the second case and
// while the book is open.
void ViewManager::hideMain(bool showModals) {
    for (auto& [name, layer] : layerMap) {
        if (!layer) continue;
        layer->setVisible(name == LAYER_STORY || (showModals && name == LAYER_MODALS));
    }
    if (ViewModes::inBook() && !showModals) CoreEventDispatcher::dispatch(AppEvents::STORY_ACTIVE);
    setStageQuality("high");
}

// Shows all layers, including the story layer and the top layer that onWelcomeReady() hid.
// STORY_NOT_ACTIVE is sent on each call, even when no STORY_ACTIVE came before it.
void ViewManager::showMain() {
    for (auto& [name, layer] : layerMap)
        if (layer) layer->setVisible(true);
    setStageQuality("high");
    CoreEventDispatcher::dispatch(AppEvents::STORY_NOT_ACTIVE);
}

// --- the story engine ----------------------------------------------------------------------

runtime::DisplayObjectPtr ViewManager::getStoryController() {
    // Makes the engine on first use, then sees to it that it sits in this manager's visible story
    // layer. The settings are taken from the window measures, so layout() must have run before the
    // first call.
    if (!_storyController) {
        StoryControllerArgs args;
        // On a wider screen the engine is told the width of the 16:9 area, not of the window: for
        // 2000 by 1000 that is 1778, rounded up from 1777.8.
        args.deviceWidth = _leftEdge < 0 ? static_cast<int>(std::ceil(DESIGN_WIDTH * _deviceHeight / DESIGN_HEIGHT)) : _deviceWidth;
        args.deviceHeight = _deviceHeight;
        args.formFactor = AppConfig::formFactor();
        args.debug = AppConfig::DEBUG_MODE;
        args.analytics = true;
        args.preview = false;
        args.platform = AppConfig::PLATFORM;
        _storyControllerSettings = args;
        // The engine is a class of the runtime's registry: the shell names none of its constructors.
        auto* make = runtime::ClassRegistry::getInstance().factoryFor(STORY_CONTROLLER_CLASS);
        // Null when the registry has no such class. The static pointer then stays empty and the
        // next call tries again.
        _storyController = make ? (*make)() : nullptr;
        if (!_storyController) runtime::logLine(std::string(LOG_TAG) + "no story engine to play stories with");
        else runtime::Attachments::attach(_storyController.get(), "StoryEngine", dropStoryController, runtime::Attachments::Ends::withTheProcess);
    }
    if (_sleepRelayOwner != this) startSleepRelay();
    if (!_storyController) return nullptr;
    // The engine may have been taken out by releaseStoryController() or belong to an earlier
    // manager's layer, so its position and clipping are set anew each time it is put in.
    if (!storyViewContainer->contains(_storyController)) {
        storyViewContainer->addChild(_storyController);
        _storyController->setX(0);
        _storyController->setY(0);
        // The 16:9 area of a wider screen; nothing of the engine spills out.
        if (_leftEdge < 0) _storyController->setScrollRect(runtime::Rectangle{0, 0, DESIGN_WIDTH, DESIGN_HEIGHT});
        else _storyController->setScrollRect(std::nullopt);
    }
    storyViewContainer->setVisible(true);
    return _storyController;
}

// Lets go of the story but not of the engine, which stays in the static pointer for the next one.
// The layer is hidden before the reset, so the engine is not seen while it clears itself.
void ViewManager::releaseStoryController() {
    if (!_storyController) return;
    if (storyViewContainer) storyViewContainer->setVisible(false);
    if (auto* engine = dynamic_cast<story::StoryController*>(_storyController.get())) engine->reset();
    if (storyViewContainer) storyViewContainer->removeChildren();
}

void ViewManager::dropStoryController() {
    // Emptied first, so that a call coming back here while the engine is being destroyed finds
    // nothing to do. The local pointer keeps the engine alive to the end of this function.
    auto engine = std::move(_storyController);
    if (!engine) return;
    runtime::Attachments::detach(engine.get());
    if (auto* story = dynamic_cast<story::StoryController*>(engine.get())) story->destroy();
    if (auto* parent = engine->parent()) parent->removeChild(engine.get());
}

void ViewManager::onPlayVideo(GenericDataEvent& event) {
    const auto& d = event.data;
    // A key that is missing or holds something other than a string gives an empty string, where a
    // plain read could throw.
    auto text = [&d](const char* key) {
        return d.is_object() && d.contains(key) && d[key].is_string() ? d[key].get<std::string>() : std::string();
    };
    // Saving is the default: just a real boolean false turns it off. A missing key, or a text such
    // as "no", still means true.
    const bool save = !(d.is_object() && d.contains("save") && d["save"].is_boolean()) || d["save"].get<bool>();
    auto* engine = dynamic_cast<story::StoryController*>(getStoryController().get());
    if (!engine) return;
    auto& storyBus = story::CentralEventDispatcher::getInstance();
    // Added before playback starts, so that even a video ending at once is noticed.
    storyBus.addEventListener(story::StoryEvent::RETURN_TO_TITLE_SCREEN,
                              Listener::member(this, &ViewManager::onPromotionVideoEnded));
    try {
        engine->playSimpleVideo(text("slug"), text("url"), save);
    } catch (const std::exception& e) {
        runtime::logLine(std::string(LOG_TAG) + e.what());
        // A video that could not start takes the same way out as one that has ended, which removes
        // the listener and frees the engine before the error dialog is requested.
        onPromotionVideoEnded();
        CoreEventDispatcher::dispatch(ModalEvents::SHOW_MODAL, {{"id", "ERROR_STORY_LOAD_ID"}});
    }
}

void ViewManager::onPromotionVideoEnded() {
    // Good for one video; onPlayVideo() adds it again for the next.
    story::CentralEventDispatcher::getInstance().removeEventListener(
        story::StoryEvent::RETURN_TO_TITLE_SCREEN, Listener::member(this, &ViewManager::onPromotionVideoEnded));
    // The engine is still sending its return notice: it is let go after it.
    auto* app = runtime::Application::current();
    if (!app) return releaseStoryController();
    // A delay of 0 moves the release out of the current dispatch. The call is tied to this
    // manager, so destroy() can cancel it, and destroy() releases the engine itself.
    app->service<runtime::TweenEngine>().delayedCall(0, [this] { releaseStoryController(); }, this);
}

void ViewManager::startSleepRelay() {
    // The previous owner's listeners are removed first, or two managers would both answer each
    // request of the engine.
    if (_sleepRelayOwner && _sleepRelayOwner != this) _sleepRelayOwner->stopSleepRelay();
    auto& bus = story::CentralEventDispatcher::getInstance();
    bus.addEventListener(story::PlaybackEngineApplicationEvent::SYSTEM_SLEEP_KEEP_AWAKE,
                         Listener::member(this, &ViewManager::onSleepKeepAwake));
    bus.addEventListener(story::PlaybackEngineApplicationEvent::SYSTEM_SLEEP_NORMAL,
                         Listener::member(this, &ViewManager::onSleepNormal));
    _sleepRelayOwner = this;
}

void ViewManager::stopSleepRelay() {
    auto& bus = story::CentralEventDispatcher::getInstance();
    bus.removeEventListener(story::PlaybackEngineApplicationEvent::SYSTEM_SLEEP_KEEP_AWAKE,
                            Listener::member(this, &ViewManager::onSleepKeepAwake));
    bus.removeEventListener(story::PlaybackEngineApplicationEvent::SYSTEM_SLEEP_NORMAL,
                            Listener::member(this, &ViewManager::onSleepNormal));
    // Ownership is given up just if it is still held here, so a late call from an old manager
    // leaves the new owner in place.
    if (_sleepRelayOwner == this) _sleepRelayOwner = nullptr;
}

void ViewManager::onSleepKeepAwake() { setSleepKeepAwake(); }
void ViewManager::onSleepNormal() { setSleepNormal(); }
void ViewManager::setSleepKeepAwake() { mobile::AndroidService::setSleepKeepAwake(); }
void ViewManager::setSleepNormal() { mobile::AndroidService::setSleepNormal(); }

// --- teardown -----------------------------------------------------------------------------

void ViewManager::destroy() {
    // Teardown may drop the last outside reference to this manager, and this one keeps it alive
    // until the function returns.
    auto keepAlive = weak_from_this().lock();
    ViewModes::clear();
    _animatingMap.clear();
    // Done early, so that notices sent while the parts below are torn down do not come back into a
    // half-destroyed manager.
    removeListeners();
    // Covers the idle check after animations, the waiting dialog and the deferred release of the
    // engine, all of which were started with this manager as their target.
    if (auto* engine = tweens()) engine->killDelayedCallsTo(this);
    // A tutorial playing now ends with the engine it plays in.
    TutorialStoryView::stop();
    releaseStoryController();
    stopSleepRelay();
    if (_modalController) _modalController->destroy();
    _modalController.reset();
    if (_deepLinkController) _deepLinkController->destroy();
    _deepLinkController.reset();
    // The background view is destroyed outright, while the other four layers are merely emptied
    // here; the engine and the book may live on outside them.
    if (backgroundViewContainer) backgroundViewContainer->destroy();
    for (auto* layer : {&bookViewContainer, &storyViewContainer, &topViewContainer, &modalViewContainer})
        if (*layer) (*layer)->removeChildren();
    BGLoaderBase::destroy();
    // The map holds second references to the layers, so without this they would outlive the
    // members reset below.
    layerMap.clear();
    if (_current == this) _current = nullptr;
    // Runs while the members still hold their children, which are let go of afterwards.
    CoreDisplayObjectContainerHolder::destroy();
    backgroundViewContainer.reset();
    bookViewContainer.reset();
    storyViewContainer.reset();
    topViewContainer.reset();
    modalViewContainer.reset();
    btn_preferences.reset();
    _pendingModal.reset();
    _pendingRefs = {};
    // Handlers that test _stage, such as layout(), onActivate() and onDeactivate(), return at once
    // from now on.
    _stage = nullptr;
}

}  // namespace core
