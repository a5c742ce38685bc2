#pragma once
// Start-up as a test sees it: a composition root whose plans note each step
// in place of building the real service (the progress bar and the final
// kill of tweens and delayed calls stay real: they are cheap and part of
// what start-up shows), one fake per role start-up asks, and a step factory
// of stand-in steps.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "StubStep.h"
#include "core/AppRoot.h"
#include "core/controller/StartupController.h"
#include "runtime/core/Clock.h"
#include "support/FakeRoles.h"

namespace test {

struct StartupWorld {
    std::vector<std::string> calls;
    StepLog steps;
    // Step kinds by id; a step without one is a stand-in finishing as defaultFinish says.
    std::map<std::string, core::SequenceItemKind> kinds;
    Finish defaultFinish = Finish::OnDemand;

    testsupport::FakeAppState app;
    testsupport::FakeScreen screen;
    testsupport::FakeUser user;
    testsupport::FakeCatalogue catalogue;
    testsupport::FakeSounds sounds;
    testsupport::FakeOnboarding onboarding;
    testsupport::FakeAnalytics analytics;
    runtime::ManualClock clock;
    // The root; an entry point under test takes it over (releaseRoot).
    std::unique_ptr<core::AppRoot> ownRoot = std::make_unique<core::AppRoot>();
    core::AppRoot& root = *ownRoot;

    explicit StartupWorld(bool withApp = true) {
        user.signedIn = false;
        note(root.startPlan(), "build ", {"ProgressBar"});
        note(root.resetPlan(), "destroy ", {"ProgressBar", "TweensAndDelayedCalls"});
        note(root.exitPlan(), "exit ", {});
        installRoles(withApp);
    }

    // The roles, with or without an application controller.
    void installRoles(bool withApp) {
        scope.reset();
        core::Roles r;
        r.app = withApp ? &app : nullptr;
        r.screen = &screen;
        r.user = &user;
        r.catalogue = &catalogue;
        r.clock = &clock;
        r.sounds = &sounds;
        r.onboarding = &onboarding;
        r.analytics = &analytics;
        scope.emplace(r);
    }

    core::StartupController::StepFactory factory() {
        return [this](const std::string& id) -> core::SequenceItemKind {
            if (auto it = kinds.find(id); it != kinds.end()) return it->second;
            return stub(id, steps, defaultFinish);
        };
    }

    std::unique_ptr<core::AppRoot> releaseRoot() { return std::move(ownRoot); }

    int count(const std::string& call) const {
        int n = 0;
        for (auto& c : calls) n += c == call;
        return n;
    }

private:
    void note(core::AppRoot::Plan& plan, const std::string& prefix, const std::set<std::string>& real) {
        for (auto& step : plan) {
            auto action = real.count(step.name) ? step.run : nullptr;
            step.run = [this, line = prefix + step.name, action] {
                calls.push_back(line);
                if (action) action();
            };
        }
    }

    std::optional<core::FakeRolesScope> scope;
};

}  // namespace test
