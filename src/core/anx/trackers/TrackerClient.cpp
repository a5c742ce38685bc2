/*
 * Sends queued JSON bodies one at a time, with _loader marking a post in flight and _retry marking
 * a pause. post adds to the queue and calls pump, which starts a request only when neither is
 * active; onDone then either goes on to the next item or schedules a retry, whose timer calls pump
 * again. The endpoint is read from the settings each time, so a change applies without a new
 * client.
 */
#include "core/anx/trackers/TrackerClient.h"

#include "core/AppRoot.h"
#include "core/settings/Settings.h"
#include "core/view/loaders/URLLoaderExt.h"
#include "runtime/core/Timer.h"
#include "runtime/events/TimerEvent.h"
#include "story/utils/ObjectUtils.h"

namespace core {

TrackerClient::TrackerClient(std::string endpointSetting) : _setting(std::move(endpointSetting)) {}

TrackerClient::~TrackerClient() {
    if (_retry) _retry->stop();
    // _loader is emptied before destroy, so an event raised during it no longer matches in the
    // handlers.
    if (auto loader = std::move(_loader)) loader->destroy();
}

std::string TrackerClient::endpoint() const {
    auto url = Settings::get(_setting, "");
    // Events carry the device's ids: never over plain http.
    if (story::ObjectUtils::toLowerCase(url.substr(0, 8)) != "https://" || url.size() <= 8) return "";
    return url;
}

void TrackerClient::post(Json body, Reply reply) {
    if (!enabled()) return;
    if (_waiting.size() >= MAX_WAITING) _waiting.pop_front();
    _waiting.push_back({std::move(body), std::move(reply)});
    pump();
}

void TrackerClient::pump() {
    if (_loader || _waiting.empty() || (_retry && _retry->running())) return;
    auto url = endpoint();
    if (url.empty()) {
        _waiting.clear();
        return;
    }
    if (!isOnline()) {
        scheduleRetry();
        return;
    }
    runtime::URLRequest request(url);
    request.method = runtime::URLRequestMethod::POST;
    request.contentType = "application/json";
    request.data = _waiting.front().body.dump();
    request.maxBodyBytes = MAX_REPLY_BYTES;
    _loader = std::make_shared<URLLoaderExt>();
    auto alive = _alive.watch();
    std::weak_ptr<URLLoaderExt> weak = _loader;
    // The handler's locked pointer keeps the loader alive until it returns.
    _loader->loadExt(
        request,
        [this, alive, weak](runtime::Event&) {
            auto loader = weak.lock();
            if (alive.lock() && loader && _loader == loader) onDone(true, loader->data());
        },
        [this, alive, weak](runtime::Event&) {
            auto loader = weak.lock();
            if (alive.lock() && loader && _loader == loader) onDone(false, "");
        },
        POST_TIMEOUT, false);
}

void TrackerClient::onDone(bool ok, const std::string& body) {
    // Cleared first, because pump, also when reached through a post made from the reply, refuses
    // to start while _loader is set.
    _loader.reset();
    if (!ok) {
        scheduleRetry();
        return;
    }
    auto item = std::move(_waiting.front());
    _waiting.pop_front();
    if (item.reply) {
        // The false argument makes bad JSON return a discarded value instead of throwing, so the
        // reply gets null.
        auto parsed = Json::parse(body, nullptr, false);
        item.reply(parsed.is_object() ? parsed : Json());
    }
    pump();
}

void TrackerClient::scheduleRetry() {
    if (!_retry) {
        _retry = std::make_unique<runtime::Timer>(RETRY_MS, 1);
        _retry->addEventListener(runtime::TimerEvent::TIMER, runtime::Listener::function(this, "retry", [this](runtime::Event&) {
                                     // pump returns early while the timer is running, so it is
                                     // reset here first.
                                     _retry->reset();
                                     pump();
                                 }));
    }
    _retry->reset();
    _retry->start();
}

}  // namespace core
