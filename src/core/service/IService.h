#pragma once

namespace core {

// A service object: destroy() releases what it holds (listeners, requests).
class IService {
public:
    virtual ~IService() = default;
    virtual void destroy() = 0;
};

}  // namespace core
