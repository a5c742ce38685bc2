#pragma once
#include <cstdint>
#include <string>

#include "runtime/net/URLVariables.h"

namespace mobile {

// An analytics hit as the queue and its database see it.
class IAnxHit {
public:
    virtual ~IAnxHit() = default;

    // The hit's variables; their URL-encoded text is what gets stored.
    virtual runtime::URLVariables getVars() = 0;
    // The tracker type name (an AnxTypes value).
    virtual std::string getTypeID() const = 0;
    // Creation time in milliseconds since the Unix epoch.
    virtual double getTimeStamp() const = 0;
    // Where the hit is posted.
    virtual std::string getBaseURL() const = 0;
    // The row key of a stored hit; -1 for a hit without a row.
    virtual std::int32_t getID() const = 0;
    // A hit held back in the queue.
    virtual bool isDelayed() const = 0;
    virtual void delayed(bool value) = 0;
};

}  // namespace mobile
