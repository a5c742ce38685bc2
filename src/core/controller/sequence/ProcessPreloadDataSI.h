#pragma once
#include <memory>

#include "core/controller/sequence/SequenceItem.h"

namespace core {

// Rebuilds the catalogue from the data cache, then completes 0.01 s later.
class ProcessPreloadDataSI : public SequenceItem {
public:
    static constexpr const char* ID = "PROCESS_PRELOAD";

    ProcessPreloadDataSI();
    void start() override;
    void destroy() override;
};

}  // namespace core
