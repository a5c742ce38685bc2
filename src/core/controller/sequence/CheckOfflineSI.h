#pragma once
#include <memory>

#include "core/controller/sequence/SequenceItem.h"

namespace core {

// Starts the network monitor and completes on its first status, online or
// offline alike.
class CheckOfflineSI : public SequenceItem {
public:
    static constexpr const char* ID = "CHECK_Offline";

    CheckOfflineSI();
    void start() override;
    void destroy() override;

private:
    void onNetworkStatus();
};

}  // namespace core
