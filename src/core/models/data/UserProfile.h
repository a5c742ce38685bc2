#pragma once
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "mobile/data/model/DBTableDO.h"

namespace core {

// The app's one user as the `users` table stores it: the server identity and
// session token, the account facts, the country and the social-network id.
// The session token, the API key and the password never appear in its text
// form. The password is kept in memory only ("NA" column).
class UserProfile : public mobile::DBTableDO {
public:
    static const std::string s_tableName;
    static const std::string s_primaryKey;
    static constexpr const char* NEWSLETTER_SUBSCRIBER_ID = "newsletter_subscriber";
    static constexpr const char* ROLE_ID = "role";
    static const ColumnInfo& s_columnInfo();

    UserProfile() = default;

    const ColumnInfo& columnInfo() const override { return s_columnInfo(); }
    const std::string& tableName() const override { return s_tableName; }
    const Fields& fields() const override;

    // The stored columns; then the older layout of fb_id, "id,role", gives
    // its second piece as the role and leaves fb_id empty.
    void initFromDB(const runtime::SQLRow& row) override;

    std::int32_t id = 0;
    std::optional<std::string> user_id;
    std::optional<std::string> session;
    std::string api_key;
    std::string bulk_account_id = "0";
    std::string is_teacher = "0";
    std::string is_student = "0";
    std::optional<std::string> firstname;
    std::optional<std::string> lastname;
    std::string fb_id;
    std::optional<std::string> password;
    std::string email;
    std::string role = "Other";
    bool school_account = false;
    bool account_completed = false;
    bool newsletter_subscriber = false;
    double update_time = std::nan("");
    std::string country = "UNK";
};

}  // namespace core
