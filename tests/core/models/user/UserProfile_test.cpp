/*
 * Checks what a user record takes from a service reply, a database row or another record, and
 * which of its changes are announced. The fixture sets up the event dispatcher for each test and
 * counts USER_DATA_UPDATED in notices, the event that the setters of account facts send. Replies
 * go through initWithData, rows through initFromDB and copies through clone, and each path has its
 * own rules on what is kept, reset or left out. The largest test is a table: a starting record, a
 * reply and the full record expected afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/models/data/KidInfo.h"
#include "core/models/data/UserProfile.h"

using core::UserProfile;
using Json = nlohmann::ordered_json;

namespace {

class UserProfileTest : public ::testing::Test {
protected:
    int notices = 0;
    // The dispatcher has to be initialised before a listener can be added, and before a record's
    // setters send anything through it.
    void SetUp() override {
        core::CoreEventDispatcher::init();
        core::CoreEventDispatcher::addEventListener(core::AppEvents::USER_DATA_UPDATED,
                                                    runtime::Listener::lambda([this](runtime::Event&) { ++notices; }));
    }
    // The listener captures this, so the dispatcher is taken down while the fixture still exists.
    void TearDown() override { core::CoreEventDispatcher::destroy(); }
};

// A record as a session reply left it for user "u1".
UserProfile knownUser() {
    UserProfile p;
    p.user_id = "u1";
    p.session = "s-old";
    p.firstname = "Ann";
    p.lastname = "Lee";
    p.fb_id = "fb9";
    p.country = "DE";
    p.set_email("ann@example.org");
    p.set_api_key("key-old");
    p.set_password("pw");
    return p;
}

// Differs from knownUser in the student flag alone, so any difference in what a fill keeps comes
// from that flag.
UserProfile studentUser() {
    UserProfile p = knownUser();
    p.set_is_student("1");
    return p;
}

// Filled by position, so the order of the members is part of every case below. The defaults cover
// what most cases leave alone, and fb_id, country and password repeat the values of knownUser. An
// empty optional means no value and is not equal to an empty text.
struct Expect {
    std::optional<std::string> user_id, session, firstname, lastname;
    // The bulk default "" is what a filled record holds when the reply names no bulk account. An
    // untouched record has "0", which is why the two cases that change nothing spell it out.
    std::string email, api_key, is_student = "0", is_teacher = "0", bulk = "", role = "Other";
    bool school = false;
    std::string fb_id = "fb9", country = "DE";
    std::optional<std::string> password = "pw";
};

struct FillCase {
    const char* name;
    // A function rather than a record, so that each case builds its own and none sees the changes
    // of another.
    std::function<UserProfile()> before;
    Json reply;
    bool force;
    Expect expect;
};

}  // namespace

TEST_F(UserProfileTest, FillFromAReply) {
    // In nlohmann's JSON a braced list becomes an object only if each element is a pair that
    // starts with a text; otherwise it becomes an array.
    const Json profile{{"first_name", "Ann"}, {"last_name", "Lee"}, {"email", "ann@example.org"}};
    auto reply = [](Json user, Json extra = Json::object()) {
        Json r{{"session", "s-new"}, {"time", 1700000000}, {"user", user}};
        for (auto& [k, v] : extra.items()) r[k] = v;
        return r;
    };
    // A reply with another id first clears the identity: "u2" over "u1" leaves no first name and
    // an empty key, while fb_id, password and country stay. The id is compared as text, so the
    // number 1 becomes "1" and counts as another user. For the same user, missing fields differ: a
    // blank first name is ignored, but a missing last name or key is emptied. A student record
    // keeps its key, flag and e-mail unless the fill is forced. A bulk account makes a teacher
    // only when the student flag is not set.
    const std::vector<FillCase> cases = {
        {"no user: nothing changes, not even the session", knownUser, Json{{"session", "s-new"}}, false,
         {"u1", "s-old", "Ann", "Lee", "ann@example.org", "key-old", "0", "0", "0"}},
        {"user that is not an object counts as none", knownUser, Json{{"session", "s-new"}, {"user", "u2"}}, false,
         {"u1", "s-old", "Ann", "Lee", "ann@example.org", "key-old", "0", "0", "0"}},
        {"same user merges", knownUser, reply({{"id", "u1"}, {"api_key", "key-new"}, {"profile", profile}}), false,
         {"u1", "s-new", "Ann", "Lee", "ann@example.org", "key-new"}},
        {"other user resets identity but keeps fb_id, password, country", knownUser,
         reply({{"id", "u2"}, {"profile", {{"role", "Parent"}}}}), false, {"u2", "s-new", std::nullopt, "", "", "", "0", "0", "", "Parent"}},
        {"numeric user id reads as text", knownUser, reply({{"id", 1}, {"profile", profile}}), false,
         {"1", "s-new", "Ann", "Lee", "ann@example.org", ""}},
        {"blank first name keeps the old one, missing last name empties", knownUser,
         reply({{"id", "u1"}, {"profile", {{"first_name", "  "}, {"email", "ann@example.org"}}}}), false,
         {"u1", "s-new", "Ann", "", "ann@example.org", ""}},
        {"student keeps key, flag and e-mail", studentUser,
         reply({{"id", "u1"}, {"api_key", "key-new"}, {"profile", {{"email", "x@y.z"}}}, {"subscription", {{"is_student", "0"}}}}), false,
         {"u1", "s-new", "Ann", "", "ann@example.org", "key-old", "1"}},
        {"forced fill takes the student's new key", studentUser,
         reply({{"id", "u1"}, {"api_key", "key-new"}, {"subscription", {{"is_student", 1}}}}), true,
         {"u1", "s-new", "Ann", "", "ann@example.org", "key-new", "1"}},
        {"bulk account without student flag makes a teacher", knownUser,
         reply({{"id", "u1"}, {"profile", profile}, {"subscription", {{"bulk_account_id", "12"}}}}), false,
         {"u1", "s-new", "Ann", "Lee", "ann@example.org", "", "0", "1", "12"}},
        {"bulk account with student flag makes a student, no teacher", knownUser,
         reply({{"id", "u1"}, {"profile", profile}, {"subscription", {{"bulk_account_id", 12}, {"is_student", 1}}}}), false,
         {"u1", "s-new", "Ann", "Lee", "ann@example.org", "", "1", "0", "12"}},
        {"school flag 0 with role Teacher is a school account", knownUser,
         reply({{"id", "u1"}, {"profile", {{"role", "Teacher"}}}, {"subscription", {{"school_account", 0}}}}), false,
         {"u1", "s-new", "Ann", "", "", "", "0", "0", "", "Teacher", true}},
        {"reply without student flag replaces the e-mail, empty when none", knownUser,
         reply({{"id", "u1"}, {"profile", {{"last_name", "Lee"}}}}), false, {"u1", "s-new", "Ann", "Lee", "", ""}},
        {"regular account with student flag 0 follows a given e-mail", knownUser,
         reply({{"id", "u1"}, {"profile", {{"email", "new@example.org"}}}, {"subscription", {{"is_student", "0"}}}}), false,
         {"u1", "s-new", "Ann", "", "new@example.org", ""}},
        {"regular account with student flag 0 and no e-mail keeps its e-mail", knownUser,
         reply({{"id", "u1"}, {"subscription", {{"is_student", "0"}}}}), false, {"u1", "s-new", "Ann", "", "ann@example.org", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserProfile p = c.before();
        p.initWithData(c.reply, c.force);
        // These four are optionals, so the check also tells a name that was reset from one that
        // was emptied.
        EXPECT_EQ(p.user_id, c.expect.user_id);
        EXPECT_EQ(p.session, c.expect.session);
        EXPECT_EQ(p.firstname, c.expect.firstname);
        EXPECT_EQ(p.lastname, c.expect.lastname);
        EXPECT_EQ(p.email(), c.expect.email);
        EXPECT_EQ(p.api_key(), c.expect.api_key);
        EXPECT_EQ(p.is_student(), c.expect.is_student);
        EXPECT_EQ(p.is_teacher(), c.expect.is_teacher);
        EXPECT_EQ(p.bulk_account_id(), c.expect.bulk);
        EXPECT_EQ(p.role(), c.expect.role);
        EXPECT_EQ(p.school_account(), c.expect.school);
        EXPECT_EQ(p.fb_id, c.expect.fb_id);
        EXPECT_EQ(p.country, c.expect.country);
        // No reply here carries a password, and the local one outlives even a change of user.
        EXPECT_EQ(p.password(), c.expect.password);
    }
}

// The flag from the reply is applied first, and the role can then only raise it. That is why flag
// 0 with "Teacher" ends as a school account, while flag 0 with "Parent" does not.
TEST_F(UserProfileTest, SchoolFlagFollowsTheReplyBeforeTheRoleWidensIt) {
    UserProfile p;
    // One record goes through all three replies, so each starts from the standing the last one
    // left. Here there is no flag at all and "Librarian" alone gives the standing.
    p.initWithData({{"user", {{"id", "u1"}, {"profile", {{"role", "Librarian"}}}}}});
    ASSERT_TRUE(p.school_account());
    // The server's flag 0 with a role that is no school role ends the standing.
    p.initWithData({{"user", {{"id", "u1"}, {"profile", {{"role", "Parent"}}}, {"subscription", {{"school_account", 0}}}}}});
    EXPECT_FALSE(p.school_account());
    p.initWithData({{"user", {{"id", "u1"}, {"subscription", {{"school_account", "1"}}}}}});
    EXPECT_TRUE(p.school_account());
    // The last reply names no role, so "Parent" gives way to the default, while the flag "1" is
    // enough for the standing.
    EXPECT_EQ(p.role(), "Other");
}

TEST_F(UserProfileTest, FlagsAndTimeOfAReply) {
    struct Case {
        Json value;
        bool set;
    };
    // Only 1, "1" and true switch a flag on. Other numbers and texts such as 2 or "yes" count as
    // off, and so does null.
    for (const auto& c : {Case{1, true}, Case{"1", true}, Case{true, true}, Case{"0", false}, Case{"yes", false},
                          Case{nullptr, false}, Case{2, false}}) {
        SCOPED_TRACE(c.value.dump());
        UserProfile p;
        p.initWithData({{"user", {{"id", "u"}, {"profile", {{"newsletter_subscriber", c.value}, {"account_completed", c.value}}}}}});
        EXPECT_EQ(p.newsletter_subscriber, c.set);
        EXPECT_EQ(p.account_completed, c.set);
    }
    UserProfile withFreeStory;
    withFreeStory.initWithData({{"user", {{"id", "u"}, {"profile", {{"free_story_email", "gift@example.org"}}}}}});
    EXPECT_EQ(withFreeStory.free_story_email, "gift@example.org");
    // A reply without the address empties it, so the old gift address does not linger on the
    // record.
    withFreeStory.initWithData({{"user", {{"id", "u"}}}});
    EXPECT_EQ(withFreeStory.free_story_email, "");

    UserProfile timed;
    // A time sent as text is read as a number, just like one sent as a number.
    timed.initWithData({{"time", "1700000001"}, {"user", {{"id", "u"}}}});
    EXPECT_EQ(timed.update_time, 1700000001.0);
    UserProfile untimed;
    untimed.initWithData({{"user", {{"id", "u"}}}});
    // Without a time in the reply the record still gets one: a recent time in whole seconds, with
    // no fraction.
    EXPECT_GT(untimed.update_time, 1.7e9);
    EXPECT_EQ(untimed.update_time, std::floor(untimed.update_time));
}

// Setters compare before they announce. A role counts only through the school standing it brings:
// "Teacher" turns that on and sends one notice, "Parent" leaves it off and sends none. Going from
// no password to an empty one is a change, as the field is optional.
TEST_F(UserProfileTest, AccountFactSettersAnnounceRealChangesOnly) {
    struct Case {
        const char* name;
        std::function<void(UserProfile&)> change;
        int notices;
    };
    const std::vector<Case> cases = {
        {"e-mail to its own value", [](UserProfile& p) { p.set_email(""); }, 0},
        {"e-mail from empty to an address", [](UserProfile& p) { p.set_email("a@b.c"); }, 1},
        {"password from none to empty", [](UserProfile& p) { p.set_password(""); }, 1},
        {"api key", [](UserProfile& p) { p.set_api_key("k"); }, 1},
        {"student flag to its own value", [](UserProfile& p) { p.set_is_student("0"); }, 0},
        {"teacher flag", [](UserProfile& p) { p.set_is_teacher("1"); }, 1},
        {"bulk account", [](UserProfile& p) { p.set_bulk_account_id("7"); }, 1},
        {"role that makes a school account", [](UserProfile& p) { p.set_role("Teacher"); }, 1},
        {"role that changes no standing", [](UserProfile& p) { p.set_role("Parent"); }, 0},
        {"names and session are plain", [](UserProfile& p) { p.firstname = "A"; p.session = "s"; }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserProfile p;
        // Reset after the record is made, so that only the case's own change is counted.
        notices = 0;
        c.change(p);
        EXPECT_EQ(notices, c.notices);
    }
    UserProfile teacher;
    teacher.set_role("Teacher");
    teacher.set_role("Parent");  // a role never takes the standing away
    EXPECT_TRUE(teacher.school_account());
}

TEST_F(UserProfileTest, RowsAndCopiesKeepOnlyWhatIsStored) {
    struct Case {
        const char* role;
        bool school;
    };
    // Role names are matched with their exact case: "Teacher" gives the school standing, "teacher"
    // does not.
    for (const auto& c : {Case{"Teacher", true}, Case{"Librarian", true}, Case{"Parent", false}, Case{"teacher", false}}) {
        SCOPED_TRACE(c.role);
        // Values belong to columns by position, so the seven values below must follow the order of
        // these seven names.
        auto columns = std::make_shared<std::vector<std::string>>(
            std::vector<std::string>{"id", "user_id", "session", "email", "role", "is_student", "password"});
        runtime::SQLRow row(columns, {runtime::SQLValue(3), runtime::SQLValue("u1"), runtime::SQLValue("s"),
                                      runtime::SQLValue("a@b.c"), runtime::SQLValue(c.role), runtime::SQLValue("1"),
                                      runtime::SQLValue("pw")});
        UserProfile p;
        p.initFromDB(row);
        // The row has no columns for completion or the teacher flag, so both read as off.
        EXPECT_FALSE(p.account_completed);
        EXPECT_EQ(p.is_teacher(), "0");
        // The row does hold "pw", but a password is not taken from the database, so the optional
        // stays empty.
        EXPECT_FALSE(p.password());
        EXPECT_TRUE(p.student_account());
        EXPECT_EQ(p.school_account(), c.school);
    }

    UserProfile teacher;
    teacher.id = 4;
    teacher.set_is_teacher("1");
    teacher.set_password("pw");
    teacher.account_completed = true;
    // A copy keeps the row id and the password but loses the teacher flag and the completed state,
    // so it cannot stand in for the original where those matter.
    auto copy = teacher.clone();
    EXPECT_FALSE(copy->teacher_account());
    EXPECT_FALSE(copy->account_completed);
    EXPECT_EQ(copy->password(), "pw");
    EXPECT_EQ(copy->id, 4);

    UserProfile librarian;
    librarian.set_role("Librarian");
    // Unlike the teacher flag, the school standing that came with the role survives the copy.
    EXPECT_TRUE(librarian.clone()->school_account());
}

TEST_F(UserProfileTest, KidInfoTravelsAsItsTwoProperties) {
    core::KidInfo info(Json{{"child_reported_age", "4"}, {"child_gender", "girl"}, {"other", 1}});
    EXPECT_EQ(info.child_reported_age, "4");
    // Unknown keys such as "other" are dropped. Objects of ordered_json compare in order, so the
    // age has to come before the gender here too.
    EXPECT_EQ(info.getObject(), (Json{{"child_reported_age", "4"}, {"child_gender", "girl"}}));
}
