/*
 * Runs the experiment load as one start-up step.
 */
#include "core/controller/sequence/ABTestingData.h"

#include "core/models/services/ABTestingService.h"

namespace core {

void ABTestingData::loadExperiments(std::function<void()> done) { ABTestingService::getInstance().init(std::move(done)); }

ABTestingData::ABTestingData(Loader load) : SequenceItem(ID), _load(std::move(load)) {}

void ABTestingData::start() {
    SequenceItem::start();
    // The callback holds the step weakly, so an answer that comes after the step is gone completes
    // nothing.
    std::weak_ptr<SequenceItem> self = weak_from_this();
    _load([self] {
        if (auto step = std::static_pointer_cast<ABTestingData>(self.lock())) step->complete();
    });
}

void ABTestingData::destroy() {}

}  // namespace core
