/*
 * Runs the open book's frame: its four buttons, its mode badge, the page switcher inside it, and
 * the analytics for taps and swipes. getInstance() builds the frame and dohInit() wires its
 * children; being added to the stage then turns on the bus listeners, and being removed turns them
 * off. Taps and swipes become page turns or navigation events, and the end of a page flip
 * refreshes the buttons for the new page. _eventScreen and _eventCat hold the last reported place,
 * which lets a second report name the page being left after navigation has already changed the
 * mode.
 */
#include "core/view/BookView.h"
#include "runtime/core/Attachments.h"

#include <cmath>

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/ModalEvents.h"
#include "core/events/NavEvents.h"
#include "core/events/PivvoraServiceEvents.h"
#include "core/models/services/enum/ServiceError.h"
#include "core/settings/AppConfig.h"
#include "core/utils/BitmapUtils.h"
#include "core/view/BackgroundView.h"
#include "core/AppRoot.h"
#include "core/models/data/Category.h"
#include "core/models/data/Story.h"
#include "core/roles/Catalogue.h"
#include "core/roles/PageSwitcher.h"
#include "core/roles/UserSession.h"
#include "core/view/ViewManager.h"
#include "core/view/ViewModes.h"
#include "core/view/holders/ClassLookup.h"
#include "core/view/holders/components/AnimateEnabledStateButton.h"
#include "core/models/data/PageInfo.h"
#include "core/view/holders/components/BookPages.h"
#include "core/view/holders/components/ModeBadge.h"
#include "core/view/holders/components/PagesView.h"
#include "core/view/loaders/CacheLoader.h"
#include "runtime/core/Log.h"
#include "runtime/events/TransformGestureEvent.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/StoryEvent.h"
#include "story/utils/AnalyticsUtils.h"
#include "story/utils/AnimationPlayer.h"
#include "story/utils/AudioPlayer.h"
#include "story/utils/FileUtils.h"
#include "story/utils/InterfaceSounds.h"

