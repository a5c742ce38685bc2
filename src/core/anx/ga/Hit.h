#pragma once
#include <string>

#include "core/anx/IAnxHit.h"
#include "core/anx/ga/AnxCustomDimUtil.h"

namespace core {

// The base of the web-analytics hits: protocol version, property, client,
// hit type and the dimensions every hit carries. The fields are built anew
// at each getVars(), so a hit stored later carries the dimensions of then.
class Hit : public IAnxHit {
public:
    static constexpr const char* HIT_TYPE_APPVIEW = "appview";
    static constexpr const char* HIT_TYPE_EVENT = "event";

    // Empty ids take the configured ones; a time of 0 means now.
    Hit(std::string hitType, std::string propertyId, std::string clientId, double timeStamp, std::string version);

    runtime::URLVariables getVars() override;
    std::string getTypeID() const override;
    double getTimeStamp() const override { return _timeStamp; }
    std::string getBaseURL() const override;
    std::int32_t getID() const override { return -1; }
    bool isDelayed() const override { return _delayed; }
    void delayed(bool value) override { _delayed = value; }

    // A stored "cd3" that is not "online" takes the connection of now.
    static void refreshStaleVars(runtime::URLVariables& vars);

protected:
    // The fields of the hit's own kind, after the shared ones.
    virtual void addVars(runtime::URLVariables& vars) = 0;

private:
    std::string _version;
    std::string _propertyId;
    std::string _clientId;
    std::string _hitType;
    double _timeStamp;
    AnxCustomDimStruct _dims;
    bool _delayed = false;
};

}  // namespace core
