#include "core/controller/sequence/ProcessPreloadDataSI.h"

#include "core/AppRoot.h"
#include "core/roles/Catalogue.h"

namespace core {

ProcessPreloadDataSI::ProcessPreloadDataSI() : SequenceItem(ID) {}

void ProcessPreloadDataSI::start() {
    SequenceItem::start();
    // Without a catalogue there is nothing to process; start-up goes on.
    if (auto* catalogue = roles().catalogue) catalogue->processPreloadedData();
    complete(0.01);
}

void ProcessPreloadDataSI::destroy() {}

}  // namespace core
