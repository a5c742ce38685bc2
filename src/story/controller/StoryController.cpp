/*
 * Takes one story at a time from request to reset: a request fills the global story document,
 * finds the story's folder and starts the download, and a start then plays the story as pages, as
 * a film, or as a film followed by pages. Control arrives mostly over the central event bus. Page
 * files come in one after another, each finished page starting the next, and a stored wish to move
 * on is replayed once the page it waits for is in. The document, the configuration, the sounds and
 * the video players are shared by the whole process, so an open story is reset before another is
 * requested.
 */
#include "story/controller/StoryController.h"

#include "runtime/core/Capabilities.h"
#include "runtime/events/Listener.h"
#include "story/controller/IStoryPagesView.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/NavigationEvent.h"
#include "story/events/PlaybackEngineApplicationEvent.h"
#include "story/events/StoryEvent.h"
#include "story/events/VideoCoreEvent.h"
#include "story/loading/ArchiveLoader.h"
#include "story/loading/AssetsLoadManager.h"
#include "story/loading/StoryModelLoader.h"
#include "story/model/PageModel.h"
#include "story/model/PveConfig.h"
#include "story/model/StoryModel.h"
#include "story/model/enumerators/AppDimensions.h"
#include "story/model/enumerators/FormFactor.h"
#include "story/model/enumerators/LogLevels.h"
#include "story/model/enumerators/PartnerId.h"
#include "story/sound/SoundController.h"
#include "story/utils/AnalyticsUtils.h"
#include "story/utils/AnimationPlayer.h"
#include "story/utils/AppDebugger.h"
#include "story/utils/AudioPlayer.h"
#include "story/utils/FileUtils.h"
#include "story/utils/SystemSleepUtils.h"
#include "story/utils/SystemUtils.h"
#include "story/view/PageView.h"
#include "story/view/StoryPagesView.h"
#include "story/view/video/NativeVideoPlayer.h"
#include "story/view/video/PVEVideoPlayer.h"
#include "story/events/AnalyticsEvent.h"
#include "story/model/enumerators/StoryMode.h"
#include "story/model/enumerators/StoryType.h"
#include "story/utils/DurationUtil.h"
#include "runtime/core/Application.h"
#include "runtime/display/Stage.h"

