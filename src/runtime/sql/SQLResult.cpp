/*
 * Turns the fetched rows into JSON, in row order, through each row's toJson().
 */
#include "runtime/sql/SQLResult.h"

namespace runtime {

nlohmann::ordered_json SQLResult::dataJson() const {
    if (data.empty()) return nullptr;
    auto a = nlohmann::ordered_json::array();
    for (auto& row : data) a.push_back(row.toJson());
    return a;
}

}  // namespace runtime
