#include "runtime/net/URLMonitor.h"

#include <algorithm>
#include <stdexcept>

#include "runtime/core/Application.h"
#include "runtime/events/StatusEvent.h"
#include "runtime/net/IOErrorEvent.h"
#include "runtime/net/URLLoader.h"

namespace runtime {

URLMonitor::URLMonitor(URLRequest request) : _request(std::move(request)) {
    if (std::holds_alternative<std::monostate>(_request.data) && _request.method == URLRequestMethod::GET)
        _request.method = URLRequestMethod::HEAD;
    // Only the status decides.
    _request.replyDetails = false;
}

URLMonitor::~URLMonitor() { stop(); }

void URLMonitor::setPollInterval(double ms) {
    _pollInterval = std::max(0.0, ms);
    if (_running) schedule();
}

void URLMonitor::start() {
    if (!Application::current()) throw std::logic_error("URLMonitor needs a running Application");
    _app = Application::current();
    _running = true;
    _reportNext = true;
    schedule();
    probe();
}

void URLMonitor::stop() {
    _running = false;
    unschedule();
    if (_loader) _loader->destroy();
    _loader.reset();
}

void URLMonitor::destroy() {
    stop();
    removeAllEventListeners();
}

void URLMonitor::checkStatus() {
    _reportNext = true;
    if (!_app) _app = Application::current();
    probe();
}

void URLMonitor::schedule() {
    unschedule();
    if (_pollInterval <= 0 || !_app) return;
    _timer = _app->scheduler().every(_pollInterval, 0, [this](int) { probe(); });
}

void URLMonitor::unschedule() {
    // The application may already be gone when a monitor outlives it.
    if (_timer && _app && Application::current() == _app) _app->scheduler().cancel(_timer);
    _timer = 0;
}

void URLMonitor::probe() {
    // One probe at a time: a slow answer is not overtaken by the next poll.
    if (_loader && _loader->connected()) return;
    if (!_loader) {
        _loader = std::make_unique<URLLoader>();
        // An error status ends in "ioError" too; the status decides either way.
        _loader->addEventListener(Event::COMPLETE, Listener::function(this, "monitor.complete", [this](Event&) {
            onProbeDone();
        }));
        _loader->addEventListener(IOErrorEvent::IO_ERROR, Listener::function(this, "monitor.error", [this](Event&) {
            onProbeDone();
        }));
    }
    // The one request is kept and only its limits refreshed: a probe every
    // few seconds need not copy it each time.
    _request.timeout = _probeTimeout;
    _request.idleTimeout = _probeTimeout;
    _request.maxBodyBytes = 64 * 1024;
    _loader->load(_request);
}

void URLMonitor::onProbeDone() {
    int status = _loader->status();
    bool ok = std::find(acceptableStatusCodes.begin(), acceptableStatusCodes.end(), status) != acceptableStatusCodes.end();
    bool changed = ok != _available;
    _available = ok;
    if (!changed && !_reportNext) return;
    _reportNext = false;
    StatusEvent event(ok ? AVAILABLE : UNAVAILABLE, "status");
    dispatchEvent(event);
}

}  // namespace runtime
