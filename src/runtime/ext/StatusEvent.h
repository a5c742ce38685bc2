#pragma once
#include <memory>
#include <string>

#include "runtime/events/Event.h"

namespace runtime {

// A report from a native extension: a code naming what it is about and a
// level carrying the detail (a status word, a log line, ...).
class StatusEvent : public Event {
public:
    static constexpr const char* STATUS = "status";

    StatusEvent(std::string code, std::string level) : Event(STATUS), _code(std::move(code)), _level(std::move(level)) {}

    const std::string& code() const { return _code; }
    const std::string& level() const { return _level; }

    std::unique_ptr<Event> clone() const override { return std::make_unique<StatusEvent>(_code, _level); }

private:
    std::string _code;
    std::string _level;
};

}  // namespace runtime
