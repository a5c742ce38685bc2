/*
 * Builds the event from a moved-in type and record pointer; a clone again has both base-class
 * flags false.
 */
#include "story/events/AnalyticsEvent.h"

namespace story {

AnalyticsEvent::AnalyticsEvent(std::string type, std::shared_ptr<AnalyticsEventVO> record)
    : runtime::Event(std::move(type), false, false), infoObj(std::move(record)) {}

std::unique_ptr<runtime::Event> AnalyticsEvent::clone() const { return std::make_unique<AnalyticsEvent>(type(), infoObj); }

}  // namespace story
