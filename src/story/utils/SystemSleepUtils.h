#pragma once
#include <memory>

#include "runtime/core/Singleton.h"

namespace story {

// Asks the app shell, over the story bus, to keep the screen on or to let it
// sleep again. A delayed allow-sleep request waits 30 seconds on the tween
// engine's delayed calls; a keep-awake request cancels every one pending.
class SystemSleepUtils {
public:
    static constexpr double NORMAL_SLEEP_DELAY_SECONDS = 30;

    explicit SystemSleepUtils(runtime::SingletonKey<SystemSleepUtils>) {}
    ~SystemSleepUtils();
    static SystemSleepUtils& getInstance();
    static void destroySingleton();

    void setKeepAwake();
    enum class Release { Delayed, Now };
    // Delayed: one request 30 seconds from now, beside any already waiting.
    void setNormal(Release when = Release::Delayed);

private:
    static void postNormal();
    static std::unique_ptr<SystemSleepUtils> _instance;
};

}  // namespace story
