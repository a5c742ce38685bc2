/*
 * Describes the type table, whose name column has no matching field, so row loading and text
 * output pass over it and handle the key alone.
 */
#include "mobile/data/model/DBAnxTypeTableDO.h"

namespace mobile {

const std::string DBAnxTypeTableDO::s_tableName = "anx_type";
const std::string DBAnxTypeTableDO::s_primaryKey = "type_id";

const DBTableDO::ColumnInfo& DBAnxTypeTableDO::s_columnInfo() {
    static const ColumnInfo info{singleRowKey(s_primaryKey, s_tableName), {"name", DB_DATA_TYPE_STRING}};
    return info;
}

const DBTableDO::Fields& DBAnxTypeTableDO::fields() const {
    static const Fields f{field("type_id", &DBAnxTypeTableDO::type_id)};
    return f;
}

}  // namespace mobile
