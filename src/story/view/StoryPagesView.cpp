/*
 * Shows the pages of a story one at a time and slides between them. A button or event picks a
 * destination in turnPage or onGoTo, goTo replaces the old page with a picture of it and asks for
 * the new page's assets, and finishGoToPage carries on once they are there. The first page simply
 * appears; later ones slide in as pictures, and endSlide then puts the live page in their place
 * and commits the new index. _transitionActive holds back the buttons and most events meanwhile,
 * and _destroyRequested and the life token stop late callbacks. The end screen counts as index
 * pageCount(), one past the last page.
 */
#include "story/view/StoryPagesView.h"

#include <algorithm>
#include <cctype>

#include "runtime/core/Application.h"
#include "runtime/display/BitmapData.h"
#include "runtime/events/Listener.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/TweenEngine.h"
#include "story/controller/StoryController.h"
#include "story/events/AnalyticsEvent.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/NavigationEvent.h"
#include "story/events/StoryEvent.h"
#include "story/model/InteractivePromptModel.h"
#include "story/model/NarrationModel.h"
#include "story/model/PageModel.h"
#include "story/model/PveConfig.h"
#include "story/model/StoryModel.h"
#include "story/model/enumerators/AppDimensions.h"
#include "story/model/enumerators/StoryMode.h"
#include "story/model/enumerators/StoryType.h"
#include "story/sound/SoundController.h"
#include "story/utils/AnalyticsUtils.h"
#include "story/utils/AudioPlayer.h"
#include "story/utils/DurationUtil.h"
#include "story/utils/TextUtil.h"
#include "story/view/NarrationView.h"
#include "story/view/PageView.h"

namespace story {

using Json = nlohmann::ordered_json;
using runtime::Event;
using runtime::Listener;

namespace {
CentralEventDispatcher& bus() { return CentralEventDispatcher::getInstance(); }
const std::string& mode() { return PveConfig::getInstance().storyMode(); }
bool readToMe() { return mode() == StoryMode::READ_TO_ME; }
int pageCount() { return static_cast<int>(StoryModel::getInstance().sections().size()); }
double visibleLeft() { return AppDimensions::getInstance().getLeftSide(); }
double viewportWidth() { return AppDimensions::getInstance().VIEWPORT_WIDTH(); }
// Ignores case, so "End" and "END" match too. The unsigned char parameter matters, because
// std::tolower is undefined for negative values.
bool isEnd(std::string id) {
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::tolower(c); });
    return id == "end";
}
// Gives 0 for anything that is not entirely a number: "12" is 12, but "12a", "intro" and a value
// too large for int are 0.
int wholeNumber(const std::string& text) {
    try {
        std::size_t used = 0;
        const int n = std::stoi(text, &used);
        return used == text.size() ? n : 0;
    } catch (...) {
        return 0;
    }
}
bool centered() { return StoryModel::getInstance().textAlignment() == "center"; }
}  // namespace

StoryPagesView::StoryPagesView(StoryController& controller) : _controller(controller) {
    setName("storyPages");
    // Registered here and not in init(), so it is active from construction until destroy() removes
    // the view's listeners from the bus.
    bus().addEventListener(StoryEvent::TEXTBOX_RESET, Listener::member(this, &StoryPagesView::onTextboxReset));
}

StoryPagesView::~StoryPagesView() { destroy(); }

runtime::DisplayObjectPtr StoryPagesView::view() { return sharedAs<runtime::DisplayObject>(); }

// Null before the first page is built and after the page has been dropped for the end screen.
std::shared_ptr<PageModel> StoryPagesView::currentPageModel() const {
    return _currentPage ? _currentPage->getModel() : nullptr;
}

