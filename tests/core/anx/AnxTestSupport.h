#pragma once
// Shared pieces of the analytics tests: the database fixture (temporary
// cache root, manual clock, fresh core bus), links to a pretend user and
// catalogue, and an analytics clock the test moves by hand.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/anx/AnxController.h"
#include "core/anx/AnxDispatchQueue.h"
#include "core/anx/AnxDispatcher.h"
#include "core/anx/AnxLinks.h"
#include "core/anx/AnxUtil.h"
#include "core/anx/couchbase/CouchbaseTracker.h"
#include "core/anx/enumerators/AnxEvents.h"
#include "core/anx/ga/GAConfig.h"
#include "core/settings/Settings.h"
#include "mobile/data/DbTestSupport.h"

namespace anxtest {

struct FakeLinks : core::AnxLinks {
    bool online = true;
    std::string roleText = "parent";
    bool signedIn = true;
    bool complete = true;
    std::string key = "KEY123";
    std::string user = "Reader@Example.com";
    std::string id = "42";
    std::string session = "sess-1";
    std::string slug = "the-fox";
    std::string category = "animals";
    std::map<std::string, int> versions{{"the-fox", 3}};
    std::string reporting = "https://reports.example.com/";
    std::string cbsText = "cbs-1";
    std::vector<std::string> handed;

    bool isOnline() override { return online; }
    std::string appId() override { return "com.pivvora.app"; }
    std::string formFactor() override { return "large"; }
    std::string deviceName() override { return "Linux 6"; }
    std::string role() override { return roleText; }
    bool isSignedIn() override { return signedIn; }
    bool accountComplete() override { return complete; }
    std::string apiKey() override { return key; }
    std::string userName() override { return user; }
    std::string userID() override { return id; }
    std::string sessionId() override { return session; }
    std::string storySlug() override { return slug; }
    std::string categorySlug() override { return category; }
    std::optional<int> storyVersion(const std::string& s) override {
        auto it = versions.find(s);
        if (it == versions.end()) return std::nullopt;
        return it->second;
    }
    std::string reportingURL() override { return reporting; }
    std::string cbs() override { return cbsText; }
    void sendAnalytic(const std::string& request) override { handed.push_back(request); }
};

class AnxTest : public dbtest::DbTest {
protected:
    AnxTest() {
        auto fake = std::make_unique<FakeLinks>();
        links = fake.get();
        core::AnxLinks::use(std::move(fake));
        core::AnxUtil::useClock([this] { return nowMs; });
        core::GAConfig::reset();
        core::AnxDispatchQueue::forceQueue = false;
        core::Settings::set(core::GAConfig::TRACKING_ID_SETTING, "UA-1-1");
    }
    ~AnxTest() override {
        core::AnxController::destroySingleton();
        core::AnxEvents::destroySingleton();
        core::AnxDispatchQueue::destroySingleton();
        core::AnxDispatcher::cancelAll();
        core::CouchbaseTracker::destroySingleton();
        core::AnxDispatchQueue::forceQueue = true;
        core::AnxUtil::useClock(nullptr);
        core::AnxLinks::use(nullptr);
        core::GAConfig::reset();
        core::Settings::clearAll();
    }

    // Moves the loop's clock and the analytics clock together.
    void advance(double ms) {
        nowMs += ms;
        app.step(ms);
    }
    // The queue, made now, once its database has answered.
    core::AnxDispatchQueue& readyQueue() {
        auto& q = core::AnxDispatchQueue::getInstance();
        EXPECT_TRUE(wait([&] { return q.databaseReady(); }));
        return q;
    }

    FakeLinks* links = nullptr;
    double nowMs = 1'700'000'000'000;
};

}  // namespace anxtest
