/*
 * Fetches the book's background spread through an injectable loader and paints it before the step
 * completes. The loader's callback drives the rest, so the step finishes even when the spread is
 * null.
 */
#include "core/controller/sequence/LoadBookBgSI.h"

#include "core/view/BookView.h"
#include "core/view/holders/components/PvProgressBar.h"

namespace core {

void LoadBookBgSI::loadIntoBookView(std::function<void(const BitmapPtr& spread)> done) {
    // A target without a background must not hold start-up: the book then
    // opens without a painted spread.
    if (!BookView::getInstance().loadBG(done)) done(nullptr);
}

void LoadBookBgSI::paintBookPages(const BitmapPtr& spread) { BookView::getInstance().setInitialBookPageImages(spread); }

LoadBookBgSI::LoadBookBgSI(Loader load, std::function<void(const BitmapPtr&)> paint)
    : SequenceItem(ID), _load(std::move(load)), _paint(std::move(paint)) {
    // Makes the base class report this step's start and completion to the progress bar.
    _progressIndex = PvProgressBar::LOAD_BOOK_BG_INDEX;
}

void LoadBookBgSI::start() {
    SequenceItem::start();
    // The load may outlast the step, so the callback holds a weak pointer and does nothing once
    // the step is gone.
    std::weak_ptr<SequenceItem> self = weak_from_this();
    _load([self](const BitmapPtr& spread) {
        auto step = std::static_pointer_cast<LoadBookBgSI>(self.lock());
        if (!step) return;
        if (spread && step->_paint) step->_paint(spread);
        step->complete();
    });
}

}  // namespace core
