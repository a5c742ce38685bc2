/*
 * Sends events and people updates through a replaceable MixpanelClient and passes tracked events
 * on to FacebookTracker. trackEvent adds the supplemental properties to a copy before both receive
 * it, while trackKidInfoSent calls the client directly. login and logout share one in-memory flag
 * that limits identification. The instance is made on first use, kept in a static slot and
 * attached to the runtime as ProductAnalytics.
 */
#include "core/anx/trackers/MixpanelTracker.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "core/anx/AnxUtil.h"
#include "core/anx/trackers/AnxAdditionsController.h"
#include "core/anx/trackers/FacebookTracker.h"
#include "core/anx/trackers/HttpMixpanelClient.h"
#include "core/models/data/KidInfo.h"
#include "core/settings/UserSettings.h"
#include "runtime/core/Attachments.h"

namespace core {

std::unique_ptr<MixpanelTracker>& MixpanelTracker::slot() {
    static std::unique_ptr<MixpanelTracker> instance;
    return instance;
}

MixpanelTracker::MixpanelTracker(SingletonKey<MixpanelTracker>) : _client(std::make_unique<HttpMixpanelClient>()) {
    // Creates the mirror first, so it is already attached when getInstance attaches this tracker.
    FacebookTracker::getInstance();
}

MixpanelTracker& MixpanelTracker::getInstance() {
    auto& s = slot();
    if (!s) {
        s = std::make_unique<MixpanelTracker>(SingletonKey<MixpanelTracker>());
        runtime::Attachments::attach<ProductAnalytics>(s.get(), "ProductAnalytics", destroySingleton, runtime::Attachments::Ends::withTheProcess);
    }
    return *s;
}

bool MixpanelTracker::instantiated() { return slot() != nullptr; }

void MixpanelTracker::destroySingleton() {
    // Detaches under the same type that getInstance attached with, and before reset frees the
    // object.
    if (auto& s = slot()) runtime::Attachments::detach<ProductAnalytics>(s.get());
    slot().reset();
}

void MixpanelTracker::trackEvent(const std::string& name, const std::optional<Json>& properties) {
    Json all = properties && properties->is_object() ? *properties : Json::object();
    AnxAdditionsController::getSupplementalData(all);
    _client->track(name, all);
    // The mirror gets the supplemented copy and adds its own social properties on top. Super
    // properties are not merged here, because they are left to the client.
    FacebookTracker::getInstance().trackEvent(name, all);
}

void MixpanelTracker::trackScreenView(const std::string& screenName) {
    const int views = UserSettings::addCounterByIndex(screenName);
    const std::string& referrer = AnxAdditionsController::referrer();
    trackEvent("Screen View", Json{{"screen_name", screenName}, {"repeat_screen_views", views}, {"referrer", referrer}});
    FacebookTracker::getInstance().trackEvent("Screen View", Json{{"screen_name", screenName}, {"referrer", referrer}});
}

void MixpanelTracker::trackKidInfoSent(const KidInfo& kid) {
    // Not mirrored: the child's details stay out of the social network.
    Json properties{{"child_reported_age", kid.child_reported_age}, {"child_gender", kid.child_gender}};
    AnxAdditionsController::getSupplementalData(properties);
    _client->track(KID_INFO_SUBMITTED, properties);
}

void MixpanelTracker::login() {
    // Repeated logins do nothing until logout clears the flag. It is not stored, so a new instance
    // identifies again on its first login.
    if (_peopleInitialized) return;
    _client->identify(_client->distinctId());
    _client->peopleSet({{LAST_LOGIN, dateText(AnxUtil::nowMs())}});
    _peopleInitialized = true;
}

void MixpanelTracker::logout() { _peopleInitialized = false; }

void MixpanelTracker::peopleSet(const std::string& name, const Json& value) { _client->peopleSet({{name, value}}); }

void MixpanelTracker::peopleIncrement(const std::string& name) { _client->peopleIncrement({{name, 1}}); }

void MixpanelTracker::registerSuperProperties(const Json& properties) { _client->registerSuperProperties(properties); }

void MixpanelTracker::registerAppsFlyerProperties(const std::string& sourceID, const std::string& campaign) {
    registerSuperProperties({{"sourceID", sourceID}, {"campaign", campaign}});
}

std::string MixpanelTracker::dateText(double epochMs) {
    // floor rounds times before 1970 down: -500 ms gives second -1, where a plain cast would give
    // 0.
    std::time_t t = static_cast<std::time_t>(std::floor(epochMs / 1000));
    std::tm local{};
    localtime_r(&t, &local);
    char head[32];
    std::strftime(head, sizeof head, "%a %b %d %H:%M:%S", &local);
    const long offset = local.tm_gmtoff / 60;
    // The sign is split off so that division and remainder work on a positive number: an offset of
    // -210 minutes gives magnitude 210, then 3 and 30, printed as -0330.
    const long magnitude = offset < 0 ? -offset : offset;
    // Room for any year the compiler can imagine, so it need not warn of a cut.
    char out[96];
    std::snprintf(out, sizeof out, "%s GMT%c%02ld%02ld %04d", head, offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60,
                  local.tm_year + 1900);
    return out;
}

}  // namespace core
