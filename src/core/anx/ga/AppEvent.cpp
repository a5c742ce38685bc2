/*
 * Builds an event hit: the constructor hands the shared fields to Hit, and addVars() appends the
 * event's own when Hit::getVars() calls it.
 */
#include "core/anx/ga/AppEvent.h"

#include "core/anx/AnxUtil.h"

namespace core {

AppEvent::AppEvent(std::string category, std::string action, std::string label, std::string value,
                   std::string screenName, std::string appName, std::string appVersion, std::string propertyId,
                   std::string clientId, double timeStamp, std::string version)
    : Hit(HIT_TYPE_EVENT, std::move(propertyId), std::move(clientId), timeStamp, std::move(version)),
      _category(std::move(category)),
      _action(std::move(action)),
      _label(std::move(label)),
      _value(AnxUtil::isBlank(value) ? "" : std::move(value)),
      _screenName(std::move(screenName)),
      _appName(std::move(appName)),
      _appVersion(std::move(appVersion)) {}

void AppEvent::addVars(runtime::URLVariables& vars) {
    vars.set("cd", _screenName).set("an", _appName).set("av", _appVersion);
    vars.set("ec", _category).set("ea", _action).set("el", _label);
    // The constructor has turned a value that isBlank() accepts into an empty one, so this test
    // alone keeps "ev" out of the hit.
    if (!_value.empty()) vars.set("ev", _value);
}

}  // namespace core
