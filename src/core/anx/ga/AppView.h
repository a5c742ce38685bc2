/*
 * Declares the screen view kind of hit, which unlike an event takes no client id from its caller.
 */
#pragma once
#include <string>

#include "core/anx/ga/Hit.h"

namespace core {

// A screen view.
class AppView : public Hit {
public:
    AppView(std::string screenName, std::string appName, std::string appVersion, std::string propertyId,
            double timeStamp = 0, std::string version = "1");

protected:
    void addVars(runtime::URLVariables& vars) override;

private:
    std::string _screenName;
    std::string _appName;
    std::string _appVersion;
};

}  // namespace core
