#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/core/LifeToken.h"
#include "runtime/display/Sprite.h"
#include "story/model/vo/StoryRequestVO.h"
#include "story/view/PageHost.h"

namespace runtime {
class Event;
}

namespace story {

class ArchiveLoader;
class AssetsLoadManager;
class IStoryPagesView;
class PageModel;
class PageView;
class StoryEvent;
class StoryModel;
class StoryModelLoader;
class StoryPagesView;
class NavigationEvent;

// The story engine's entry point: it holds the one open story, loads its
// description into the story document (or reuses the one loaded), fetches a
// story that is not saved page by page, tells whether the next page's files
// are here, keeps the reader's wish to move on until they are, loads a
// page's library when the pages view shows it, and forgets the story on
// reset. One per process; reachable as AppDimensions' STORY_CONTROLLER.
class StoryController : public runtime::Sprite, public PageHost {
public:
    static constexpr const char* VERSION = "4.04.00";
    static constexpr const char* STORY_MANIFEST_FILENAME = "storyManifest.json";
    static constexpr const char* ORIGIN = "[ StoryController ]";
    static constexpr int PAGE_LIBRARY_INTERVAL_MS = 50;

    // Device width and height, form factor, debug, analytics and preview
    // flags and the target OS, as the screen manager hands them over.
    struct Settings {
        int deviceWidth = 1200;
        int deviceHeight = 900;
        std::string formFactor = "large";
        bool debug = false;
        bool analytics = true;
        bool preview = false;
        std::string platform = "ios";
    };
    using RequestCallback = std::function<void(bool success)>;
    using ModelCallback = std::function<void(StoryModel& model)>;
    // Makes the pages view that plays an interactive story.
    using PagesFactory = std::function<std::shared_ptr<IStoryPagesView>(StoryController& controller)>;

    // Builds the controller and registers it as the engine-wide handle.
    static std::shared_ptr<StoryController> create(const Settings& settings);
    explicit StoryController(const Settings& settings);
    ~StoryController() override;

    void onStoryRequest(const StoryRequestVO& request, RequestCallback callback);
    // Starts the loaded story in a reading mode ("" keeps the current one
    // for interactive kinds); nothing happens unless the request succeeded.
    void onStartStory(const std::string& mode = "");
    bool requestSucceeded() const { return _requestSucceeded; }
    void getStoryModelFromReqObj(const StoryRequestVO& request, ModelCallback callback);
    // Begins reading the description that a request just like this one
    // will ask for (none for a saved story, or one whose description is in
    // already), so that it may be in when the request comes.
    void readAhead(const StoryRequestVO& request) const;
    void getStoryModel(const std::string& url, ModelCallback callback);

    // Whether the files of the page are on the device; -1 means the page
    // after the current one (or the one its forward link names).
    bool isNextPageLoaded(std::int32_t index = -1) const;
    void userWantsToAdvance(bool wish) override { _gotoNextPageAfterLoad = wish; }
    bool wantsToAdvance() const { return _gotoNextPageAfterLoad; }
    void finishedLoadingUncompressedPageFromApp(std::int32_t pageIndex = 0);
    void loadSavedAssets(std::int32_t pageIndex = 0);

    void reset();
    void destroy() { reset(); }

    // A promotional video in the native player, outside any story.
    // Throws when a file address names a file that is not in its folder.
    void playSimpleVideo(const std::string& slug, const std::string& url, bool save = true);

    // A page of the open story, with this controller as its host.
    std::shared_ptr<PageView> buildPage(std::shared_ptr<PageModel> model, bool buildNow = false);

    // --- what pages ask of the engine: the story's sound channels ---------------------
    void playSound(const std::string& id) override;
    void playBackgroundSound(const std::string& id) override;
    void stopShortSounds() override;
    void stopAllSounds() override;
    void stopNarrationSound() override;
    void resetSounds() override;
    void stopAppSounds() override;

    const std::string& getStageVideoAvailability() const { return _stageVideoAvailability; }
    void hideCloseButton();
    void showCloseButton();

    // The pages view of the playing story; playback sets and clears it.
    void setPagesView(std::shared_ptr<IStoryPagesView> pages);
    // Replaces how playback makes its pages view (the real StoryPagesView by default).
    void setPagesFactory(PagesFactory factory) { _pagesFactory = std::move(factory); }
    const std::shared_ptr<IStoryPagesView>& pagesView() const { return _storyPages; }
    StoryPagesView* storyPagesView() const;

    bool currentlyActive() const { return _currentlyActive; }
    bool reloadingSavedStory() const { return _reloadingSavedStory; }
    bool storyIsVideo() const { return _storyIsVideo; }
    bool isVideoProgressive() const { return _isVideoProgressive; }
    const std::string& baseAssetsPath() const { return _baseAssetsPath; }
    const std::string& storyModelRawData() const { return _curStoryModelRawData; }
    ArchiveLoader& archiveLoader() { return *_archiveLoader; }

private:
    void onModelLoaded();
    void finishRequest(StoryModel& model);
    void startDownload(StoryModel& model);
    void loadPage(std::int32_t pageIndex);
    void onLoadSavedAssets(StoryEvent& event);
    void onAssetsLoaded(runtime::Event& event);
    void onAssetsSaved(runtime::Event& event);
    void onServiceError(runtime::Event& event);
    void onAddedToStage(runtime::Event& event);
    void destroyPagesView();
    void createPagesView();
    void onNext(NavigationEvent& event);
    void onDisplayEndScreen(StoryEvent& event);
    void onDisplayScreenAfterVideo(StoryEvent& event);
    void showVideoEnd();
    void onExitStory(StoryEvent& event);
    void onReturnToLastPage(StoryEvent& event);
    void onReturnToTitle(StoryEvent& event);
    void onGoToBackground(StoryEvent& event);
    void onReturnFromBackground(StoryEvent& event);
    void dropModelLoader();
    // --- the video hand-off
    void onGoTo(NavigationEvent& event);
    void startStoryVideo();
    void playNativeVideo(bool saved);
    void clearNativeVideo();
    void startInAppVideo();
    void clearInAppVideo();
    void clearVideoPlayers();
    void onNativeReturnToTitle(StoryEvent& event);
    void onPromotionEnded(StoryEvent& event);

    RequestCallback _onStoryRequestCallback;
    ModelCallback _getStoryModelCallback;
    std::unique_ptr<StoryModelLoader> _storyModelLoader;
    // A loader that has reported is kept until the next load: it may still
    // be inside its own dispatch when it is dropped.
    std::unique_ptr<StoryModelLoader> _spentModelLoader;
    bool _loaderPostedError = false;
    std::string _curStoryModelRawData;
    bool _reloadingSavedStory = false;
    bool _isNewStoryVersion = false;
    bool _storyIsVideo = false;
    bool _isVideoProgressive = false;
    bool _currentlyActive = false;
    bool _requestSucceeded = false;
    bool _gotoNextPageAfterLoad = false;
    bool _isDynamicPageLoad = false;
    bool _placedOnStage = false;
    std::string _baseAssetsPath;
    std::string _stageVideoAvailability;
    std::unique_ptr<ArchiveLoader> _archiveLoader;
    std::unique_ptr<AssetsLoadManager> _assetsLoader;
    std::shared_ptr<IStoryPagesView> _storyPages;
    PagesFactory _pagesFactory;
    runtime::LifeToken _alive;
};

}  // namespace story
