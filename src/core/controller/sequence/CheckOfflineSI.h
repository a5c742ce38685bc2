#pragma once
#include <functional>

#include "core/AppRoot.h"
#include <memory>

#include "core/controller/sequence/SequenceItem.h"

namespace core {

// Starts the network monitor and completes on its first status, online or
// offline alike.
class CheckOfflineSI : public SequenceItem {
public:
    static constexpr const char* ID = "CHECK_Offline";

    // Builds the network monitor, whose first status completes the step.
    explicit CheckOfflineSI(std::function<void()> startMonitor = AppRoot::buildNetworkMonitor);
    void start() override;
    void destroy() override;

private:
    std::function<void()> _startMonitor;
    void onNetworkStatus();
};

}  // namespace core
