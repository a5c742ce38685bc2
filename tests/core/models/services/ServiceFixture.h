#pragma once
// A web service on 127.0.0.1 (HTTPS with a certificate made on the spot),
// the core bus with a recorder, and fakes of the rest of the app that a test
// steers: offline mode, a stand-in loading indicator, the user and the
// app configuration's signing value.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/events/CoreEventDispatcher.h"
#include "core/events/ModalEvents.h"
#include "core/models/services/CoreService.h"
#include "core/settings/AppConfig.h"
#include "core/settings/Settings.h"
#include "runtime/core/Application.h"
#include "runtime/net/URLVariables.h"
#include "support/FakeRoles.h"
#include "support/LocalHttpServer.h"
#include "support/RunLoop.h"

namespace servicetest {

using Json = nlohmann::ordered_json;

// The user as the web-service layer sees it: an anonymous one whose country
// updates are noted.
struct NotingUser : testsupport::FakeUser {
    std::vector<std::string>* order = nullptr;  // where country updates are noted
    std::vector<std::string> countries;
    NotingUser() {
        name = "anonymous";
        signedIn = false;
    }
    void setCountry(const std::string& c) override {
        countries.push_back(c);
        if (order) order->push_back("userCountry:" + c);
    }
};

struct BusRecord {
    std::string type;
    Json data;
    story::EventRefs refs;
};

// What one request to the service carried.
struct Received {
    std::string method;  // HTTP method
    std::string path;
    runtime::URLVariables fields;
};

class ServiceTest : public ::testing::Test {
protected:
    // The services and stores the test made go first, while the fakes answer.
    testsupport::AttachedSince made;
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    testsupport::LocalHttpServer http{testsupport::LocalHttpServer::Tls::SelfSigned};
    // What the services read of the rest of the app: offline mode, a
    // stand-in loading indicator, the user and the configuration's secret.
    testsupport::FakeAppState appState;
    testsupport::FakeScreen screen;
    NotingUser user;
    testsupport::FakeCatalogue catalogue = [] {
        testsupport::FakeCatalogue c;
        c.cbsText = "";
        return c;
    }();
    std::optional<core::FakeRolesScope> fakes;
    std::vector<BusRecord> bus;
    std::mutex receivedMutex;
    std::vector<Received> received;

    void SetUp() override {
        core::CoreEventDispatcher::init();
        fakes.emplace(core::Roles{.app = &appState, .user = &user, .catalogue = &catalogue, .screen = &screen});
        core::AppConfig::classInit();
        core::Settings::set(core::CoreService::HOST_SETTING, "127.0.0.1:" + std::to_string(http.port()));
        core::Settings::set(core::CoreService::CA_FILE_SETTING, http.certificateFile());
    }
    void TearDown() override {
        made.tearDown();
        http.stop();
        fakes.reset();
        core::Settings::clearAll();
        core::CoreEventDispatcher::destroy();
    }

    // Serves the web service's endpoint: the reply is reply(fields of the
    // request, its 0-based number); every request is noted in `received`.
    void serve(std::function<void(const runtime::URLVariables&, int, httplib::Response&)> reply) {
        http.server().Post("/ws/v5", [this, reply](const httplib::Request& req, httplib::Response& res) {
            runtime::URLVariables fields(req.body);
            int n;
            {
                std::lock_guard lock(receivedMutex);
                n = static_cast<int>(received.size());
                received.push_back({req.method, req.path, fields});
            }
            reply(fields, n, res);
        });
        http.start();
    }
    int receivedCount() {
        std::lock_guard lock(receivedMutex);
        return static_cast<int>(received.size());
    }
    Received receivedAt(int i) {
        std::lock_guard lock(receivedMutex);
        return received.at(static_cast<std::size_t>(i));
    }

    // Notes each of these core-bus events in `bus`. SHOW_LOADER and
    // HIDE_LOADER also drive the stand-in indicator.
    void record(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            core::CoreEventDispatcher::addEventListener(
                name, runtime::Listener::function(this, std::string("record:") + name, [this](runtime::Event& e) {
                    auto& g = static_cast<core::GenericDataEvent&>(e);
                    if (g.type() == core::ModalEvents::SHOW_LOADER) screen.loader = true;
                    if (g.type() == core::ModalEvents::HIDE_LOADER) screen.loader = false;
                    bus.push_back({g.type(), g.data, g.refs});
                }));
        }
    }
    std::vector<std::string> busTypes() const {
        std::vector<std::string> types;
        for (const auto& r : bus) types.push_back(r.type);
        return types;
    }

    // Runs frames until done() holds (network replies arrive in real time).
    template <class Pred>
    bool waitFor(Pred done, int limitMs = 10000) {
        return testsupport::runUntil(app, done, limitMs);
    }
    // Runs frames for a while to show that nothing more arrives.
    void settle(int ms = 300) {
        testsupport::runUntil(app, [] { return false; }, ms);
    }
};

}  // namespace servicetest
