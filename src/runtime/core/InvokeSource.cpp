/*
 * Holds a deep link from the command line until someone listens, then sends it once as an "invoke"
 * event. The constructor fills _launch, listen() posts the delivery to the application, and the
 * posted call empties _launch and goes through invoke().
 */
#include "runtime/core/InvokeSource.h"

#include "runtime/core/InvokeEvent.h"

namespace runtime {

InvokeSource::InvokeSource(Application& app) : _app(app) {
    if (auto address = deeplinkArgument(app.options().args)) _launch = std::vector<std::string>{*address};
}

InvokeSource* InvokeSource::current() {
    auto* app = Application::current();
    return app ? &app->service<InvokeSource>() : nullptr;
}

std::optional<std::string> InvokeSource::deeplinkArgument(const std::vector<std::string>& args) {
    const std::string flag = DEEPLINK_FLAG;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == flag) {
            if (i + 1 < args.size()) return args[i + 1];
            return std::nullopt;
        }
        // Matches at position 0 only: "--deeplink=a" gives "a", while "--deeplink=" gives an empty
        // address, not nullopt.
        if (args[i].rfind(flag + "=", 0) == 0) return args[i].substr(flag.size() + 1);
    }
    return std::nullopt;
}

void InvokeSource::listen(Listener listener) {
    addEventListener(InvokeEvent::INVOKE, std::move(listener));
    if (!_launch || _deliveryPosted) return;
    _deliveryPosted = true;
    auto alive = lifeWatch();
    _app.post([this, alive] {
        // Must come before any member is touched, as the source may be gone by now.
        if (alive.expired()) return;
        _deliveryPosted = false;
        if (!_launch || !hasEventListener(InvokeEvent::INVOKE)) return;  // wait for the next listener
        auto arguments = std::move(*_launch);
        // Emptied before the dispatch, so a listener that calls listen() again posts no second
        // delivery.
        _launch.reset();
        invoke(std::move(arguments));
    });
}

void InvokeSource::unlisten(const Listener& listener) { removeEventListener(InvokeEvent::INVOKE, listener); }

void InvokeSource::invoke(std::vector<std::string> arguments) {
    InvokeEvent event(std::move(arguments));
    dispatchEvent(event);
}

}  // namespace runtime
