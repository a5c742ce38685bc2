#pragma once
#include <string>

#include "runtime/events/Event.h"

namespace runtime {

// A status report with a code and a level, as service monitors and
// native extensions send them.
class StatusEvent : public Event {
public:
    static constexpr const char* STATUS = "status";

    StatusEvent(std::string code, std::string level = "status")
        : Event(STATUS), _code(std::move(code)), _level(std::move(level)) {}
    const std::string& code() const { return _code; }
    const std::string& level() const { return _level; }
    std::unique_ptr<Event> clone() const override { return std::make_unique<StatusEvent>(*this); }

private:
    std::string _code;
    std::string _level;
};

}  // namespace runtime
