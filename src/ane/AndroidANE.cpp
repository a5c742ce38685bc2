/*
 * Forwards each device-helper call by name to the extension's context through callNative, which
 * does nothing without a native side. The one bridge is made on the first getInstance(). Only
 * callServiceInBG looks at its argument before forwarding it and can refuse.
 */
#include "ane/AndroidANE.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "runtime/ext/KeepAwakeExtension.h"
#include "runtime/net/URLSchemes.h"

namespace ane {

// Without a context this bridge stays silent: it logs neither a missing-context line nor a
// creation error.
AndroidANE::AndroidANE(runtime::SingletonKey<AndroidANE>) : SingletonBridge({EXTENSION_ID, "AndroidANE", nullptr, false, false}) {}

AndroidANE& AndroidANE::getInstance(const void*) {
    auto& s = slot();
    if (!s) {
        s = std::make_unique<AndroidANE>(runtime::SingletonKey<AndroidANE>{});
        // Reads the instance back from the slot, so the slot must be filled first.
        attachMade("AndroidANE");
    }
    return *s;
}

void AndroidANE::registerDesktopImplementation() { runtime::KeepAwakeExtension::registerAs(EXTENSION_ID); }

void AndroidANE::keepAwake() { callNative("keepAwake"); }

void AndroidANE::cancelKeepAwake() { callNative("cancelKeepAwake"); }

namespace {
// A request that names an Authorization header and goes to anything but an
// https address would hand the credentials to whoever is on the way.
bool sendsCredentialsInClear(const std::string& data) {
    // With exceptions off, malformed text gives a discarded value, which is no object and so falls
    // through to the text search.
    const auto request = nlohmann::json::parse(data, nullptr, false);
    if (request.is_object()) {
        const auto url = request.find("url");
        if (url != request.end() && url->is_string() && runtime::URLSchemes::isHttps(url->get<std::string>())) return false;
    }
    // Searches the whole text, not just the header names: an http request with "AUTHORIZATION" in
    // a form value is refused too.
    std::string lower = data;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("authorization") != std::string::npos;
}
}  // namespace

bool AndroidANE::callServiceInBG(const std::string& data) {
    log("callServiceInBG");
    if (sendsCredentialsInClear(data)) {
        log("callServiceInBG refused: an authorised request goes only to an https address");
        return false;
    }
    callNative("callServiceInBG", {data});
    // True means handed over, not delivered: callNative's result is dropped, and without a native
    // side the answer is still true.
    return true;
}

void AndroidANE::ddmsTrace(const std::string& msg) { callNative("ddmsTrace", {msg}); }

void AndroidANE::launchAppByID(const std::string& appID) { callNative("launchAppByID", {appID}); }

}  // namespace ane
