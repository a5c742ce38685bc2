#include "core/models/data/UserProfile.h"

#include <vector>

namespace core {

const std::string UserProfile::s_tableName = "users";
const std::string UserProfile::s_primaryKey = "id";

const mobile::DBTableDO::ColumnInfo& UserProfile::s_columnInfo() {
    static const ColumnInfo info{
        singleRowKey(s_primaryKey, s_tableName),
        {"user_id", DB_DATA_TYPE_STRING},
        {"session", DB_DATA_TYPE_STRING},
        {"fb_id", DB_DATA_TYPE_STRING},
        {"firstname", DB_DATA_TYPE_STRING},
        {"lastname", DB_DATA_TYPE_STRING},
        {"email", DB_DATA_TYPE_STRING},
        {"update_time", DB_DATA_TYPE_INT},
        {"is_student", DB_DATA_TYPE_STRING},
        {"bulk_account_id", DB_DATA_TYPE_STRING},
        {"api_key", DB_DATA_TYPE_STRING},
        {"role", DB_DATA_TYPE_STRING},
        {"country", DB_DATA_TYPE_STRING},
        {"password", DB_DATA_TYPE_NA},
    };
    return info;
}

const mobile::DBTableDO::Fields& UserProfile::fields() const {
    static const Fields f{
        field("id", &UserProfile::id),
        field("user_id", &UserProfile::user_id),
        field("session", &UserProfile::session, true),
        field("api_key", &UserProfile::api_key, true),
        field("bulk_account_id", &UserProfile::bulk_account_id),
        field("is_teacher", &UserProfile::is_teacher),
        field("is_student", &UserProfile::is_student),
        field("firstname", &UserProfile::firstname),
        field("lastname", &UserProfile::lastname),
        field("fb_id", &UserProfile::fb_id),
        field("password", &UserProfile::password, true),
        field("email", &UserProfile::email),
        field("role", &UserProfile::role),
        field("school_account", &UserProfile::school_account),
        field("account_completed", &UserProfile::account_completed),
        field("newsletter_subscriber", &UserProfile::newsletter_subscriber),
        field("update_time", &UserProfile::update_time),
        field("country", &UserProfile::country),
    };
    return f;
}

void UserProfile::initFromDB(const runtime::SQLRow& row) {
    DBTableDO::initFromDB(row);
    if (fb_id.find(',') == std::string::npos) return;
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        auto comma = fb_id.find(',', start);
        pieces.push_back(fb_id.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    role = pieces[1];
    fb_id.clear();
}

}  // namespace core
