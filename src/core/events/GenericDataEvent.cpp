/*
 * Turns what a sender passes into the bus's record, settling the payload once in the constructor
 * so that listeners need not test for missing data.
 */
#include "core/events/GenericDataEvent.h"

#include <cmath>

namespace core {

namespace {

// NaN counts as empty beside 0, while [] and the text "0" pass through unchanged.
bool isEmptyValue(const nlohmann::ordered_json& v) {
    if (v.is_null()) return true;
    if (v.is_boolean()) return !v.get<bool>();
    if (v.is_number()) {
        double d = v.get<double>();
        return d == 0 || std::isnan(d);
    }
    if (v.is_string()) return v.get_ref<const std::string&>().empty();
    return false;
}

}  // namespace

GenericDataEvent::GenericDataEvent(std::string type, nlohmann::ordered_json value, story::EventRefs objects)
    : runtime::Event(std::move(type)),
      data(isEmptyValue(value) ? nlohmann::ordered_json::object() : std::move(value)),
      refs(std::move(objects)) {}

std::unique_ptr<runtime::Event> GenericDataEvent::clone() const {
    return std::make_unique<GenericDataEvent>(type(), data, refs);
}

}  // namespace core
