#pragma once
#include <memory>
#include <optional>
#include <string>

#include "runtime/core/Attachments.h"
#include "runtime/events/EventDispatcher.h"
#include "runtime/ext/ExtensionContext.h"
#include "runtime/ext/StatusEvent.h"

namespace ane {

// The half every native-extension bridge shares: it tries once to open the
// extension's context, reports itself unsupported when there is none, forwards
// named calls and (for most bridges) re-sends the native side's status events
// to its own listeners. Without a native side every call returns at once with
// no effect and no text.
class ExtensionBridge : public runtime::EventDispatcher {
public:
    // How one bridge reports on its context.
    struct Setup {
        const char* extensionID;
        const char* className;
        // Logged when there is no context after the attempt; nullptr: silent.
        const char* missingContextLine;
        // Whether a failure to create the context is logged with its message.
        bool logCreationError;
        // Whether status events of the context are re-sent by the bridge.
        bool redispatchStatus;
    };

    ~ExtensionBridge() override;

    // The extension context, or nullptr without a native side.
    const std::shared_ptr<runtime::ExtensionContext>& getContext() const { return _context; }
    bool isSupported() const { return _supported; }

protected:
    explicit ExtensionBridge(const Setup& setup);

    // Calls a native function; its text result, or none (no native side, a
    // result that is not text, or a call the native side refused).
    std::optional<std::string> callNative(const std::string& functionName, const runtime::ExtensionArgs& args = {});
    // A diagnostic line with the class name in brackets.
    void log(const std::string& line) const;

private:
    void onStatus(runtime::StatusEvent& event);

    Setup _setup;
    std::shared_ptr<runtime::ExtensionContext> _context;
    bool _supported = false;
};

}  // namespace ane

namespace ane {

// The singleton half of a bridge class T: one instance per process, made by
// T::getInstance(). destroySingleton() forgets the bridge and its context, so
// the next getInstance() opens the extension again; the app never calls it
// (a bridge lives as long as the process), a test's guard does.
template <class T>
class SingletonBridge : public ExtensionBridge {
public:
    static bool instantiated() { return static_cast<bool>(slot()); }
    static void destroySingleton() {
        if (slot()) runtime::Attachments::detach(slot().get());
        slot().reset();
    }

protected:
    using ExtensionBridge::ExtensionBridge;
    // T::getInstance() announces the instance it made.
    static void attachMade(const char* name) {
        runtime::Attachments::attach(slot().get(), name, destroySingleton, runtime::Attachments::Ends::withItsOwner);
    }
    static std::unique_ptr<T>& slot() {
        static std::unique_ptr<T> instance;
        return instance;
    }
};

}  // namespace ane
