#pragma once
#include "core/view/holders/CoreDisplayObjectContainerHolder.h"
#include "runtime/display/MovieClip.h"

namespace core {

// The content of the open book that the page switcher drives: how many
// spreads it has, which one shows, and how it fills, clears and turns them.
// The listings view and the story screen implement it.
class PageContentViewBase : public CoreDisplayObjectContainerHolder {
public:
    std::string className() const override { return "PageContentViewBase"; }

    // Sets numPages and pageIndex; with the flag, the spread holding the
    // catalogue's current item.
    virtual void calculatePagination(bool showCurrentItem = false) { pageIndex = 0; }
    // Builds the content of spread pageIndex.
    virtual void displayPageContent() {}
    // Clears what the spread shows while a page flip shows pictures of it.
    virtual void removeContent() {}
    // Readies the content for a capture; may give one more object to draw over it.
    virtual runtime::DisplayObjectPtr prepCapture() { return nullptr; }
    // Moves pageIndex by the direction when the result is a spread.
    virtual bool turnPage(int direction) { return false; }
    // Back to the freshly shown state, before a redraw.
    virtual void reset() {}

    int numPages = 1;
    int pageIndex = 0;

protected:
    runtime::DisplayObjectPtr makeOwnDisplayObject() override { return runtime::MovieClip::create(); }
};

}  // namespace core
