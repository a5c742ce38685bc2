#pragma once
#include <string>

namespace core {

// The install-attribution service: the device id it gave this install.
class Attribution {
public:
    virtual ~Attribution() = default;
    virtual std::string attributionId() = 0;
};

}  // namespace core