void StoryPagesView::init(bool videoCaptureMode) {
    _pagesContainer = runtime::Sprite::create();
    _pagesContainer->setName("pages");
    // -1 means that no page has been shown yet; finishGoToPage uses it to tell the first page,
    // which does not slide.
    _currentPageIndex = -1;
    addChild(_pagesContainer);
    bus().addEventListener(NavigationEvent::GO_TO, Listener::member(this, &StoryPagesView::onGoTo));
    for (const char* type : {NavigationEvent::NEXT, NavigationEvent::PREVIOUS, NavigationEvent::CLOSE})
        bus().addEventListener(type, Listener::member(this, &StoryPagesView::onNavigation));
    bus().addEventListener(NavigationEvent::EXIT_STORY, Listener::member(this, &StoryPagesView::onExitStory));

    const auto& story = StoryModel::getInstance();
    // Only created here. It joins the display list in finishGoToPage, when its place above the
    // pages can be worked out.
    _narrationBox = std::make_shared<NarrationView>(story.textStyle(), this, centered());
    _narrationBox->setName("narrationBox");
    auto& dims = AppDimensions::getInstance();
    _narrationBox->setX(dims.CONTENT_WIDTH() / 2.0);
    _narrationBox->setY(dims.CONTENT_HEIGHT());

    // Has to come before the page number and setVideoCaptureMode, which both work from the
    // buttons' positions.
    createNavInterface(STORY_MODE);
    // Only in this mode does the view follow the play and pause events and get the player
    // controls; it starts out playing.
    if (readToMe()) {
        bus().addEventListener(StoryEvent::PLAY_NARRATION, Listener::member(this, &StoryPagesView::onPlayNarration));
        bus().addEventListener(StoryEvent::PAUSE_NARRATION, Listener::member(this, &StoryPagesView::onPauseNarration));
        createPlayerInterface(STORY_MODE);
        _firstPass = true;
        toggleButtons(true);
        _isPlaying = true;
        _isPaused = false;
    }
    if (PveConfig::getInstance().debugMode()) {
        _pageNum = TextUtil::createTextField(0xFFFFFF, TextUtil::UI_FONT, 18, true);
        _pageNum->setName("pageNumber");
        _pageNum->setX(_closeButton->x());
        _pageNum->setY(_closeButton->y() + _closeButton->height());
        _pageNum->setWidth(70);
        _pageNum->setText(" ");
        _pageNum->setVisible(!videoCaptureMode);
        addChild(_pageNum);
    }
    setVideoCaptureMode(videoCaptureMode);
}

// Does nothing outside debug mode, where the field is not created.
void StoryPagesView::setPageNumber(const std::string& text) {
    if (_pageNum) _pageNum->setText(text);
}

std::string StoryPagesView::pageScreen() const {
    return std::string(AnalyticsEvent::EVENT_SCREEN_PAGE) + (_currentPage ? _currentPage->getModel()->id() : "");
}

// Runs fn after a delay unless the view is destroyed first: destroy() cancels the stored ids, and
// the token covers a call that gets through anyway. Without an application fn is dropped, not run
// at once.
void StoryPagesView::later(double seconds, std::function<void()> fn) {
    auto* app = runtime::Application::current();
    if (!app) return;
    auto alive = _alive.watch();
    _pending.push_back(app->scheduler().delayedCall(seconds, [alive, fn = std::move(fn)] {
        if (!alive.expired()) fn();
    }));
}

// --- moving to a page ---------------------------------------------------------------------

void StoryPagesView::goTo(const std::string& pageId) {
    if (_destroyRequested) return;
    const auto& story = StoryModel::getInstance();
    const int count = pageCount();
    // The end is the index one past the last page, so with 12 pages "end" is 12. An id that
    // resolves outside the range also leads to the end screen.
    const int target = isEnd(pageId) ? count : story.getPageIndexFromPageId(pageId);
    // Any move that gets this far replaces a page that onGoTo had put off.
    _autoAdvancePage = -1;
    // False for the first page and when coming back from the end screen; in both cases there is no
    // page to report or to picture.
    const bool pageShown = _currentPageIndex != -1 && _currentPageIndex != count && _currentPage;
    // Sent while the old page is still current, since the report reads its model and click lists.
    if (pageShown) sendPromptAnalytics();
    if (target >= count || target < 0) {
        _nextPageIndex = count;
        // Stopped but not dropped, because slideLastPage(true) still needs the page to take its
        // picture.
        if (_currentPage) _currentPage->stop();
        disablePauseInterface();
        bus().dispatch<StoryEvent>(StoryEvent::DISPLAY_END_SCREEN);
        setPageNumber("PAGE: End");
        return;
    }
    const auto& section = story.sections()[static_cast<std::size_t>(target)];
    if (PveConfig::getInstance().storyType() == StoryType::INTERACTIVE_SONG &&
        StoryModel::isVideoURL(section->assetsLocation())) {
        // A song's film page is played by the video player over the story,
        // not loaded as a page: its pages come after the film.
        _nextPageIndex = target;
        return;
    }
    _nextPageIndex = target;
    // Locks navigation until the new page is in place: finishGoToPage clears it for the first
    // page, endSlide for later ones.
    _transitionActive = true;
    if (mode() == StoryMode::READ_AND_PLAY && _narrationBox) _narrationBox->showDisabledSlideButton();
    if (pageShown) {
        _currentPage->stop();
        releasePicture(_currentPageBitmap);
        // The picture is taken before the page is destroyed and stands in for it on the stage
        // while the next page loads.
        _currentPageBitmap = pictureOf(*_currentPage, false);
        dropCurrentPage();
    }
    _currentPage = _controller.buildPage(section);
    setPageNumber("PAGE: " + _currentPage->getModel()->id());
    // Sent last, because finishGoToPage gives up when _currentPage is missing and reads
    // _nextPageIndex; both have to be set before loading can finish.
    bus().dispatch<StoryEvent>(StoryEvent::LOAD_SAVED_ASSETS, Json{{"pageToLoad", target}, {"isDynamicPageLoad", true}});
}

