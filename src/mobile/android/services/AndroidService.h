#pragma once
#include <memory>
#include <string>

#include "core/roles/ReportSender.h"
#include "core/utils/Singleton.h"
#include "runtime/ext/ExtensionContext.h"
#include "runtime/ext/StatusEvent.h"

namespace ane {
class AndroidANE;
}

namespace mobile {

// The app's face of the device helper: keep-awake on request (suspended
// while the app's activity is paused), and background requests for the
// reporting client. One per run of start-up; the helper bridge and its
// context outlive it.
class AndroidService : public core::ReportSender {
public:
    static constexpr const char* ACTIVITY_PAUSED = "ActivityState.PAUSED";
    static constexpr const char* ACTIVITY_RESUMED = "ActivityState.RESUMED";

    explicit AndroidService(core::SingletonKey<AndroidService>);
    ~AndroidService();
    AndroidService(const AndroidService&) = delete;
    AndroidService& operator=(const AndroidService&) = delete;

    static AndroidService& getInstance();
    static bool instantiated();
    // Stops listening on the helper's context and forgets the service; the
    // keep-awake state is kept for the next one.
    static void destroySingleton();

    // Without a service only the wish is recorded.
    static void setSleepKeepAwake();
    static void setSleepNormal();

    // The app has asked for the screen to stay on.
    static bool keepAwake;
    // Keep-awake was dropped by a pause and comes back on the next resume.
    static bool resumeKeepAwake;
    // The helper bridge while a service exists, else nullptr.
    static ane::AndroidANE* androidANE;

    // A signed report request, sent in the background by the helper.
    void sendAnalytic(const std::string& request) override;
    void statusHandle(runtime::StatusEvent& event);

private:
    static std::unique_ptr<AndroidService>& slot();

    std::shared_ptr<runtime::ExtensionContext> _extContext;
};

}  // namespace mobile
