/*
 * Describes the queue table twice, as column entries for SQL text and as accessors to the record's
 * members, matched by column name. A column missing from either list drops out of the generic row
 * copying.
 */
#include "mobile/data/model/DBAnxQueueTableDO.h"

namespace mobile {

const std::string DBAnxQueueTableDO::s_tableName = "anx_queue";
const std::string DBAnxQueueTableDO::s_primaryKey = "id";

const DBTableDO::ColumnInfo& DBAnxQueueTableDO::s_columnInfo() {
    // The type column's insert value is a lookup by name: the statement must bind :anxType, and a
    // name absent from anx_type yields null.
    static const ColumnInfo info{
        singleRowKey(s_primaryKey, s_tableName),
        {"timestamp", DB_DATA_TYPE_INT},
        {"payload", DB_DATA_TYPE_STRING},
        {"state", DB_DATA_TYPE_INT},
        {"anx_type_id", DB_DATA_TYPE_STRING, "(select type_id from anx_type where name = :anxType)"},
        {"base_url", DB_DATA_TYPE_STRING},
        {"FOREIGN KEY(anx_type_id) REFERENCES anx_type(type_id)"},
    };
    return info;
}

const DBTableDO::Fields& DBAnxQueueTableDO::fields() const {
    static const Fields f{
        field("id", &DBAnxQueueTableDO::id),
        field("timestamp", &DBAnxQueueTableDO::timestamp),
        field("payload", &DBAnxQueueTableDO::payload),
        field("state", &DBAnxQueueTableDO::state),
        field("anx_type_id", &DBAnxQueueTableDO::anx_type_id),
        field("base_url", &DBAnxQueueTableDO::base_url),
    };
    return f;
}

}  // namespace mobile
