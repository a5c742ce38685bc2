#pragma once
#include "core/view/holders/CoreDisplayObjectContainerHolder.h"
#include "runtime/display/MovieClip.h"

namespace core {

// The content of the open book that the page switcher drives: it knows how
// many spreads it has and which one shows, builds the spread when shown,
// clears it while a page flip shows pictures instead, and gets ready to be
// captured. Built on an empty clip of its own.
class PageContentViewBase : public CoreDisplayObjectContainerHolder {
public:
    std::string className() const override { return "PageContentViewBase"; }

    virtual void calculatePagination(bool showCurrentItem = false) { pageIndex = 0; }
    virtual void displayPageContent() {}
    virtual void removeContent() {}
    // Something more to draw over the capture, or nullptr.
    virtual runtime::DisplayObjectPtr prepCapture() { return nullptr; }
    virtual bool turnPage(int direction) { return false; }
    virtual void reset() {}

    int numPages = 1;
    int pageIndex = 0;

protected:
    runtime::DisplayObjectPtr makeOwnDisplayObject() override { return runtime::MovieClip::create(); }
};

}  // namespace core