std::shared_ptr<runtime::Bitmap> StoryPagesView::pictureOf(PageView& page, bool incoming) {
    // The capture is the page's own new picture, made for this slide: shown
    // as it is, with no copy of a full-page picture.
    auto picture = runtime::Bitmap::create(page.prepareTransition(incoming));
    picture->setName(incoming ? "incomingPage" : "outgoingPage");
    // Placed where the page stands. For an incoming page finishGoToPage then moves it off to one
    // side.
    picture->setX(visibleLeft());
    _pagesContainer->addChild(picture);
    return picture;
}

// The tween is stopped before the pixels are disposed, so nothing goes on animating a freed
// picture. Taking the pointer by reference clears the caller's field, which makes a second release
// do nothing.
void StoryPagesView::releasePicture(std::shared_ptr<runtime::Bitmap>& picture) {
    if (!picture) return;
    runtime::TweenEngine::current().killTweensOf(picture.get());
    if (picture->parent()) picture->parent()->removeChild(picture.get());
    if (auto data = picture->bitmapData()) data->dispose();
    picture = nullptr;
}

void StoryPagesView::dropCurrentPage() {
    if (!_currentPage) return;
    if (_currentPage->parent()) _currentPage->parent()->removeChild(_currentPage.get());
    _currentPage->destroy();
    _currentPage = nullptr;
}

// The second half of goTo, run when the page's assets are settled. With loaded false the page is
// shown or slid in without initPage. The pause state is handed over here, so a pause made while
// loading applies to the new page.
void StoryPagesView::finishGoToPage(bool loaded) {
    if (_destroyRequested || !_currentPage) return;
    if (loaded) _currentPage->initPage(_isPaused);
    // The first page has no predecessor to slide out, so it is shown directly and its index is
    // committed at once.
    if (_currentPageIndex == -1) {
        _currentPageIndex = _nextPageIndex;
        _pagesContainer->addChild(_currentPage);
        _currentPage->appear();
        adjustNavButtons(_currentPage.get(), _currentPageIndex);
        _transitionActive = false;
        fillTextbox();
        // Beneath the overlay's controls, above the page.
        addChildAt(_narrationBox, getChildIndex(_pagesContainer.get()) + 1);
        if (mode() == StoryMode::READ_IT_MYSELF) _narrationBox->enableTextClicks(true);
        // Sent once in the view's life, even if this branch were to run again.
        if (!_renderPosted) bus().dispatch<StoryEvent>(StoryEvent::STORY_RENDER);
        _renderPosted = true;
        later(0.1, [] { bus().dispatch<StoryEvent>(StoryEvent::HIDE_BACKGROUND, Json{{"hide", "true"}}); });
        // Starts the clock behind the duration reports in endSlideToEnd and onCloseClick; for a
        // song it is not started here.
        if (PveConfig::getInstance().storyType() != StoryType::INTERACTIVE_SONG) DurationUtil::getInstance().startTimer();
        const std::string screen = pageScreen();
        AnalyticsUtils::DispatchAnalytic(screen);
        AnalyticsUtils::DispatchMonitorAnalytic(AnalyticsEvent::EVENT_LABEL_INTERACTIVE_START, screen);
        AnalyticsUtils::DispatchPivvoraMonitorAnalytic(AnalyticsEvent::EVENT_LABEL_INTERACTIVE_START, screen);
        return;
    }
    // Clears a picture left from a slide that did not finish, so two incoming pages are never
    // stacked.
    releasePicture(_nextPageBitmap);
    _nextPageBitmap = pictureOf(*_currentPage, true);
    const bool forward = _pageButtonPressed == "next";
    // Starts exactly one viewport away: with the left edge at 0 and a width of 1024 it waits at
    // 1024 going forward and at -1024 otherwise. Anything but "next", "close" included, comes in
    // from the left.
    _nextPageBitmap->setX(forward ? visibleLeft() + viewportWidth() : visibleLeft() - viewportWidth());
    later(SLIDE_DELAY, [this] { startSlide(); });
}

