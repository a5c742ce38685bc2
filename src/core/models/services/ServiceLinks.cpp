#include "core/models/services/ServiceLinks.h"
#include "core/anx/AnxController.h"
#include "core/anx/couchbase/CouchbaseTracker.h"

#include "core/controller/AppController.h"
#include "core/models/services/CacheDataService.h"
#include "core/models/services/enum/Methods.h"
#include "core/models/impl/UserProfileImpl.h"
#include "core/view/ViewManager.h"

namespace core {

namespace {
std::unique_ptr<ServiceLinks>& installed() {
    static std::unique_ptr<ServiceLinks> links = std::make_unique<ServiceLinks>();
    return links;
}
}  // namespace

ServiceLinks& ServiceLinks::get() { return *installed(); }

void ServiceLinks::use(std::unique_ptr<ServiceLinks> links) {
    installed() = links ? std::move(links) : std::make_unique<ServiceLinks>();
}

bool ServiceLinks::inOfflineMode() { return AppController::inOfflineMode(); }

bool ServiceLinks::isLoaderShowing() {
    auto* manager = ViewManager::current();
    return manager && manager->isLoaderShowing();
}

std::shared_ptr<nlohmann::ordered_json> ServiceLinks::onboardingInfo() {
    return CacheDataService::getPreloadedData(Methods::GET_ONBOARDING_CONFIG);
}

// Before the user singleton exists (it is made when the application
// controller starts) there is no user to give a country or a name.
void ServiceLinks::setUserCountry(const std::string& country) {
    if (UserProfileImpl::instantiated()) UserProfileImpl::getInstance().setCountry(country);
}

std::string ServiceLinks::getUserName() {
    return UserProfileImpl::instantiated() ? UserProfileImpl::getInstance().getUserName() : "anonymous";
}

void ServiceLinks::setReportingCountry(const std::string& country) { CouchbaseTracker::getInstance().setCountry(country); }

void ServiceLinks::sendAnalytics(const story::AnalyticsEventVO& event) { AnxController::getInstance().sendData(event); }

}  // namespace core
