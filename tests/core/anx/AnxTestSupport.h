#pragma once
// Shared pieces of the analytics tests: the database fixture (temporary
// cache root, manual clock, fresh core bus), a pretend user, catalogue and
// network, and an analytics clock the test moves by hand.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/anx/AnxController.h"
#include "core/anx/AnxDispatchQueue.h"
#include "core/anx/AnxDispatcher.h"
#include "core/anx/AnxUtil.h"
#include "core/anx/couchbase/CouchbaseTracker.h"
#include "core/anx/enumerators/AnxEvents.h"
#include "core/anx/ga/GAConfig.h"
#include "core/settings/Settings.h"
#include "core/view/ViewManager.h"
#include "mobile/data/DbTestSupport.h"
#include "support/FakeRoles.h"

namespace anxtest {

// What analytics reads of the rest of the app.
struct PretendApp {
    testsupport::FakeUser user;
    testsupport::FakeCatalogue catalogue;
    testsupport::FakeNetwork network;
};

class AnxTest : public dbtest::DbTest {
protected:
    AnxTest() {
        core::AnxUtil::useClock([this] { return nowMs; });
        core::AnxDispatchQueue::setForceQueue(false);
        core::Settings::set(core::GAConfig::TRACKING_ID_SETTING, "UA-1-1");
        // A tablet's screen: the large form factor.
        core::ViewManager::SCREEN_HEIGHT = 6;
    }
    ~AnxTest() override {
        made.tearDown();
        core::AnxDispatcher::cancelAll();
        core::AnxDispatchQueue::setForceQueue(true);
        core::AnxUtil::useClock(nullptr);
        core::Settings::clearAll();
        core::ViewManager::SCREEN_HEIGHT = 0;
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

    PretendApp pretend;
    testsupport::FakeUser& user = pretend.user;
    testsupport::FakeCatalogue& catalogue = pretend.catalogue;
    testsupport::FakeNetwork& network = pretend.network;
    testsupport::FakeReports sender;
    core::FakeRolesScope fakes{{.network = &network, .user = &user, .catalogue = &catalogue, .reports = &sender}};
    double nowMs = 1'700'000'000'000;
};

}  // namespace anxtest
