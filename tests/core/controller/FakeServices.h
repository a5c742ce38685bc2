/*
 * Calls made on the fake append a name to one shared list in the order they happen, and questions
 * are answered from public fields that a test may change at any time. The nested role structs hold
 * a reference back to the same object, so a changed field shows through the service interface and
 * the roles alike. The roles are handed to a scope member during construction, so they need no
 * separate set-up. installFakeServices gives ownership to StartupServices and leaves the test a
 * plain reference. Progress bar calls and the update check also change fields, which tests or
 * later questions then read.
 */
#pragma once
// Start-up services that record what start-up asks of them and answer from
// plain fields, so a test can put the app into any state.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "StubStep.h"
#include "core/AppRoot.h"
#include "core/controller/StartupServices.h"
#include "runtime/core/Clock.h"
#include "support/FakeRoles.h"

namespace test {

class FakeServices : public core::StartupServices {
public:
    // The roles start-up asks, answering from the fields below.
    struct App : core::AppState {
        FakeServices& f;
        explicit App(FakeServices& s) : f(s) {}
        bool offline() const override { return f.offline; }
        // Reads the same field as appControllerExists below, so the role and the service cannot
        // disagree.
        bool appIsReady() const override { return f.appController; }
    };
    struct Screen : testsupport::FakeScreen {
        FakeServices& f;
        explicit Screen(FakeServices& s) : f(s) {}
        bool interruptible() const override { return f.interruptible; }
        bool showingStory() const override { return f.inStory; }
    };
    struct User : testsupport::FakeUser {
        FakeServices& f;
        explicit User(FakeServices& s) : f(s) {}
        void checkSession() override { f.calls.push_back("checkSession"); }
        bool userUnknown() const override { return f.unknownUser; }
    };
    struct Onboarding : core::OnboardingSequence {
        FakeServices& f;
        explicit Onboarding(FakeServices& s) : f(s) {}
        // Builds a new list on each call. With onboardingLength 3 the items are OB_0, OB_1 and
        // OB_2; with 0 the list is empty.
        core::ModalItemList onboardingSequence() override {
            core::ModalItemList items;
            for (int i = 0; i < f.onboardingLength; ++i)
                items.push_back(std::make_shared<core::ModalGroupItem>(nlohmann::ordered_json("OB_" + std::to_string(i))));
            return items;
        }
    };
    struct Sounds : testsupport::FakeSounds {
        FakeServices& f;
        explicit Sounds(FakeServices& s) : f(s) {}
        // Recorded in the same list as the service calls, so a test can check where muting falls
        // among them.
        void mute() override { f.calls.push_back("muteSounds"); }
        void unmute() override { f.calls.push_back("unmuteSounds"); }
    };
    struct Clock : runtime::Clock {
        FakeServices& f;
        explicit Clock(FakeServices& s) : f(s) {}
        // Both clocks read one field, so skipAhead moves them together.
        double nowMs() const override { return f.now; }
        double wallMs() const override { return f.now; }
        // Returns at once and leaves the time as it is; only skipAhead or a write to now moves the
        // clock.
        void sleepUntil(double) override {}
        void skipAhead(double ms) override { f.now += ms; }
    };

    std::vector<std::string> calls;
    StepLog steps;
    // Step kinds by id; a step without one is a stand-in that completes on demand.
    std::map<std::string, core::SequenceItemKind> kinds;
    Finish defaultFinish = Finish::OnDemand;

    bool debug = false;
    // createAppController and destroyAppController only record their names. A test that wants the
    // answer to change must set this itself.
    bool appController = true;
    bool offline = false;
    bool interruptible = true;
    bool inStory = false;
    bool desktop = false;
    bool simulator = false;
    bool unknownUser = true;
    int onboardingLength = 0;
    double now = 0;

    bool barExists = false;
    bool barInLayer = false;
    double barProgress = 0;
    double barWidth = 300;
    // Stays at -1 until the bar is first placed. Creating or destroying a bar does not reset it,
    // so the last position can still be read afterwards.
    double barX = -1, barY = -1;

    // Holds the callback of the latest update check until the test calls it. A second check
    // replaces the first.
    std::function<void(const nlohmann::ordered_json*)> pendingReply;
    // When set, the update check answers at once with this reply.
    std::function<void(std::function<void(const nlohmann::ordered_json*)>&)> answerUpdateCheck;
    std::function<void()> onDestroyCatalogue;

    // The roles must stand before the scope below, which takes their addresses: members are built
    // in this order and destroyed in reverse. As they refer to this very object, it must stay at
    // one address.
    App appRole{*this};
    Screen screenRole{*this};
    User userRole{*this};
    Clock clockRole{*this};
    Sounds soundsRole{*this};
    Onboarding onboardingRole{*this};
    core::FakeRolesScope roles{[this] {
        core::Roles r;
        r.app = &appRole;
        r.screen = &screenRole;
        r.user = &userRole;
        r.clock = &clockRole;
        r.sounds = &soundsRole;
        r.onboarding = &onboardingRole;
        return r;
    }()};

