#pragma once
#include <optional>
#include <string>

#include "ane/ExtensionBridge.h"
#include "runtime/core/Singleton.h"

namespace ane {

// The bridge to the device helper: keep-awake, background requests, the
// device log and launching other apps. It does not re-send status events;
// AndroidService listens on its context itself.
class AndroidANE final : public SingletonBridge<AndroidANE> {
public:
    static constexpr const char* EXTENSION_ID = "com.pivvora.ane.AndroidANE";

    explicit AndroidANE(runtime::SingletonKey<AndroidANE>);
    // The target is ignored; it stands for the platform's event target.
    static AndroidANE& getInstance(const void* target = nullptr);

    // Registers the desktop side of this extension: the keep-awake calls
    // control the screen saver, the other calls have no effect.
    static void registerDesktopImplementation();

    void keepAwake();
    void cancelKeepAwake();
    // Sends one request (JSON of its URL, method, form variables and headers)
    // in the background, without a delivery report. The request is never
    // logged: it carries the user's credentials.
    // False, and nothing sent, for a request with an Authorization header
    // to an address that is not https (or a request that cannot be read).
    bool callServiceInBG(const std::string& data);
    void ddmsTrace(const std::string& msg);
    void launchAppByID(const std::string& appID);
};

}  // namespace ane
