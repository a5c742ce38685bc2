#pragma once
#include <memory>
#include <string>

#include "runtime/events/Event.h"

namespace story {

// One line of the engine's debug log, posted for an authoring preview.
class LoggingEvent : public runtime::Event {
public:
    static constexpr const char* MESSAGE = "LoggingEvent_Message";

    LoggingEvent(std::string type, std::string message, std::string origin = "", int level = 0,
                 std::string levelLabel = "", std::string error = "");

    std::unique_ptr<runtime::Event> clone() const override;

    std::string message;
    std::string origin;
    int level;
    std::string levelLabel;
    std::string error;
};

}  // namespace story
