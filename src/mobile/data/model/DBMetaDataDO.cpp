/*
 * Pairs the meta table's two columns with the record's members by name, so the generic copying in
 * DBTableDO reaches both.
 */
#include "mobile/data/model/DBMetaDataDO.h"

namespace mobile {

const std::string DBMetaDataDO::s_tableName = "meta";
const std::string DBMetaDataDO::s_primaryKey = "id";

const DBTableDO::ColumnInfo& DBMetaDataDO::s_columnInfo() {
    // The first call reads both strings above, so it must come after their construction.
    static const ColumnInfo info{singleRowKey(s_primaryKey, s_tableName), {"schema_version", DB_DATA_TYPE_STRING}};
    return info;
}

const DBTableDO::Fields& DBMetaDataDO::fields() const {
    static const Fields f{field("id", &DBMetaDataDO::id), field("schema_version", &DBMetaDataDO::schema_version)};
    return f;
}

}  // namespace mobile
