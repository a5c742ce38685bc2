/*
 * Wraps a positional JSON array so that short or mistyped entries still read as usable defaults.
 * Getters go through at(), which answers null beyond the end, and then check the type; setters go
 * through put(), which lengthens the array as needed. setData normalises message entries only.
 */
#include "core/models/data/ModalData.h"

#include <cmath>
#include <limits>

#include "core/models/enum/MiscTextIds.h"
#include "core/models/impl/ModalAndCopyDTO.h"

namespace core {

namespace {
// A null value with static lifetime, so at() can return a reference for a missing position.
const ModalData::Json kAbsent;
}

bool ModalData::falseLike(const Json& v) {
    if (v.is_null()) return true;
    if (v.is_boolean()) return !v.get<bool>();
    if (v.is_number()) {
        const double d = v.get<double>();
        return d == 0 || std::isnan(d);
    }
    // Only the empty text counts: "0", "false" and empty lists are not false-like.
    if (v.is_string()) return v.get_ref<const std::string&>().empty();
    return false;
}

void ModalData::setData(const Json& entry) {
    _data = entry.is_array() ? entry : Json::array();
    // An empty record has type 0, so it leaves here and stays empty.
    if (type() != MESSAGE_MODAL_INDEX) return;
    if (_data.size() < 5) {
        // The short form of a message: type, title, texts, buttons.
        Json shortForm = _data;
        reset();
        const int targets[] = {DATA_INDEX_MODAL_TYPE, DATA_INDEX_TITLE, DATA_INDEX_TEXTS, DATA_INDEX_BUTTONS};
        for (std::size_t from = 0; from < shortForm.size(); ++from) _data[targets[from]] = shortForm[from];
    }
    if (frameLabel().empty()) setFrameLabel(std::to_string(bttns().size()) + "_bttn");
}

void ModalData::reset() { _data = Json::array(); for (int i = 0; i < DATA_INDEX_LENGTH; ++i) _data.push_back(nullptr); }

const ModalData::Json& ModalData::at(int index) const {
    // Only the upper end is checked, so the index must not be negative.
    return index < static_cast<int>(_data.size()) ? _data[index] : kAbsent;
}

int ModalData::type() const {
    const Json& v = at(DATA_INDEX_MODAL_TYPE);
    double d = 0;
    if (v.is_number()) d = v.get<double>();
    else if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        // Ten digits at most, so std::stod cannot throw. "12" gives 12, "-1" gives 0, and
        // "9999999999" is clamped below.
        if (s.empty() || s.size() > 10 || s.find_first_not_of("0123456789") != std::string::npos) return 0;
        d = std::stod(s);
    }
    if (!std::isfinite(d)) return 0;
    // Cuts toward zero: 2.9 becomes 2 and -2.9 becomes -2.
    d = std::trunc(d);
    // Clamped rather than wrapped, so a huge negative type stays an error and a huge one names no slot.
    if (d < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (d > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(d);
}

std::string ModalData::text(int index) const {
    const Json& v = at(index);
    return v.is_string() ? v.get<std::string>() : std::string();
}

ModalData::Json ModalData::list(int index) const {
    const Json& v = at(index);
    return v.is_array() ? v : Json::array();
}

ModalData::Json ModalData::object(int index) const {
    const Json& v = at(index);
    return v.is_object() ? v : Json();
}

std::string ModalData::bgColor() const {
    const Json& v = at(DATA_INDEX_BGCOLOR);
    if (!falseLike(v) && v.is_string()) return v.get<std::string>();
    return ModalAndCopyDTO::getNonModalData(MiscTextIds::COLOR_bg_default);
}

bool ModalData::track() const {
    const Json& v = at(DATA_INDEX_TRACK);
    return v.is_boolean() ? v.get<bool>() : true;
}

// Pads with nulls up to the index: writing position 13 of an empty record leaves thirteen nulls
// before it.
void ModalData::put(int index, Json value) {
    while (static_cast<int>(_data.size()) <= index) _data.push_back(nullptr);
    _data[index] = std::move(value);
}

}  // namespace core
