/*
 * Sets up Facebook where platform and network allow it, as a step that does not hold up start-up.
 */
#include "core/controller/sequence/LoadAnalyticsLibsSI.h"

#include "core/AppRoot.h"
#include "core/settings/AppConfig.h"
#include "core/utils/SocialUtils.h"
#include "story/utils/SystemUtils.h"

namespace core {

LoadAnalyticsLibsSI::LoadAnalyticsLibsSI() : SequenceItem(ID) {}

void LoadAnalyticsLibsSI::start() {
    SequenceItem::start();
    const bool mobile = story::SystemUtils::isAndroidDevice() || story::SystemUtils::isAppleIOS();
    if (!appOffline() && mobile) {
        SocialUtils::FB_APP_ID = AppConfig::FACEBOOK_APP_ID;
        SocialUtils::initFacebook();
    }
    // Reached on every path: offline, on other platforms, and without waiting for any result from
    // initFacebook.
    complete();
}

void LoadAnalyticsLibsSI::destroy() {}

}  // namespace core