    // Counts exact matches of the whole string, so setAnalyticsForceQueue has to be looked up as
    // "forceQueue on" or "forceQueue off".
    int count(const std::string& call) const {
        int n = 0;
        for (auto& c : calls) n += c == call;
        return n;
    }

    void initBuildConfig() override { calls.push_back("initBuildConfig"); }
    bool isDebugBuild() override { return debug; }
    void initDeviceFolders() override { calls.push_back("initDeviceFolders"); }
    void createAndroidService() override { calls.push_back("createAndroidService"); }
    void addAppLaunch() override { calls.push_back("addAppLaunch"); }
    void createAppController() override { calls.push_back("createAppController"); }
    bool appControllerExists() override { return appController; }
    void createProgressBar() override {
        calls.push_back("createProgressBar");
        barExists = true;
        barInLayer = false;
    }
    void createPreloadService() override { calls.push_back("createPreloadService"); }
    void createTrackerHub() override { calls.push_back("createTrackerHub"); }
    void openEngagementSession() override { calls.push_back("openEngagementSession"); }
    void setAnalyticsForceQueue(bool hold) override { calls.push_back(hold ? "forceQueue on" : "forceQueue off"); }
    // An id listed in kinds returns that kind and bypasses the stub and its log. For other ids
    // defaultFinish is read at this moment, so set it before the step is asked for.
    core::SequenceItemKind startupStep(const std::string& id) override {
        if (auto it = kinds.find(id); it != kinds.end()) return it->second;
        return stub(id, steps, defaultFinish);
    }
    void startOpenBook() override { calls.push_back("startOpenBook"); }

    bool progressBarExists() override { return barExists; }
    double progressBarProgress() override { return barProgress; }
    bool progressBarInBookLayer() override { return barInLayer; }
    double progressBarWidth() override { return barWidth; }
    void addProgressBarToBookLayer(double x, double y) override {
        calls.push_back("addProgressBarToBookLayer");
        barInLayer = true;
        barX = x;
        barY = y;
    }
    void destroyProgressBar() override {
        calls.push_back("destroyProgressBar");
        barExists = barInLayer = false;
    }

    void flushAnalyticsQueue() override { calls.push_back("flushAnalyticsQueue"); }
    bool playerIsDesktop() override { return desktop; }
    void setFirstOfflineModeChange() override { calls.push_back("setFirstOfflineModeChange"); }
    // The callback is stored before the hook runs, because the hook receives pendingReply itself
    // and may call it straight away.
    void checkUpdatedSince(std::function<void(const nlohmann::ordered_json*)> callback) override {
        calls.push_back("checkUpdatedSince");
        pendingReply = std::move(callback);
        if (answerUpdateCheck) answerUpdateCheck(pendingReply);
    }
    // A reply without the "changed" key counts as unchanged. The reply must be a JSON object,
    // since value() throws on other types.
    bool updatedAny(const nlohmann::ordered_json& reply) override { return reply.value("changed", false); }

    bool isDesktopSimulator() override { return simulator; }

    void destroyAppController() override { calls.push_back("destroyAppController"); }
    void destroyCatalogue() override {
        calls.push_back("destroyCatalogue");
        if (onDestroyCatalogue) onDestroyCatalogue();
    }
    void destroyLoginService() override { calls.push_back("destroyLoginService"); }
    void destroyUserProfile() override { calls.push_back("destroyUserProfile"); }
    void destroyNetworkMonitor() override { calls.push_back("destroyNetworkMonitor"); }
    void destroyBookView() override { calls.push_back("destroyBookView"); }
    void destroyTrackerHub() override { calls.push_back("destroyTrackerHub"); }
    void destroyDataCache() override { calls.push_back("destroyDataCache"); }
    void destroyAndroidService() override { calls.push_back("destroyAndroidService"); }
    // Records the call and then runs the base class version as well, so its real work still
    // happens.
    void killTweensAndDelayedCalls() override {
        calls.push_back("killTweensAndDelayedCalls");
        core::StartupServices::killTweensAndDelayedCalls();
    }
};

// Installs a FakeServices for the life of a test and hands it out.
inline FakeServices& installFakeServices() {
    auto fake = std::make_unique<FakeServices>();
    // Taken before the move, which leaves the pointer empty. The reference is good only as long as
    // StartupServices keeps this object.
    auto& ref = *fake;
    core::StartupServices::use(std::move(fake));
    return ref;
}

}  // namespace test
