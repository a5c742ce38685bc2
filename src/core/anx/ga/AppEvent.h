/*
 * Declares the event kind of hit, which adds category, action, label and an optional value to the
 * shared fields.
 */
#pragma once
#include <string>

#include "core/anx/ga/Hit.h"

namespace core {

// An event; a blank value is dropped.
class AppEvent : public Hit {
public:
    AppEvent(std::string category, std::string action, std::string label, std::string value, std::string screenName,
             std::string appName, std::string appVersion, std::string propertyId, std::string clientId = "",
             double timeStamp = 0, std::string version = "1");

protected:
    void addVars(runtime::URLVariables& vars) override;

private:
    std::string _category;
    std::string _action;
    std::string _label;
    // Empty means no value: "ev" is then left out.
    std::string _value;
    std::string _screenName;
    std::string _appName;
    std::string _appVersion;
};

}  // namespace core
