/*
 * Finds values by column name with a linear, case-sensitive search; a name's position in the
 * shared list is its value's index.
 */
#include "runtime/sql/SQLRow.h"

#include <algorithm>
#include <stdexcept>

namespace runtime {

const SQLValue& SQLRow::operator[](const std::string& column) const {
    auto it = std::find(_columns->begin(), _columns->end(), column);
    if (it == _columns->end()) throw std::out_of_range("SQLRow: no column named '" + column + "'");
    return _values[static_cast<std::size_t>(it - _columns->begin())];
}

bool SQLRow::has(const std::string& column) const {
    return std::find(_columns->begin(), _columns->end(), column) != _columns->end();
}

nlohmann::ordered_json SQLRow::toJson() const {
    auto o = nlohmann::ordered_json::object();
    // A repeated name keeps its first place: columns a, b, a holding 1, 2, 3 give a=3, b=2.
    for (std::size_t i = 0; i < _values.size(); ++i) o[(*_columns)[i]] = _values[i].toJson();
    return o;
}

}  // namespace runtime
