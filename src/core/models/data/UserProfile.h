#pragma once
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "mobile/data/model/DBTableDO.h"

namespace core {

// The app's one user as the `users` table stores it: the server identity and
// session token, the account facts, the country and the social-network id.
// The session token, the API key and the password never appear in its text
// form. The password is kept in memory only ("NA" column).
//
// The account facts that the rest of the app reacts to (key, school and
// student standing, password, e-mail) sit behind setters that announce a
// change with USER_DATA_UPDATED on the core bus; the other fields are plain.
class UserProfile : public mobile::DBTableDO {
public:
    using Json = nlohmann::ordered_json;

    static const std::string s_tableName;
    static const std::string s_primaryKey;
    static constexpr const char* NEWSLETTER_SUBSCRIBER_ID = "newsletter_subscriber";
    static constexpr const char* ROLE_ID = "role";
    static const ColumnInfo& s_columnInfo();

    UserProfile() = default;

    const ColumnInfo& columnInfo() const override { return s_columnInfo(); }
    const std::string& tableName() const override { return s_tableName; }
    const Fields& fields() const override;

    // Fills the record from the `response` object of a web-service reply.
    // A reply without `user` changes nothing. Unless forced, a reply for
    // another user id resets the record first, and a student record keeps
    // its key, flag and e-mail.
    void initWithData(const Json& response, bool force = false);
    // The stored columns; then the older layout of fb_id, "id,role", gives
    // its second piece as the role and leaves fb_id empty.
    void initFromDB(const runtime::SQLRow& row) override;
    // A new record with every listed column copied through the setters, the
    // password included: the school flag follows from the role alone.
    std::shared_ptr<UserProfile> clone() const;
    // The reset before a reply of another user: identity, names, session,
    // e-mail, key and school ids. Role, flags, social id, password, country
    // and row id stay.
    void clear();

    const std::string& api_key() const { return _api_key; }
    void set_api_key(const std::string& value);
    const std::string& bulk_account_id() const { return _bulk_account_id; }
    void set_bulk_account_id(const std::string& value);
    const std::string& is_teacher() const { return _is_teacher; }
    void set_is_teacher(const std::string& value);
    const std::string& is_student() const { return _is_student; }
    void set_is_student(const std::string& value);
    const std::optional<std::string>& password() const { return _password; }
    void set_password(const std::optional<std::string>& value);
    const std::string& email() const { return _email; }
    void set_email(const std::string& value);
    const std::string& role() const { return _role; }
    // Stores the role; "Librarian" and "Teacher" make a school account, and
    // no role takes that standing away.
    void set_role(const std::string& value);

    bool school_account() const { return _school_account; }
    bool student_account() const { return _is_student == "1"; }
    bool teacher_account() const { return _is_teacher == "1"; }

    std::int32_t id = 0;
    std::optional<std::string> user_id;
    std::optional<std::string> session;
    std::optional<std::string> firstname;
    std::optional<std::string> lastname;
    std::string fb_id;
    bool account_completed = false;
    bool newsletter_subscriber = false;
    double update_time = std::nan("");
    std::string country = "UNK";
    // The profile's free-story address from the last reply; not stored.
    std::string free_story_email;

    // A reply value as an integer: "1", 1 and true are 1; what is no number is 0.
    static std::int64_t readInt(const Json& value);

private:
    void set_school_account(bool value);
    void changed(std::string& field, const std::string& value);

    std::string _api_key;
    std::string _bulk_account_id = "0";
    std::string _is_teacher = "0";
    std::string _is_student = "0";
    std::optional<std::string> _password;
    std::string _email;
    std::string _role = "Other";
    bool _school_account = false;
};

}  // namespace core
