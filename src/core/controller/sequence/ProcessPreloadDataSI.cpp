#include "core/controller/sequence/ProcessPreloadDataSI.h"

#include "core/controller/StartupServices.h"

namespace core {

ProcessPreloadDataSI::ProcessPreloadDataSI() : SequenceItem(ID) {}

void ProcessPreloadDataSI::start() {
    SequenceItem::start();
    StartupServices::get().processPreloadedData();
    complete(0.01);
}

void ProcessPreloadDataSI::destroy() {}

}  // namespace core
