#pragma once
// A web service on 127.0.0.1 (HTTPS with a certificate made on the spot),
// the core bus with a recorder, and links to the rest of the app that a test
// steers: offline mode, a stand-in loading indicator, the user and the
// app configuration's signing value.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/events/CoreEventDispatcher.h"
#include "core/events/ModalEvents.h"
#include "core/models/services/CoreService.h"
#include "core/models/services/ServiceLinks.h"
#include "core/settings/AppConfig.h"
#include "core/settings/Settings.h"
#include "runtime/core/Application.h"
#include "runtime/net/URLVariables.h"
#include "support/LocalHttpServer.h"
#include "support/RunLoop.h"

namespace servicetest {

using Json = nlohmann::ordered_json;

struct FakeLinks : core::ServiceLinks {
    bool offline = false;
    bool loaderShowing = false;
    std::string userName = "anonymous";
    std::string cbs;
    std::vector<std::string>* order = nullptr;  // where country updates are noted
    std::vector<std::string> userCountries;
    std::vector<std::string> reportingCountries;

    bool inOfflineMode() override { return offline; }
    bool isLoaderShowing() override { return loaderShowing; }
    void setUserCountry(const std::string& c) override {
        userCountries.push_back(c);
        if (order) order->push_back("userCountry:" + c);
    }
    void setReportingCountry(const std::string& c) override { reportingCountries.push_back(c); }
    std::string getUserName() override { return userName; }
    std::string appBundleCbs() override { return cbs; }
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
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    testsupport::LocalHttpServer http{testsupport::LocalHttpServer::Tls::SelfSigned};
    FakeLinks* links = nullptr;
    std::vector<BusRecord> bus;
    std::mutex receivedMutex;
    std::vector<Received> received;

    void SetUp() override {
        core::CoreEventDispatcher::init();
        auto l = std::make_unique<FakeLinks>();
        links = l.get();
        core::ServiceLinks::use(std::move(l));
        core::AppConfig::classInit();
        core::Settings::set(core::CoreService::HOST_SETTING, "127.0.0.1:" + std::to_string(http.port()));
        core::Settings::set(core::CoreService::CA_FILE_SETTING, http.certificateFile());
    }
    void TearDown() override {
        http.stop();
        core::ServiceLinks::use(nullptr);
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
                    // A test may have put the real links back, freeing ours.
                    const bool ours = &core::ServiceLinks::get() == links;
                    if (ours && g.type() == core::ModalEvents::SHOW_LOADER) links->loaderShowing = true;
                    if (ours && g.type() == core::ModalEvents::HIDE_LOADER) links->loaderShowing = false;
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
