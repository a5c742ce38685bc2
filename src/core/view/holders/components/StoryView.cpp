/*
 * Runs the title page of a story from the first request to the end page. The request starts when
 * the view is made, and the title page is built once the engine has answered and the page has been
 * shown, whichever comes last. A story that is not saved may then have its files counted in behind
 * a loading bar, and the buttons open when the count reaches zero. Events of the engine's bus and
 * the core bus drive start, return, end and exit. Answers that come after destruction are dropped
 * through a life token, delayed calls by killing them under their owner.
 */
#include "core/view/holders/components/StoryView.h"

#include <cmath>

#include "core/AppRoot.h"
#include "core/anx/couchbase/CouchbaseTracker.h"
#include "core/controller/AppController.h"
#include "core/controller/sequence/CoverPageSoundController.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/GenericDataEvent.h"
#include "core/events/ModalEvents.h"
#include "core/events/PivvoraServiceEvents.h"
#include "core/models/data/Category.h"
#include "core/models/data/Story.h"
#include "core/roles/Catalogue.h"
#include "core/utils/StoryFileUtils.h"
#include "core/view/BookView.h"
#include "core/view/ViewManager.h"
#include "core/view/ViewModes.h"
#include "core/models/services/ABTestingService.h"
#include "core/view/components/SparklingBookLoadingBar.h"
#include "core/view/components/StoryEndPage.h"
#include "core/view/components/StoryEndPageVarEmphasizeYMAL.h"
#include "core/view/components/StoryEndPageVarEmphasizeYMAL2.h"
#include "core/view/components/StoryCoverPage.h"
#include "core/view/loaders/CacheLoader.h"
#include "core/view/loaders/StoryBGLoader.h"
#include "runtime/core/Application.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/events/Event.h"
#include "runtime/events/Listener.h"
#include "runtime/tween/TweenEngine.h"
#include "story/controller/StoryController.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/model/PveConfig.h"
#include "story/model/enumerators/StoryMode.h"
#include "story/model/enumerators/StoryType.h"
#include "story/events/PlaybackEngineApplicationEvent.h"
#include "story/events/StoryEvent.h"
#include "story/loading/AssetLoader.h"
#include "story/model/PveConfig.h"
#include "story/model/StoryModel.h"
#include "story/utils/AnalyticsUtils.h"
#include "story/utils/AppDebugger.h"
#include "story/utils/AssetUtils.h"
#include "story/utils/AudioPlayer.h"
#include "story/utils/FileUtils.h"
#include "story/utils/SystemSleepUtils.h"

