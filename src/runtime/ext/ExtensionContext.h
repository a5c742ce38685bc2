#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/core/Application.h"
#include "runtime/events/EventDispatcher.h"

namespace runtime {

using ExtensionArgs = std::vector<nlohmann::ordered_json>;

// The app's side of one native extension: named calls into it and "status"
// events (StatusEvent) out of it, always dispatched on the loop thread.
//
// On this platform an extension id either has a desktop implementation in
// the ExtensionRegistry or none: createExtensionContext() then logs and
// answers nullptr, and the bridge over it reports itself unsupported.
// Implementations derive from this class and answer calls in handleCall().
class ExtensionContext : public EventDispatcher {
public:
    ~ExtensionContext() override;

    // nullptr (logged) when no implementation is registered for the id; an
    // implementation that fails to start throws std::runtime_error.
    static std::shared_ptr<ExtensionContext> createExtensionContext(const std::string& extensionID,
                                                                    const std::string& contextType = "");

    // Calls a function of the extension; null when it answers nothing.
    // Throws std::invalid_argument for a function the extension does not
    // have and std::logic_error after dispose().
    nlohmann::ordered_json call(const std::string& functionName, const ExtensionArgs& args = {});
    // call("name", a, b, ...) with each argument made loose data.
    template <class... A>
        requires(sizeof...(A) > 0 && !(sizeof...(A) == 1 && (std::is_same_v<std::decay_t<A>, ExtensionArgs> && ...)))
    nlohmann::ordered_json call(const std::string& functionName, A&&... args) {
        return call(functionName, ExtensionArgs{nlohmann::ordered_json(std::forward<A>(args))...});
    }

    // Ends the context: the implementation lets go of its resources, no
    // status event follows, and calls are refused.
    void dispose();
    bool disposed() const { return _disposed; }

    const std::string& extensionID() const { return _extensionID; }
    const std::string& contextType() const { return _contextType; }

protected:
    ExtensionContext();
    // The implementation's answer to one call.
    virtual nlohmann::ordered_json handleCall(const std::string& functionName, const ExtensionArgs& args) = 0;
    virtual void onDispose() {}
    // For handleCall: the error a call to a function that does not exist gets.
    [[noreturn]] void unknownFunction(const std::string& functionName) const;

    // Thread-safe: sends a status event on the loop thread, after the
    // current frame's work, unless the context was disposed by then.
    void postStatus(std::string code, std::string level);
    // Loop thread: sends a status event now.
    void dispatchStatus(const std::string& code, const std::string& level);

private:
    std::string _extensionID;
    std::string _contextType;
    bool _disposed = false;
    PostHandle _loop;
};

}  // namespace runtime
