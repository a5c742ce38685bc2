#pragma once

namespace core {

// How the hit queue treats the next hit.
class AnxDispatchMode {
public:
    AnxDispatchMode() = delete;

    static constexpr int IDLE = 0;    // never taken
    static constexpr int NORMAL = 1;  // send at once
    static constexpr int QUEUED = 2;  // wait in the list
};

}  // namespace core
