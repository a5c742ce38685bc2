/*
 * Runs one load at a time and brings it to a single end, whether by completion, transport error,
 * time-out or the offline short-cut. loadExt stores the two functions and registers the listeners;
 * onComplete and onFail take their function out, run ending() to undo the registration, and call
 * the function last. The loaders share one static count, which decides whether an ending load
 * hides the indicator or just leaves it to the others.
 */
#include "core/view/loaders/URLLoaderExt.h"

#include <cmath>
#include <cstdio>

#include "core/events/CoreEventDispatcher.h"
#include "core/events/ModalEvents.h"
#include "core/models/services/CoreService.h"
#include "core/AppRoot.h"
#include "core/roles/ScreenState.h"
#include "core/settings/Settings.h"
#include "core/view/loaders/LoadErrorEvent.h"
#include "runtime/net/IOErrorEvent.h"
#include "runtime/tween/TweenEngine.h"

namespace core {

namespace {

int& sharedIndicatorCount() {
    static int count = 0;
    return count;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool notEmptyAfterTrim(const std::string& text) {
    for (char c : text)
        if (!isBlank(c)) return true;
    return false;
}

// Seconds as the platform prints a number: whole values without a fraction.
std::string secondsText(double s) {
    // Whole values print without a point, 9 as "9" and 2.5 as "2.5". The size limit keeps the cast
    // within the range of long long.
    if (std::floor(s) == s && std::fabs(s) < 1e15) return std::to_string(static_cast<long long>(s));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", s);
    return buf;
}

}  // namespace

URLLoaderExt::~URLLoaderExt() {
    // A loader that is dropped mid-load still gives the indicator back.
    ending();
}

int URLLoaderExt::indicatorCount() { return sharedIndicatorCount(); }

std::string URLLoaderExt::errorText(const runtime::Event& event) {
    if (auto* io = event.as<runtime::IOErrorEvent>()) return io->text();
    if (auto* own = event.as<LoadErrorEvent>()) return own->text();
    return event.type();
}

void URLLoaderExt::loadExt(const runtime::URLRequest& req, EventFunc completeFunc, EventFunc failFunc, double timeout,
                           bool showLoader, const std::string& loaderMessage) {
    // This must come before the fields are overwritten, because it gives back the indicator of the
    // earlier load by the old _showLoader. The earlier load's functions are dropped without being
    // called.
    ending();  // a loader carries one load at a time
    _timeout = timeout;
    _showLoader = showLoader;
    _loaderMessage = loaderMessage;
    _completeFunc = std::move(completeFunc);
    _failFunc = std::move(failFunc);
    CoreEventDispatcher::addEventListener(ModalEvents::HIDE_LOADER, runtime::Listener::member(this, &URLLoaderExt::onHideLoader));
    addEventListener(runtime::Event::COMPLETE, runtime::Listener::member(this, &URLLoaderExt::onComplete));
    addEventListener(runtime::IOErrorEvent::IO_ERROR, runtime::Listener::member(this, &URLLoaderExt::onFail));
    if (_timeout > 0) {
        _timeoutCall = runtime::TweenEngine::current().delayedCall(_timeout, [this] { onTimeout(); }, this);
        _timeoutCall->guardedBy(lifeWatch());
    }
    _urlRequest = req;

    // The prefix covers "https" too; other URLs, such as local files, are still loaded while
    // offline.
    if (appOffline() && req.url.rfind("http", 0) == 0) {
        // The event lives on this stack frame, so the failure function must not keep a reference
        // to it.
        LoadErrorEvent offline(OFFLINE, "No network connection: the app is offline");
        onFail(offline);
        return;
    }
    if (_showLoader) {
        if (roles().screen && roles().screen->loaderShowing()) {
            ++sharedIndicatorCount();
        } else if (notEmptyAfterTrim(_loaderMessage)) {
            CoreEventDispatcher::dispatch(ModalEvents::SHOW_LOADER, {{"message", _loaderMessage}});
        } else {
            CoreEventDispatcher::dispatch(ModalEvents::SHOW_LOADER);
        }
    }
    // Media and pages come from the same service as the web-service replies,
    // so they trust the same private authority when one is set.
    runtime::URLRequest request = req;
    // A file named by the request itself wins over the setting. The change is made to the copy, so
    // urlRequest() still returns what the caller passed.
    if (request.caFile.empty()) request.caFile = Settings::get(CoreService::CA_FILE_SETTING, "");
    load(request);
}

void URLLoaderExt::onComplete(runtime::Event& event) {
    // The function is moved out first because ending() clears the member. It is called last, from
    // a local, since it may start a new load here or destroy this loader; no member may be touched
    // after it.
    auto fn = std::move(_completeFunc);
    ending();
    if (fn) fn(event);
}

void URLLoaderExt::onFail(runtime::Event& event) {
    auto fn = std::move(_failFunc);
    ending();
    if (fn) fn(event);
}

void URLLoaderExt::onTimeout() {
    // The running call is let go first, so ending() does not try to kill it.
    _timeoutCall.reset();
    // This clears _showLoader, so the ending() inside onFail does not take from the shared count a
    // second time.
    releaseIndicator();
    // The late reply is ignored either way; cancelling it frees the connection.
    close();
    LoadErrorEvent timedOut(LOAD_TIMEOUT, "Load took longer than allowed time of " + secondsText(_timeout) + " seconds.");
    onFail(timedOut);
}

// Once the indicator is hidden, by whichever sender, no joined loads may stay counted, or a later
// load would lower the count instead of hiding its own indicator.
void URLLoaderExt::onHideLoader() { sharedIndicatorCount() = 0; }

// May run repeatedly, as from destroy() and then the destructor: the timer is tested, the
// indicator flag is cleared on first use, and the functions are simply emptied again.
void URLLoaderExt::ending() {
    if (_timeoutCall) {
        _timeoutCall->kill();
        _timeoutCall.reset();
    }
    removeEventListener(runtime::Event::COMPLETE, runtime::Listener::member(this, &URLLoaderExt::onComplete));
    removeEventListener(runtime::IOErrorEvent::IO_ERROR, runtime::Listener::member(this, &URLLoaderExt::onFail));
    releaseIndicator();
    CoreEventDispatcher::removeEventListener(ModalEvents::HIDE_LOADER, runtime::Listener::member(this, &URLLoaderExt::onHideLoader));
    _completeFunc = nullptr;
    _failFunc = nullptr;
}

void URLLoaderExt::releaseIndicator() {
    if (!_showLoader) return;
    // Cleared before the dispatch, so a listener that ends this loader in response finds nothing
    // left to release.
    _showLoader = false;
    // The load that opened the indicator is not counted. With three overlapping loads the count is
    // 2: the first two to end lower it to 0, and the third sends HIDE_LOADER.
    if (sharedIndicatorCount() > 0) --sharedIndicatorCount();
    else CoreEventDispatcher::dispatch(ModalEvents::HIDE_LOADER);
}

void URLLoaderExt::destroy() {
    // The functions and listeners go first, so nothing the base class does while closing down can
    // reach the caller.
    ending();
    URLLoader::destroy();
    _timeout = 0;
}

}  // namespace core
