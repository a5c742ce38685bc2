#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/events/Event.h"
#include "story/events/EventRefs.h"

namespace core {

// The core bus's event record: a name, a loose data object and the object
// references the data stands beside (a clicked item's ClickInfo, a Story, a
// loader). All listeners of one dispatch share the record and may change it;
// a sender may reuse one record for many dispatches.
class GenericDataEvent : public runtime::Event {
public:
    // Data that is absent or empty (null, false, zero or an empty text)
    // becomes an empty object, so listeners can always read fields from it.
    explicit GenericDataEvent(std::string type, nlohmann::ordered_json data = nullptr, story::EventRefs refs = {});

    std::unique_ptr<runtime::Event> clone() const override;

    nlohmann::ordered_json data;
    story::EventRefs refs;
};

}  // namespace core
