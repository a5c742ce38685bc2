#include "core/models/services/ServiceLinks.h"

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

bool ServiceLinks::isLoaderShowing() {
    const ViewManager* viewManager = ViewManager::current();
    return viewManager && viewManager->isLoaderShowing();
}

}  // namespace core
