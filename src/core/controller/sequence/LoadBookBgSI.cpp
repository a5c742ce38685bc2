#include "core/controller/sequence/LoadBookBgSI.h"

#include "core/controller/StartupServices.h"
#include "core/view/holders/components/PvProgressBar.h"

namespace core {

LoadBookBgSI::LoadBookBgSI() : SequenceItem(ID) {
    _progressIndex = PvProgressBar::LOAD_BOOK_BG_INDEX;
}

void LoadBookBgSI::start() {
    SequenceItem::start();
    std::weak_ptr<SequenceItem> self = weak_from_this();
    StartupServices::get().loadBookBackground([self](const std::shared_ptr<runtime::BitmapData>& spread) {
        auto step = std::static_pointer_cast<LoadBookBgSI>(self.lock());
        if (!step) return;
        if (spread) StartupServices::get().setInitialBookPageImages(spread);
        step->complete();
    });
}

}  // namespace core