namespace core {

using runtime::Event;
using runtime::Listener;
using story::PlaybackEngineApplicationEvent;
using story::StoryEvent;

namespace {
runtime::TweenEngine* tweens() {
    return runtime::Application::current() ? &runtime::TweenEngine::current() : nullptr;
}
// Gives 0 without an application, so a duration measured then comes out as 0.
double nowMs() {
    auto* app = runtime::Application::current();
    return app ? app->clock().nowMs() : 0;
}
story::CentralEventDispatcher& storyBus() { return story::CentralEventDispatcher::getInstance(); }
// Names the bar's listener: removeLoadingBar takes it off again by the same owner and key, with no
// function given.
constexpr const char* BAR_KEY = "StoryView.bar";
// The tutorial plays in the same engine over whatever screen offered it;
// its events are none of this screen's business.
bool tutorialRunning() { return story::PveConfig::getInstance().isTutorial(); }
}  // namespace

StoryView::StoryView() = default;

// The flag makes dohInit keep this story rather than take the catalogue's current one.
StoryView::StoryView(std::shared_ptr<Story> story) : _story(std::move(story)), _storyGiven(true) {}

StoryView::~StoryView() {
    // Delayed calls filed under this view capture it directly and must not outlive it.
    if (auto* engine = tweens()) engine->killDelayedCallsTo(this);
}

// --- creation ------------------------------------------------------------------------------------

void StoryView::dohInit() {
    PageContentViewBase::dohInit();
    setName(NAME);
    if (auto* catalogue = roles().catalogue; !_storyGiven && catalogue) _story = catalogue->story();
    if (!_story) return;
    // The request is prepared before the engine is looked up; without a story neither exists, and
    // the view stays empty.
    _request = StoryFileUtils::getStoryRequestVO(*_story);
    if (auto* manager = ViewManager::current())
        _controller = std::dynamic_pointer_cast<story::StoryController>(manager->getStoryController());
    _assetsLocation = story::AssetUtils::getAssetsLocation(_story->slug);
    // Listeners come before the request, so that nothing sent while it runs is missed.
    addListeners();
    beginRequest();
}

void StoryView::readAhead(const Story& story) {
    // Works on the story passed in; without a view manager or an engine nothing is read ahead.
    auto* manager = ViewManager::current();
    auto controller = manager ? std::dynamic_pointer_cast<story::StoryController>(manager->getStoryController()) : nullptr;
    if (controller) controller->readAhead(StoryFileUtils::getStoryRequestVO(story));
}

// The flag keeps a second call from adding everything twice. Each entry here needs its counterpart
// in removeListeners.
void StoryView::addListeners() {
    if (_listening) return;
    _listening = true;
    auto& bus = storyBus();
    bus.addEventListener(PlaybackEngineApplicationEvent::ASSETS_SAVED, Listener::member(this, &StoryView::onAssetsSaved));
    bus.addEventListener(StoryEvent::STORY_RENDER, Listener::member(this, &StoryView::onStoryRender));
    bus.addEventListener(StoryEvent::RETURN_TO_TITLE_SCREEN, Listener::member(this, &StoryView::onReturnToTitle));
    bus.addEventListener(StoryEvent::EXIT_STORY, Listener::member(this, &StoryView::onExitStory));
    // Both end-page listeners share the key "endPage" and are told apart by their event type.
    bus.addEventListener(StoryEvent::DISPLAY_END_SCREEN_MAIN, Listener::function(this, "endPage", [this](Event&) {
        if (!tutorialRunning()) displayEndScreen(false);
    }));
    bus.addEventListener(StoryEvent::DISPLAY_SCREEN_AFTER_VIDEO, Listener::function(this, "endPage", [this](Event&) {
        // An interactive song sung and played goes on into its pages after
        // its film: the end page comes after the last of them, not here.
        if (!songPagesFollowVideo()) displayEndScreen(true);
    }));
    bus.addEventListener(StoryEvent::RETURN_TO_LAST_STORY_PAGE_MAIN, Listener::member(this, &StoryView::onReturnToLastPage));
    bus.addEventListener(StoryEvent::LOAD_RELATED_STORY, Listener::member(this, &StoryView::onLoadRelatedStory));
    CoreEventDispatcher::addEventListener(PivvoraServiceEvents::CURRENT_STORY_DELETED, Listener::member(this, &StoryView::onStoryDeleted));
    CoreEventDispatcher::addEventListener(AppEvents::APP_DEACTIVATE, Listener::member(this, &StoryView::onDeactivate));
    CoreEventDispatcher::addEventListener(AppEvents::APP_ACTIVATE, Listener::member(this, &StoryView::onActivate));
    CoreEventDispatcher::addEventListener(AppEvents::STORY_COVER_DISPLAY_COMPLETE,
                                          Listener::member(this, &StoryView::onCoverDisplayComplete));
    CoreEventDispatcher::addEventListener(AppEvents::START_STORY, Listener::member(this, &StoryView::onStartStory));
}

void StoryView::removeListeners() {
    if (!_listening) return;
    _listening = false;
    auto& bus = storyBus();
    bus.removeEventListener(PlaybackEngineApplicationEvent::ASSETS_SAVED, Listener::member(this, &StoryView::onAssetsSaved));
    bus.removeEventListener(StoryEvent::STORY_RENDER, Listener::member(this, &StoryView::onStoryRender));
    bus.removeEventListener(StoryEvent::RETURN_TO_TITLE_SCREEN, Listener::member(this, &StoryView::onReturnToTitle));
    bus.removeEventListener(StoryEvent::EXIT_STORY, Listener::member(this, &StoryView::onExitStory));
    // The function is left null: owner, key and event type name the listener to remove.
    bus.removeEventListener(StoryEvent::DISPLAY_END_SCREEN_MAIN, Listener::function(this, "endPage", nullptr));
    bus.removeEventListener(StoryEvent::DISPLAY_SCREEN_AFTER_VIDEO, Listener::function(this, "endPage", nullptr));
    bus.removeEventListener(StoryEvent::RETURN_TO_LAST_STORY_PAGE_MAIN, Listener::member(this, &StoryView::onReturnToLastPage));
    bus.removeEventListener(StoryEvent::LOAD_RELATED_STORY, Listener::member(this, &StoryView::onLoadRelatedStory));
    // Added by beginRequest and not by addListeners; it goes here too, as the view may leave while
    // the first page is still loading.
    bus.removeEventListener(PlaybackEngineApplicationEvent::MEDIA_LOAD_PROGRESS, Listener::member(this, &StoryView::onMediaLoadProgress));
    CoreEventDispatcher::removeEventListener(PivvoraServiceEvents::CURRENT_STORY_DELETED, Listener::member(this, &StoryView::onStoryDeleted));
    CoreEventDispatcher::removeEventListener(AppEvents::APP_DEACTIVATE, Listener::member(this, &StoryView::onDeactivate));
    CoreEventDispatcher::removeEventListener(AppEvents::APP_ACTIVATE, Listener::member(this, &StoryView::onActivate));
    CoreEventDispatcher::removeEventListener(AppEvents::STORY_COVER_DISPLAY_COMPLETE,
                                             Listener::member(this, &StoryView::onCoverDisplayComplete));
    CoreEventDispatcher::removeEventListener(AppEvents::START_STORY, Listener::member(this, &StoryView::onStartStory));
}

void StoryView::onRemovedFromStage(runtime::Event* event) {
    PageContentViewBase::onRemovedFromStage(event);
    removeListeners();
}

// The view's name identifies the lock, so locking and releasing must happen under the same name.
void StoryView::lockAnimation(bool on) {
    CoreEventDispatcher::dispatch(AppEvents::NOTIFY_ANIMATING_CHANGED, {{"doIt", on}, {"id", name()}});
}

// --- the page switcher's calls -------------------------------------------------------------------

void StoryView::displayPageContent() {
    if (!_story) return;
    // The first call is the page's arrival and starts the hand-off; later ones are refreshes,
    // which count in story mode outside playback.
    if (!_pageViewDisplayed) {
        _pageViewDisplayed = true;
        handOff();
        return;
    }
    if (!ViewModes::inModeStory() || ViewModes::inModeStoryPlayback()) return;
    auto* catalogue = roles().catalogue;
    // A story given to the constructor is compared with itself, so its view does not fall back to
    // the category page when the catalogue moves on.
    auto current = _storyGiven ? _story : catalogue ? catalogue->story() : nullptr;
    if (!current || current->slug != _story->slug) ViewManager::setModeCategory();
    else if (_storyDeleted) ViewManager::resetModeStory();
    // A refresh while the title page already shows (the story just saved,
    // the catalogue changed) leaves it as it is: it is no new visit of the
    // page, and a start the reader asked for must not be undone.
    else if (_coverPage && !coverPageShowing()) _coverPage->onReturnToTitle(false);
}

void StoryView::removeContent() {
    // Hides without destroying: placeCoverPage shows the title page again, and until then
    // coverPageShowing is false.
    if (_coverPage) _coverPage->setVisible(false);
    if (_loadingBar) _loadingBar->setVisible(false);
}

runtime::DisplayObjectPtr StoryView::prepCapture() {
    // The bar is taken away before a capture once no file is outstanding; while files still load
    // it stays. The result is null either way.
    if (_filesToLoad <= 0) removeLoadingBar();
    return nullptr;
}

void StoryView::reset() { takeEndPageOff(); }

void StoryView::destroy() {
    // Locking the weak pointer gives null when no shared_ptr owns the view, where shared_from_this
    // would throw.
    auto keep = weak_from_this().lock();
    removeLoadingBar();
    // Ends the bar removal and lock release that may still be waiting, as both use this view.
    if (auto* engine = tweens()) engine->killDelayedCallsTo(this);
    if (_coverPage) {
        if (auto* parent = _coverPage->parent()) parent->removeChild(_coverPage.get());
        _coverPage->destroy();
        _coverPage.reset();
    }
    destroyEndPage();
    for (auto& loader : _coverLoaders)
        if (loader) loader->destroy();
    _coverLoaders.clear();
    _storyLoading = false;
    _coverLoading = false;
    _pageViewDisplayed = false;
    removeListeners();
    stopWaitingForRelated();
    // Tokens taken before this point expire, so a late answer from the engine or a file loader
    // returns without touching the view.
    _alive.renew();
    PageContentViewBase::destroy();
}

// --- the hand-off ----------------------------------------------------------------------------------

void StoryView::handOff() {
    lockAnimation(true);
    if (!_controller) {
        story::AppDebugger::getInstance().error("no story engine for " + _story->slug, ORIGIN);
        return;
    }
    _controller->setVisible(true);
    // Three cases: not yet requested starts now; already answered builds now; requested but
    // unanswered does nothing here, because requestStory builds when the answer finds the page
    // displayed.
    if (!_requested) beginRequest();
    else if (_answered) buildStoryCoverAndStartLoading();
}

void StoryView::beginRequest() {
    // Called from dohInit and again from handOff; the flag lets one request through, and a missing
    // story or engine leaves it unset.
    if (_requested || !_story || !_controller) return;
    _requested = true;
    // The first page may end before the title page is built: its end is kept.
    storyBus().addEventListener(PlaybackEngineApplicationEvent::MEDIA_LOAD_PROGRESS,
                                Listener::member(this, &StoryView::onMediaLoadProgress));
    // A story that is not saved is requested directly, while a saved one has its model read first
    // to learn its version.
    if (!_request.saved) {
        requestStory();
        return;
    }
    auto alive = _alive.watch();
    _controller->getStoryModelFromReqObj(_request, [this, alive](story::StoryModel& model) {
        // The view may have been destroyed before the model arrived, and the callback uses its
        // members.
        if (alive.expired()) return;
        // A newer version on the service replaces a saved one while online.
        const std::int32_t saved = model.version();
        // Saved version 3 against 5 on the service is replaced when online; 5 against 5 is kept. A
        // 0 on either side means no comparison, and the saved story stays.
        if (!AppController::inOfflineMode() && saved != 0 && _story->version != 0 && saved < _story->version) {
            // Clearing the flag also sends buildStoryCoverAndStartLoading into its download
            // branch, so these fields must be set before requestStory passes the request on.
            _request.saved = false;
            _request.storyModel.reset();
            _request.isNewVersion = true;
            _request.dataLocation = StoryFileUtils::getStoryManifestLocation(*_story, true);
        }
        requestStory();
    });
}

// The answer's flag is not looked at: either result marks the request answered. If the page is not
// displayed yet, handOff does the building later.
void StoryView::requestStory() {
    auto alive = _alive.watch();
    _controller->onStoryRequest(_request, [this, alive](bool) {
        if (alive.expired()) return;
        _answered = true;
        if (_pageViewDisplayed) buildStoryCoverAndStartLoading();
    });
}

// --- the build -----------------------------------------------------------------------------------

void StoryView::buildStoryCoverAndStartLoading() {
    // Reached from handOff and from the request's answer; the flag lets one build through. It also
    // tells onMediaLoadProgress to act on reports instead of just remembering the end of the first
    // page.
    if (_built) return;
    _built = true;
    CoverPageSoundController::getInstance().setModel(_story, _assetsLocation);
    _coverPage = std::make_shared<StoryCoverPage>();
    _coverPage->init(_story);
    placeCoverPage();
    requestRelatedStories();

    if (_request.saved) {
        _coverPage->revealCoverPageButtons();
    } else {
        auto& config = story::PveConfig::getInstance();
        // The title page's files are fetched when no background is saved and the story names a
        // picture or a voice file.
        _coverLoading = StoryBGLoader::getSavedBackgroundUrl(*_story).empty() &&
                        (!_story->coverBackgroundUrl().empty() || !_story->coverTitleAudioUrl().empty());
        // An interactive story has to wait for its first page; a film waits only where it cannot
        // play while it loads.
        _storyLoading = config.storyIsInteractive() || !config.isProgressiveVideoSupported();
        if (!_coverLoading && !_storyLoading) {
            // The release comes with the reveal's completion.
            _coverPage->revealCoverPageButtons();
            return;
        }
        // The device stays awake during the download; completionCheck puts the normal setting
        // back.
        story::SystemSleepUtils::getInstance().setKeepAwake();
        // The count and queue start afresh. With a picture, a voice file and the story itself to
        // wait for, the count climbs to 3 and the queue holds two addresses and the slug.
        _index = 0;
        _filesToLoad = 0;
        _loadingQueue.clear();
        showLoadingBar();
        if (_coverLoading) {
            for (const std::string* url : {&_story->coverBackgroundUrl(), &_story->coverTitleAudioUrl()}) {
                if (url->empty()) continue;
                ++_filesToLoad;
                _loadingQueue.push_back(*url);
            }
            // Taken before the slug joins the queue, so the cover loaders stop ahead of that
            // entry.
            _coverCount = _loadingQueue.size();
            loadNextCoverFile();
        }
        if (_storyLoading) {
            ++_filesToLoad;
            // The slug is not an address to fetch: it stands for the engine's own loading, whose
            // end comes through MEDIA_LOAD_PROGRESS.
            _loadingQueue.push_back(_story->slug);
            storyBus().addEventListener(PlaybackEngineApplicationEvent::MEDIA_LOAD_PROGRESS,
                                        Listener::member(this, &StoryView::onMediaLoadProgress));
        }
        // The first page came in while the page turned.
        if (_storyLoading && _firstPageInEarly) {
            // The report that would end this wait has already passed, so it is counted here. With
            // two cover files the count falls from 3 to 2 and the bar stays; with none it falls
            // from 1 to 0 and the buttons open.
            _storyLoading = false;
            storyBus().removeEventListener(PlaybackEngineApplicationEvent::MEDIA_LOAD_PROGRESS,
                                           Listener::member(this, &StoryView::onMediaLoadProgress));
            loadDone();
        }
    }
    // Pairs with the lock taken in handOff; the call is filed under this view so that destroy can
    // cancel it.
    if (auto* engine = tweens()) engine->delayedCall(LOCK_RELEASE_DELAY, [this] { lockAnimation(false); }, this);
}

// Serves the first showing and each return to the title: position and visibility are set again,
// while the page is added only if it is not in the container.
void StoryView::placeCoverPage() {
    if (!_coverPage || !view) return;
    _coverPage->setX(COVER_X);
    _coverPage->setY(0);
    _coverPage->setVisible(true);
    auto container = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(view);
    // Beneath the download bar, which lies over it.
    if (container && !container->contains(_coverPage.get())) container->addChildAt(_coverPage, 0);
    // From here START_STORY is accepted; takeCoverPageOff turns it off again.
    _handleStart = true;
}

// The page leaves the display but is kept, so a return to the title can place it again without a
// new build.
void StoryView::takeCoverPageOff() {
    _handleStart = false;
    if (_coverPage && _coverPage->parent()) _coverPage->parent()->removeChild(_coverPage.get());
}

void StoryView::showLoadingBar() {
    // A bar from an earlier call goes first, together with its listener.
    removeLoadingBar();
    _loadingBar = SparklingBookLoadingBar::create();
    _loadingBar->setName("loadingBar");
    _loadingBar->setY(BAR_Y);
    _loadingBar->addEventListener(SparklingBookLoadingBar::LOAD_ANIMATION_DONE,
                                  Listener::function(this, BAR_KEY, [this](Event&) { onLoadAnimationDone(); }));
    if (auto container = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(view)) container->addChild(_loadingBar);
    _loadingBar->start();
    // The starting point for the duration that completionCheck reports.
    _startTime = nowMs();
    story::AnalyticsUtils::DispatchMonitorAnalytic("download_start", DOWNLOAD_SCREEN);
}

void StoryView::removeLoadingBar() {
    if (!_loadingBar) return;
    // The listener goes before the clip is stopped, so the bar cannot call back while it is being
    // taken down. A second call finds no bar and returns.
    _loadingBar->removeEventListener(SparklingBookLoadingBar::LOAD_ANIMATION_DONE, Listener::function(this, BAR_KEY, nullptr));
    _loadingBar->clip()->stop();
    if (auto* parent = _loadingBar->parent()) parent->removeChild(_loadingBar.get());
    _loadingBar.reset();
}

void StoryView::onLoadAnimationDone() {
    // Removed after the frame script that told us has returned.
    if (auto* engine = tweens()) engine->delayedCall(0, [this] { removeLoadingBar(); }, this);
    else removeLoadingBar();
}

// --- the title page's files ------------------------------------------------------------------------

void StoryView::loadNextCoverFile() {
    // Fetches one file at a time; onCoverFileDone calls back in here for the next. The limit is
    // the number of cover files, not the length of the queue.
    if (static_cast<std::size_t>(_index) >= _coverCount) return;
    auto alive = _alive.watch();
    const std::string url = _loadingQueue[static_cast<std::size_t>(_index)];
    // Loaders stay in the list after they finish, because the files are saved together after the
    // last one.
    _coverLoaders.push_back(std::make_unique<story::AssetLoader>(
        url, [this, alive] { if (!alive.expired()) onCoverFileDone(true); },
        [this, alive] { if (!alive.expired()) onCoverFileDone(false); },
        [this, alive](const story::AssetLoader::Progress& p) {
            if (!alive.expired()) onCoverProgress(p.loaded, p.total);
        }));
}

void StoryView::onCoverProgress(std::uint64_t loaded, std::int64_t total) {
    // While the story itself loads, the bar follows the engine's fraction, and two sources would
    // make it jump. A total of 0 or less gives no share.
    if (_storyLoading || !_loadingBar || _coverCount == 0 || total <= 0) return;
    // The second of two files, half loaded, gives (1 + 0.5) / 2 = 0.75.
    const double share = (static_cast<double>(_index) + static_cast<double>(loaded) / static_cast<double>(total)) /
                         static_cast<double>(_coverCount);
    _loadingBar->updateLoadBarPosition(share);
}

void StoryView::onCoverFileDone(bool ok) {
    // A file that cannot be fetched counts as done, so that the title page
    // still opens its buttons; the page works without its picture or voice.
    if (!ok) story::AppDebugger::getInstance().error("title page file not fetched: " + _loadingQueue[_index], ORIGIN);
    // With two files and index 0, the index moves to 1 and the count drops by one. It cannot reach
    // zero here, since the next file is still counted.
    if (static_cast<std::size_t>(_index) + 1 < _coverCount) {
        ++_index;
        loadDone();
        loadNextCoverFile();
        return;
    }
    // The files are written to the story's folder once the last has ended; those that did not load
    // are passed over, and a failed write is logged without stopping the rest.
    if (auto folder = story::FileUtils::getStoryDir(_story->slug)) {
        for (auto& loader : _coverLoaders)
            if (loader && loader->loaded() && !loader->saveAsset(*folder))
                story::AppDebugger::getInstance().error("cannot save " + loader->getAssetName(), ORIGIN);
    }
    _coverLoading = false;
    // Sent after the saving, so a listener can look for the files in the folder.
    CoreEventDispatcher::dispatch(AppEvents::STORY_BG_LOADED);
    loadDone();
}

void StoryView::loadDone() {
    // Stops at 0, so an extra call cannot push the count below it.
    if (_filesToLoad > 0) --_filesToLoad;
    completionCheck();
}

void StoryView::completionCheck() {
    // Called after each file, but goes on only when the count is down to zero and both bar and
    // title page exist.
    if (_filesToLoad > 0 || !_loadingBar || !_coverPage) return;
    _loadingBar->beginCloseAnimation();
    story::AnalyticsUtils::DispatchMonitorAnalytic("download_complete", DOWNLOAD_SCREEN);
    // Whole seconds, cut and not rounded: 3900 ms gives 3. A negative span is not reported.
    const double seconds = std::trunc((nowMs() - _startTime) / 1000);
    if (seconds >= 0) story::AnalyticsUtils::DispatchTimerAnalytic("download_duration", DOWNLOAD_SCREEN, "", std::to_string(static_cast<long long>(seconds)));
    story::SystemSleepUtils::getInstance().setNormal();
    // Opening the buttons is the last step, after the bar has begun to close and the device may
    // sleep again.
    _coverPage->revealCoverPageButtons();
}

void StoryView::onMediaLoadProgress(Event& e) {
    auto* event = dynamic_cast<PlaybackEngineApplicationEvent*>(&e);
    // Events of another type or without a number are ignored.
    if (!event || !event->infoObj.is_number()) return;
    const double fraction = event->infoObj.get<double>();
    if (!_built) {
        // Once the first page has been seen complete it stays so, even if a lower fraction
        // follows. The build reads this flag.
        _firstPageInEarly = _firstPageInEarly || fraction > 0.9999;
        return;
    }
    // Reports after the end are dropped, otherwise the story would be taken off the count twice.
    if (!_storyLoading) return;
    // A fraction just under 1, such as 0.99995, counts as complete; 0.99 still moves the bar.
    if (fraction > 0.9999) {
        _storyLoading = false;
        storyBus().removeEventListener(PlaybackEngineApplicationEvent::MEDIA_LOAD_PROGRESS,
                                       Listener::member(this, &StoryView::onMediaLoadProgress));
        loadDone();
        return;
    }
    if (_loadingBar) _loadingBar->updateLoadBarPosition(fraction);
}

// --- events --------------------------------------------------------------------------------------

void StoryView::onAssetsSaved() { CoreEventDispatcher::dispatch(AppEvents::STORY_ASSETS_LOADED); }

void StoryView::onStoryRender() {
    if (!tutorialRunning()) takeCoverPageOff();
}

// Being built is not enough: the page must be on the display, visible, and not covered by
// playback. The two app events below and the refresh in displayPageContent rely on this.
bool StoryView::coverPageShowing() const {
    return _coverPage && _coverPage->parent() && _coverPage->visible() && !ViewModes::inModeStoryPlayback();
}

void StoryView::onDeactivate() {
    // Paired with onActivate, which brings the page back as a return to the title. Neither acts
    // during playback.
    if (coverPageShowing()) _coverPage->onGoToBackground();
}

void StoryView::onActivate() {
    if (coverPageShowing()) _coverPage->onReturnToTitle(false);
}

void StoryView::onStartStory() {
    // A start counts only while the title page is placed, so one sent for another screen is
    // ignored.
    if (!_handleStart || !_coverPage || !_controller) return;
    // A story that is not saved needs a connection: the online check, with its dialog, is asked
    // for before offline mode ends the start. A saved story skips both.
    if (!_story->saved) CoreEventDispatcher::dispatch(AppEvents::CHECK_ONLINE_STATE, {{"showModal", true}});
    if (!_story->saved && AppController::inOfflineMode()) return;
    // The country rule applies to saved stories as well, and ends the start with a dialog.
    if (auto* catalogue = roles().catalogue; catalogue && catalogue->slugCountryRestricted(_story->slug)) {
        CoreEventDispatcher::dispatch(ModalEvents::SHOW_MODAL, {{"id", "ERROR_STORY_GEO_RESTRICTED_ID"}});
        return;
    }
    _controller->onStartStory(_coverPage->currentStoryMode());
}

void StoryView::onReturnToTitle(Event& e) {
    if (!_coverPage || tutorialRunning()) return;
    auto* event = dynamic_cast<StoryEvent*>(&e);
    const nlohmann::ordered_json info = event ? event->infoObj : nlohmann::ordered_json();
    // A missing key, or an event without an object, reads as false.
    auto flag = [&](const char* key) { return info.is_object() && info.value(key, false); };
    if (flag("fromEndScreen")) {
        // The end page's close goes on to the category page, saying its name once.
        if (BookView::instantiated() && !BookView::getInstance().goingHomeOrCategory) {
            // Set before the sounds, so a second close finds it true and does not play them again.
            BookView::getInstance().goingHomeOrCategory = true;
            auto& player = story::AudioPlayer::getInstance();
            player.stopAllSounds();
            player.playInternalSound(story::AudioPlayer::SOUND_GENERIC_BUTTON_PRESS);
            if (auto* catalogue = roles().catalogue)
                if (auto category = catalogue->category())
                    CacheLoader::playAudioFromCachedUrl(category->category_title_audio);
        }
        // Sent for each return from the end page, even when the way to the category page was
        // already under way.
        CoreEventDispatcher::dispatch(PivvoraServiceEvents::STORIES_LOADED);
    }
    // The end page goes first; then the title page is told where the reader came from and put back
    // on the display.
    takeEndPageOff();
    _coverPage->onReturnToTitle(flag("fromStory"));
    placeCoverPage();
}

// --- related stories ------------------------------------------------------------------------------

void StoryView::requestRelatedStories() {
    auto* catalogue = roles().catalogue;
    if (!catalogue) return;
    // The flag and both listeners are in place before the catalogue is asked, so even an immediate
    // reply is taken.
    _waitingForRelated = true;
    CoreEventDispatcher::addEventListener(PivvoraServiceEvents::LOAD_RECOMMENDED_SLUGS_SUCCESS,
                                          Listener::member(this, &StoryView::onRelatedSlugs));
    CoreEventDispatcher::addEventListener(PivvoraServiceEvents::LOAD_RECOMMENDED_SLUGS_FAIL,
                                          Listener::member(this, &StoryView::onRelatedSlugsFailed));
    catalogue->getRecommendedStorySlugs(_story->slug);
}

void StoryView::onRelatedSlugs(Event& e) {
    auto* event = dynamic_cast<GenericDataEvent*>(&e);
    const auto* list = event && event->data.is_object() && event->data.contains("response") ? &event->data["response"] : nullptr;
    // A reply without a "response" list is treated as a failure and gets the catalogue's random
    // pick.
    if (!list || !list->is_array()) {
        onRelatedSlugsFailed();
        return;
    }
    // An empty reply stays empty: the service has nothing to recommend.
    std::vector<std::string> slugs;
    // Entries that are not strings are left out: "a", 3, "b" gives "a" and "b".
    for (const auto& slug : *list)
        if (slug.is_string()) slugs.push_back(slug.get<std::string>());
    useRelatedSlugs(std::move(slugs));
}

void StoryView::onRelatedSlugsFailed() {
    auto* catalogue = roles().catalogue;
    // Also called by displayEndScreen, where the reply may already have been used; it then does
    // nothing.
    if (!_waitingForRelated || !catalogue) return;
    useRelatedSlugs(catalogue->getRandomRelatedStorySlugs(_story->slug));
}

void StoryView::useRelatedSlugs(std::vector<std::string> slugs) {
    // The first result wins; one that arrives later finds the flag cleared.
    if (!_waitingForRelated) return;
    stopWaitingForRelated();
    if (CouchbaseTracker::instantiated()) CouchbaseTracker::getInstance().relatedStories = slugs;
    // The tracker has taken its copy above, so the list can be moved. The story must hold its
    // slugs before the end page is made from it.
    _story->setRelatedStorySlugs(std::move(slugs));
    createEndPage();
}

// --- the end page ---------------------------------------------------------------------------------

std::shared_ptr<StoryEndPage> StoryView::makeEndPage(std::shared_ptr<Story> story, const std::string& alias) {
    // Two aliases choose their own page; any other, the empty one included, gives
    // StoryEndPageVarEmphasizeYMAL. The page is initialised before it is returned.
    std::shared_ptr<StoryEndPage> page;
    if (alias == EndScreenTest::TEST_EMPHASIZE_YMAL_2) page = std::make_shared<StoryEndPageVarEmphasizeYMAL2>(std::move(story));
    else if (alias == EndScreenTest::ORIGINAL_END_SCREEN) page = std::make_shared<StoryEndPage>(std::move(story));
    else page = std::make_shared<StoryEndPageVarEmphasizeYMAL>(std::move(story));
    page->init();
    return page;
}

void StoryView::createEndPage() {
    // Keeps a page that already exists, which lets displayEndScreen call this without checking.
    if (_endPage || !_story) return;
    // Stays empty without the testing service, without a test, or when the test has no alias.
    std::string alias;
    if (ABTestingService::instantiated())
        if (const auto& test = ABTestingService::getInstance().endScreenTest()) alias = test->alias().value_or("");
    _endPage = makeEndPage(_story, alias);
}

// True for an interactive song in any mode but read-to-me, where the film is the whole of it.
bool StoryView::songPagesFollowVideo() {
    const auto& config = story::PveConfig::getInstance();
    return config.storyType() == story::StoryType::INTERACTIVE_SONG && config.storyMode() != story::StoryMode::READ_TO_ME;
}

void StoryView::displayEndScreen(bool afterVideo) {
    if (!_endPage) {
        // The story ended before the recommendations came: the catalogue's own pick serves.
        onRelatedSlugsFailed();
        // The fallback above does nothing when no reply is awaited or there is no catalogue, so
        // the wait is ended and the page made here in any case.
        stopWaitingForRelated();
        createEndPage();
    }
    if (!_endPage) return;
    // Cancels a disappearance still waiting from onReturnToLastPage, which would hide the page
    // just shown. The member's address serves as the key, apart from calls filed under the view
    // itself.
    if (auto* engine = tweens()) engine->killDelayedCallsTo(&_endPage);
    _endPage->prepareEndScreen(afterVideo);
    if (auto* manager = ViewManager::current(); manager && manager->storyViewContainer) {
        auto& layer = manager->storyViewContainer;
        // Added at the bottom of the layer, and only if it is not there yet, as the page may be
        // shown again after a return to the last story page.
        if (!layer->contains(std::static_pointer_cast<runtime::DisplayObject>(_endPage))) layer->addChildAt(std::static_pointer_cast<runtime::DisplayObject>(_endPage), 0);
    }
    _endPage->appear(afterVideo);
}

void StoryView::onReturnToLastPage() {
    if (!_endPage || tutorialRunning()) return;
    // The page may be destroyed within the half second, so the call holds it weakly.
    std::weak_ptr<StoryEndPage> page = _endPage;
    if (auto* engine = tweens())
        engine->delayedCall(0.5, [page] {
            if (auto p = page.lock()) p->disappear();
        }, &_endPage);
}

// The end page belongs to the story being left.
void StoryView::onLoadRelatedStory() { destroyEndPage(); }

void StoryView::takeEndPageOff() {
    // Unlike destroyEndPage this keeps the page for another showing; a pending disappearance is
    // cancelled in both.
    if (auto* engine = tweens()) engine->killDelayedCallsTo(&_endPage);
    if (_endPage) _endPage->remove();
}

void StoryView::destroyEndPage() {
    if (!_endPage) return;
    // Taken out of the member first, so code reached from the two calls below already sees no end
    // page.
    auto page = std::move(_endPage);
    _endPage.reset();
    if (auto* engine = tweens()) engine->killDelayedCallsTo(&_endPage);
    page->remove();
    page->destroy();
}

void StoryView::stopWaitingForRelated() {
    // Clearing the flag makes a reply that still gets through harmless to the story's list.
    _waitingForRelated = false;
    CoreEventDispatcher::removeEventListener(PivvoraServiceEvents::LOAD_RECOMMENDED_SLUGS_SUCCESS,
                                             Listener::member(this, &StoryView::onRelatedSlugs));
    CoreEventDispatcher::removeEventListener(PivvoraServiceEvents::LOAD_RECOMMENDED_SLUGS_FAIL,
                                             Listener::member(this, &StoryView::onRelatedSlugsFailed));
}

void StoryView::onExitStory() {
    // The title page's pending actions are stopped first, then the view goes deaf to both buses,
    // and the engine is released last. The title page itself stays until destroy.
    if (_coverPage) _coverPage->stopDelayedActions();
    removeListeners();
    destroyEndPage();
    if (auto* manager = ViewManager::current()) manager->releaseStoryController();
}

}  // namespace core