void StoryPagesView::fillTextbox() {
    if (_narrationBox && _currentPage) _narrationBox->populate(_currentPage->getModel()->getNarrationModel(), centered());
}

void StoryPagesView::startSlide() {
    if (_destroyRequested || !_currentPageBitmap || !_nextPageBitmap) {
        // Back from the end screen there may be no outgoing picture left.
        if (!_destroyRequested && _nextPageBitmap && !_currentPageBitmap) {
            // An empty bitmap gives the outgoing tween something to move, so the incoming page
            // still slides in as usual.
            _currentPageBitmap = runtime::Bitmap::create();
        } else {
            return;
        }
    }
    // Silences the old page before the new one moves in; the new page starts only in endSlide.
    SoundController::getInstance().reset();
    const bool forward = _pageButtonPressed == "next";
    // Both pictures travel one viewport width with the same time and easing, so they stay edge to
    // edge. Going forward, the old one moves from 0 to -1024 while the new one moves from 1024 to
    // 0.
    const double shift = forward ? -viewportWidth() : viewportWidth();
    auto& tweens = runtime::TweenEngine::current();
    tweens.to(_currentPageBitmap, SLIDE_SECONDS,
              runtime::TweenVars().x(_currentPageBitmap->x() + shift).ease(runtime::Ease::quadOut));
    auto alive = _alive.watch();
    // Only the incoming picture reports completion, so endSlide runs once per slide.
    tweens.to(_nextPageBitmap, SLIDE_SECONDS, runtime::TweenVars().x(visibleLeft()).ease(runtime::Ease::quadOut).onComplete([this, alive] {
        if (!alive.expired()) endSlide();
    }));
    // Timed on its own and not tied to the end of the slide; fillTextbox checks again that there
    // is still a page and a box.
    later(TEXTBOX_DELAY, [this] { fillTextbox(); });
}

void StoryPagesView::endSlide() {
    if (_destroyRequested || !_currentPage) return;
    // The live page goes in before the pictures are released, so no empty frame shows between
    // them.
    _pagesContainer->addChild(_currentPage);
    _currentPage->appear();
    releasePicture(_currentPageBitmap);
    releasePicture(_nextPageBitmap);
    _transitionActive = false;
    // Back to the default direction, so a later move that does not come from a button slides
    // forward.
    _pageButtonPressed = "next";
    _endScreenActive = false;
    if (mode() == StoryMode::READ_IT_MYSELF && _narrationBox) _narrationBox->enableTextClicks(true);
    // Committed only now. During the slide _currentPageIndex still names the old page and
    // _nextPageIndex the new one, and the nav buttons below need the new value.
    _currentPageIndex = _nextPageIndex;
    adjustNavButtons(_currentPage.get(), _currentPageIndex);
    AnalyticsUtils::DispatchAnalytic(pageScreen());
}

// --- choosing where to go -----------------------------------------------------------------

