/*
 * Answers the catalogue's questions about the application by forwarding them to static classes and
 * singletons, through one object that use() can replace. The methods that need a singleton first
 * ask whether it exists, so a query never creates one as a side effect. use() destroys the object
 * it replaces, so call get() afresh each time.
 */
#include "core/models/services/CatalogueLinks.h"

#include <chrono>

#include "core/controller/AppController.h"
#include "core/models/impl/UserProfileImpl.h"
#include "core/settings/AppConfig.h"
#include "core/utils/HtmlTextUtil.h"
#include "core/view/loaders/CacheLoader.h"

namespace core {

namespace {
std::unique_ptr<CatalogueLinks>& installed() {
    static std::unique_ptr<CatalogueLinks> links = std::make_unique<CatalogueLinks>();
    return links;
}
}  // namespace

CatalogueLinks& CatalogueLinks::get() { return *installed(); }

void CatalogueLinks::use(std::unique_ptr<CatalogueLinks> links) {
    // The slot is refilled even for nullptr, so get() can always dereference it.
    installed() = links ? std::move(links) : std::make_unique<CatalogueLinks>();
}

void CatalogueLinks::setStoryNameSubstitution(const std::string& name) {
    // One fixed key, so each call replaces the previous story's name.
    HtmlTextUtil::setSubstitution("story_name", name);
}

bool CatalogueLinks::inOfflineMode() { return AppController::inOfflineMode(); }

// The order matters: getInstance() is reached only when the controller already exists.
bool CatalogueLinks::appIsReady() { return !AppController::instantiated() || AppController::getInstance().appIsReady(); }
// Until the user singleton exists (the application controller makes it)
// the user is an anonymous one of unknown country.
bool CatalogueLinks::formFactorIsSmall() { return AppConfig::formFactorIsSmall(); }

bool CatalogueLinks::isSchoolUser() { return UserProfileImpl::instantiated() && UserProfileImpl::getInstance().isSchoolUser(); }

std::string CatalogueLinks::getCountry() {
    // An empty string means either no user yet or a user whose country is empty; callers can't
    // tell which.
    return UserProfileImpl::instantiated() ? UserProfileImpl::getInstance().getCountry() : "";
}

std::string CatalogueLinks::getApiKey() {
    return UserProfileImpl::instantiated() ? UserProfileImpl::getInstance().getApiKey() : "";
}

std::string CatalogueLinks::getCachedURL(const std::string& url) { return CacheLoader::getCachedURL(url); }

std::int64_t CatalogueLinks::nowSeconds() {
    using namespace std::chrono;
    // The cast drops the fraction: 1999 ms gives 1.
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace core
