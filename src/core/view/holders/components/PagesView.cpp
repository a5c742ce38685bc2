/*
 * Takes a change of view mode or page through a chain of steps: capture pictures of the old pages,
 * set the new page numbers, turn the book, show the content once the turn has ended. Two stored
 * callbacks link the steps, one waiting for the capture and one for PAGE_FLIP_ANIM_FINISHED, so a
 * change goes on after the call that started it has returned. Events from CoreEventDispatcher
 * drive it from the time the view is on the stage until destroy. Page index, page count and
 * drawing offsets are static and so shared between instances, and the view initialised last takes
 * over the page switcher role.
 */
#include "core/view/holders/components/PagesView.h"

#include "runtime/core/Attachments.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/LoginEvents.h"
#include "core/AppRoot.h"
#include "runtime/core/ClassState.h"
#include "core/roles/Catalogue.h"
#include "core/roles/UserSession.h"
#include "core/view/ViewManager.h"
#include "core/view/ViewModes.h"
#include "core/view/holders/components/Billboard.h"
#include "core/view/holders/components/BookPages.h"
#include "core/view/holders/components/CharacterNavBar.h"
#include "core/view/holders/ClassLookup.h"
#include "core/view/holders/components/CoreListingsView.h"
#include "core/view/holders/components/StoryView.h"
#include "core/view/loaders/BGLoaderBase.h"
#include "runtime/core/Log.h"
#include "runtime/display/Bitmap.h"
#include "story/utils/AudioPlayer.h"