void StoryPagesView::turnPage() {
    if (_destroyRequested || _transitionActive || !_currentPage) return;
    const auto& story = StoryModel::getInstance();
    const auto& page = *_currentPage->getModel();
    const bool first = _currentPageIndex <= 0;
    std::string destination;
    if (_pageButtonPressed == "next") {
        destination = !page.pageForward().empty() ? page.pageForward() : story.getPageIdFromIndex(_currentPageIndex + 1);
    } else if (_pageButtonPressed == "previous") {
        if (!page.pageBack().empty()) destination = page.pageBack();
        else if (!first) destination = story.getPageIdFromIndex(_currentPageIndex - 1);
    } else {
        const auto& close = page.closeButton();
        // "show" is a marker and not a page id; like an empty value it means the page before this
        // one.
        if (!close.empty() && close != "show") destination = close;
        else if (!first) destination = story.getPageIdFromIndex(_currentPageIndex - 1);
    }
    if (!destination.empty()) goTo(destination);
}

// Returns true when it has already sent the story to the end screen, so the caller must not turn
// the page as well. An empty setting switches the early end off.
bool StoryPagesView::readToMeLastPage() {
    const auto& last = StoryModel::getInstance().readToMeLastPage();
    if (!readToMe() || last.empty() || !_currentPage || _currentPage->getModel()->id() != last) return false;
    goTo("end");
    return true;
}

void StoryPagesView::onNextPrevious(runtime::MovieClip& pressed) {
    if (_transitionActive || _destroyRequested) return;
    if (&pressed == _nextButton.get()) {
        // The tap is reported before the checks below, so taps on an inactive button count too.
        AnalyticsUtils::DispatchTapAnalytic(AnalyticsEvent::EVENT_LABEL_INTERACTIVE_NEXT_PAGE, pageScreen());
        if (!_nextActive) {
            if (!_controller.isNextPageLoaded()) {
                // The reader is ahead of the loader: the wish to move on is recorded with the
                // controller and a spinner shown. If the next page is loaded and the button still
                // inactive, the tap is ignored.
                _controller.userWantsToAdvance(true);
                showSpinner();
            }
            return;
        }
        _pageButtonPressed = "next";
        if (readToMeLastPage()) return;
        turnPage();
    } else if (&pressed == _previousButton.get()) {
        AnalyticsUtils::DispatchTapAnalytic(AnalyticsEvent::EVENT_LABEL_INTERACTIVE_PREVIOUS_PAGE, pageScreen());
        if (!_previousActive) return;
        _pageButtonPressed = "previous";
        turnPage();
    }
}

void StoryPagesView::onNavigation(NavigationEvent& event) {
    if (_destroyRequested || _transitionActive || !_currentPage) return;
    // Asked before the loading check, because the end screen does not depend on a loaded page.
    if (readToMeLastPage()) return;
    // Here the request is dropped, whereas the next button and onGoTo remember it for later.
    if (!_controller.isNextPageLoaded()) return;
    const std::string& type = event.type();
    _pageButtonPressed = type == NavigationEvent::NEXT ? "next" : type == NavigationEvent::PREVIOUS ? "previous" : "close";
    turnPage();
}

void StoryPagesView::onGoTo(NavigationEvent& event) {
    if (_destroyRequested) return;
    // Accepts a string or a number, so 3 and "3" both become the id "3"; a number loses its
    // fraction. Other kinds of value give an empty id and are ignored.
    const std::string id = event.infoObj.is_string() ? event.infoObj.get<std::string>()
                           : event.infoObj.is_number() ? std::to_string(event.infoObj.get<long long>())
                                                       : std::string();
    if (id.empty()) return;
    const int index = StoryModel::getInstance().getPageIndexFromPageId(id);
    if (!isEnd(id) && !_controller.isNextPageLoaded(index)) {
        // The target is not loaded yet, so its number is kept for when it is; goTo resets it to
        // -1.
        _autoAdvancePage = wholeNumber(id);
        return;
    }
    goTo(id);
}

// --- the end screen -----------------------------------------------------------------------

