/*
 * Turns keep-awake and allow-sleep requests into events on CentralEventDispatcher. The singleton
 * serves as the target under which delayed calls are registered with the tween engine, so that
 * setKeepAwake and the destructor can cancel them together.
 */
#include "story/utils/SystemSleepUtils.h"

#include "runtime/core/Application.h"
#include "runtime/core/Attachments.h"
#include "runtime/tween/TweenEngine.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/PlaybackEngineApplicationEvent.h"
#include "story/utils/AppDebugger.h"

namespace story {

std::unique_ptr<SystemSleepUtils> SystemSleepUtils::_instance;

namespace {
constexpr const char* ORIGIN = "[ SystemSleepUtils ]";

runtime::TweenEngine* tweens() {
    auto* app = runtime::Application::current();
    return app ? &app->service<runtime::TweenEngine>() : nullptr;
}

void post(const char* type) {
    PlaybackEngineApplicationEvent e(type);
    CentralEventDispatcher::getInstance().dispatchEvent(e);
}
}  // namespace

SystemSleepUtils& SystemSleepUtils::getInstance() {
    if (!_instance) {
        _instance = std::make_unique<SystemSleepUtils>(runtime::SingletonKey<SystemSleepUtils>());
        runtime::Attachments::attach(_instance.get(), "SystemSleepUtils", destroySingleton, runtime::Attachments::Ends::withItsOwner);
    }
    return *_instance;
}

// Detaches while the pointer is still valid; the reset then runs the destructor, which drops the
// waiting calls.
void SystemSleepUtils::destroySingleton() {
    if (!_instance) return;
    runtime::Attachments::detach(_instance.get());
    _instance.reset();
}

SystemSleepUtils::~SystemSleepUtils() {
    if (auto* engine = tweens()) engine->killDelayedCallsTo(this);
}

void SystemSleepUtils::postNormal() { post(PlaybackEngineApplicationEvent::SYSTEM_SLEEP_NORMAL); }

void SystemSleepUtils::setKeepAwake() {
    // Waiting calls are dropped first, since one left over would allow sleep again after this
    // request.
    if (auto* engine = tweens()) engine->killDelayedCallsTo(this);
    post(PlaybackEngineApplicationEvent::SYSTEM_SLEEP_KEEP_AWAKE);
}

// Without a current application there is no tween engine, so a delayed request posts at once.
// Release::Now leaves calls already waiting in place, and they still post later.
void SystemSleepUtils::setNormal(Release when) {
    auto* engine = when == Release::Delayed ? tweens() : nullptr;
    if (!engine) {
        if (when == Release::Delayed) AppDebugger::getInstance().warn("no loop to wait on; allowing sleep now", ORIGIN);
        postNormal();
        return;
    }
    engine->delayedCall(NORMAL_SLEEP_DELAY_SECONDS, &SystemSleepUtils::postNormal, this);
}

}  // namespace story
