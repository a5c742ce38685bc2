#pragma once
#include <functional>

#include <memory>

#include "core/controller/sequence/SequenceItem.h"

namespace core {

// Loads the A/B experiments and completes on the service's callback.
class ABTestingData : public SequenceItem {
public:
    static constexpr const char* ID = "LOAD_TESTING_DATA";

    // Loads the experiments and calls back once every one has loaded, or
    // the request for them failed.
    using Loader = std::function<void(std::function<void()> done)>;
    static void loadExperiments(std::function<void()> done);
    explicit ABTestingData(Loader load = loadExperiments);
    void start() override;
    void destroy() override;

private:
    Loader _load;
};

}  // namespace core
