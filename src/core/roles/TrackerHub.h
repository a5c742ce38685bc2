#pragma once
#include <string>

namespace core {

// The extra trackers' hub: app launches and the referrer of the next
// purchase or sign-up.
class TrackerHub {
public:
    virtual ~TrackerHub() = default;
    virtual void trackAppLaunch() = 0;
    virtual void setReferrer(const std::string& referrer) = 0;
};

}  // namespace core
