#pragma once
#include <string>

namespace core {

// The sources of the custom dimensions every web-analytics hit carries.
class AnxCustomDimUtil {
public:
    AnxCustomDimUtil() = delete;

    static constexpr const char* CONNECTION_ONLINE = "online";
    static constexpr const char* CONNECTION_OFFLINE = "offline";
    static constexpr const char* SERVICES_ENV = "production";
    static constexpr const char* ROLE_OTHER = "Other";

    static std::string online();      // cd3
    static std::string platform();    // cd4
    static std::string formFactor();  // cd5
    static std::string servicesEnv(); // cd6
    static std::string partnerId();   // cd7, read once
    static std::string role();        // cd8
};

// The dimensions of one hit, taken when it is made.
struct AnxCustomDimStruct {
    AnxCustomDimStruct() { refreshStaticInfo(); }
    void refreshStaticInfo();

    std::string online;
};

}  // namespace core
