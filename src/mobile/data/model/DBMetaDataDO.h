/*
 * Offers the table's name and column list both as statics, usable without a record, and through
 * the virtuals that DBTableDO's generic code calls.
 */
#pragma once
#include <cstdint>
#include <string>

#include "mobile/data/model/DBTableDO.h"

namespace mobile {

// The one row of a database's `meta` table: its schema version.
class DBMetaDataDO : public DBTableDO {
public:
    static const std::string s_tableName;
    static const std::string s_primaryKey;
    static const ColumnInfo& s_columnInfo();

    DBMetaDataDO() = default;
    explicit DBMetaDataDO(std::string version) : schema_version(std::move(version)) {}

    const ColumnInfo& columnInfo() const override { return s_columnInfo(); }
    const std::string& tableName() const override { return s_tableName; }
    const Fields& fields() const override;

    std::int32_t id = 0;
    // A null column value loads as the empty text.
    std::string schema_version;
};

}  // namespace mobile
