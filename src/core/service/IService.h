#pragma once
#include "runtime/core/LifeToken.h"

namespace core {

// A service object: destroy() releases what it holds (listeners, requests).
class IService : public runtime::LifeToken {
public:
    virtual ~IService() = default;
    virtual void destroy() = 0;
};

}  // namespace core