namespace core {

using story::StoryEvent;

std::shared_ptr<BookView> BookView::_instance;
bool BookView::INITIALIZED = false;

namespace {

constexpr const char* LOG_TAG = "[BookView] ";
constexpr const char* BUTTONS[] = {"btn_home", "btn_category", "btn_fwd", "btn_back"};
// The story bus events that onStoryEvent handles. listen() adds and removes exactly this list, so
// a new branch there needs its type here.
constexpr const char* STORY_EVENTS[] = {StoryEvent::RETURN_TO_TITLE_SCREEN, StoryEvent::LOAD_RELATED_STORY,
                                        StoryEvent::SERVICE_ERROR,          StoryEvent::STREAM_ERROR,
                                        StoryEvent::OUT_OF_DISK_SPACE,      StoryEvent::DISPLAY_INFO_SCREEN};

// The story service answered that it has no such story any more; any other
// failure (a timeout, a server fault) leaves a saved copy readable.
bool storyGone(const nlohmann::ordered_json& info) {
    if (!info.is_object()) return false;
    auto it = info.find("errorCode");
    if (it == info.end()) return false;
    if (it->is_number_integer()) return it->get<long long>() == ServiceError::NO_CONTENT_FOUND;
    return it->is_string() && it->get<std::string>() == std::to_string(ServiceError::NO_CONTENT_FOUND);
}

// Skips empty parts so that no doubled or leading separator appears: {"", "songs", "page-2"}
// joined with "/" gives "songs/page-2".
std::string joinNonEmpty(const std::vector<std::string>& parts, const std::string& sep) {
    std::string out;
    for (const auto& p : parts) {
        if (p.empty()) continue;
        if (!out.empty()) out += sep;
        out += p;
    }
    return out;
}

void showDialog(const std::string& id) { CoreEventDispatcher::dispatch(ModalEvents::SHOW_MODAL, {{"id", id}}); }

std::shared_ptr<Category> currentCategory() {
    auto* catalogue = roles().catalogue;
    return catalogue ? catalogue->category() : nullptr;
}

std::string currentCategorySlug() {
    auto* catalogue = roles().catalogue;
    return catalogue ? catalogue->categorySlug() : "";
}

// Makes the related story current and marks it related, not promoted.
bool selectRelatedStory(const std::string& slug) {
    auto* catalogue = roles().catalogue;
    auto story = catalogue ? catalogue->setStoryBySlug(slug) : nullptr;
    // An unknown slug, or a missing catalogue, leaves both flags alone, and the caller then sends
    // no load event.
    if (!story) return false;
    story->isRelatedStory = true;
    story->isPromo = false;
    return true;
}

}  // namespace

std::string BookView::frameClipName() { return AppConfig::formFactorIsSmall() ? FRAME_SMALL : FRAME_LARGE; }

// Creates the book on first use. When the interface art lacks the frame symbol, or it is not a
// container, an empty clip takes its place, and dohInit() then fills it with blank buttons.
BookView& BookView::getInstance() {
    if (!_instance) {
        auto clip = BitmapUtils::makeSymbol(frameClipName());
        if (!std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(clip)) {
            runtime::logLine(std::string(LOG_TAG) + "no " + frameClipName() + " in the interface art");
            clip = runtime::MovieClip::create();
        }
        auto book = std::make_shared<BookView>(SingletonKey<BookView>{});
        // Set before attach(), so that code reached while the book is attaching gets this same
        // object from getInstance() instead of building a second one.
        _instance = book;
        book->attach(clip);
        runtime::Attachments::attach(book.get(), "BookView", destroySingleton);
    }
    return *_instance;
}

void BookView::destroySingleton() {
    // The local copy keeps the book alive while destroy() clears _instance.
    if (auto book = _instance) {
        runtime::Attachments::detach(book.get());
        book->destroy();
    }
    _instance.reset();
}

// Ties each child name used in dohInit() to the member that holds it; other names go to the base
// class. A child added there needs an entry here under the same spelling.
std::optional<HolderSlot> BookView::slot(const std::string& name) {
    if (name == "btn_home") return HolderSlot::of(btn_home);
    if (name == "btn_category") return HolderSlot::of(btn_category);
    if (name == "btn_fwd") return HolderSlot::of(btn_fwd);
    if (name == "btn_back") return HolderSlot::of(btn_back);
    if (name == "modeBadge") return HolderSlot::of(modeBadge);
    if (name == "pagesView") return HolderSlot::of(pagesView);
    return AnxEventSender::slot(name);
}

// Order matters: the blank clips must exist before setupChildren() looks for the buttons, and the
// members are read only after it has run. Without a document clip nothing is wired, so the child
// members can stay null and the rest of the class tests them before use.
void BookView::dohInit() {
    AnxEventSender::dohInit();
    if (!doc) return;
    // The frame takes no touches; its buttons do.
    view->setMouseEnabled(false);
    // A frame without a button still gets a blank, so the rules below never
    // meet a missing button.
    for (const char* name : BUTTONS) {
        if (!doc->getChildByName(name)) {
            auto blank = runtime::MovieClip::create();
            blank->setName(name);
            doc->addChild(blank);
        }
    }
    auto click = [this](const ClickInfo& info) { onButtonClicked(info); };
    const auto button = HolderClass::of<AnimateEnabledStateButton>("AnimateEnabledStateButton");
    std::vector<HolderChildParams> children;
    for (const char* name : BUTTONS) children.emplace_back(name, button, click);
    if (doc->getChildByName("pagesView"))
        children.emplace_back("pagesView", HolderClass::of<PagesView>("PagesView"));
    // The badge has no click callback; it is given an event to send instead.
    children.emplace_back("modeBadge", HolderClass::of<ModeBadge>("ModeBadge"), ClickFunc{},
                          std::make_shared<GenericDataEvent>(AppEvents::MODE_BADGE_CLICKED));
    setupChildren(children);
    // The badge brings its own clip; it goes on top of the frame.
    if (modeBadge && modeBadge->view) doc->addChild(modeBadge->view);
    // The page switcher holds the book pages, the content and the character bar.
    if (pagesView) bookPages = pagesView->bookPages;
    // Comes last because it changes the button holders that setupChildren() has just made.
    sizeButtonsForSmallScreens();
}

// Larger buttons for small fingers. The turn arrows keep their places in the
// art, centred on the book's side edges, so they cover neither the frame nor
// the page; the previous-page arrow is mirrored here, as the small frame's art
// leaves it unmirrored.
void BookView::sizeButtonsForSmallScreens() {
    if (!AppConfig::formFactorIsSmall()) return;
    struct Adjust {
        AnimateEnabledStateButton* button;
        double scaleX, scaleY, dy;
    };
    // A negative scaleX mirrors the previous-page arrow. The dy values are added to the current y,
    // so a second call would move the category and home buttons again; dohInit() makes the one
    // call.
    for (const Adjust& a : {Adjust{btn_fwd.get(), 1.2, 1.2, 0}, Adjust{btn_back.get(), -1.2, 1.2, 0},
                            Adjust{btn_category.get(), 1.2, 1.2, 5}, Adjust{btn_home.get(), 1.2, 1.2, -2}}) {
        if (!a.button) continue;
        a.button->setScaleX(a.scaleX);
        a.button->setScaleY(a.scaleY);
        a.button->setY(a.button->y() + a.dy);
    }
}

// The bounds are measured in the view's own coordinates. With no "boards" clip the box is empty,
// which unite() ignores, so restingFootprint() then covers the arrows alone.
book_layout::Box BookView::boardsBox() const {
    auto boards = doc ? doc->getChildByName("boards") : nullptr;
    if (!boards) return {};
    const auto r = boards->getBounds(view.get());
    return {r.x, r.y, r.width, r.height};
}

book_layout::Box BookView::restingFootprint() const {
    // A button's art pops in and shrinks away; its resting size is the art's
    // own bounds at the button's scale.
    const auto rest = [](const std::shared_ptr<AnimateEnabledStateButton>& button) -> book_layout::Box {
        if (!button || !button->view) return {};
        // The "bg" child is preferred because its own bounds leave out any animation scale on it;
        // without one, the bounds of the whole button are used.
        auto* clip = dynamic_cast<runtime::DisplayObjectContainer*>(button->view.get());
        auto art = clip ? clip->getChildByName("bg") : nullptr;
        const auto r = art ? art->getBounds(art.get()) : button->view->getBounds(button->view.get());
        const double sx = button->view->scaleX(), sy = button->view->scaleY();
        const double x0 = button->view->x() + r.x * sx, x1 = button->view->x() + (r.x + r.width) * sx;
        const double y0 = button->view->y() + r.y * sy, y1 = button->view->y() + (r.y + r.height) * sy;
        // Mirroring swaps the two ends, so they are sorted here. A button at x 100 with scale -1.2
        // and art from -40 to 60 gives x0 = 148 and x1 = 28, hence a box starting at 28 that is
        // 120 wide.
        return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
    };
    return book_layout::unite(boardsBox(), book_layout::unite(rest(btn_fwd), rest(btn_back)));
}

void BookView::onAddedToStage(runtime::Event* event) {
    AnxEventSender::onAddedToStage(event);
    listen(true);
    // The buttons start hidden; updateNavButtons() shows the ones that suit the page and mode.
    for (auto* b : {btn_home.get(), btn_category.get(), btn_fwd.get(), btn_back.get()})
        if (b) b->show(false, false);
}

void BookView::onRemovedFromStage(runtime::Event* event) {
    AnxEventSender::onRemovedFromStage(event);
    listen(false);
}

// Adds or removes all bus listeners as one set. The guard makes repeated calls harmless: destroy()
// can ask for removal after onRemovedFromStage() has already done it, and a second add cannot
// register anything twice.
void BookView::listen(bool on) {
    if (on == _listening) return;
    _listening = on;
    using L = runtime::Listener;
    // The table is rebuilt on each call, with new lambdas each time. What an add and its later
    // removal have in common is the owner and the short key such as "flipStart", so each key must
    // stay unique within this object.
    const std::pair<const char*, L> core[] = {
        {AppEvents::ON_GESTURE, L::member(this, &BookView::onGesture)},
        {AppEvents::SHOW_HOME_SCREEN, L::function(this, "home", [this](runtime::Event&) { onShowHomeScreen(); })},
        {AppEvents::PAGE_FLIP_START, L::function(this, "flipStart", [this](runtime::Event&) { onFlipStart(); })},
        {AppEvents::PAGE_FLIP_FINISHED, L::function(this, "flipEnd", [this](runtime::Event&) { onFlipFinished(); })},
        {AppEvents::BOOK_INITIALIZED, L::function(this, "init", [this](runtime::Event&) { onBookInitialized(); })},
        {NavEvents::SET_PAGE, L::function(this, "setPage", [this](runtime::Event&) { onSetPage(); })},
    };
    for (const auto& [type, listener] : core) {
        if (on) CoreEventDispatcher::addEventListener(type, listener);
        else CoreEventDispatcher::removeEventListener(type, listener);
    }
    auto& bus = story::CentralEventDispatcher::getInstance();
    const auto storyListener = L::member(this, &BookView::onStoryEvent);
    for (const char* type : STORY_EVENTS) {
        if (on) bus.addEventListener(type, storyListener);
        else bus.removeEventListener(type, storyListener);
    }
}

bool BookView::loadBG(std::function<void(const std::shared_ptr<runtime::BitmapData>&)> callback) {
    return BookPages::loadBackground(std::move(callback));
}

void BookView::setInitialBookPageImages(const std::shared_ptr<runtime::BitmapData>& spread) {
    BackgroundView::setInitialBookPageImages(spread);
    if (bookPages) bookPages->setBG(spread);
}

void BookView::buttonForwardHint() {
    if (btn_fwd) btn_fwd->hint();
}

// Page indices start at 0 but are reported from 1, so index 0 gives "page-1".
std::string BookView::getPageString() { return "page-" + std::to_string(PagesView::getPageIndex() + 1); }

// --- buttons --------------------------------------------------------------------------

void BookView::updateNavButtons() {
    auto* catalogue = roles().catalogue;
    const int index = PagesView::getPageIndex(), count = PagesView::getTotalPages();
    // With three pages, index 0 shows only the forward arrow, index 1 both, and index 2 only the
    // back arrow. A single page shows neither.
    if (btn_fwd) btn_fwd->show(index < count - 1);
    if (btn_back) btn_back->show(index > 0);
    const bool story = ViewModes::inModeStory(), category = ViewModes::inModeCategory();
    if (btn_home) btn_home->show(story || category);
    // Returning to a category is offered only from a story, and only if the category has more than
    // one; with a single story there would be nothing else to choose.
    const bool showCategory = story && catalogue && catalogue->category() && catalogue->categoryStoryCount() > 1;
    if (btn_category) btn_category->show(showCategory);
    if (showCategory) loadCategoryIcon();
}

// Drops any load still under way before starting another, so one loader at most is held. Success
// and failure both end in onIconDone(), and a missing category is passed on as an empty URL.
void BookView::loadCategoryIcon() {
    if (_iconLoader) _iconLoader->destroy();
    _iconLoader = CacheLoader::create();
    auto done = [this] { onIconDone(); };
    auto* catalogue = roles().catalogue;
    auto category = catalogue ? catalogue->category() : nullptr;
    _iconLoader->loadUrl(category ? category->story_screen_category_icon : "", done, [done](const std::string&) { done(); });
}

void BookView::onIconDone() {
    // Taking the loader out of the member first means that neither a new load nor destroy() can
    // reach it while it is being finished here.
    auto loader = std::move(_iconLoader);
    if (!loader || !btn_category || !btn_category->doc) return;
    auto container = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(btn_category->doc->getChildByName("container"));
    // Cleared before the bitmap is checked, so a failed load leaves the button without an icon and
    // not with the previous category's.
    if (container) container->removeChildren();
    if (auto bitmap = loader->getLoadedBitmap(true); bitmap && container) {
        if (auto scaled = BitmapUtils::getScaledBmp(bitmap, CATEGORY_ICON_WIDTH, std::nullopt)) container->addChild(scaled);
    }
    loader->destroy();
}

void BookView::hideHomeAndCategory() {
    if (btn_home) btn_home->show(false);
    if (btn_category) btn_category->show(false);
}

// Arrow taps go to anxTurnPage(); home and category share the rest. Two reports are sent for each
// such tap: one naming the button, before navigation, and one naming the destination, after it.
void BookView::onButtonClicked(const ClickInfo& info) {
    auto* button = dynamic_cast<AnimateEnabledStateButton*>(const_cast<CoreDisplayObjectHolder*>(info.buttonPtr()));
    if (!button) return;
    if (ViewManager::animating()) {
        // A tap during a view animation is dropped, and the clicked state is reset so that the
        // dropped tap does not leave the button marked as clicked.
        button->resetClicked();
        return;
    }
    if (button == btn_fwd.get()) return anxTurnPage(1, "tap");
    if (button == btn_back.get()) return anxTurnPage(-1, "tap");
    const bool home = button == btn_home.get();
    if (!home && button != btn_category.get()) return;

    // The story is told to leave while story mode still holds, before the navigation below changes
    // it.
    if (ViewModes::inModeStory()) {
        StoryEvent exit(StoryEvent::EXIT_STORY);
        story::CentralEventDispatcher::getInstance().dispatchEvent(exit);
    }
    // Mode, page, screen and category are copied before navigating, because setModeHome() and the
    // dispatched events can change what the live calls return. The last report would otherwise
    // describe the place arrived at and not the one left.
    const std::string mode = ViewModes::viewMode();
    const std::string page = getPageString();
    sendAnxBookData("tap", home ? "home" : "back-to-category");
    const auto screen = _eventScreen;
    const auto category = _eventCat;
    // Lets one tap start the trip; further taps before the flip ends skip the sounds and
    // navigation but are still reported. onFlipFinished() clears the flag.
    if (!goingHomeOrCategory) {
        goingHomeOrCategory = true;
        auto* sounds = roles().sounds;
        if (sounds) {
            sounds->stopInterfaceSounds();
            sounds->playInterfaceSound(story::AudioPlayer::SOUND_GENERIC_BUTTON_PRESS);
        }
        if (home) {
            if (sounds) sounds->playInterfaceSound("VOHomeSound");
            CoreEventDispatcher::dispatch(NavEvents::GO_HOME);
            ViewManager::setModeHome();
        } else {
            auto category = currentCategory();
            if (category && !category->category_title_audio.empty())
                CacheLoader::playAudioFromCachedUrl(category->category_title_audio);
            CoreEventDispatcher::dispatch(PivvoraServiceEvents::STORIES_LOADED);
        }
    }
    // Destination plus the page left behind: going home from the first page gives
    // "home-screens/page-1".
    const std::string label = (home ? std::string("home-screens") : currentCategorySlug()) + "/" + page;
    sendAnxBookData("tap", label, mode, &screen, category);
}

// Direction is 1 for the next page and -1 for the previous one. The first report names the arrow
// and fills _eventScreen; the second is sent after the turn with the saved mode and screen, so its
// label is the page left, such as "home-screens/page-1".
void BookView::anxTurnPage(int direction, const std::string& action) {
    sendAnxBookData(action, direction > 0 ? "book_next-page" : "book_previous-page");
    const std::string mode = ViewModes::viewMode();
    const auto screen = _eventScreen;
    if (pagesView) pagesView->turnPage(direction);
    sendAnxBookData(action, joinNonEmpty(screen, "/"), mode, &screen);
}

// Works out screen and category for the given mode, or for the current mode if none is given,
// stores them in _eventScreen and _eventCat, and sends. A non-null `screen` replaces the computed
// path. `category` is used only in the story branch, where it overrides the one derived from the
// story type.
void BookView::sendAnxBookData(const std::string& action, const std::string& label, std::string mode,
                               const std::vector<std::string>* screen, const std::string& category) {
    if (mode.empty()) mode = ViewModes::viewMode();
    if (ViewModes::inModeHome(mode)) {
        _eventScreen = screen ? *screen : std::vector<std::string>{"home-screens", getPageString()};
        _eventCat = "home-screens";
    } else if (ViewModes::inModeCategory(mode)) {
        auto category = currentCategory();
        _eventScreen = screen ? *screen
                              : std::vector<std::string>{category ? category->category_type : "", currentCategorySlug(), getPageString()};
        _eventCat = "categories";
    } else {
        if (screen) {
            _eventScreen = *screen;
        } else if (auto current = roles().catalogue ? roles().catalogue->story() : nullptr) {
            // Remembered so that a later report with a ready-made screen, or with no current
            // story, can still derive its category.
            _storyType = current->storyType;
            _eventScreen = story::AnalyticsUtils::getScreenNameArray();
        }
        if (!category.empty()) _eventCat = category;
        else if (_storyType == "interactive-song") _eventCat = "interactive-songs";
        else if (_storyType == "interactive-story") _eventCat = "interactive-stories";
        else if (_storyType == "video-song") _eventCat = "video-songs";
        else _eventCat = "video-stories";
    }
    sendAnxData(action, label);
}

// --- bus events -----------------------------------------------------------------------

void BookView::onGesture(GenericDataEvent& e) {
    auto gesture = e.refs.get<runtime::TransformGestureEvent>("gestureEvent");
    if (!gesture || ViewManager::isModalOpen()) return;
    // Reduces the swipe to a direction: 1 for a positive offset, -1 for a negative one, 0 when
    // there was no sideways movement.
    const int d = gesture->offsetX > 0 ? 1 : gesture->offsetX < 0 ? -1 : 0;
    auto* pages = roles().pages;
    if (ViewModes::inModeHome()) {
        // On the home page the character bar is tested first, then the billboard. A swipe inside
        // either ends there even when d is 0, so it never turns the page as well.
        if (pages && pages->swipeWithinCharacterBar(gesture->stageX, gesture->stageY)) {
            if (d == 0) return;
            CoreEventDispatcher::dispatch(d > 0 ? NavEvents::CW_FWD : NavEvents::CW_BACK);
            sendAnxBookData("swipe", d > 0 ? "wheel_right" : "wheel_left");
            return;
        }
        if (pages && pages->swipeWithinBillboard(gesture->stageX, gesture->stageY)) {
            if (d == 0) return;
            CoreEventDispatcher::dispatch(d > 0 ? NavEvents::BB_FWD : NavEvents::BB_BACK);
            sendAnxBookData("swipe", d > 0 ? "billboard_right" : "billboard_left");
            return;
        }
    } else if (!ViewModes::inModeCategory()) {
        // Outside the home and category pages, as in a story, swipes are left alone.
        return;
    }
    // The sign is reversed: a swipe with a positive offset pulls the previous page into view, so d
    // = 1 becomes direction -1. The wheel and billboard above take d unreversed.
    if (d != 0) anxTurnPage(-d, "swipe");
}

void BookView::onShowHomeScreen() {
    // A story that failed to open never sent its exit: its engine, still on
    // the story layer, would lie over the book and take every tap.
    if (auto* manager = ViewManager::current()) manager->releaseStoryController();
    CoreEventDispatcher::dispatch(NavEvents::GO_HOME);
    ViewManager::setModeHome();
}

void BookView::onFlipStart() {
    for (auto* b : {btn_home.get(), btn_category.get(), btn_fwd.get(), btn_back.get()})
        if (b) b->stopAnimation();
}

// The new page is settled by now, so the buttons can be chosen from its index and mode. Clearing
// the flag lets the home and category buttons navigate again, and the page information held for
// the flip is dropped.
void BookView::onFlipFinished() {
    story::AnimationPlayer::getInstance().killAnimationMonitors();
    updateNavButtons();
    goingHomeOrCategory = false;
    BookPages::pageInfo().reset();
}

void BookView::onStoryEvent(runtime::Event& e) {
    auto* event = dynamic_cast<StoryEvent*>(&e);
    if (!event) return;
    const auto& type = e.type();
    const auto& info = event->infoObj;
    const bool hasInfo = info.is_object();
    // Gives an empty string when the information is not an object, the key is absent, or its value
    // is not text. The contains() test must come first, because reading a missing key from
    // constant JSON is not allowed.
    auto text = [&info](const char* key) {
        return info.is_object() && info.contains(key) && info[key].is_string() ? info[key].get<std::string>() : "";
    };
    auto* catalogue = roles().catalogue;
    if (type == StoryEvent::RETURN_TO_TITLE_SCREEN) {
        CoreEventDispatcher::dispatch(AppEvents::HIDE_SHOW_MAIN, {{"show", true}});
        CoreEventDispatcher::dispatch(ModalEvents::HIDE_LOADER);
    } else if (type == StoryEvent::LOAD_RELATED_STORY) {
        const std::string slug = text("slug");
        // The end page offers only playable stories; any other slug is dropped.
        if (!slug.empty() && selectRelatedStory(slug)) CoreEventDispatcher::dispatch(PivvoraServiceEvents::LOAD_STORY);
        else runtime::logLine(std::string(LOG_TAG) + "no related story \"" + slug + "\"");
    } else if (type == StoryEvent::SERVICE_ERROR || type == StoryEvent::STREAM_ERROR) {
        if (auto* user = roles().user; user && !text("country").empty()) user->setCountry(text("country"));
        const std::string slug = text("slug");
        // A slug restricted in the user's country gets its own message and keeps its saved folder.
        // Otherwise the folder goes only if storyGone() agrees, so a timeout does not cost the
        // user a saved story.
        if (hasInfo && !slug.empty() && catalogue && catalogue->slugCountryRestricted(slug)) {
            showDialog("ERROR_STORY_GEO_RESTRICTED_ID");
        } else {
            // A folder that cannot be deleted is of no consequence here.
            if (!slug.empty() && storyGone(info)) story::FileUtils::deleteSlugDir(slug);
            showDialog("ERROR_STORY_LOAD_ID");
        }
        hideHomeAndCategory();
    } else if (type == StoryEvent::OUT_OF_DISK_SPACE) {
        // Here the folder is deleted without asking for an error code, since the device has run
        // out of space.
        if (!text("slug").empty()) story::FileUtils::deleteSlugDir(text("slug"));
        showDialog("ERROR_OUT_OF_DISK_SPACE");
        hideHomeAndCategory();
    } else if (type == StoryEvent::DISPLAY_INFO_SCREEN) {
        CoreEventDispatcher::dispatch(ModalEvents::SHOW_MODAL, {{"id", "STORY_INFO_ID"}, {"item", info}});
    }
}

void BookView::destroy() {
    // Resetting _instance below may release the last other reference, so this copy keeps the
    // object alive until the function returns.
    auto keep = shared_from_this();
    // Listeners go first, so no bus event can reach a book that is half taken apart.
    listen(false);
    // The page switcher destroys the book pages with itself.
    bookPages.reset();
    if (pagesView) pagesView->destroy();
    pagesView.reset();
    if (_iconLoader) _iconLoader->destroy();
    _iconLoader.reset();
    // Covers a direct call that did not come through destroySingleton(): the attachment and the
    // shared pointer are cleared here, and the next getInstance() builds a new book.
    if (_instance.get() == this) {
        runtime::Attachments::detach(this);
        _instance.reset();
    }
    btn_home.reset();
    btn_category.reset();
    btn_fwd.reset();
    btn_back.reset();
    modeBadge.reset();
    // The base class is torn down last, after the members of this class have been released.
    AnxEventSender::destroy();
}

}  // namespace core
