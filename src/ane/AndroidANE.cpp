#include "ane/AndroidANE.h"

#include "runtime/ext/KeepAwakeExtension.h"

namespace ane {

AndroidANE::AndroidANE(core::SingletonKey<AndroidANE>) : SingletonBridge({EXTENSION_ID, "AndroidANE", nullptr, false, false}) {}

AndroidANE& AndroidANE::getInstance(const void*) {
    auto& s = slot();
    if (!s) s = std::make_unique<AndroidANE>(core::SingletonKey<AndroidANE>{});
    return *s;
}

void AndroidANE::registerDesktopImplementation() { runtime::KeepAwakeExtension::registerAs(EXTENSION_ID); }

void AndroidANE::keepAwake() { callNative("keepAwake"); }

void AndroidANE::cancelKeepAwake() { callNative("cancelKeepAwake"); }

void AndroidANE::callServiceInBG(const std::string& data) {
    log("callServiceInBG");
    callNative("callServiceInBG", {data});
}

void AndroidANE::ddmsTrace(const std::string& msg) { callNative("ddmsTrace", {msg}); }

void AndroidANE::launchAppByID(const std::string& appID) { callNative("launchAppByID", {appID}); }

}  // namespace ane
