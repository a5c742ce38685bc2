#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/roles/PageSwitcher.h"
#include "core/view/holders/CoreDisplayObjectContainerHolder.h"
#include "runtime/display/BitmapData.h"

namespace core {

class BookPages;
class CharacterNavBar;
class PageContentViewBase;
class Story;

// The inside of the open book. It follows the view mode: for each new mode
// it builds the content view (the listings of the home page or of a
// category, or the story screen), has the book pages turn over pictures of
// the old pages and shows the new view when the turn ends. It turns pages
// inside the current view the same way and keeps the page index and count
// that the rest of the book reads. While one exists it is the app's page
// switcher.
class PagesView : public CoreDisplayObjectContainerHolder, public PageSwitcher {
public:
    // Builds the story screen's content view for the catalogue's current story.
    using StoryViewFactory = std::function<std::shared_ptr<PageContentViewBase>(const std::shared_ptr<Story>&)>;

    static constexpr double STAGE_WIDTH = 1600;
    static constexpr double STAGE_HEIGHT = 900;
    static constexpr int CAPTURE_WIDTH = 540;
    static constexpr int CAPTURE_HEIGHT = static_cast<int>(STAGE_HEIGHT) - 100;

    ~PagesView() override;
    std::string className() const override { return "PagesView"; }

    // The story screen registers itself here (nullptr removes it).
    static void setStoryViewFactory(StoryViewFactory factory);
    static bool hasStoryViewFactory();

    // The turn of a change of view mode: back when leaving a story, or
    // coming home from a category; forward otherwise.
    static int flipDirection(const std::string& previous, const std::string& next);

    static int getPageIndex() { return _pageIndex; }
    static int getTotalPages() { return _totalPages; }
    // The page switcher that has been built and not destroyed, or none.
    static PagesView* current() { return _current; }

    int pageIndex() const override { return _pageIndex; }
    int totalPages() const override { return _totalPages; }
    // Whether a stage point lies in the character bar's / the billboard's swipe area.
    bool swipeWithinCharacterBar(double x, double y) const override;
    bool swipeWithinBillboard(double x, double y) const override;
    // Draws the character bar into a home spread at its place on the pages.
    void drawNavBar(runtime::BitmapData& spread) override;

    // A turn inside the current view (1 forward, -1 back).
    void turnPage(int direction) override;
    void setBG(const std::shared_ptr<runtime::BitmapData>& spread = nullptr);
    bool loadBG(std::function<void(const std::shared_ptr<runtime::BitmapData>&)> callback);
    void destroy() override;

    const std::shared_ptr<PageContentViewBase>& currentView() const { return _currentView; }
    // Whether a show waits for the running flip to end.
    bool showPending() const { return static_cast<bool>(_pendingShow); }

    std::shared_ptr<BookPages> bookPages;
    // The character bar's clip and the holder that drives it.
    runtime::DisplayObjectPtr characterNavBar;
    std::shared_ptr<CharacterNavBar> charNavBar;

    // Back to the state of a fresh process (tests, full reset).
    static void resetClassState();
    // The page shown and the page count, as a shown view sets them.
    static void setPages(int pageIndex, int totalPages);

protected:
    void dohInit() override;
    void onAddedToStage(runtime::Event* event = nullptr) override;

private:
    void listen(bool on);
    void setView();
    void setDirection(int direction);
    void setUpCapturePages(std::function<void()> callback);
    void finishCapture();
    void finishSetView(bool withFlip);
    void setPagination(PageContentViewBase& view, bool showCurrentItem);
    void startFlip(std::function<void()> show);
    void showView(const std::shared_ptr<PageContentViewBase>& view);
    void dropCurrentView();
    void onFlipStart();
    void onFlipDone();
    void onUpdateDisplay();
    void onStoryBgLoaded();
    void onLoginSuccess();
    void showCharNav(bool show);

    static StoryViewFactory& storyViewFactory();
    static int _pageIndex, _totalPages;
    static double _captureXOffset, _captureYOffset, charNavXOffset, charNavYOffset;
    static std::weak_ptr<runtime::DisplayObject> _charNav;
    static PagesView* _current;

    runtime::DisplayObjectContainerPtr _container;
    std::shared_ptr<PageContentViewBase> _currentView;
    std::function<void()> _pendingShow;
    std::function<void()> _pendingCapture;
    runtime::DisplayObjectPtr _extraObject;
    runtime::Listener _frameWait;
    bool _waitingFrame = false;
    bool _listening = false;
};

}  // namespace core
