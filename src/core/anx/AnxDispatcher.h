#pragma once
#include <functional>
#include <memory>

#include "core/anx/IAnxHit.h"

namespace core {

// Sends one hit: as a form POST to its endpoint, or through the web-analytics
// native extension.
class AnxDispatcher {
public:
    using Completion = std::function<void(bool success)>;

    AnxDispatcher() = delete;

    static constexpr double POST_TIMEOUT = 1;

    // The POST path: success when the reply completes; a transport error,
    // the offline short-cut or the time-out is a failure. The completion may
    // be empty and is called once, on the loop.
    static void send(const std::shared_ptr<IAnxHit>& hit, Completion completion);
    // Ends every POST in flight without calling its completion.
    static void cancelAll();
    static std::size_t inFlight();
};

}  // namespace core
