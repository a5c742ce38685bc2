#pragma once

namespace core {

// Whether the web service answers: the network monitor's last probe.
class NetworkStatus {
public:
    virtual ~NetworkStatus() = default;
    virtual bool online() const = 0;
};

}  // namespace core
