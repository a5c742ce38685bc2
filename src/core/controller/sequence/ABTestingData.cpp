#include "core/controller/sequence/ABTestingData.h"

#include "core/controller/StartupServices.h"

namespace core {

ABTestingData::ABTestingData() : SequenceItem(ID) {}

void ABTestingData::start() {
    SequenceItem::start();
    std::weak_ptr<SequenceItem> self = weak_from_this();
    StartupServices::get().initABTesting([self] {
        if (auto step = std::static_pointer_cast<ABTestingData>(self.lock())) step->complete();
    });
}

void ABTestingData::destroy() {}

}  // namespace core
