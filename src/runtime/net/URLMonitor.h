#pragma once
#include <memory>
#include <vector>

#include "runtime/core/Scheduler.h"
#include "runtime/events/EventDispatcher.h"
#include "runtime/net/URLRequest.h"

namespace runtime {

class Application;
class URLLoader;

// Watches whether a URL answers, like the platform's URL monitor: it sends
// the request (HEAD unless the request says otherwise) every pollInterval
// milliseconds on the loop's clock and counts the service available when
// the reply's status is one of acceptableStatusCodes. It dispatches a
// StatusEvent "status" with the code "Service.available" or
// "Service.unavailable" after the first check since start(), after every
// checkStatus(), and whenever the availability changes.
class URLMonitor : public EventDispatcher {
public:
    static constexpr const char* AVAILABLE = "Service.available";
    static constexpr const char* UNAVAILABLE = "Service.unavailable";

    explicit URLMonitor(URLRequest request);
    ~URLMonitor() override;

    double pollInterval() const { return _pollInterval; }
    // Milliseconds; takes effect at once while running.
    void setPollInterval(double ms);
    // Each probe gives up after this many milliseconds (wall clock).
    double probeTimeout() const { return _probeTimeout; }
    void setProbeTimeout(double ms) { _probeTimeout = ms; }
    std::vector<int> acceptableStatusCodes{200, 202, 204, 205, 206};

    // Starts polling with a check at once. Needs a running Application.
    void start();
    // Stops polling; a probe under way is dropped.
    void stop();
    bool running() const { return _running; }
    // Checks now and reports the result even when nothing changed.
    void checkStatus();
    // The last result; false before the first.
    bool available() const { return _available; }
    // stop() and drop every listener.
    void destroy();

private:
    void probe();
    void onProbeDone();
    void schedule();
    void unschedule();

    URLRequest _request;
    double _pollInterval = 0;
    double _probeTimeout = 10000;
    bool _running = false;
    bool _available = false;
    bool _reportNext = false;
    Application* _app = nullptr;
    CallId _timer = 0;
    std::unique_ptr<URLLoader> _loader;
};

}  // namespace runtime
