#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/roles/Analytics.h"
#include "core/anx/IAnxHit.h"
#include "core/utils/Singleton.h"
#include "runtime/core/LifeToken.h"
#include "story/events/AnalyticsEventVO.h"

namespace story {
class CentralEventDispatcher;
}

namespace runtime {
class Event;
}

namespace core {

class GenericDataEvent;

// The single entry point of analytics: turns each record into at most one
// web-analytics hit for the queue, announces it on the core bus ("Screen
// View" / "App Event"), and routes the labels that the service map passes to
// the reporting server into reports.
class AnxController : public Analytics, public runtime::LifeToken {
public:
    explicit AnxController(SingletonKey<AnxController>);
    ~AnxController();
    AnxController(const AnxController&) = delete;
    AnxController& operator=(const AnxController&) = delete;

    static AnxController& getInstance();
    static bool instantiated();
    // Tears the hit queue down first, then the controller.
    static void destroySingleton();
    // Sets the queue's force-queue flag.
    static void forceQueue(bool hold);

    void sendData(const story::AnalyticsEventVO& record) override;
    void reportLoggedIn() override;
    void send(const std::shared_ptr<IAnxHit>& hit);

    // Non-empty parts joined with "/" (a label); none for no list.
    static std::string eventLabel(const std::optional<std::vector<std::string>>& parts);
    // The same beginning with "/" (a screen name); empty when every part is.
    static std::string screenName(const std::optional<std::vector<std::string>>& parts);

    const std::string& lastMode() const { return _lastMode; }

private:
    void start();
    void teardown();
    void onBookInitialized(GenericDataEvent&);
    void onStoryAnalytics(runtime::Event& event);
    void sendStoryEvent(runtime::Event&);
    void routeLabel(const story::AnalyticsEventVO& record);
    void linearReport(const std::string& label);
    void interactiveReport(const std::string& label, const story::AnalyticsEventVO& record);

    static std::unique_ptr<AnxController>& slot();

    std::string _lastMode;
    bool _listening = false;
    std::weak_ptr<story::CentralEventDispatcher> _storyBus;
};

}  // namespace core
