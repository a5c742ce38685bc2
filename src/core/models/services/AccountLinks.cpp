/*
 * Forwards the accounts code's questions and reports to the application's static classes and
 * singletons through one replaceable object. get() hands out whatever installed() holds, and use()
 * swaps it, which destroys the previous object. A reference from get() must therefore not be kept
 * across a call to use().
 */
#include "core/models/services/AccountLinks.h"
#include "core/anx/AnxTypes.h"
#include "core/anx/couchbase/CouchbaseTracker.h"
#include "core/anx/enumerators/AnxEvents.h"

#include <chrono>
#include <random>

#include "core/controller/AppController.h"
#include "core/models/services/NetworkMonitor.h"
#include "core/controller/StartupController.h"
#include "core/settings/AppConfig.h"
#include "core/settings/UserSettings.h"
#include "core/view/ViewManager.h"

namespace core {

namespace {
// Built on first use, so the defaults are in place before anyone calls use(), and the slot is
// never empty.
std::unique_ptr<AccountLinks>& installed() {
    static std::unique_ptr<AccountLinks> links = std::make_unique<AccountLinks>();
    return links;
}
}  // namespace

AccountLinks& AccountLinks::get() { return *installed(); }

void AccountLinks::use(std::unique_ptr<AccountLinks> links) {
    installed() = links ? std::move(links) : std::make_unique<AccountLinks>();
}

bool AccountLinks::inOfflineMode() { return AppController::inOfflineMode(); }

bool AccountLinks::networkIsOnline() { return NetworkMonitor::isOnline(); }

void AccountLinks::setStoredLoginMode(const std::string& mode) { UserSettings::setLoginMode(mode); }

void AccountLinks::clearUserRatedApp() { UserSettings::clearUserRatedApp(); }

bool AccountLinks::introFinished() { return StartupController::introFinished; }

bool AccountLinks::inBook() { return ViewManager::inBook(); }

std::string AccountLinks::formFactor() { return AppConfig::formFactor(); }

// A double holds whole milliseconds exactly up to 2^53, far beyond today's values. This is the
// wall clock, so it can jump when the device's time is changed.
double AccountLinks::nowMs() {
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

double AccountLinks::randomFraction() {
    // Seeded once and shared by all instances, so later calls continue one sequence.
    static std::mt19937_64 rng{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng);
}

void AccountLinks::reportLoggedIn() {
    // The tracker is looked up only once the event map has let the event through.
    if (AnxEvents::eventIsPassedForService(AnxEvents::EVENT_LOGGED_IN, AnxTypes::ANX_TYPE_COUCHBASE))
        CouchbaseTracker::getInstance().trackAppSessionEvent(AnxEvents::APP_EVENT_CLICK, AnxEvents::EVENT_LOGGED_IN);
}

}  // namespace core
