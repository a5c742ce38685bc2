/*
 * Moves the app's one user between a web-service reply, a users row and the record in memory.
 * initWithData() reads a reply through small helpers that accept a missing parent object, while
 * fields() gives the base class a getter and a setter for each name. Both ways end in the same
 * setters, so a changed account fact is announced on the core bus wherever it came from. Order
 * counts in initWithData(): the reset for another user comes before the student check, and the
 * school flag before the role.
 */
#include "core/models/data/UserProfile.h"

#include <chrono>
#include <vector>

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "story/utils/ObjectUtils.h"

namespace core {

using story::ObjectUtils;

const std::string UserProfile::s_tableName = "users";
const std::string UserProfile::s_primaryKey = "id";

namespace {

using Field = mobile::DBTableDO::Field;

// The event carries neither the record nor the name of what changed, so a listener has to read the
// user itself.
void announce() { CoreEventDispatcher::dispatch(AppEvents::USER_DATA_UPDATED); }

// A text column behind a setter of the record.
Field textField(const char* name, const std::string& (UserProfile::*get)() const,
                void (UserProfile::*set)(const std::string&), bool secret = false) {
    // The lambdas capture member pointers and no record, which lets one static table serve every
    // instance. The casts are unchecked: the table may only be used on a UserProfile.
    return {name,
            [get](const mobile::DBTableDO& r) { return runtime::SQLValue((static_cast<const UserProfile&>(r).*get)()); },
            [set](mobile::DBTableDO& r, const runtime::SQLValue& v) {
                (static_cast<UserProfile&>(r).*set)(mobile::DBTableDO::toText(v));
            },
            secret};
}

// A reply value: present and neither null nor "", else the default.
UserProfile::Json read(const UserProfile::Json* obj, const char* key, const UserProfile::Json& def = "") {
    // Anything but an object goes on as nullptr, so the result of child() can be passed in without
    // a check.
    return ObjectUtils::getSafeParameter(obj && obj->is_object() ? obj : nullptr, key, def);
}

std::string readText(const UserProfile::Json* obj, const char* key, const char* def = "") {
    return ObjectUtils::toText(read(obj, key, def));
}

// The pointer leads into obj and is good only while obj lives unchanged. A value of another type,
// such as "user": [], counts as missing.
const UserProfile::Json* child(const UserProfile::Json* obj, const char* key) {
    if (!obj || !obj->is_object()) return nullptr;
    auto it = obj->find(key);
    return it != obj->end() && it->is_object() ? &*it : nullptr;
}

bool hasText(const std::string& s) { return s.find_first_not_of(" \t\r\n\f\v") != std::string::npos; }

}  // namespace

// Built at the first call, which must come after the two static strings above are initialised.
// Names that only fields() lists, such as is_teacher and account_completed, have no column here.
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

// Names bound with textField() go through setters and can announce a change; those bound to a
// plain member do not. The setter of school_account does nothing, so a copied or loaded value
// never sets that flag directly: it follows from set_role().
const mobile::DBTableDO::Fields& UserProfile::fields() const {
    static const Fields f{
        field("id", &UserProfile::id),
        field("user_id", &UserProfile::user_id),
        field("session", &UserProfile::session, true),
        textField("api_key", &UserProfile::api_key, &UserProfile::set_api_key, true),
        textField("bulk_account_id", &UserProfile::bulk_account_id, &UserProfile::set_bulk_account_id),
        textField("is_teacher", &UserProfile::is_teacher, &UserProfile::set_is_teacher),
        textField("is_student", &UserProfile::is_student, &UserProfile::set_is_student),
        field("firstname", &UserProfile::firstname),
        field("lastname", &UserProfile::lastname),
        field("fb_id", &UserProfile::fb_id),
        Field{"password",
              [](const DBTableDO& r) {
                  // An unset password gives a default SQLValue and not an empty text, which keeps
                  // "unset" apart from "".
                  const auto& v = static_cast<const UserProfile&>(r).password();
                  return v ? runtime::SQLValue(*v) : runtime::SQLValue();
              },
              [](DBTableDO& r, const runtime::SQLValue& v) { static_cast<UserProfile&>(r).set_password(toOptionalText(v)); },
              true},
        textField("email", &UserProfile::email, &UserProfile::set_email),
        textField("role", &UserProfile::role, &UserProfile::set_role),
        Field{"school_account", [](const DBTableDO& r) { return runtime::SQLValue(static_cast<const UserProfile&>(r).school_account()); },
              [](DBTableDO&, const runtime::SQLValue&) {}},
        field("account_completed", &UserProfile::account_completed),
        field("newsletter_subscriber", &UserProfile::newsletter_subscriber),
        field("update_time", &UserProfile::update_time),
        field("country", &UserProfile::country),
    };
    return f;
}

// The value is stored before the announcement, so a listener that reads the record sees the new
// one. Writing an equal value stays silent, which keeps repeated replies from waking the
// listeners.
void UserProfile::changed(std::string& field, const std::string& value) {
    if (field == value) return;
    field = value;
    announce();
}

void UserProfile::set_api_key(const std::string& value) { changed(_api_key, value); }
void UserProfile::set_bulk_account_id(const std::string& value) { changed(_bulk_account_id, value); }
void UserProfile::set_is_teacher(const std::string& value) { changed(_is_teacher, value); }
void UserProfile::set_is_student(const std::string& value) { changed(_is_student, value); }
void UserProfile::set_email(const std::string& value) { changed(_email, value); }

// The optionals are compared whole: going from unset to "" is a change and is announced.
void UserProfile::set_password(const std::optional<std::string>& value) {
    if (_password == value) return;
    _password = value;
    announce();
}

void UserProfile::set_school_account(bool value) {
    if (_school_account == value) return;
    _school_account = value;
    announce();
}

// The role is stored first, so a listener woken by the school flag already reads it. A new role
// that leaves the flag as it was, such as "Other" to "Parent", announces nothing.
void UserProfile::set_role(const std::string& value) {
    _role = value;
    set_school_account(_school_account || value == "Librarian" || value == "Teacher");
}

// Fractions are cut towards zero, so 1.9 and "1.9" give 1; null, objects, NaN and infinity give 0.
std::int64_t UserProfile::readInt(const Json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    double n = value.is_number() ? value.get<double>() : value.is_string() ? ObjectUtils::textToNumber(value.get<std::string>()) : NAN;
    return std::isfinite(n) ? static_cast<std::int64_t>(n) : 0;
}

// Setting is_student to "0" also matters to initWithData(): it lifts the student lock, so the next
// user's key and e-mail are taken from the reply.
void UserProfile::clear() {
    user_id.reset();
    firstname.reset();
    lastname.reset();
    session = "";
    set_email("");
    set_api_key("");
    set_is_student("0");
    set_is_teacher("0");
    set_bulk_account_id("0");
}

void UserProfile::initWithData(const Json& response, bool force) {
    const Json* user = child(&response, "user");
    if (!user) return;
    const Json* profile = child(user, "profile");
    const Json* subscription = child(user, "subscription");

    const std::string firstName = readText(profile, "first_name");
    const std::string lastName = readText(profile, "last_name");
    const std::string replyEmail = readText(profile, "email");
    // The null default keeps a missing time apart from a time of 0; line by line below, only null
    // falls back to the local clock.
    const Json time = read(&response, "time", nullptr);
    const std::string userId = readText(user, "id");

    // This has to run before user_id is overwritten, as it compares the old id with the new. A
    // record without an id is reset too.
    if (!force && (!user_id || *user_id != userId)) clear();

    user_id = userId;
    session = readText(&response, "session");
    // A blank first name leaves the known one in place, whereas the last name is replaced even by
    // "".
    if (hasText(firstName)) firstname = firstName;
    lastname = lastName;
    set_bulk_account_id(readText(subscription, "bulk_account_id"));

    const Json studentValue = read(subscription, "is_student", nullptr);
    const bool replyHasStudent = !studentValue.is_null();
    // Tests the standing held before this reply. For a student "1" with the same user id and no
    // force, the whole block is skipped.
    if (!student_account() || force) {
        set_api_key(readText(user, "api_key"));
        if (!replyHasStudent) {
            set_email(replyEmail);
            set_is_student("0");
        } else {
            // A JSON true becomes "1", the one value that student_account() accepts. The check
            // below it therefore already sees the new flag.
            set_is_student(studentValue.is_boolean() ? (studentValue.get<bool>() ? "1" : "0") : ObjectUtils::toText(studentValue));
            // A regular account whose server sends the flag still follows the
            // reply's address when it names one; a sign-in form's typed
            // address stays otherwise.
            if (!student_account() && !replyEmail.empty()) set_email(replyEmail);
        }
    }

    const double bulk = ObjectUtils::textToNumber(_bulk_account_id);
    // Uses the reply's own student flag, not the stored one. Bulk id "57" without a flag gives 0 <
    // 1 and makes a teacher; with is_student 1 the test fails and is_teacher keeps its value, as
    // nothing here sets it back to "0".
    if (std::isfinite(bulk) && bulk > 0 && (replyHasStudent ? readInt(studentValue) : 0) < 1) set_is_teacher("1");

    // The flag must be set before the role. With school_account 0 and role "Teacher" it goes to
    // false and then to true; the other way round the 0 would wipe out what the role gave.
    set_school_account(readInt(read(subscription, "school_account", 0)) == 1);
    set_role(readText(profile, ROLE_ID, "Other"));

    newsletter_subscriber = readInt(read(profile, NEWSLETTER_SUBSCRIBER_ID, 0)) == 1;
    account_completed = readInt(read(profile, "account_completed", 0)) == 1;
    free_story_email = readText(profile, "free_story_email");

    if (time.is_null()) {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch()).count();
        // Whole seconds since the epoch: 1700000000999 ms gives 1700000000.
        update_time = std::floor(static_cast<double>(ms) / 1000.0);
    } else {
        update_time = ObjectUtils::toNumber(time);
    }
}

// The base reads the columns first, so a role found in fb_id replaces the one from the role
// column. "123,Teacher" splits into "123" and "Teacher", and set_role() then also raises the
// school flag.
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
    // The early return above guarantees a comma, hence at least two pieces; "123," gives an empty
    // role.
    set_role(pieces[1]);
    fb_id.clear();
}

// The copy starts from the defaults and is filled through the setters, so cloning itself announces
// facts that differ from those defaults.
std::shared_ptr<UserProfile> UserProfile::clone() const {
    auto copy = std::make_shared<UserProfile>();
    copyInto(*copy);
    return copy;
}

}  // namespace core
