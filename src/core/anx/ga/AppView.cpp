/*
 * Builds a screen view hit from the shared fields of Hit plus app name, app version and screen
 * name.
 */
#include "core/anx/ga/AppView.h"

namespace core {

// Passes an empty client id, so Hit takes the configured one.
AppView::AppView(std::string screenName, std::string appName, std::string appVersion, std::string propertyId,
                 double timeStamp, std::string version)
    : Hit(HIT_TYPE_APPVIEW, std::move(propertyId), "", timeStamp, std::move(version)),
      _screenName(std::move(screenName)),
      _appName(std::move(appName)),
      _appVersion(std::move(appVersion)) {}

void AppView::addVars(runtime::URLVariables& vars) { vars.set("an", _appName).set("av", _appVersion).set("cd", _screenName); }

}  // namespace core
