/*
 * Runs one URL probe for the app and turns its answers into status events. getInstance() fills a
 * static slot and calls start(), which arms the fallback timer, registers the bus listeners and
 * builds the probe. Results arrive in onStatus(), which stores the status outside the instance and
 * picks the bus according to the story flag. Page flips stop and restart the polling. teardown()
 * undoes start() and may run twice, once from destroySingleton() and again from the destructor.
 */
#include "core/models/services/NetworkMonitor.h"

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/settings/Settings.h"
#include "runtime/events/StatusEvent.h"
#include "runtime/tween/TweenEngine.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/StoryEvent.h"
#include "runtime/core/Attachments.h"
#include "runtime/core/ClassState.h"

namespace core {

std::unique_ptr<NetworkMonitor>& NetworkMonitor::instanceSlot() {
    static std::unique_ptr<NetworkMonitor> instance;
    return instance;
}

// Kept apart from the instance, so isOnline() can answer before the monitor is made and after it
// is gone.
bool& NetworkMonitor::onlineFlag() {
    static bool online = false;
    return online;
}

NetworkMonitor::NetworkMonitor(SingletonKey<NetworkMonitor>, std::string probeUrl)
    : _probeUrl(probeUrl.empty() ? defaultProbeUrl() : std::move(probeUrl)) {}

NetworkMonitor::~NetworkMonitor() { teardown(); }

NetworkMonitor& NetworkMonitor::getInstance(const std::string& probeUrl) {
    auto& slot = instanceSlot();
    if (!slot) {
        slot = std::make_unique<NetworkMonitor>(SingletonKey<NetworkMonitor>(), probeUrl);
        runtime::Attachments::attach<NetworkStatus>(slot.get(), "NetworkMonitor", destroySingleton);
        // Started after the slot is filled, so a getInstance() call reached from here finds this
        // instance instead of making a second one.
        slot->start();
    }
    return *slot;
}

bool NetworkMonitor::instantiated() { return instanceSlot() != nullptr; }

void NetworkMonitor::destroySingleton() {
    auto& slot = instanceSlot();
    if (!slot) return;
    runtime::Attachments::detach<NetworkStatus>(slot.get());
    // Listeners, timers and probe end now, though the object itself may live on until the running
    // dispatch has unwound.
    slot->teardown();
    // A status handler may be the one destroying the monitor.
    CoreEventDispatcher::releaseAfterDispatch(std::shared_ptr<NetworkMonitor>(slot.release()));
}

bool NetworkMonitor::isOnline() { return onlineFlag(); }

namespace {
// The status outlives the instance: a test's guard forgets it, the app keeps it.
runtime::ClassState status{"NetworkMonitor.status", &NetworkMonitor::resetClassState};
}  // namespace

void NetworkMonitor::resetClassState() {
    status.cleared();
    onlineFlag() = false;
}

std::string NetworkMonitor::defaultProbeUrl() {
    return "http://" + Settings::get(IMAGE_HOST_SETTING, DEFAULT_IMAGE_HOST) + PROBE_PATH;
}

void NetworkMonitor::start() {
    _storyActive = false;
    _answered = false;
    _askedAgain = false;
    // Start-up waits for a first status; an unanswered probe must not hold it.
    _fallback = runtime::TweenEngine::current().delayedCall(
        FIRST_ANSWER_WAIT_MS / 1000,
        [this] {
            // A probe result that came first has already been announced, so the timer stays
            // silent.
            if (_answered) return;
            // Counts as the first answer: a later "offline" from the probe is then announced at
            // once, without the second question.
            _answered = true;
            CoreEventDispatcher::dispatch(AppEvents::NETWORK_STATUS, {{"isOnline", isOnline()}});
        },
        this);
    CoreEventDispatcher::addEventListener(AppEvents::PAGE_FLIP_START, runtime::Listener::member(this, &NetworkMonitor::onPageFlipStart));
    CoreEventDispatcher::addEventListener(AppEvents::PAGE_FLIP_FINISHED,
                                          runtime::Listener::member(this, &NetworkMonitor::onPageFlipFinished));
    CoreEventDispatcher::addEventListener(AppEvents::STORY_ACTIVE, runtime::Listener::member(this, &NetworkMonitor::onStoryActive));
    CoreEventDispatcher::addEventListener(AppEvents::STORY_NOT_ACTIVE,
                                          runtime::Listener::member(this, &NetworkMonitor::onStoryNotActive));
    buildProbe();
}

void NetworkMonitor::buildProbe() {
    // Drops a probe that is still there, so a rebuild doesn't leave two of them reporting to
    // onStatus().
    dropProbe();
    runtime::URLRequest request(_probeUrl);
    request.method = runtime::URLRequestMethod::HEAD;
    _monitor = std::make_unique<runtime::URLMonitor>(request);
    _monitor->addEventListener(runtime::StatusEvent::STATUS, runtime::Listener::member(this, &NetworkMonitor::onStatus));
    _monitor->setPollInterval(_ONLINE_CHECK_INTERVAL);
    _monitor->start();
    // Asks for a status right away, in addition to the polling.
    _monitor->checkStatus();
}

void NetworkMonitor::dropProbe() {
    if (!_monitor) return;
    _monitor->removeEventListener(runtime::StatusEvent::STATUS, runtime::Listener::member(this, &NetworkMonitor::onStatus));
    _monitor->stop();
    _monitor.reset();
}

void NetworkMonitor::onStatus(runtime::Event&) {
    if (!_monitor) return;
    // Holds back just one result. A first "offline" returns here unrecorded and unannounced; a
    // second one finds _askedAgain set and goes through. A first "online" passes at once.
    if (!_answered && !_monitor->available() && !_askedAgain) {
        // A first "offline" may be a reply lost under load: ask once more.
        _askedAgain = true;
        // The delay is in seconds: 250 ms becomes 0.25. The probe may have been dropped by the
        // time it fires, hence the test inside.
        _secondOpinion = runtime::TweenEngine::current().delayedCall(
            SECOND_OPINION_DELAY_MS / 1000, [this] { if (_monitor) _monitor->checkStatus(); }, this);
        return;
    }
    _answered = true;
    onlineFlag() = _monitor->available();
    status.set();
    const nlohmann::ordered_json data = {{"isOnline", onlineFlag()}};
    if (_storyActive) {
        story::StoryEvent event(story::StoryEvent::NETWORK_STATUS, data);
        story::CentralEventDispatcher::getInstance().dispatchEvent(event);
    } else {
        CoreEventDispatcher::dispatch(AppEvents::NETWORK_STATUS, data);
    }
}

void NetworkMonitor::onPageFlipStart(GenericDataEvent&) {
    if (_monitor) _monitor->stop();
}

void NetworkMonitor::onPageFlipFinished(GenericDataEvent&) {
    // The running() test keeps a finish event without a matching start from starting the polling
    // twice.
    if (_monitor && !_monitor->running()) _monitor->start();
}

void NetworkMonitor::onStoryActive(GenericDataEvent&) {
    if (_monitor) _storyActive = true;
}

void NetworkMonitor::onStoryNotActive(GenericDataEvent&) {
    if (_monitor) _storyActive = false;
}

// Each step tolerates being repeated: both timers and the probe are reset after use, so a second
// call finds nothing left to stop.
void NetworkMonitor::teardown() {
    CoreEventDispatcher::removeEventListenersOf(this);
    if (_fallback) _fallback->kill();
    _fallback.reset();
    if (_secondOpinion) _secondOpinion->kill();
    _secondOpinion.reset();
    dropProbe();
}

}  // namespace core
