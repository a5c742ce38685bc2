#pragma once
#include <map>
#include <string>

namespace core {

// The social network's app-event log: a named event with text parameters.
class AppEventLog {
public:
    virtual ~AppEventLog() = default;
    virtual void logEvent(const std::string& name, const std::map<std::string, std::string>& parameters) = 0;
};

}  // namespace core
