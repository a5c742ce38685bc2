#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace core {

// What the product-analytics tracker uses of the product's client library.
class MixpanelClient {
public:
    using Json = nlohmann::ordered_json;
    virtual ~MixpanelClient() = default;
    // Made once and kept by the library across launches.
    virtual std::string distinctId() = 0;
    virtual void track(const std::string& event, const Json& properties) = 0;
    // Added to every later event; kept across launches.
    virtual void registerSuperProperties(const Json& properties) = 0;
    virtual void identify(const std::string& distinctId) = 0;
    virtual void peopleSet(const Json& properties) = 0;
    virtual void peopleIncrement(const Json& properties) = 0;
};

}  // namespace core