void StoryPagesView::slideLastPage(bool toEnd) {
    if (_destroyRequested) return;
    UserInterface::slideLastPage(toEnd);
    if (!toEnd) {
        _pageButtonPressed = "previous";
        SoundController::getInstance().reset();
        // Marks the end as the current place, so goTo sees no page to report or picture on the way
        // back.
        _currentPageIndex = pageCount();
        const auto& back = StoryModel::getInstance().endScreenPageBack();
        // Without a configured page the page count itself serves as the id: "12" for a story of 12
        // pages.
        goTo(!back.empty() ? back : std::to_string(pageCount()));
        return;
    }
    _pageButtonPressed = "next";
    if (_currentPage) {
        _currentPage->stop();
        releasePicture(_currentPageBitmap);
        _currentPageBitmap = pictureOf(*_currentPage, false);
        // From here until the next goTo there is no current page, which handlers such as
        // onNavigation and turnPage check for.
        dropCurrentPage();
    }
    if (PveConfig::getInstance().isTutorial()) {
        if (_narrationBox) _narrationBox->hide();
    } else {
        later(TEXTBOX_DELAY, [this] {
            if (!_narrationBox) return;
            _narrationBox->populate(std::make_shared<NarrationModel>(Json{{"sentence", "The End "}, {"times", "20,80"}}),
                                    true, true);
        });
    }
    _transitionActive = true;
    // With no page there was nothing to picture, so the closing steps run at once instead of
    // waiting for a tween.
    if (!_currentPageBitmap) {
        endSlideToEnd();
        return;
    }
    auto alive = _alive.watch();
    runtime::TweenEngine::current().to(
        _currentPageBitmap, SLIDE_SECONDS,
        runtime::TweenVars().x(visibleLeft() - viewportWidth()).ease(runtime::Ease::quadOut).onComplete([this, alive] {
            if (!alive.expired()) endSlideToEnd();
        }));
}

void StoryPagesView::endSlideToEnd() {
    if (_destroyRequested) return;
    // Only taken off the stage. The bitmap itself stays in the field until releasePicture is
    // called from a later endSlide, slideLastPage or destroy.
    if (_currentPageBitmap && _currentPageBitmap->parent()) _currentPageBitmap->parent()->removeChild(_currentPageBitmap.get());
    _controller.stopAppSounds();
    _transitionActive = false;
    _endScreenActive = true;
    if (!readToMe() && _narrationBox) _narrationBox->enableTextClicks(true);
    const std::string screen = AnalyticsEvent::EVENT_SCREEN_END;
    const std::string label = StoryModel::getInstance().storyName() + "_" + AnalyticsUtils::getCurrentEventMode() + "_" +
                              AnalyticsEvent::EVENT_LABEL_DURATION;
    const int duration = DurationUtil::getInstance().getDuration();
    AnalyticsUtils::DispatchAnalytic(screen);
    AnalyticsUtils::DispatchMonitorAnalytic(AnalyticsEvent::EVENT_LABEL_INTERACTIVE_COMPLETE, screen);
    AnalyticsUtils::DispatchPivvoraTimerAnalytic(label, screen, "", std::to_string(duration));
    // A negative duration is held back from this report only; the timer report above goes out
    // either way.
    if (duration >= 0) AnalyticsUtils::DispatchTimerAnalytic(label, screen, "", std::to_string(duration));
}

// --- close, narration, pause --------------------------------------------------------------

void StoryPagesView::sendPromptAnalytics() {
    if (!_currentPage) return;
    const auto& page = *_currentPage->getModel();
    const std::string screen = pageScreen();
    const std::string story = StoryModel::getInstance().storyName();
    const auto& prompts = page.interactivePrompts();
    auto report = [&](const std::optional<InteractivePromptModel::ClickCounts>& counts, bool interactive) {
        if (!counts) return;
        // Walks the page's graphics and looks each one up, so a count for a name the page does not
        // list is not reported, and the reports follow the page's order.
        for (const auto& entry : page.graphics()) {
            auto it = counts->find(entry);
            if (it == counts->end()) continue;
            if (interactive)
                AnalyticsUtils::DispatchStoryInteractiveTapAnalytic(story + "/" + entry, screen, "", std::to_string(it->second));
            else
                AnalyticsUtils::DispatchStoryNonInteractiveTapAnalytic(story + "/" + entry, screen, "",
                                                                       std::to_string(it->second));
        }
    };
    report(prompts.getClickCount(), true);
    report(prompts.getClickCountNonInteractive(), false);
    // Gives a summary such as "2-of-5-interactions-triggered" after the story name, and only when
    // at least one clip was clicked.
    if (!readToMe() && !_currentPage->getClickClipList().empty())
        AnalyticsUtils::DispatchInteractiveMonitorAnalytic(
            story + "/" + std::to_string(_currentPage->getClickClipList().size()) + "-of-" +
                std::to_string(_currentPage->getNumOfInteractions()) + "-interactions-triggered",
            screen);
}

