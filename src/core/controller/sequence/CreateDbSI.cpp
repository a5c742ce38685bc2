#include "core/controller/sequence/CreateDbSI.h"

#include "core/controller/StartupServices.h"
#include "core/view/holders/components/PvProgressBar.h"

namespace core {

CreateDbSI::CreateDbSI() : SequenceItem(ID) {
    _progressIndex = PvProgressBar::DB_VERIFICATION_PROG_INDEX;
}

void CreateDbSI::start() {
    SequenceItem::start();
    std::weak_ptr<SequenceItem> self = weak_from_this();
    _creator = StartupServices::get().createDatabase([self](bool ok) {
        // The report's flag is the completion's delay: true counts as one second.
        if (auto step = std::static_pointer_cast<CreateDbSI>(self.lock())) step->complete(ok ? 1 : 0);
    });
}

void CreateDbSI::destroy() { _creator.reset(); }

}  // namespace core
