#pragma once
#include <memory>

#include "core/controller/sequence/SequenceItem.h"

namespace core {

// Loads the A/B experiments and completes on the service's callback.
class ABTestingData : public SequenceItem {
public:
    static constexpr const char* ID = "LOAD_TESTING_DATA";

    ABTestingData();
    void start() override;
    void destroy() override;
};

}  // namespace core