namespace story {

using runtime::Event;
using runtime::Listener;

namespace {
CentralEventDispatcher& bus() { return CentralEventDispatcher::getInstance(); }

// Tells the rest of the engine that a request failed; null info means there are no details to pass
// on.
void postServiceError(nlohmann::ordered_json info = nullptr) {
    StoryEvent error(StoryEvent::SERVICE_ERROR, std::move(info));
    bus().dispatchEvent(error);
}
}  // namespace

// The handle can be registered only here, because no shared pointer to the controller exists while
// its constructor runs. A controller built directly is not registered.
std::shared_ptr<StoryController> StoryController::create(const Settings& settings) {
    auto controller = std::make_shared<StoryController>(settings);
    AppDimensions::getInstance().setSTORY_CONTROLLER(controller);
    return controller;
}

StoryController::StoryController(const Settings& settings) {
    auto& config = PveConfig::getInstance();
    config.setIsPreview(settings.preview);
    config.setDebugMode(settings.debug);
    config.setTargetOS(settings.platform);
    AnalyticsUtils::setIsActive(settings.analytics);

    // The misspelt "unkown" still reaches the engine from older shells; both
    // spellings mean an unknown device, laid out as large.
    const std::string formFactor = settings.formFactor == "unkown" ? FormFactor::UNKNOWN : settings.formFactor;
    AppDimensions::getInstance().setDevice(settings.deviceWidth, settings.deviceHeight, formFactor);

    _gotoNextPageAfterLoad = false;
    AudioPlayer::getInstance();
    AnimationPlayer::getInstance();

    // Story videos go to the device's own player where its extension opens,
    // else to the in-app player; decided once.
    _isVideoProgressive = NativeVideoPlayer::getInstance()->isSupported();
    config.setIsProgressiveVideoSupported(_isVideoProgressive);

    // Neutral values for the time before a story is asked for; onStoryRequest replaces all three.
    config.setSlug("no-slug");
    config.setPartnerId(PartnerId::PIVVORA);
    config.setLicensedProperty("internal");

    if (!settings.debug) AppDebugger::getInstance().setLogLevel(LogLevels::FATAL);

    _assetsLoader = std::make_unique<AssetsLoadManager>();
    _assetsLoader->addEventListener(PlaybackEngineApplicationEvent::ASSETS_LOADED,
                                    Listener::member(this, &StoryController::onAssetsLoaded));
    _archiveLoader = std::make_unique<ArchiveLoader>();
    _archiveLoader->addEventListener(PlaybackEngineApplicationEvent::ASSETS_SAVED,
                                     Listener::member(this, &StoryController::onAssetsSaved));
    // This handler keeps the page-by-page download going: each page the loader reports leads to
    // the request for the one after it.
    _archiveLoader->setPageFinishedHandler(
        [this](std::int32_t page) { finishedLoadingUncompressedPageFromApp(page); });
    // SERVICE_ERROR is not among these: it is listened for only while a description loads, so that
    // an error posted at another time is not taken for the loader's report.
    bus().addEventListener(StoryEvent::LOAD_SAVED_ASSETS, Listener::member(this, &StoryController::onLoadSavedAssets));
    bus().addEventListener(NavigationEvent::NEXT, Listener::member(this, &StoryController::onNext));
    bus().addEventListener(NavigationEvent::GO_TO, Listener::member(this, &StoryController::onGoTo));
    bus().addEventListener(StoryEvent::DISPLAY_END_SCREEN, Listener::member(this, &StoryController::onDisplayEndScreen));
    bus().addEventListener(StoryEvent::DISPLAY_SCREEN_AFTER_VIDEO,
                           Listener::member(this, &StoryController::onDisplayScreenAfterVideo));
    bus().addEventListener(StoryEvent::EXIT_STORY, Listener::member(this, &StoryController::onExitStory));
    bus().addEventListener(StoryEvent::RETURN_TO_LAST_STORY_PAGE,
                           Listener::member(this, &StoryController::onReturnToLastPage));
    bus().addEventListener(StoryEvent::RETURN_TO_TITLE_SCREEN, Listener::member(this, &StoryController::onReturnToTitle));
    bus().addEventListener(StoryEvent::GO_TO_BACKGROUND, Listener::member(this, &StoryController::onGoToBackground));
    bus().addEventListener(StoryEvent::RETURN_FROM_BACKGROUND,
                           Listener::member(this, &StoryController::onReturnFromBackground));
    addEventListener(Event::ADDED_TO_STAGE, Listener::member(this, &StoryController::onAddedToStage));
}

// The bus outlives the controller, so listeners bound to this object have to leave it. The two
// loaders at the end need no null check, since the constructor makes both; the description loader
// and the pages view exist only at times.
StoryController::~StoryController() {
    bus().removeEventListenersOf(this);
    bus().removeEventListener(StoryEvent::LOAD_SAVED_ASSETS, Listener::member(this, &StoryController::onLoadSavedAssets));
    bus().removeEventListener(StoryEvent::SERVICE_ERROR, Listener::member(this, &StoryController::onServiceError));
    if (_storyModelLoader) _storyModelLoader->destroy();
    if (_storyPages) _storyPages->destroy();
    _archiveLoader->destroy();
    _assetsLoader->destroy();
}

// The event can come again whenever the controller is put back on a stage, but only the first one
// counts. With a video plane the state is just recorded; the bus hears only of the unavailable
// case.
void StoryController::onAddedToStage(Event&) {
    if (_placedOnStage) return;
    _placedOnStage = true;
    if (runtime::Capabilities::hasStageVideo()) {
        _stageVideoAvailability = "available";
        return;
    }
    // Without a video plane the report is always the same.
    _stageVideoAvailability = "unavailable";
    VideoCoreEvent event(VideoCoreEvent::STAGE_VIDEO_AVAILABLE, _stageVideoAvailability);
    bus().dispatchEvent(event);
}

// --- the story request --------------------------------------------------------------------

void StoryController::onStoryRequest(const StoryRequestVO& request, RequestCallback callback) {
    _onStoryRequestCallback = std::move(callback);
    // Tearing down the open story comes before the flags below are set, since reset clears the
    // active and succeeded flags and the native player's saved mark. It leaves the request
    // callback stored above alone.
    if (_currentlyActive) reset();
    _currentlyActive = true;
    _requestSucceeded = false;
    SoundController::getInstance().reset();

    _reloadingSavedStory = request.saved;
    _isNewStoryVersion = request.isNewVersion;
    NativeVideoPlayer::getInstance()->setVideoWasSaved(request.saved);
    NativeVideoPlayer::getInstance()->setVideoIsBundled(request.isBundled);
    auto& config = PveConfig::getInstance();
    config.setStoryType(request.storyType);
    // Read only after the story type has been set, because the configuration works the answer out
    // from it.
    _storyIsVideo = config.storyIsVideo();
    AnalyticsUtils::setCurrentEventMode("");
    AnalyticsUtils::initCurrentEventCategory();
    config.setSlug(request.slug);
    config.setPartnerId(request.partnerId);
    config.setLicensedProperty(request.licensedProperty);
    config.setIsTutorial(request.isTutorial);

    // Keep this last: when the document in memory is reused, finishRequest and the caller's
    // callback have both run before this call returns.
    getStoryModelFromReqObj(request, [this](StoryModel& model) { finishRequest(model); });
}

namespace {
// The story document already describes the story asked for.
bool modelHolds(const StoryRequestVO& request) {
    const auto& model = StoryModel::getInstance();
    // Only a filled document is reused: an empty one would match an empty slug.
    const bool filled = !model.storyName().empty() && !model.serviceFailure();
    // Both must match: a document holding version 2 of a story does not answer a request for
    // version 3 of it, which loads its description afresh.
    return filled && model.storyName() == request.slug && model.version() == request.version;
}
}  // namespace

void StoryController::getStoryModelFromReqObj(const StoryRequestVO& request, ModelCallback callback) {
    // A match is answered inside this call, without a loader. _curStoryModelRawData then keeps the
    // text of the earlier load, which is what startDownload hands over as the manifest.
    if (modelHolds(request)) {
        if (callback) callback(StoryModel::getInstance());
        return;
    }
    getStoryModel(request.dataLocation, std::move(callback));
}

void StoryController::readAhead(const StoryRequestVO& request) const {
    if (request.saved || modelHolds(request)) return;
    StoryModelLoader::readAhead(request.dataLocation);
}

void StoryController::getStoryModel(const std::string& url, ModelCallback callback) {
    // Has to run before the new callback is stored, since it clears that member. A load still
    // under way is given up and its callback is not called.
    dropModelLoader();
    _getStoryModelCallback = std::move(callback);
    _loaderPostedError = false;
    // While the description loads, a SERVICE_ERROR on the bus counts as the loader's own report,
    // and finishRequest then posts no second one. The listener goes again in onModelLoaded or
    // dropModelLoader.
    bus().addEventListener(StoryEvent::SERVICE_ERROR, Listener::member(this, &StoryController::onServiceError));
    _storyModelLoader = std::make_unique<StoryModelLoader>();
    _storyModelLoader->getStoryModel(url, [this] { onModelLoaded(); });
}

void StoryController::onServiceError(Event&) { _loaderPostedError = true; }

void StoryController::onModelLoaded() {
    bus().removeEventListener(StoryEvent::SERVICE_ERROR, Listener::member(this, &StoryController::onServiceError));
    if (_storyModelLoader) {
        // The text is copied out before the loader is destroyed, because startDownload needs it
        // later for the manifest.
        _curStoryModelRawData = _storyModelLoader->rawData;
        _storyModelLoader->destroy();
        _spentModelLoader = std::move(_storyModelLoader);
    }
    // Moved out and cleared before the call, so that a new load started from inside the callback
    // can store its own without losing it here.
    auto callback = std::move(_getStoryModelCallback);
    _getStoryModelCallback = nullptr;
    if (callback) callback(StoryModel::getInstance());
}

// Gives up a load without an answer: the waiting callback is dropped uncalled. This is also where
// a loader that has already reported is finally deleted.
void StoryController::dropModelLoader() {
    bus().removeEventListener(StoryEvent::SERVICE_ERROR, Listener::member(this, &StoryController::onServiceError));
    if (_storyModelLoader) _storyModelLoader->destroy();
    _storyModelLoader.reset();
    _spentModelLoader.reset();
    _getStoryModelCallback = nullptr;
}

// Turns the loaded document into the request's result. A failed description or a missing story
// folder gives false; otherwise the base path is set, the download of an unsaved story begins, and
// the caller gets true.
void StoryController::finishRequest(StoryModel& model) {
    bool success = false;
    if (model.serviceFailure()) {
        // An unreachable description has been reported by its loader already.
        if (!_loaderPostedError) {
            const auto& info = model.serviceFailureInfo();
            postServiceError(info ? info->toObject() : nlohmann::ordered_json());
        }
    } else {
        PveConfig::getInstance().setStoryIsCompressed(false);
        // A story name that does not make a safe folder name gets no folder.
        auto folder = FileUtils::getStoryDir(model.storyName(), !_reloadingSavedStory);
        if (!folder) {
            AppDebugger::getInstance().error("no story folder for " + model.storyName(), ORIGIN);
            postServiceError();
        } else {
            // The closing slash is part of the base path, so a file name can be put straight after
            // it.
            _baseAssetsPath = folder->url() + "/";
            // Pages with nothing to fetch finish inside this call, so some or even all of the
            // pages may be in before the caller hears of the success.
            if (!_reloadingSavedStory) startDownload(model);
            SoundController::getInstance().setBaseAssetsPath(_baseAssetsPath);
            success = true;
        }
    }
    // Set before the callback runs, because the caller may start the story from inside it and
    // onStartStory returns early while this flag is false.
    _requestSucceeded = success;
    auto callback = std::move(_onStoryRequestCallback);
    _onStoryRequestCallback = nullptr;
    if (callback) callback(success);
}

// --- starting playback ---------------------------------------------------------------------------

void StoryController::onStartStory(const std::string& mode) {
    // A wish left from an earlier reading must not turn this story's first page.
    _gotoNextPageAfterLoad = false;
    if (!_requestSucceeded) return;
    auto& config = PveConfig::getInstance();
    // A plain film takes the mode as given, even an empty one, whereas the interactive kinds below
    // keep their current mode when it is empty.
    if (!config.storyIsInteractive()) {
        config.setStoryMode(mode);
        startStoryVideo();
        return;
    }
    if (!mode.empty()) config.setStoryMode(mode);
    if (mode == StoryMode::READ_TO_ME) AnalyticsUtils::setCurrentEventMode(AnalyticsEvent::EVENT_LABEL_READ_TO_ME);
    else if (mode == StoryMode::READ_IT_MYSELF) AnalyticsUtils::setCurrentEventMode(AnalyticsEvent::EVENT_LABEL_READ_IT_MYSELF);
    else if (mode == StoryMode::READ_AND_PLAY) AnalyticsUtils::setCurrentEventMode(AnalyticsEvent::EVENT_LABEL_READ_AND_PLAY);
    // The pages view has to be in place before GO_TO goes out, since the event names the page it
    // is to show. For an interactive song, onGoTo answers the same event for page "1" by starting
    // the film.
    createPagesView();
    const auto& model = StoryModel::getInstance();
    const std::string first = model.sections().empty() ? std::string("end") : model.getPageIdFromIndex(0);
    bus().dispatch<NavigationEvent>(NavigationEvent::GO_TO, first);
}

// --- the video hand-off ---------------------------------------------------------------------------

void StoryController::onGoTo(NavigationEvent& event) {
    // Only kinds with a film pass this line; a plain interactive story's page turns are of no
    // concern to this handler.
    const auto& type = PveConfig::getInstance().storyType();
    if (type != StoryType::VIDEO && type != StoryType::VIDEO_SONG && type != StoryType::INTERACTIVE_SONG) return;
    if (type == StoryType::INTERACTIVE_SONG) {
        // A song's page "1" stands for its video; the pages after it are shown by the pages view.
        int page = 0;
        if (event.infoObj.is_string()) {
            try {
                page = std::stoi(event.infoObj.get<std::string>());
            } catch (const std::exception&) {
                page = 0;
            }
        } else if (event.infoObj.is_number()) {
            page = event.infoObj.get<int>();
        }
        // The page may come as text or as a number: "2" is read as 2 and returns here, while "1"
        // is read as 1 and goes on to the film.
        if (page > 1) return;
    }
    startStoryVideo();
}

// Whether the story was saved matters only to the device's player; the in-app player is given the
// document's stored video location either way.
void StoryController::startStoryVideo() {
    if (_isVideoProgressive) playNativeVideo(_reloadingSavedStory);
    else startInAppVideo();
}

void StoryController::playNativeVideo(bool saved) {
    const auto& native = NativeVideoPlayer::getInstance();
    // Either sign is enough: the request was for a saved story, or the player carries its own
    // mark, which reset clears.
    saved = saved || native->videoWasSaved();
    // A promotion switches this on for the shared player, so a story has to switch it off again
    // before it plays.
    native->suppressStoryContextEvents(false);
    const auto& model = StoryModel::getInstance();
    std::string stories = FileUtils::getStoriesDir().nativePath();
    if (native->videoIsBundled()) {
        // For a bundled story the player gets the folder's address from after its first slash:
        // "a:/b/c" becomes "b/c". An address without a slash is used whole.
        const std::string url = FileUtils::getStoriesDir().url();
        const auto slash = url.find('/');
        stories = slash == std::string::npos ? url : url.substr(slash + 1);
    }
    std::string base, file;
    const std::string& assets = model.assets();
    if (!StoryModel::isVideoURL(assets) && !model.sections().empty() &&
        StoryModel::isVideoURL(model.sections().front()->assetsLocation())) {
        // An interactive song names no film of its own: its first page is
        // the film, a file of the story's folder fetched from the folder's
        // address like every page file; once that page is in, the player
        // plays the file instead of fetching it again.
        const std::string& page = model.sections().front()->assetsLocation();
        base = model.assetsDir();
        // "video/song.mp4" gives "song.mp4". Without a slash, rfind returns npos, adding 1 wraps
        // it to 0, and the whole name is kept.
        file = page.substr(page.rfind('/') + 1);
        saved = saved || _archiveLoader->isPageLoaded(0);
    } else {
        // Cuts after the last slash, which stays with the base: "x/y/film.mp4" gives "x/y/" and
        // "film.mp4". Without a slash the base is empty and the whole text is the file.
        const auto cut = assets.rfind('/');
        base = cut == std::string::npos ? std::string() : assets.substr(0, cut + 1);
        file = cut == std::string::npos ? assets : assets.substr(cut + 1);
    }
    native->addEventListener(StoryEvent::RETURN_TO_TITLE_SCREEN, Listener::member(this, &StoryController::onNativeReturnToTitle));
    // The player goes on the stage itself, not under this controller, so clearNativeVideo has to
    // ask it for its parent to take it off again.
    if (auto* s = stage()) s->addChild(native);
    native->startVideo(saved, {model.storyName(), stories, base, file});
}

void StoryController::onNativeReturnToTitle(StoryEvent& event) { onReturnToTitle(event); }

void StoryController::clearNativeVideo() {
    if (!NativeVideoPlayer::instantiated()) return;
    const auto& native = NativeVideoPlayer::getInstance();
    // Removal goes by owner, so it takes off the listener of a story and that of a promotion
    // alike.
    native->removeEventListenersOf(this);
    if (auto* parent = native->parent()) parent->removeChild(native.get());
}

void StoryController::startInAppVideo() {
    const auto& player = PVEVideoPlayer::getInstance();
    // A further GO_TO while the film is running must not start it over.
    if (player->getIsPlaying()) return;
    // The controller's left edge in stage coordinates, held at 0 or more: an edge at 120 gives
    // 120, one at -30 gives 0.
    const double offset = std::max(0.0, localToGlobal({0, 0}).x);
    if (auto* s = stage()) s->addChild(player);
    player->play(StoryModel::getInstance().storedVideoLocation(), false, offset);
}

void StoryController::clearInAppVideo() {
    // Asked first so that clearing does not create a player just to clear it; most resets of page
    // stories come through here too.
    if (!PVEVideoPlayer::instantiated()) return;
    const auto& player = PVEVideoPlayer::getInstance();
    player->clear();
    if (auto* parent = player->parent()) parent->removeChild(player.get());
}

void StoryController::clearVideoPlayers() {
    clearInAppVideo();
    clearNativeVideo();
}

void StoryController::playSimpleVideo(const std::string& slug, const std::string& url, bool) {
    // The checks that can throw all come before the player gets a listener or is started, so a
    // failure leaves neither behind. The slug and the story type are set first and stay changed
    // even then.
    auto& config = PveConfig::getInstance();
    config.setSlug(slug);
    config.setStoryType(StoryType::VIDEO_PROMOTIONAL);
    // Only the device's player shows a promotion; without it nothing would play or end.
    if (!NativeVideoPlayer::getInstance()->isSupported())
        throw std::runtime_error("Simple Video ERROR - no video player to play " + slug);
    auto media = FileUtils::getCacheDir(true, "content/misc_media");
    if (!media) throw std::runtime_error("Simple Video ERROR - no folder for promotional videos");
    std::optional<runtime::File> folder;
    try {
        // The slug names a folder: a single plain name only.
        runtime::File::checkPlainName(slug);
        folder = media->resolveName(slug);
        if (!folder->exists()) folder->createDirectory();
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Simple Video ERROR - ") + e.what());
    }
    const auto cut = url.rfind('/');
    const std::string base = cut == std::string::npos ? std::string() : url.substr(0, cut + 1);
    const std::string file = cut == std::string::npos ? url : url.substr(cut + 1);
    bool saved = false;
    try {
        // A file already in the slug's folder counts as saved. An address ending in a slash gives
        // an empty name, and that counts as not saved, as does a name that resolveName refuses by
        // throwing.
        saved = !file.empty() && folder->resolveName(file).exists();
    } catch (const std::exception&) {
        saved = false;
    }
    // Only an address that begins with "file" is turned down when the file is absent; others go on
    // to the player with saved as false.
    if (url.rfind("file", 0) == 0 && !saved)
        throw std::runtime_error("Simple Video ERROR - the file " + file + " cannot be found!");
    const auto& native = NativeVideoPlayer::getInstance();
    native->addEventListener(StoryEvent::RETURN_TO_TITLE_SCREEN, Listener::member(this, &StoryController::onPromotionEnded));
    native->suppressStoryContextEvents(true);
    native->startVideo(saved, {slug, media->nativePath(), base, file});
}

// The listener takes itself off, or the next promotion's end would find it still there. The event
// then goes out again on the bus, where onReturnToTitle hears it too.
void StoryController::onPromotionEnded(StoryEvent&) {
    NativeVideoPlayer::getInstance()->removeEventListener(StoryEvent::RETURN_TO_TITLE_SCREEN,
                                                         Listener::member(this, &StoryController::onPromotionEnded));
    bus().dispatch<StoryEvent>(StoryEvent::RETURN_TO_TITLE_SCREEN, nlohmann::ordered_json{{"fromStory", true}});
}

void StoryController::createPagesView() {
    destroyPagesView();
    // A factory's view is used just as it is returned, while the standard one is initialised here.
    // A factory may return null: no view is added then, and the handlers that test _storyPages
    // pass over it.
    if (_pagesFactory) {
        _storyPages = _pagesFactory(*this);
    } else {
        auto pages = std::make_shared<StoryPagesView>(*this);
        pages->init(false);
        _storyPages = pages;
    }
    if (!_storyPages) return;
    if (auto view = _storyPages->view()) addChild(view);
}

// Null without a view, and also when the factory supplied a view of another class.
StoryPagesView* StoryController::storyPagesView() const { return dynamic_cast<StoryPagesView*>(_storyPages.get()); }

void StoryController::onNext(NavigationEvent&) {
    // Only notes the wish. finishedLoadingUncompressedPageFromApp replays it when the page
    // arrives; if the page is already here there is nothing to remember.
    if (_storyPages && !isNextPageLoaded()) _gotoNextPageAfterLoad = true;
}

void StoryController::onDisplayEndScreen(StoryEvent&) {
    const auto& config = PveConfig::getInstance();
    // An interactive song ends like a paged story, except in READ_TO_ME mode, where
    // onDisplayScreenAfterVideo treats it as a film alone and makes no pages for it.
    const bool song = config.storyType() == StoryType::INTERACTIVE_SONG;
    if (_storyPages &&
        (config.storyType() == StoryType::INTERACTIVE || (song && config.storyMode() != StoryMode::READ_TO_ME))) {
        // The story screen puts its end page beneath before the last page starts to slide.
        bus().dispatch<StoryEvent>(StoryEvent::DISPLAY_END_SCREEN_MAIN);
        _storyPages->slideLastPage(true);
        return;
    }
    showVideoEnd();
}

void StoryController::onDisplayScreenAfterVideo(StoryEvent&) {
    const auto& config = PveConfig::getInstance();
    const auto& type = config.storyType();
    const bool song = type == StoryType::INTERACTIVE_SONG;
    if (type == StoryType::VIDEO || type == StoryType::VIDEO_SONG || (song && config.storyMode() == StoryMode::READ_TO_ME)) {
        // The story screen shows its end page in place on the same event.
        showVideoEnd();
        return;
    }
    if (!song) return;
    // The song's pages follow its video, from the page after the one that stands for it.
    clearVideoPlayers();
    createPagesView();
    const auto& model = StoryModel::getInstance();
    // Index 0 stands for the film that has just ended, so a song with pages "1", "2" and "3" goes
    // on at "2".
    const std::string second = model.sections().size() > 1 ? model.getPageIdFromIndex(1) : std::string("end");
    bus().dispatch<NavigationEvent>(NavigationEvent::GO_TO, second);
}

void StoryController::showVideoEnd() {
    AnalyticsUtils::DispatchAnalytic(AnalyticsEvent::EVENT_SCREEN_END);
    clearVideoPlayers();
}

void StoryController::onExitStory(StoryEvent&) { reset(); }

void StoryController::onReturnToLastPage(StoryEvent&) {
    // Ignored while a page turn or slide is running, so two slides do not overlap. As with the end
    // screen, the story screen is told before the slide begins.
    if (!_storyPages || _storyPages->getTransitionActive()) return;
    bus().dispatch<StoryEvent>(StoryEvent::RETURN_TO_LAST_STORY_PAGE_MAIN);
    _storyPages->slideLastPage(false);
}

void StoryController::onReturnToTitle(StoryEvent&) {
    // The view may be the sender: it goes once its own dispatch is over.
    if (PveConfig::getInstance().storyIsVideo()) clearVideoPlayers();
    SystemSleepUtils::getInstance().setNormal();
    if (!_storyPages) return;
    // The call runs later, when much may have changed: the watch tells whether this controller
    // still exists, and the weak pointer recognises the old view without keeping it alive.
    auto alive = _alive.watch();
    std::weak_ptr<IStoryPagesView> leaving = _storyPages;
    if (auto* app = runtime::Application::current()) {
        app->scheduler().delayedCall(0, [this, alive, leaving] {
            // Only the view that was playing: a story started since keeps its own.
            auto pages = leaving.lock();
            if (!alive.expired() && pages && pages == _storyPages) destroyPagesView();
        });
    }
}

void StoryController::onGoToBackground(StoryEvent&) {
    DurationUtil::getInstance().onGoToBackground();
    if (_storyPages) _storyPages->onGoToBackground();
    // A player taken off the stage has no video to pause or close.
    if (SystemUtils::isAndroidDevice() && PVEVideoPlayer::instantiated() && PVEVideoPlayer::getInstance()->parent()) {
        // One partner's film is closed here instead of paused, so onReturnFromBackground leaves
        // out the same partner when it resumes. The two checks have to stay in step.
        if (PveConfig::getInstance().partnerId() == PartnerId::LUMBREL) PVEVideoPlayer::getInstance()->closeOnAppInBackground();
        else PVEVideoPlayer::getInstance()->pauseOnAppInBackground();
    }
}

void StoryController::onReturnFromBackground(StoryEvent&) {
    DurationUtil::getInstance().onReturnFromBackground();
    if (_storyPages) _storyPages->onReturnFromBackground();
    if (SystemUtils::isAndroidDevice() && PVEVideoPlayer::instantiated() && PVEVideoPlayer::getInstance()->parent() &&
        PveConfig::getInstance().partnerId() != PartnerId::LUMBREL)
        PVEVideoPlayer::getInstance()->resumeOnAppInBackground();
    // Sent on every return, whether or not a pages view exists, and only after the view and the
    // player have been told.
    bus().dispatch<StoryEvent>(StoryEvent::NARRATION_END);
}

// --- downloads ----------------------------------------------------------------------------

void StoryController::startDownload(StoryModel& model) {
    // The raw description is handed over at the start, but saveManifestFile is called only when
    // the last page has finished, or at once for a story without pages.
    _archiveLoader->storeManifestFile(_curStoryModelRawData);
    _archiveLoader->prepareToLoad(_isNewStoryVersion);
    // An interactive song is fetched page by page like any interactive
    // story: its first page's file is its video, its other pages are shown
    // after the video.
    if (_storyIsVideo && !PveConfig::getInstance().storyIsInteractive()) {
        // With the device's player no film is fetched from here; the loader only listens for it to
        // be saved. The in-app player needs the loader to bring the film in.
        if (_isVideoProgressive) _archiveLoader->listenForVideoSave();
        else _archiveLoader->loadAssets(model.assets());
        return;
    }
    if (model.sections().empty()) {
        // Nothing to fetch: the description alone is the whole story.
        _archiveLoader->saveManifestFile();
        return;
    }
    // Starts a chain: loadPage and finishedLoadingUncompressedPageFromApp hand over to each other,
    // one page at a time, until the last page.
    loadPage(0);
}

void StoryController::loadPage(std::int32_t pageIndex) {
    const auto names = ArchiveLoader::pageFetchList(static_cast<std::size_t>(pageIndex));
    if (!names.empty()) {
        _archiveLoader->loadAssetsArray(names, pageIndex);
        return;
    }
    // A page with nothing to fetch is entered with the loader first, because the next call asks
    // that loader which pages are in. That call leads straight back to loadPage, so a run of such
    // pages nests deeper with each one.
    _archiveLoader->addPage(pageIndex);
    finishedLoadingUncompressedPageFromApp(pageIndex);
}

void StoryController::finishedLoadingUncompressedPageFromApp(std::int32_t pageIndex) {
    // This asks about the page the reader needs next, not the one that just arrived: with index 1
    // on show and index 4 coming in, the button is enabled if index 2 is there. It can therefore
    // be enabled more than once.
    if (_storyPages && isNextPageLoaded()) {
        _storyPages->enableNextButton();
        if (_gotoNextPageAfterLoad) {
            // Cleared before the dispatch, so that a wish noted while the event is handled is not
            // wiped out afterwards.
            _gotoNextPageAfterLoad = false;
            const int target = _storyPages->getAutoAdvancePage();
            // -1 means the page sets no auto-advance, so a plain NEXT is sent. A target of 7 goes
            // out as GO_TO with the text "7".
            if (target != -1) {
                NavigationEvent event(NavigationEvent::GO_TO, std::to_string(target));
                bus().dispatchEvent(event);
            } else {
                NavigationEvent event(NavigationEvent::NEXT);
                bus().dispatchEvent(event);
            }
        }
    }
    // The navigation above may have reset the story.
    if (!_currentlyActive) return;
    // With 5 pages, finishing index 0 to 3 loads the next one, and finishing index 4 saves the
    // manifest.
    const auto pages = static_cast<std::int32_t>(StoryModel::getInstance().sections().size());
    if (pageIndex + 1 < pages) loadPage(pageIndex + 1);
    else _archiveLoader->saveManifestFile();
}

bool StoryController::isNextPageLoaded(std::int32_t index) const {
    const auto& model = StoryModel::getInstance();
    // Without a pages view, -1 stays as it is and the answer at the end is true.
    if (index == -1 && _storyPages) {
        index = _storyPages->currentPageIndex() + 1;
        if (auto page = _storyPages->currentPageModel()) {
            const auto& forward = page->pageForward();
            // A forward link to a real page replaces the index that would follow: on index 2 with
            // a link to the page at index 6, 6 is checked. An empty link, "hide" or "end" leaves
            // it at 3.
            if (!forward.empty() && forward != "hide" && forward != "end") index = model.getPageIndexFromPageId(forward);
        }
    }
    if (_reloadingSavedStory) return true;
    if (_storyPages && index >= 0 && index < static_cast<std::int32_t>(model.sections().size()))
        return _archiveLoader->isPageLoaded(index);
    // Nothing to wait for: on the last of 5 pages the index becomes 5, which is no page, so the
    // reader is not held back.
    return true;
}

// --- page libraries -----------------------------------------------------------------------

void StoryController::onLoadSavedAssets(StoryEvent& event) {
    const auto& info = event.infoObj;
    if (!info.is_object()) return;
    // Only raised here, never lowered, so a later request without the key does not cancel a page
    // turn that is waiting; onAssetsLoaded lowers it.
    if (info.value("isDynamicPageLoad", false)) _isDynamicPageLoad = true;
    const auto& page = info.contains("pageToLoad") ? info["pageToLoad"] : nlohmann::ordered_json();
    // A page that is missing or not a whole number means page 0.
    loadSavedAssets(page.is_number_integer() ? page.get<std::int32_t>() : 0);
}

void StoryController::loadSavedAssets(std::int32_t pageIndex) {
    const auto& sections = StoryModel::getInstance().sections();
    if (pageIndex < 0 || pageIndex >= static_cast<std::int32_t>(sections.size())) {
        AppDebugger::getInstance().error("no page " + std::to_string(pageIndex) + " to load", ORIGIN);
        return;
    }
    _assetsLoader->loadAssets({sections[static_cast<std::size_t>(pageIndex)]}, PAGE_LIBRARY_INTERVAL_MS);
}

void StoryController::onAssetsLoaded(Event&) {
    if (!_isDynamicPageLoad) return;
    // Lowered before the view goes on, because finishing one page turn may lead to a request for
    // another library, which raises it again.
    _isDynamicPageLoad = false;
    if (_storyPages) _storyPages->finishGoToPage(true);
}

void StoryController::onAssetsSaved(Event&) {
    // The loader reports on itself, not on the bus, so the news is sent on from here, with
    // skipBGupdate added for those who listen there.
    PlaybackEngineApplicationEvent saved(PlaybackEngineApplicationEvent::ASSETS_SAVED, {{"skipBGupdate", true}});
    bus().dispatchEvent(saved);
}

// --- pages view and reset -----------------------------------------------------------------

void StoryController::setPagesView(std::shared_ptr<IStoryPagesView> pages) { _storyPages = std::move(pages); }

void StoryController::hideCloseButton() {
    if (_storyPages) _storyPages->hideCloseButton();
}

void StoryController::showCloseButton() {
    if (_storyPages) _storyPages->showCloseButton();
}

void StoryController::destroyPagesView() {
    if (!_storyPages) return;
    SoundController::getInstance().reset();
    _assetsLoader->reset();
    // The member is emptied before the view is destroyed, so a handler reached from inside destroy
    // finds no view. The local pointer keeps the view alive until that is done.
    auto pages = std::move(_storyPages);
    _storyPages = nullptr;
    // A view given through setPagesView was stored without being added as a child, so it is
    // removed only if it really is one.
    if (auto view = pages->view(); view && contains(view.get())) removeChild(view.get());
    pages->destroy();
}

void StoryController::reset() {
    SystemSleepUtils::getInstance().setNormal(SystemSleepUtils::Release::Now);
    clearVideoPlayers();
    if (NativeVideoPlayer::instantiated()) NativeVideoPlayer::getInstance()->setVideoWasSaved(false);
    SoundController::getInstance().reset();
    // Downloads end before the document is destroyed, since a page that finishes reads its page
    // count from there. The loader object is kept and serves the next request as well.
    _archiveLoader->destroy();
    destroyPagesView();
    StoryModel::getInstance().destroy();
    // The page chain tests this after its own dispatch, so a reset that happens during a page turn
    // also stops the fetching of further pages.
    _currentlyActive = false;
    _requestSucceeded = false;
    // The wish belongs to the story that was open.
    _gotoNextPageAfterLoad = false;
    dropModelLoader();
    _curStoryModelRawData.clear();
}

std::shared_ptr<PageView> StoryController::buildPage(std::shared_ptr<PageModel> model, bool buildNow) {
    return std::make_shared<PageView>(std::move(model), *this, buildNow);
}

void StoryController::playSound(const std::string& id) {
    // An empty id stands for no sound and goes no further.
    if (!id.empty()) SoundController::getInstance().playSound(id);
}
void StoryController::playBackgroundSound(const std::string& id) {
    if (!id.empty()) SoundController::getInstance().playBackgroundSound(id);
}
void StoryController::stopShortSounds() { SoundController::getInstance().stopShortSounds(); }
void StoryController::stopAllSounds() { SoundController::getInstance().stopAllSounds(); }
void StoryController::stopNarrationSound() { SoundController::getInstance().stopNarrationSound(); }
void StoryController::resetSounds() { SoundController::getInstance().reset(); }
void StoryController::stopAppSounds() {
    // The story's sounds and those of AudioPlayer are held apart, so both have to be stopped;
    // stopAllSounds on this class reaches only the story's.
    SoundController::getInstance().stopAllSounds();
    AudioPlayer::getInstance().stopAllSounds();
}

}  // namespace story
