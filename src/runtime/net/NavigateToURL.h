#pragma once
#include <functional>
#include <string>

namespace runtime {

// The platform's open-a-URL service: hands a URL to the browser, the mail
// program or the app that owns its scheme. Answers false when the platform
// refused it. A headless app only logs the address; tests and scripted runs
// install a navigator of their own so nothing leaves the process.
class NavigateToURL {
public:
    using Navigator = std::function<bool(const std::string& url)>;

    NavigateToURL() = delete;

    static bool open(const std::string& url);
    // nullptr restores the platform's service.
    static void setNavigator(Navigator navigator);
};

}  // namespace runtime
