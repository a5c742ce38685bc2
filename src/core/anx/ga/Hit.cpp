/*
 * Assembles the fields that web-analytics hits share. Ids and time are fixed at construction,
 * while getVars() builds the variables on each call, adds the queue time for a delayed hit and
 * lets the subclass append its own fields through addVars().
 */
#include "core/anx/ga/Hit.h"

#include <cmath>
#include <cstdio>

#include "core/anx/AnxTypes.h"
#include "core/anx/AnxUtil.h"
#include "core/anx/ga/GAConfig.h"

namespace core {

namespace {

std::string msText(double ms) {
    char buf[32];
    // Without floor() the format would round 1234.9 to "1235"; with it the text is "1234".
    std::snprintf(buf, sizeof buf, "%.0f", std::floor(ms));
    return buf;
}
}  // namespace

Hit::Hit(std::string hitType, std::string propertyId, std::string clientId, double timeStamp, std::string version)
    : _version(std::move(version)),
      _propertyId(propertyId.empty() ? GAConfig::getTrackingID() : std::move(propertyId)),
      _clientId(clientId.empty() ? GAConfig::getClientID() : std::move(clientId)),
      _hitType(std::move(hitType)),
      _timeStamp(timeStamp == 0 ? AnxUtil::nowMs() : timeStamp) {}

std::string Hit::getTypeID() const { return AnxTypes::ANX_TYPE_GOOGLE; }

std::string Hit::getBaseURL() const { return GAConfig::getBaseURL(); }

runtime::URLVariables Hit::getVars() {
    // A hit made offline looks at the connection again, while one made online keeps that value
    // even if the link has since dropped.
    if (_dims.online != AnxCustomDimUtil::CONNECTION_ONLINE) _dims.refreshStaticInfo();
    runtime::URLVariables vars;
    vars.set("v", _version).set("tid", _propertyId).set("cid", _clientId).set("t", _hitType);
    vars.set("cd3", _dims.online)
        .set("cd4", AnxCustomDimUtil::platform())
        .set("cd5", AnxCustomDimUtil::formFactor())
        .set("cd6", AnxCustomDimUtil::servicesEnv())
        .set("cd7", AnxCustomDimUtil::partnerId())
        .set("cd8", AnxCustomDimUtil::role());
    if (_delayed) {
        double qt = AnxUtil::getQTDelta(_timeStamp);
        // A delta of 0 or less is left out.
        if (qt > 0) vars.set("qt", msText(qt));
    }
    addVars(vars);
    return vars;
}

void Hit::refreshStaleVars(runtime::URLVariables& vars) {
    if (vars.get("cd3").value_or("") != AnxCustomDimUtil::CONNECTION_ONLINE) vars.set("cd3", AnxCustomDimUtil::online());
}

}  // namespace core
