#pragma once
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/events/EventDispatcher.h"

namespace runtime {

// Where launch and re-activation arguments come from ("invoke" events,
// InvokeEvent). On the desktop the launch arguments are the command line's
// "--deeplink URL" (or "--deeplink=URL"); a running app gets no more. The
// launch arguments wait for the first listener that comes through listen(),
// as the platform holds its launch event until someone listens.
class InvokeSource : public EventDispatcher {
public:
    static constexpr const char* DEEPLINK_FLAG = "--deeplink";

    explicit InvokeSource(Application& app);

    // The source of the current application; nullptr without one.
    static InvokeSource* current();

    // Adds an "invoke" listener; launch arguments not yet delivered are sent
    // to it on the loop, after the current frame's work.
    void listen(Listener listener);
    void unlisten(const Listener& listener);

    // Sends an "invoke" event now (a re-activation; tests).
    void invoke(std::vector<std::string> arguments);

    // The launch address of a command line, if it names one.
    static std::optional<std::string> deeplinkArgument(const std::vector<std::string>& args);

private:
    Application& _app;
    std::optional<std::vector<std::string>> _launch;
    bool _deliveryPosted = false;
};

}  // namespace runtime
