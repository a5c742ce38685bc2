#pragma once
#include <cmath>
#include <cstdint>
#include <string>

#include "mobile/data/model/DBTableDO.h"

namespace mobile {

// The `anx_queue` table of the analytics database: one row per stored hit.
// Its rows are written only by the analytics access object's own statements.
class DBAnxQueueTableDO : public DBTableDO {
public:
    static const std::string s_tableName;
    static const std::string s_primaryKey;
    static const ColumnInfo& s_columnInfo();

    const ColumnInfo& columnInfo() const override { return s_columnInfo(); }
    const std::string& tableName() const override { return s_tableName; }
    const Fields& fields() const override;

    std::int32_t id = 0;
    double timestamp = std::nan("");
    std::string payload;
    double state = 0;
    std::string anx_type_id;
    std::string base_url;
};

}  // namespace mobile
