#pragma once
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/LifeToken.h"
#include "runtime/core/Scheduler.h"
#include "runtime/display/Bitmap.h"
#include "runtime/text/TextField.h"
#include "story/controller/IStoryPagesView.h"
#include "story/view/UserInterface.h"

namespace runtime {
class Event;
}

namespace story {

class NarrationView;
class NavigationEvent;
class PageView;
class StoryController;
class StoryEvent;

// Shows an interactive story one page at a time: it makes each page's view
// when the reader or the story moves to it, has the controller load that
// page's files, and turns pages by sliding still pictures of the outgoing
// and incoming page; the live page plays only once the slide has ended. It
// owns the narration box under the pages and hands over to the end screen.
class StoryPagesView : public UserInterface, public IStoryPagesView {
public:
    static constexpr double SLIDE_DELAY = 0.4;
    static constexpr double SLIDE_SECONDS = 1.5;
    static constexpr double TEXTBOX_DELAY = 0.5;

    // The controller builds the pages and loads their files.
    explicit StoryPagesView(StoryController& controller);
    ~StoryPagesView() override;

    void init(bool videoCaptureMode = false);
    void goTo(const std::string& pageId);
    void turnPage();
    void onNarrationEnd();
    void setVideoCaptureMode(bool on);
    void onGoToBackground() override;
    void onReturnFromBackground() override;

    PageView* getCurrentPage() const { return _currentPage.get(); }
    bool getTransitionActive() const override { return _transitionActive; }
    bool endScreenActive() const { return _endScreenActive; }
    NarrationView* narrationBox() const { return _narrationBox.get(); }
    int nextPageIndex() const { return _nextPageIndex; }
    const std::string& pageButtonPressed() const { return _pageButtonPressed; }
    bool isPaused() const { return _isPaused; }

    // --- what the controller asks ------------------------------------------------------
    int currentPageIndex() const override { return _currentPageIndex; }
    std::shared_ptr<PageModel> currentPageModel() const override;
    int getAutoAdvancePage() const override { return _autoAdvancePage; }
    void enableNextButton() override { UserInterface::enableNextButton(); }
    void finishGoToPage(bool loaded) override;
    void hideCloseButton() override { UserInterface::hideCloseButton(); }
    void showCloseButton() override { UserInterface::showCloseButton(); }
    runtime::DisplayObjectPtr view() override;
    void destroy() override;
    void slideLastPage(bool toEnd) override;
    void onPause(runtime::Event* event = nullptr, bool sound = true) override;
    void onCloseClick(runtime::Event* event = nullptr, bool sound = true) override;

protected:
    void onNextPrevious(runtime::MovieClip& pressed) override;
    void onHideControlsTimer() override { onHitAreaClick(nullptr); }
    void onHitAreaClick(runtime::Event* event) override;

private:
    void onGoTo(NavigationEvent& event);
    void onNavigation(NavigationEvent& event);
    void onExitStory(runtime::Event& event) { onCloseClick(); }
    void onTextboxReset(StoryEvent& event);
    void onPlayNarration(runtime::Event& event);
    void onPauseNarration(runtime::Event& event);
    void flipPause();
    bool readToMeLastPage();
    void sendPromptAnalytics();
    void startSlide();
    void endSlide();
    void endSlideToEnd();
    std::shared_ptr<runtime::Bitmap> pictureOf(PageView& page, bool incoming);
    void releasePicture(std::shared_ptr<runtime::Bitmap>& picture);
    void dropCurrentPage();
    void later(double seconds, std::function<void()> fn);
    void setPageNumber(const std::string& text);
    std::string pageScreen() const;
    void fillTextbox();

    StoryController& _controller;
    std::shared_ptr<runtime::Bitmap> _currentPageBitmap;
    std::shared_ptr<runtime::Bitmap> _nextPageBitmap;
    int _currentPageIndex = -1;
    int _nextPageIndex = 0;
    std::shared_ptr<PageView> _currentPage;
    bool _transitionActive = false;
    std::shared_ptr<runtime::Sprite> _pagesContainer;
    std::shared_ptr<NarrationView> _narrationBox;
    std::shared_ptr<runtime::TextField> _pageNum;
    bool _destroyRequested = false;
    bool _endScreenActive = false;
    bool _renderPosted = false;
    std::string _resetTextboxName;
    std::string _pageButtonPressed = "next";
    bool _isPaused = false;
    int _autoAdvancePage = -1;
    std::vector<runtime::CallId> _pending;
    runtime::LifeToken _alive;
};

}  // namespace story
