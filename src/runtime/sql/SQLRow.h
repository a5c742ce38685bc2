#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/sql/SQLValue.h"

namespace runtime {

// One result row: typed values by column, with the column names shared by
// every row of the same result.
class SQLRow {
public:
    using Columns = std::shared_ptr<const std::vector<std::string>>;

    SQLRow(Columns columns, std::vector<SQLValue> values) : _columns(std::move(columns)), _values(std::move(values)) {}

    std::size_t size() const { return _values.size(); }
    const std::vector<std::string>& columns() const { return *_columns; }
    const std::vector<SQLValue>& values() const { return _values; }
    const SQLValue& at(std::size_t i) const { return _values.at(i); }
    // The value of the first column with that name; throws std::out_of_range
    // when there is none.
    const SQLValue& operator[](const std::string& column) const;
    bool has(const std::string& column) const;

    // Column name to value, in column order (a repeated name keeps its last value).
    nlohmann::ordered_json toJson() const;

private:
    Columns _columns;
    std::vector<SQLValue> _values;
};

}  // namespace runtime
