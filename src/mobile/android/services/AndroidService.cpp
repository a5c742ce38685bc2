/*
 * Ties the one service instance to the helper bridge: construction publishes the bridge pointer
 * and listens for status events on its context, and destruction undoes both. The keep-awake flags
 * are static and outlive the instance. Pause and resume events change them through the same two
 * setters that callers use.
 */
#include "mobile/android/services/AndroidService.h"

#include "ane/AndroidANE.h"
#include "runtime/core/Attachments.h"

namespace mobile {

bool AndroidService::keepAwake = false;
bool AndroidService::resumeKeepAwake = false;
ane::AndroidANE* AndroidService::androidANE = nullptr;

std::unique_ptr<AndroidService>& AndroidService::slot() {
    static std::unique_ptr<AndroidService> instance;
    return instance;
}

AndroidService::AndroidService(core::SingletonKey<AndroidService>) {
    auto& bridge = ane::AndroidANE::getInstance();
    androidANE = &bridge;
    _extContext = bridge.getContext();
    if (_extContext)
        _extContext->addEventListener(runtime::StatusEvent::STATUS,
                                      runtime::Listener::member(this, &AndroidService::statusHandle));
}

AndroidService::~AndroidService() {
    // The listener holds a raw this and the context can outlive the service, so the listener has
    // to go first.
    if (_extContext) _extContext->removeEventListenersOf(this);
    _extContext.reset();
    androidANE = nullptr;
}

AndroidService& AndroidService::getInstance() {
    auto& s = slot();
    if (!s) {
        s = std::make_unique<AndroidService>(core::SingletonKey<AndroidService>{});
        runtime::Attachments::attach<core::ReportSender>(s.get(), "AndroidService", destroySingleton);
    }
    return *s;
}

bool AndroidService::instantiated() { return static_cast<bool>(slot()); }

void AndroidService::destroySingleton() {
    auto& s = slot();
    if (!s) return;
    // Detached while the pointer is still valid; reset() frees the object.
    runtime::Attachments::detach<core::ReportSender>(s.get());
    s.reset();
}

void AndroidService::setSleepKeepAwake() {
    keepAwake = true;
    if (androidANE) androidANE->keepAwake();
}

void AndroidService::setSleepNormal() {
    keepAwake = false;
    if (androidANE) androidANE->cancelKeepAwake();
}

void AndroidService::sendAnalytic(const std::string& request) {
    if (androidANE) androidANE->callServiceInBG(request);
}

void AndroidService::statusHandle(runtime::StatusEvent& event) {
    if (event.code() == ACTIVITY_PAUSED) {
        // With keepAwake true, a pause leaves keepAwake false and resumeKeepAwake true. A second
        // pause then finds keepAwake false and leaves the mark alone, so the next resume still
        // restores it.
        if (keepAwake) {
            resumeKeepAwake = true;
            setSleepNormal();
        }
    } else if (event.code() == ACTIVITY_RESUMED) {
        if (resumeKeepAwake) {
            resumeKeepAwake = false;
            setSleepKeepAwake();
        }
    }
}

}  // namespace mobile
