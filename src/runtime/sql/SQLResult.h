#pragma once
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/sql/SQLRow.h"

namespace runtime {

// What one execution (or one further fetch) of a statement gave.
struct SQLResult {
    std::vector<SQLRow> data;
    // False when a prefetch limit left rows to be fetched with next().
    bool complete = true;
    // The row id an INSERT made; 0 for other statements.
    std::int64_t lastInsertRowID = 0;
    // Rows an INSERT, UPDATE or DELETE changed; 0 for other statements.
    std::int64_t rowsAffected = 0;

    // The rows as loose data: an array of column-to-value objects, or null
    // when there are no rows (as the platform's result data is absent then).
    nlohmann::ordered_json dataJson() const;
};

}  // namespace runtime