void StoryPagesView::onCloseClick(Event*, bool) {
    if (_destroyRequested) return;
    // On the end screen the page has already been stopped, reported and dropped, so only the
    // closing itself is announced.
    if (_endScreenActive) {
        bus().dispatch<StoryEvent>(StoryEvent::END_CLOSE_BUTTON);
        AnalyticsUtils::DispatchTapAnalytic(AnalyticsEvent::EVENT_LABEL_CLOSE, AnalyticsEvent::EVENT_SCREEN_END);
    } else if (_currentPage) {
        _currentPage->stop();
        sendPromptAnalytics();
        const std::string screen = pageScreen();
        AnalyticsUtils::DispatchTapAnalytic(AnalyticsEvent::EVENT_LABEL_CLOSE, screen);
        const int duration = DurationUtil::getInstance().getDuration();
        // A duration of zero is skipped here, though endSlideToEnd does report one.
        if (duration > 0)
            AnalyticsUtils::DispatchTimerAnalytic(StoryModel::getInstance().storyName() + "_" +
                                                      AnalyticsUtils::getCurrentEventMode() + "_" +
                                                      AnalyticsEvent::EVENT_LABEL_DURATION,
                                                  screen, "", std::to_string(duration));
    }
    // In a tutorial, closing may lead to another page. An empty value or "show" returns to the
    // title; any other sends CLOSE, which comes back through onNavigation and makes turnPage go to
    // the named page. With no current page nothing more is sent.
    if (PveConfig::getInstance().isTutorial()) {
        const std::string close = _currentPage ? _currentPage->getModel()->closeButton() : std::string();
        if (_currentPage && (close == "show" || close.empty()))
            bus().dispatch<StoryEvent>(StoryEvent::RETURN_TO_TITLE_SCREEN, Json{{"fromStory", true}});
        else if (_currentPage)
            bus().dispatch<NavigationEvent>(NavigationEvent::CLOSE);
        return;
    }
    bus().dispatch<StoryEvent>(StoryEvent::RETURN_TO_TITLE_SCREEN, Json{{"fromStory", true}});
}

// Swaps the text and restarts the narration under one name, so the words and the sound belong
// together. Missing or malformed event data gives an empty name.
void StoryPagesView::onTextboxReset(StoryEvent& event) {
    const auto& info = event.infoObj;
    const std::string name = info.is_object() ? info.value("name", std::string()) : std::string();
    // Stored before the page check below, and kept for onNarrationEnd, which shows that text when
    // this narration is over.
    if (info.is_object() && info.contains("resetOnEnd") && info["resetOnEnd"].is_string())
        _resetTextboxName = info["resetOnEnd"].get<std::string>();
    if (!_currentPage || !_narrationBox) return;
    _narrationBox->populate(_currentPage->getModel()->getNarrationModel(name), centered());
    _currentPage->startNarration(_currentPage->getModel()->getNarrationSequence(name));
}

// The played mark is set even when there is no text to restore, because onPause depends on it. The
// stored name is cleared after use, so the text changes back once per request.
void StoryPagesView::onNarrationEnd() {
    if (!_currentPage) return;
    _currentPage->setHasNarrationPlayed(true);
    if (_resetTextboxName.empty() || !_narrationBox) return;
    _narrationBox->populate(_currentPage->getModel()->getNarrationModel(_resetTextboxName), centered());
    _resetTextboxName.clear();
}

void StoryPagesView::onPause(Event* event, bool sound) {
    if (_transitionActive) return;
    // The narration is over and the next page is still loading, so there is nothing to pause: the
    // tap gets a sound and the spinner instead. The contains check keeps the spinner from being
    // added twice.
    if (!_controller.isNextPageLoaded() && _currentPage && _currentPage->getHasNarrationPlayed()) {
        if (sound) AudioPlayer::getInstance().playInternalSound(AudioPlayer::SOUND_GENERIC_BUTTON_PRESS);
        if (_buttonsContainer && _pauseButtonSpinner && !_buttonsContainer->contains(_pauseButtonSpinner.get()))
            _buttonsContainer->addChild(_pauseButtonSpinner);
        return;
    }
    // The wait is over, so the spinner goes before the normal pause handling in the base class.
    if (_buttonsContainer && _pauseButtonSpinner && _buttonsContainer->contains(_pauseButtonSpinner.get()))
        _buttonsContainer->removeChild(_pauseButtonSpinner.get());
    UserInterface::onPause(event, sound);
}

