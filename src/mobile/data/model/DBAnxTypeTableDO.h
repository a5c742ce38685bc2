#pragma once
#include <cstdint>
#include <string>

#include "mobile/data/model/DBTableDO.h"

namespace mobile {

// The `anx_type` table of the analytics database: one row per tracker type
// name. The record only serves to create the table.
class DBAnxTypeTableDO : public DBTableDO {
public:
    static const std::string s_tableName;
    static const std::string s_primaryKey;
    static const ColumnInfo& s_columnInfo();

    const ColumnInfo& columnInfo() const override { return s_columnInfo(); }
    const std::string& tableName() const override { return s_tableName; }
    const Fields& fields() const override;

    std::int32_t type_id = 0;
};

}  // namespace mobile
