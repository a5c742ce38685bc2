#pragma once
#include <memory>
#include <string>

#include "core/roles/NetworkStatus.h"
#include "core/events/GenericDataEvent.h"
#include "core/utils/Singleton.h"
#include "runtime/core/LifeToken.h"
#include "runtime/net/URLMonitor.h"
#include "runtime/tween/Tween.h"

namespace core {

// The app's one answer to "is the device online": a HEAD probe of a
// one-pixel image every 2 seconds through the runtime's URL monitor. Every
// probe result is announced as NETWORK_STATUS {isOnline} on the core bus, or,
// while a story fills the screen, as StoryEvent_NetworkStatus on the story
// bus (never on both). Polling pauses while the book turns a page.
class NetworkMonitor : public NetworkStatus, public runtime::LifeToken {
public:
    static constexpr double _ONLINE_CHECK_INTERVAL = 2000;
    // How long start-up waits for a first answer before it is told offline,
    // and how soon a first "offline" is asked again before it is believed:
    // a slow or lost first reply under load must not make an online start
    // come up offline.
    static constexpr double FIRST_ANSWER_WAIT_MS = 6000;
    static constexpr double SECOND_OPINION_DELAY_MS = 250;
    // The setting naming the image host of the default probe.
    static constexpr const char* IMAGE_HOST_SETTING = "images.host";
    static constexpr const char* DEFAULT_IMAGE_HOST = "images.pivvora.com";
    static constexpr const char* PROBE_PATH = "/1px.jpg";

    NetworkMonitor(SingletonKey<NetworkMonitor>, std::string probeUrl);
    ~NetworkMonitor();
    NetworkMonitor(const NetworkMonitor&) = delete;
    NetworkMonitor& operator=(const NetworkMonitor&) = delete;

    // The instance, made and started on the first call; the probe URL
    // matters only then (empty: the default probe).
    static NetworkMonitor& getInstance(const std::string& probeUrl = "");
    static bool instantiated();
    static void destroySingleton();
    // The last status; false until the first result. It outlives the instance.
    static bool isOnline();
    bool online() const override { return isOnline(); }
    // Back to no status known, as at launch (tests).
    static void resetClassState();
    // Plain HTTP on the image host: the probe must work where HTTPS is broken.
    static std::string defaultProbeUrl();

    const std::string& probeUrl() const { return _probeUrl; }
    bool storyActive() const { return _storyActive; }
    // Whether the platform monitor is polling (false during a page flip).
    bool polling() const { return _monitor && _monitor->running(); }

private:
    void start();
    void buildProbe();
    void dropProbe();
    void onStatus(runtime::Event& event);
    void onPageFlipStart(GenericDataEvent&);
    void onPageFlipFinished(GenericDataEvent&);
    void onStoryActive(GenericDataEvent&);
    void onStoryNotActive(GenericDataEvent&);
    void teardown();

    static std::unique_ptr<NetworkMonitor>& instanceSlot();
    static bool& onlineFlag();

    std::string _probeUrl;
    bool _storyActive = false;
    std::unique_ptr<runtime::URLMonitor> _monitor;
    runtime::TweenPtr _fallback;
    runtime::TweenPtr _secondOpinion;
    bool _answered = false;
    bool _askedAgain = false;
};

}  // namespace core