void StoryPagesView::onPlayNarration(Event&) { flipPause(); }
void StoryPagesView::onPauseNarration(Event&) { flipPause(); }

// The flag flips even during a transition or without a page; the page being loaded then receives
// it through initPage.
void StoryPagesView::flipPause() {
    _isPaused = !_isPaused;
    if (_transitionActive || !_currentPage) return;
    _currentPage->onPlayPause(_isPaused);
    // The text follows only once narration has started; before that it has nothing to halt or
    // resume.
    if (_currentPage->getHasNarrationStarted() && _narrationBox) _narrationBox->onPlayPause(_isPaused);
}

void StoryPagesView::onHitAreaClick(Event* event) {
    // Checked before the base class handles the click, so the timer starts only for a tap made
    // while the controls were hidden.
    if (!_controlsAreVisible) startHideControlsTimer();
    UserInterface::onHitAreaClick(event);
}

// Pushes each button outward by its own width to clear the picture, or brings it back. It needs
// the nav buttons, so before createNavInterface it only stores the flag.
void StoryPagesView::setVideoCaptureMode(bool on) {
    _videoCaptureMode = on;
    if (!_closeButton) return;
    const double right = AppDimensions::getInstance().getRightSide();
    if (on) {
        _closeButton->setX(_closeButton->x() + _closeButton->width());
        _nextButton->setX(_nextButton->x() + _nextButton->width());
        _previousButton->setX(_previousButton->x() - _previousButton->width());
        if (_pageNum) _pageNum->setVisible(false);
    } else {
        // Moves the buttons back only if they were pushed out, so the call from init() with false
        // leaves them alone. With the right edge at 1000 and a button 40 wide at 970, capture puts
        // it at 1010, and only then does this branch return it to 970.
        if (_closeButton->x() > right) {
            _closeButton->setX(_closeButton->x() - _closeButton->width());
            _nextButton->setX(_nextButton->x() - _nextButton->width());
            _previousButton->setX(_previousButton->x() + _previousButton->width());
        }
        if (_pageNum) _pageNum->setVisible(true);
    }
}

void StoryPagesView::onGoToBackground() {
    if (_currentPage) _currentPage->onGoToBackground();
}

void StoryPagesView::onReturnFromBackground() {
    // Lifts the lock, so navigation answers again even if the app went to the background in the
    // middle of a move.
    _transitionActive = false;
    if (!_currentPage) return;
    _currentPage->onReturnFromBackground();
    _currentPage->onNarrationComplete();
}

// --- teardown -----------------------------------------------------------------------------

void StoryPagesView::destroy() {
    if (_destroyRequested) return;
    _destroyRequested = true;
    UserInterface::destroy();
    if (_currentPage) {
        _currentPage->stop();
        if (_currentPage->parent()) _currentPage->parent()->removeChild(_currentPage.get());
        // The page is stopped and off the stage before it is destroyed, so it is not drawn or
        // heard while coming apart.
        _currentPage->destroyPage();
        _currentPage = nullptr;
    }
    if (_narrationBox) {
        if (_narrationBox->parent()) _narrationBox->parent()->removeChild(_narrationBox.get());
        _narrationBox->destroy();
        _narrationBox = nullptr;
    }
    // Both pictures go here as well, since a slide may be under way; this also stops their tweens.
    releasePicture(_currentPageBitmap);
    releasePicture(_nextPageBitmap);
    if (_pagesContainer && _pagesContainer->parent()) _pagesContainer->parent()->removeChild(_pagesContainer.get());
    _pagesContainer = nullptr;
    _currentPageIndex = _nextPageIndex = 0;
    if (auto* app = runtime::Application::current())
        for (auto id : _pending) app->scheduler().cancel(id);
    _pending.clear();
    // Renewing the token expires the copies held by delayed calls and tween callbacks, so one that
    // still fires does nothing.
    _alive.renew();
    // Removes the view's bus listeners by owner, including the one from the constructor, so the
    // bus keeps no call into a dead view.
    bus().removeEventListenersOf(this);
}

}  // namespace story
