/*
 * Builds a log-line event from moved-in texts and a level, and clones it field by field.
 */
#include "story/events/LoggingEvent.h"

namespace story {

LoggingEvent::LoggingEvent(std::string type, std::string msg, std::string from, int lvl, std::string label,
                           std::string err)
    : runtime::Event(std::move(type), true, true),
      message(std::move(msg)),
      origin(std::move(from)),
      level(lvl),
      levelLabel(std::move(label)),
      error(std::move(err)) {}

std::unique_ptr<runtime::Event> LoggingEvent::clone() const {
    // A field added later must be passed here too, or clones silently get its default.
    return std::make_unique<LoggingEvent>(type(), message, origin, level, levelLabel, error);
}

}  // namespace story
