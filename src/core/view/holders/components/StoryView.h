#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/view/holders/components/PageContentViewBase.h"
#include "runtime/core/LifeToken.h"
#include "story/model/vo/StoryRequestVO.h"

namespace runtime {
class Event;
}
namespace story {
class AssetLoader;
class StoryController;
}

namespace core {

class SparklingBookLoadingBar;
class Story;
class StoryEndPage;
class StoryCoverPage;

// The book's page for one story: the catalogue's current story when the
// screen is made. It hands the story to the one story engine, builds the
// title page, fetches the title page's files and shows the download bar
// while a story that is not saved comes in, starts the story in the mode
// the reader taps, and follows the engine's render, return and exit events.
class StoryView : public PageContentViewBase {
public:
    static constexpr const char* ORIGIN = "[ StoryView ]";
    static constexpr const char* NAME = "storyView";
    static constexpr double COVER_X = 195;
    static constexpr double BAR_Y = 50;
    static constexpr double LOCK_RELEASE_DELAY = 0.1;
    static constexpr const char* DOWNLOAD_SCREEN = "download-screen";
    // Where the screen lies in the page area: its design area of 1190 x 780
    // scaled onto the open spread.
    static constexpr double SCREEN_SCALE = 0.85;
    static constexpr double SCREEN_X = 533 - 595 * SCREEN_SCALE;
    static constexpr double SCREEN_Y = 2;

    // For the catalogue's current story.
    StoryView();
    // For the story given (a screen opened from elsewhere than the catalogue).
    explicit StoryView(std::shared_ptr<Story> story);
    ~StoryView() override;
    std::string className() const override { return "StoryView"; }

    void displayPageContent() override;
    void removeContent() override;
    runtime::DisplayObjectPtr prepCapture() override;
    void reset() override;
    void destroy() override;

    // What the screen holds, for the page switcher and tests.
    const std::shared_ptr<Story>& story() const { return _story; }
    const story::StoryRequestVO& request() const { return _request; }
    const std::string& assetsLocation() const { return _assetsLocation; }
    const std::shared_ptr<StoryCoverPage>& coverPage() const { return _coverPage; }
    const std::shared_ptr<SparklingBookLoadingBar>& loadingBar() const { return _loadingBar; }
    const std::shared_ptr<StoryEndPage>& endPage() const { return _endPage; }
    // The end page of the end-screen test arm named by alias (any other text: "emphasize YMAL").
    // Begins reading the story's description, which the screen made for it
    // will ask for, before the page turn's set-up holds the loop.
    static void readAhead(const Story& story);
    static std::shared_ptr<StoryEndPage> makeEndPage(std::shared_ptr<Story> story, const std::string& alias);
    const std::vector<std::string>& loadingQueue() const { return _loadingQueue; }
    std::int32_t filesToLoad() const { return _filesToLoad; }
    bool storyLoading() const { return _storyLoading; }
    bool coverLoading() const { return _coverLoading; }
    bool storyDeleted() const { return _storyDeleted; }

protected:
    void dohInit() override;
    void onRemovedFromStage(runtime::Event* event = nullptr) override;

private:
    void addListeners();
    void removeListeners();
    void lockAnimation(bool on);
    void handOff();
    // Asks the engine for the story (its description, and the download of
    // one not saved) as soon as the screen is made, so the files come while
    // the page turns to it; the title page is built once the turn has ended
    // and the engine has answered, whichever is later.
    void beginRequest();
    void requestStory();
    void buildStoryCoverAndStartLoading();
    void showLoadingBar();
    void removeLoadingBar();
    void loadNextCoverFile();
    void onCoverFileDone(bool ok);
    void onCoverProgress(std::uint64_t loaded, std::int64_t total);
    void loadDone();
    void completionCheck();
    void placeCoverPage();
    // On the screen and not playing: what going to the background pauses.
    bool coverPageShowing() const;
    void takeCoverPageOff();

    void onAssetsSaved();
    void onStoryRender();
    void onStoryDeleted() { _storyDeleted = true; }
    void onDeactivate();
    void onActivate();
    void onCoverDisplayComplete() { lockAnimation(false); }
    void onStartStory();
    void onMediaLoadProgress(runtime::Event& e);
    void onLoadAnimationDone();
    void onReturnToTitle(runtime::Event& e);
    void onExitStory();
    void requestRelatedStories();
    void onRelatedSlugs(runtime::Event& e);
    void onRelatedSlugsFailed();
    void useRelatedSlugs(std::vector<std::string> slugs);
    void stopWaitingForRelated();
    void createEndPage();
    void displayEndScreen(bool afterVideo);
    // An interactive song played in a mode other than read-to-me: its pages follow its film.
    static bool songPagesFollowVideo();
    void onReturnToLastPage();
    void onLoadRelatedStory();
    void takeEndPageOff();
    void destroyEndPage();

    std::shared_ptr<Story> _story;
    story::StoryRequestVO _request;
    std::shared_ptr<story::StoryController> _controller;
    std::string _assetsLocation;
    std::shared_ptr<StoryCoverPage> _coverPage;
    std::shared_ptr<SparklingBookLoadingBar> _loadingBar;
    std::shared_ptr<StoryEndPage> _endPage;
    std::vector<std::unique_ptr<story::AssetLoader>> _coverLoaders;
    std::vector<std::string> _loadingQueue;
    std::size_t _coverCount = 0;
    std::int32_t _index = 0;
    std::int32_t _filesToLoad = 0;
    double _startTime = 0;
    bool _storyLoading = false;
    bool _coverLoading = false;
    bool _pageViewDisplayed = false;
    bool _storyDeleted = false;
    bool _listening = false;
    bool _handleStart = false;
    bool _built = false;
    bool _requested = false;
    bool _answered = false;
    // The download's first page ended before the title page was built.
    bool _firstPageInEarly = false;
    bool _storyGiven = false;
    bool _waitingForRelated = false;
    // Answers "gone" to the callbacks of a screen that has been destroyed.
    runtime::LifeToken _alive;
};

}  // namespace core
