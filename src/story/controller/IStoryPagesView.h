#pragma once
#include <memory>
#include <string>

#include "runtime/display/DisplayObject.h"

namespace story {

class PageModel;

// What the story controller asks of the pages view that plays an
// interactive story: which page shows, where it leads, and the few calls the
// download pace and the page-library loads make on it.
class IStoryPagesView {
public:
    virtual ~IStoryPagesView() = default;

    // Index of the page on show (from 0); -1 before the first.
    virtual int currentPageIndex() const = 0;
    // The description of the page on show, or none.
    virtual std::shared_ptr<PageModel> currentPageModel() const = 0;
    // The page id an auto-advance leads to, -1 when none is set.
    virtual int getAutoAdvancePage() const = 0;
    virtual void enableNextButton() = 0;
    // The page library asked for with LOAD_SAVED_ASSETS is ready.
    virtual void finishGoToPage(bool loaded) = 0;
    // Slides the last page away to the end screen (true) or back (false).
    virtual void slideLastPage(bool toEnd) = 0;
    // A page turn or the end-screen slide is running.
    virtual bool getTransitionActive() const = 0;
    virtual void onGoToBackground() = 0;
    virtual void onReturnFromBackground() = 0;
    virtual void hideCloseButton() = 0;
    virtual void showCloseButton() = 0;
    // The view's display object, a child of the controller while it plays.
    virtual runtime::DisplayObjectPtr view() = 0;
    virtual void destroy() = 0;
};

}  // namespace story
