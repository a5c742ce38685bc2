#pragma once

namespace mobile {

// The stored states of a queued analytics hit.
class AnxQueueState {
public:
    AnxQueueState() = delete;

    static constexpr int IDLE = 0;         // stored, waiting to be loaded
    static constexpr int QUEUED = 1;       // loaded into the running app's queue
    static constexpr int SENT = 2;
    static constexpr int SEND_FAILED = 3;
};

}  // namespace mobile