namespace core {

int PagesView::_pageIndex = 0;
int PagesView::_totalPages = 1;
// 540 - 800 = -260, so x 260 of the view lands at 0 in the capture and the stage centre, 800,
// lands at 540, the middle of its 1080 pixels.
double PagesView::_captureXOffset = CAPTURE_WIDTH - STAGE_WIDTH / 2;
double PagesView::_captureYOffset = 0;
double PagesView::charNavXOffset = 200;
double PagesView::charNavYOffset = 0;
std::weak_ptr<runtime::DisplayObject> PagesView::_charNav;
PagesView* PagesView::_current = nullptr;

namespace {

// Set by the first pages view or shown page; a test's root puts it back.
runtime::ClassState classState{"PagesView class state", &PagesView::resetClassState};

constexpr const char* LOG_TAG = "[PagesView] ";

// An empty mode name counts as no story and is not passed on to ViewModes.
bool storyMode(const std::string& mode) { return !mode.empty() && ViewModes::inModeStory(mode); }

void playSound(const char* name) { story::AudioPlayer::getInstance().playInternalSound(name); }

}  // namespace

// The static lives inside the function, so the default factory is ready at the first call,
// whatever order other statics are set up in. Callers get a reference, which is how
// setStoryViewFactory replaces it. An empty function stored here makes finishSetView turn to an
// empty story page.
PagesView::StoryViewFactory& PagesView::storyViewFactory() {
    // The story screen of the class registry, placed on the open spread.
    static StoryViewFactory factory = [](const std::shared_ptr<Story>&) -> std::shared_ptr<PageContentViewBase> {
        auto made = std::dynamic_pointer_cast<PageContentViewBase>(ClassLookup::lookupHolder("StoryView").construct());
        // Null is an accepted result here and below: finishSetView then goes on without a content
        // view.
        if (!made) return nullptr;
        made->attach(nullptr);
        if (!made->view) return nullptr;
        made->view->setScaleX(StoryView::SCREEN_SCALE);
        made->view->setScaleY(StoryView::SCREEN_SCALE);
        made->view->setX(StoryView::SCREEN_X);
        made->view->setY(StoryView::SCREEN_Y);
        return made;
    };
    return factory;
}

void PagesView::setStoryViewFactory(StoryViewFactory factory) { storyViewFactory() = std::move(factory); }

bool PagesView::hasStoryViewFactory() { return static_cast<bool>(storyViewFactory()); }

void PagesView::setPages(int pageIndex, int totalPages) {
    classState.set();
    _pageIndex = pageIndex;
    _totalPages = totalPages;
}

// Leaves _current alone, because it points to a living view that clears it in destroy or in its
// destructor.
void PagesView::resetClassState() {
    classState.cleared();
    _pageIndex = 0;
    _totalPages = 1;
    _charNav.reset();
}

// Covers a view that is released without destroy. _current is cleared only while it still points
// here, since a newer view may have replaced it.
PagesView::~PagesView() {
    runtime::Attachments::detach<PageSwitcher>(this);
    if (_current == this) _current = nullptr;
}

void PagesView::dohInit() {
    classState.set();
    CoreDisplayObjectContainerHolder::dohInit();
    if (!doc) return;
    view->setMouseEnabled(false);
    _container = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(doc->getChildByName("container"));
    if (!_container) {
        // Content still needs a place when the art has none.
        auto blank = runtime::Sprite::create();
        blank->setName("container");
        // Index 0 puts the container beneath the other children of doc, so content does not cover
        // the character bar.
        doc->addChildAt(blank, 0);
        _container = blank;
    }
    characterNavBar = doc->getChildByName("characterNavBar");
    // Held weakly, so the static does not keep the bar's clip alive after its view has gone;
    // drawNavBar checks for that.
    _charNav = characterNavBar;
    // The newest open book's pages answer the page-switcher role.
    if (_current && _current != this) runtime::Attachments::detach<PageSwitcher>(_current);
    _current = this;
    runtime::Attachments::attach<PageSwitcher>(this, "PagesView");
    if (characterNavBar) charNavBar = CoreDisplayObjectHolder::create<CharacterNavBar>(characterNavBar);
    auto pages = doc->getChildByName("bookPages");
    if (pages) bookPages = CoreDisplayObjectHolder::create<BookPages>(pages);
    // Page pictures are cut in the book pages' space.
    const double pagesX = pages ? pages->x() : 0, pagesY = pages ? pages->y() : 0;
    _captureXOffset = CAPTURE_WIDTH - STAGE_WIDTH / 2;
    _captureYOffset = -pagesY;
    // Turns the bar's place into the book pages' space: a bar at x 300 with pages at x 100 gives
    // 200. Without a bar, 200 stands in for its x.
    charNavXOffset = (characterNavBar ? characterNavBar->x() : 200) - pagesX;
    charNavYOffset = _captureYOffset;
}

void PagesView::onAddedToStage(runtime::Event* event) {
    CoreDisplayObjectContainerHolder::onAddedToStage(event);
    listen(true);
}

// The guard keeps a repeated onAddedToStage from registering twice. Removal builds new listeners
// with new lambdas, which cannot be compared, so the match has to rest on the owner and the name
// string: keep both identical for adding and removing.
void PagesView::listen(bool on) {
    if (on == _listening) return;
    _listening = on;
    using L = runtime::Listener;
    const std::pair<const char*, L> events[] = {
        {AppEvents::VIEW_MODE_CHANGED, L::function(this, "mode", [this](runtime::Event&) { setView(); })},
        {AppEvents::UPDATE_DISPLAY, L::function(this, "display", [this](runtime::Event&) { onUpdateDisplay(); })},
        {AppEvents::PAGE_FLIP_START, L::function(this, "flipStart", [this](runtime::Event&) { onFlipStart(); })},
        {AppEvents::PAGE_FLIP_ANIM_FINISHED, L::function(this, "flipDone", [this](runtime::Event&) { onFlipDone(); })},
        {AppEvents::STORY_BG_LOADED, L::function(this, "storyBg", [this](runtime::Event&) { onStoryBgLoaded(); })},
        {LoginEvents::LOGIN_SUCCESS, L::function(this, "login", [this](runtime::Event&) { onLoginSuccess(); })},
    };
    for (const auto& [type, listener] : events) {
        if (on) CoreEventDispatcher::addEventListener(type, listener);
        else CoreEventDispatcher::removeEventListener(type, listener);
    }
}

// --- mode changes ---------------------------------------------------------------------

void PagesView::setView() {
    // Init and opening have no content view: the book stays as it is.
    if (!ViewModes::inModeHome() && !ViewModes::inModeCategory() && !ViewModes::inModeStory()) return;
    // A turn needs old pages to picture. When the main view is not showing, or the previous mode
    // came before the book, the branch below shows the content at once instead.
    if (ViewManager::mainShowing() && !ViewModes::prevModePreBook()) {
        // 0 lets setDirection work the direction out from the previous and the current mode.
        setDirection(0);
        // The old pages are captured even without a content view, so that
        // the turn always has pictures to show and its end shows the view.
        setUpCapturePages([this] { finishSetView(true); });
    } else {
        CoreEventDispatcher::dispatch(AppEvents::HIDE_SHOW_MAIN, {{"show", true}});
        setBG();
        finishSetView(false);
    }
}

// Story to story counts as forward, because the first test needs a next mode that is not a story.
// Story to category is back, and home to category is forward.
int PagesView::flipDirection(const std::string& previous, const std::string& next) {
    const bool back = (storyMode(previous) && !storyMode(next)) ||
                      (next == ViewManager::MODE_HOME && previous == ViewManager::MODE_CATEGORY);
    return back ? BookPages::DIR_BACK : BookPages::DIR_FORWARD;
}

void PagesView::setDirection(int direction) {
    if (direction == 0) direction = flipDirection(ViewModes::previousViewMode(), ViewModes::viewMode());
    BookPages::setPageDirection(direction);
}

// Keeps the callback until the pictures are taken. A call made while a frame is already awaited
// replaces the callback and the extra object and leaves the one registered listener to serve the
// newer request. In story mode, or without a view, the capture runs within this call, so callers
// must be ready for the callback to run before it returns.
void PagesView::setUpCapturePages(std::function<void()> callback) {
    _pendingCapture = std::move(callback);
    _extraObject = _currentView ? _currentView->prepCapture() : nullptr;
    if (ViewModes::inModeStory() || !view) {
        finishCapture();
        return;
    }
    // Listing tiles settle their looks first; the capture waits a frame.
    if (_waitingFrame) return;
    _waitingFrame = true;
    // Kept in a member because the same listener is needed to unregister, either here when the
    // frame comes or in destroy if it never does.
    _frameWait = runtime::Listener::function(this, "captureFrame", [this](runtime::Event&) {
        view->removeEventListener(runtime::Event::ENTER_FRAME, _frameWait);
        _waitingFrame = false;
        finishCapture();
    });
    view->addEventListener(runtime::Event::ENTER_FRAME, _frameWait);
}

// Draws the view into one 1080 x 800 picture and cuts the left and right page out of it. Without a
// view or book pages there are no pictures, but the callback still runs, so the mode change is not
// stuck.
void PagesView::finishCapture() {
    auto extra = std::move(_extraObject);
    _extraObject.reset();
    if (view && bookPages) {
        auto full = runtime::BitmapData::create(2 * CAPTURE_WIDTH, CAPTURE_HEIGHT, true, 0);
        runtime::Matrix m;
        m.tx = _captureXOffset;
        full->draw(*view, m);
        // Drawn after the view, so the extra object lies on top of it in the picture.
        if (extra) full->draw(*extra, m);
        const int w = CAPTURE_WIDTH + BGLoaderBase::OVERLAP;
        // Transparent where the pages do not reach, so the book's boards
        // show around the pages while they turn.
        auto left = BGLoaderBase::getPageBitmap(*full, w, CAPTURE_HEIGHT, 0, 0, BGLoaderBase::PAGE_WIDTH - CAPTURE_WIDTH,
                                                _captureYOffset, 0);
        auto right = BGLoaderBase::getPageBitmap(*full, w, CAPTURE_HEIGHT, CAPTURE_WIDTH - 1, 0, -1, _captureYOffset, 0);
        // The full picture may go only after both pages have been cut from it.
        full->dispose();
        bookPages->setCapturePages(left, right);
    }
    // The member is emptied before the call, so a callback that asks for another capture keeps its
    // new request.
    auto callback = std::move(_pendingCapture);
    _pendingCapture = nullptr;
    if (callback) callback();
}

void PagesView::finishSetView(bool withFlip) {
    const std::string prev = ViewModes::previousViewMode();
    // True when coming back from a story, or home from a category; it asks the pagination for the
    // current item's page instead of the view's own.
    const bool showCurrent = storyMode(prev) || (ViewModes::inModeHome() && prev == ViewManager::MODE_CATEGORY);
    std::shared_ptr<PageContentViewBase> next;
    if (ViewModes::inModeHome() || ViewModes::inModeCategory()) {
        auto clip = runtime::Sprite::create();
        clip->setName("listingsView");
        next = CoreDisplayObjectHolder::create<CoreListingsView>(clip);
    } else if (ViewModes::inModeStory()) {
        auto* catalogue = roles().catalogue;
        auto story = catalogue ? catalogue->story() : nullptr;
        // Both an empty factory and one that returns null end in the branch below.
        if (auto& factory = storyViewFactory()) next = factory(story);
        if (!next) {
            // The story screen is its own part of the app; without it the
            // book still turns to the story's page.
            runtime::logLine(std::string(LOG_TAG) + "no story view is registered; the story page stays empty");
            _pageIndex = 0;
            _totalPages = 1;
            // PAGE_FLIP_FINISHED is sent even though there is no content, so its listeners still
            // learn that the change is over.
            auto leave = [this] {
                dropCurrentView();
                CoreEventDispatcher::dispatch(AppEvents::PAGE_FLIP_FINISHED);
            };
            if (withFlip) return startFlip(leave);
            leave();
            return onFlipDone();
        }
    } else {
        return;
    }
    // Set before the turn starts, so the page index and count already describe the new content
    // while the pages move.
    setPagination(*next, showCurrent);
    if (!withFlip) {
        showView(next);
        // With no turn to end, the closing step is called directly; it sets the character bar to
        // suit the new mode.
        onFlipDone();
        return;
    }
    // The lambda owns the new view until the turn ends. It holds a plain this, which is why
    // destroy clears _pendingShow.
    startFlip([this, next] { showView(next); });
}

void PagesView::setPagination(PageContentViewBase& content, bool showCurrentItem) {
    content.calculatePagination(showCurrentItem);
    _totalPages = content.numPages;
    _pageIndex = content.pageIndex;
}

// Stores the show before starting the turn, so it is in place whenever the end event arrives. A
// show still waiting from an earlier call is replaced.
void PagesView::startFlip(std::function<void()> show) {
    _pendingShow = std::move(show);
    if (bookPages) bookPages->setUpPageFlips();
}

// The member is emptied first, so code reached from the old view's teardown finds no current view.
// The clip leaves the container before its holder is destroyed.
void PagesView::dropCurrentView() {
    auto old = std::move(_currentView);
    _currentView.reset();
    if (!old) return;
    if (_container && old->view) old->removeFrom(*_container);
    old->destroy();
}

// A given view replaces the current one; null resets the current view and fills it again in place.
// PAGE_FLIP_FINISHED follows in both cases, so it can also arrive without any turn.
void PagesView::showView(const std::shared_ptr<PageContentViewBase>& next) {
    if (next) {
        dropCurrentView();
        _currentView = next;
        next->displayPageContent();
        if (_container && next->view) next->addTo(*_container);
    } else if (_currentView) {
        _currentView->reset();
        _currentView->displayPageContent();
    }
    CoreEventDispatcher::dispatch(AppEvents::PAGE_FLIP_FINISHED);
}

// --- turns ----------------------------------------------------------------------------

void PagesView::turnPage(int direction) {
    setDirection(direction);
    // The view decides whether there is a page to turn to. On false nothing is captured and no
    // sound plays, though the direction set above stays.
    if (!_currentView || !_currentView->turnPage(direction)) return;
    // Read now, because the callback may run a frame later and the direction is shared state that
    // another turn could have changed.
    const bool forward = BookPages::flippingForward();
    setUpCapturePages([this, forward] {
        CoreEventDispatcher::dispatch(AppEvents::CHECK_ONLINE_STATE);
        auto& audio = story::AudioPlayer::getInstance();
        // Must come before the sounds below, or it would cut them off.
        audio.stopAllSounds();
        playSound(story::AudioPlayer::SOUND_GENERIC_BUTTON_PRESS);
        playSound(forward ? "SinglePageTurnSound" : "MultiPageTurnSound");
        playSound(forward ? "VONextPageSound" : "VOPreviousPageSound");
        // The view may have been dropped while the capture waited for its frame.
        if (!_currentView) return;
        // false keeps the page the view has just turned to rather than seeking the current item.
        setPagination(*_currentView, false);
        startFlip([this] {
            if (_currentView) _currentView->displayPageContent();
            CoreEventDispatcher::dispatch(AppEvents::PAGE_FLIP_FINISHED);
        });
    });
}

// By now the pictures of the old pages have been taken, so the live content can be removed. Doing
// this before the capture would leave the pictures empty.
void PagesView::onFlipStart() {
    if (_currentView) _currentView->removeContent();
    showCharNav(false);
    playSound(BookPages::flippingForward() ? "MultiPageTurnSound" : "SinglePageTurnSound");
}

void PagesView::onFlipDone() {
    // Moved out and cleared before it runs, so a new turn started from within the show can store
    // its own without losing it.
    auto show = std::move(_pendingShow);
    _pendingShow = nullptr;
    if (show) show();
    showCharNav(ViewModes::inModeHome());
}

void PagesView::showCharNav(bool show) {
    if (characterNavBar) characterNavBar->setVisible(show);
    if (show && charNavBar) charNavBar->init();
}

void PagesView::onUpdateDisplay() {
    // Null asks showView to refill the current view instead of replacing it.
    if (_currentView) showView(nullptr);
}

void PagesView::onStoryBgLoaded() {
    // A story background that arrives after the reader has left the story is ignored.
    if (ViewModes::inModeStory() && bookPages) bookPages->updateBG();
}

void PagesView::onLoginSuccess() {
    auto* user = roles().user;
    // Goes through the same path as a mode change, so the category's listings are built anew for
    // the school user.
    if (ViewModes::inModeCategory() && user && user->isSchoolUser()) setView();
}

// --- backgrounds ----------------------------------------------------------------------

void PagesView::setBG(const std::shared_ptr<runtime::BitmapData>& spread) {
    if (bookPages) bookPages->setBG(spread);
}

bool PagesView::loadBG(std::function<void(const std::shared_ptr<runtime::BitmapData>&)> callback) {
    return BookPages::loadBackground(std::move(callback));
}

bool PagesView::swipeWithinCharacterBar(double x, double y) const { return CharacterNavBar::isSwipeWithin(x, y); }

bool PagesView::swipeWithinBillboard(double x, double y) const { return Billboard::isSwipeWithin(x, y); }

// Draws nothing once the bar's clip is gone. The offsets come from the last dohInit that found its
// art, so the bar lands where it stands relative to the book pages.
void PagesView::drawNavBar(runtime::BitmapData& spread) {
    auto bar = _charNav.lock();
    if (!bar) return;
    runtime::Matrix m;
    m.tx = charNavXOffset;
    m.ty = charNavYOffset;
    spread.draw(*bar, m, std::nullopt, std::nullopt, true);
}

void PagesView::destroy() {
    // Holds the object until the end of this method, in case the steps below release the last
    // other reference. The view must therefore be owned by a shared_ptr when destroy is called.
    auto keep = shared_from_this();
    runtime::Attachments::detach<PageSwitcher>(this);
    if (_current == this) _current = nullptr;
    listen(false);
    if (_waitingFrame && view) view->removeEventListener(runtime::Event::ENTER_FRAME, _frameWait);
    _waitingFrame = false;
    if (bookPages) bookPages->destroy();
    bookPages.reset();
    // Needs _container, so it has to run before that is reset.
    dropCurrentView();
    _pendingShow = nullptr;
    _pendingCapture = nullptr;
    _extraObject.reset();
    _container.reset();
    if (charNavBar) charNavBar->destroy();
    charNavBar.reset();
    characterNavBar.reset();
    // Comes last because the steps above still use view.
    CoreDisplayObjectContainerHolder::destroy();
}

}  // namespace core
