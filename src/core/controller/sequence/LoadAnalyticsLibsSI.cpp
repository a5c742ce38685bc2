#include "core/controller/sequence/LoadAnalyticsLibsSI.h"

#include "core/AppRoot.h"
#include "core/controller/StartupServices.h"

namespace core {

LoadAnalyticsLibsSI::LoadAnalyticsLibsSI() : SequenceItem(ID) {}

void LoadAnalyticsLibsSI::start() {
    SequenceItem::start();
    auto& services = StartupServices::get();
    if (!appOffline() && services.isMobileDevice()) services.initSocialNetwork();
    complete();
}

void LoadAnalyticsLibsSI::destroy() {}

}  // namespace core
