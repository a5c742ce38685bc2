/*
 * Fetches the experiment definitions in one request and holds start-up back until the tests built
 * from them are ready. init() stores the callback and sends the request, onReply() builds a test
 * for each matching definition and counts it in _pending, and onExperimentReady() counts it down
 * again. A test may report ready inside its own start(), so these steps can nest. finish()
 * therefore relies on the emptied _callback to act once per init().
 */
#include "core/models/services/ABTestingService.h"
#include "runtime/core/Attachments.h"

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/AppRoot.h"
#include "core/roles/TrackerHub.h"
#include "core/models/services/enum/Methods.h"
#include "runtime/net/URLVariables.h"

namespace core {

std::unique_ptr<ABTestingService>& ABTestingService::instanceSlot() {
    static std::unique_ptr<ABTestingService> instance;
    return instance;
}

ABTestingService::ABTestingService(SingletonKey<ABTestingService>) {}

ABTestingService::~ABTestingService() { ABTestingService::destroy(); }

ABTestingService& ABTestingService::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot = std::make_unique<ABTestingService>(SingletonKey<ABTestingService>());
        runtime::Attachments::attach(slot.get(), "ABTesting", destroySingleton, runtime::Attachments::Ends::withTheProcess);
    }
    return *slot;
}

bool ABTestingService::instantiated() { return instanceSlot() != nullptr; }

// The slot stays filled while destroy() runs, so instantiated() is still true during it. The
// dispatcher then takes over ownership, because deleting the object here could pull it out from
// under a dispatch in progress.
void ABTestingService::destroySingleton() {
    auto& slot = instanceSlot();
    if (!slot) return;
    runtime::Attachments::detach(slot.get());
    slot->destroy();
    CoreEventDispatcher::releaseAfterDispatch(std::shared_ptr<ABTestingService>(slot.release()));
}

void ABTestingService::init(std::function<void()> callback) {
    _callback = std::move(callback);
    urlRequest = getURLRequest();
    std::get<runtime::URLVariables>(urlRequest->data).set("method", Methods::GET_ALL_EXPERIMENTS);
    doLoad(*urlRequest, [this](const Json* envelope) { onReply(envelope); }, AppEvents::LOAD_AB_DATA_ERROR);
}

void ABTestingService::onReply(const Json* envelope) {
    _pending = 0;
    if (!envelope) {
        finish();
        return;
    }
    // Experiments of an earlier run that are no longer in use can go now.
    std::vector<std::shared_ptr<ABExperiment>> earlier = std::move(_experiments);
    _experiments.clear();
    for (auto& e : earlier)
        if (e == _onboardingTest || e == _endScreenTest) _experiments.push_back(e);

    auto contents = envelope->find("contents");
    if (contents != envelope->end() && contents->is_array()) {
        // A copy: an experiment that is ready at once may end start-up's wait
        // while the rest of the list is still being built.
        const Json list = *contents;
        for (const auto& raw : list) {
            // A definition without a platform compares as "" and is skipped like one for another
            // platform.
            if (!raw.is_object() || raw.value("platform", Json("")) != PLATFORM) continue;
            ABExperimentDO definition(raw);
            auto ready = [this] { onExperimentReady(); };
            if (definition.var_name == OnboardingTest::VAR_NAME) {
                // Counted before start(), since the test may call back at once. With two tests
                // where the first is ready immediately, _pending goes 1, 0 and finish() runs the
                // callback; the second takes it 1, 0 again and finish() returns early.
                ++_pending;
                auto test = std::make_shared<OnboardingTest>(definition, ready);
                _onboardingTest = test;
                _experiments.push_back(test);
                test->start();
            } else if (definition.var_name == EndScreenTest::VAR_NAME) {
                ++_pending;
                auto test = std::make_shared<EndScreenTest>(definition, ready);
                _endScreenTest = test;
                _experiments.push_back(test);
                test->start();
            }
        }
    }
    if (_pending <= 0) finish();
}

void ABTestingService::onExperimentReady() {
    --_pending;
    if (_pending <= 0) finish();
}

void ABTestingService::finish() {
    if (!_callback) return;
    if (auto* hub = roles().trackerHub) hub->trackAppLaunch();
    // Emptied before the call, so a callback that leads back into init() or finish() can't be run
    // twice or have its successor wiped.
    auto callback = std::exchange(_callback, nullptr);
    callback();
}

void ABTestingService::destroy() {
    // Cleared first, so a test that reports ready while being destroyed no longer reaches
    // start-up.
    _callback = nullptr;
    for (auto& e : _experiments) e->destroy();
    _experiments.clear();
    CoreService::destroy();
}

}  // namespace core
