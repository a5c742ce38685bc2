#include "core/models/services/ServiceLinks.h"

#include "core/controller/AppController.h"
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

}  // namespace core
