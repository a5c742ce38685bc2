#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace core {

// The product-analytics tracker: its device id, the properties sent with
// every event, and the end of a signed-in user's tracking.
class ProductAnalytics {
public:
    virtual ~ProductAnalytics() = default;
    virtual std::string distinctId() = 0;
    virtual void registerSuperProperties(const nlohmann::ordered_json& properties) = 0;
    virtual void logout() = 0;
};

}  // namespace core
