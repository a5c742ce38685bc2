/*
 * Answers the analytics code's questions from the app's singletons, through virtual methods that
 * an installed object can override. For the user, the catalogue and the Android helper,
 * getInstance is reached only once instantiated() is true; until then the answer is an empty text,
 * false or no value. The connection, the configuration and the OS name are asked for directly.
 */
#include "core/anx/AnxLinks.h"

#include "core/models/impl/UserProfileImpl.h"
#include "core/models/services/NetworkMonitor.h"
#include "core/models/services/PivvoraService.h"
#include "core/settings/AppConfig.h"
#include "mobile/android/services/AndroidService.h"
#include "runtime/core/Capabilities.h"

namespace core {

namespace {
// Built on the first call, so links are there for get() even when no one has called use().
std::unique_ptr<AnxLinks>& slot() {
    static std::unique_ptr<AnxLinks> links = std::make_unique<AnxLinks>();
    return links;
}
}  // namespace

AnxLinks& AnxLinks::get() { return *slot(); }

// The assignment destroys the links installed before, so a reference kept from get() dangles after
// this call; fetch it anew each time. A null argument is replaced by a fresh default object, which
// lets get() dereference the slot without a check.
void AnxLinks::use(std::unique_ptr<AnxLinks> links) { slot() = links ? std::move(links) : std::make_unique<AnxLinks>(); }

bool AnxLinks::isOnline() { return NetworkMonitor::isOnline(); }
std::string AnxLinks::appId() { return AppConfig::appId(); }
std::string AnxLinks::formFactor() { return AppConfig::formFactor(); }
std::string AnxLinks::deviceName() { return runtime::Capabilities::os(); }

std::string AnxLinks::role() { return UserProfileImpl::instantiated() ? UserProfileImpl::getInstance().role() : ""; }
bool AnxLinks::isSignedIn() { return UserProfileImpl::instantiated() && UserProfileImpl::getInstance().isSignedIn(); }
bool AnxLinks::accountComplete() {
    return UserProfileImpl::instantiated() && UserProfileImpl::getInstance().accountComplete();
}
std::string AnxLinks::apiKey() { return UserProfileImpl::instantiated() ? UserProfileImpl::getInstance().getApiKey() : ""; }
std::string AnxLinks::userName() {
    return UserProfileImpl::instantiated() ? UserProfileImpl::getInstance().getUserName() : "";
}
std::string AnxLinks::userID() { return UserProfileImpl::instantiated() ? UserProfileImpl::getInstance().getUserID() : ""; }
std::string AnxLinks::sessionId() {
    if (!UserProfileImpl::instantiated()) return "";
    // The profile can exist while its user object is still null; the session is then empty too.
    auto& user = UserProfileImpl::getInstance().dalveneUser;
    return user ? user->session : "";
}

std::string AnxLinks::storySlug() { return PivvoraService::instantiated() ? PivvoraService::getInstance().storySlug() : ""; }
std::string AnxLinks::categorySlug() {
    return PivvoraService::instantiated() ? PivvoraService::getInstance().categorySlug() : "";
}
std::optional<int> AnxLinks::storyVersion(const std::string& slug) {
    // No value, rather than 0, marks an unknown story, so a caller can tell it from a story whose
    // version is 0.
    if (!PivvoraService::instantiated() || slug.empty()) return std::nullopt;
    auto story = PivvoraService::getInstance().getStoryBySlug(slug);
    if (!story) return std::nullopt;
    return story->version;
}
std::string AnxLinks::reportingURL() {
    return PivvoraService::instantiated() ? PivvoraService::getInstance().appBundleData().reportingURL() : "";
}
std::string AnxLinks::cbs() { return PivvoraService::instantiated() ? PivvoraService::getInstance().appBundleData().cbs() : ""; }

void AnxLinks::sendAnalytic(const std::string& request) {
    // Without a running helper the report is dropped: nothing here keeps it for later.
    if (mobile::AndroidService::instantiated()) mobile::AndroidService::getInstance().sendAnalytic(request);
}

}  // namespace core
