#include "core/controller/sequence/CreateDbSI.h"

#include "core/view/holders/components/PvProgressBar.h"

namespace core {

CreateDbSI::CreateDbSI(Maker make) : SequenceItem(ID), _make(std::move(make)) {
    _progressIndex = PvProgressBar::DB_VERIFICATION_PROG_INDEX;
}

void CreateDbSI::start() {
    SequenceItem::start();
    std::weak_ptr<SequenceItem> self = weak_from_this();
    _creator = _make([self](bool ok) {
        // The report's flag is the completion's delay: true counts as one second.
        if (auto step = std::static_pointer_cast<CreateDbSI>(self.lock())) step->complete(ok ? 1 : 0);
    });
}

void CreateDbSI::destroy() { _creator.reset(); }

}  // namespace core
