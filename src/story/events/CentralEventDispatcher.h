#pragma once
#include <memory>

#include "runtime/core/Singleton.h"
#include "runtime/events/EventDispatcher.h"

namespace story {

// The story bus: one dispatcher shared by the story engine and the app code
// that hosts it. Delivery is synchronous, in the order of subscription, and a
// handler subscribed twice is held once. It lives as long as the process: it
// outlives every story and every full reset of the app, and each subscriber
// removes its own handlers in its destroy().
class CentralEventDispatcher : public runtime::EventDispatcher {
public:
    explicit CentralEventDispatcher(runtime::SingletonKey<CentralEventDispatcher>) {}

    static CentralEventDispatcher& getInstance();
    // Only for process teardown and tests; the app never destroys the bus.
    static void destroySingleton();
    // The bus as a handle that answers "gone" once it is destroyed, for
    // subscribers that may outlive it at process exit.
    static std::weak_ptr<CentralEventDispatcher> handle();

private:
    static std::shared_ptr<CentralEventDispatcher>& instance();
};

}  // namespace story
