/*
 * Runs LoginService against a local HTTP server that gives scripted replies, and compares what was
 * sent, which events came out and what state was left behind. A call on the service picks a login
 * mode and posts a form whose "method" field names the operation; the reply then updates a
 * UserProfile and puts events on the bus, which the fixture records. The service and the current
 * user are singletons shared by all steps of a test, so the table-driven tests renew them for each
 * row. Replies arrive after the call has returned, so expectations about them come after a
 * waitFor, while those right after a call cover what the call did by itself.
 */
#include "core/settings/UserSettings.h"
#include <gtest/gtest.h>

#include <regex>

#include "core/models/services/enum/LoginModes.h"
#include "core/models/user/AccountFixture.h"
#include "core/settings/Settings.h"
#include "core/utils/EncryptionUtils.h"
#include "runtime/crypto/Base64.h"
#include "support/LogCapture.h"

using namespace accounttest;
using core::AppEvents;
using core::DBEvents;
using core::EncryptionUtils;
using core::LoginEvents;
using core::LoginModes;
using core::LoginService;
using core::ModalEvents;

namespace {

// Keeps no service pointer of its own: service() asks for the instance on each use, so a test that
// destroys the singleton halfway goes on with the new one.
class LoginServiceTest : public AccountTest {
protected:
    LoginService& service() { return LoginService::getInstance(); }
    // Sets nothing but the address and the password, as if they came from a sign-in form. The
    // profile has no session and no social id, so a login with it can succeed only through the
    // e-mail path.
    std::shared_ptr<UserProfile> typed(const std::string& email, const std::string& password) {
        auto p = std::make_shared<UserProfile>();
        p->set_email(email);
        p->set_password(password);
        return p;
    }
};

// Flattens a bus record into one string, so that a whole sequence can be compared as a list.
// Suffixes come in a fixed order, error code first, and absent ones leave no colon: a LOGIN_ERROR
// with code 405 and no further data gives "LOGIN_ERROR:405", and a LOGIN_SUCCESS with a mode gives
// "LOGIN_SUCCESS:LOGIN_CHECK_SESSION".
std::string describe(const servicetest::BusRecord& r) {
    std::string out = r.type;
    if (auto e = r.refs.get<core::ErrorStruct>("error")) out += ":" + std::to_string(e->code());
    if (r.data.contains("mode")) out += ":" + r.data["mode"].get<std::string>();
    if (r.data.contains("id")) out += ":" + r.data["id"].get<std::string>();
    if (r.data.contains("result")) out += ":" + r.data["result"].get<std::string>();
    return out;
}

}  // namespace

// The setter may refuse a change. A session check takes the mode when the service is idle but not
// from a running social sign-in, and an account completion gives way neither to idle nor to a
// plain social sign-in. A refused request leaves the old mode in place without any error, so
// callers have to read loginMode() to know the result.
TEST_F(LoginServiceTest, TheModeSetterRules) {
    struct Case {
        const char* current;
        const char* asked;
        const char* after;
    };
    const Case cases[] = {
        {LoginModes::LOGIN_IDLE, LoginModes::LOGIN_CHECK_SESSION, LoginModes::LOGIN_CHECK_SESSION},
        {LoginModes::LOGIN_FACEBOOK, LoginModes::LOGIN_CHECK_SESSION, LoginModes::LOGIN_FACEBOOK},
        {LoginModes::LOGIN_FACEBOOK, LoginModes::LOGIN_PIVVORA, LoginModes::LOGIN_PIVVORA},
        {LoginModes::COMPLETE_ACCOUNT_FACEBOOK, LoginModes::LOGIN_IDLE, LoginModes::COMPLETE_ACCOUNT_FACEBOOK},
        {LoginModes::COMPLETE_ACCOUNT_FACEBOOK, LoginModes::LOGIN_FACEBOOK, LoginModes::COMPLETE_ACCOUNT_FACEBOOK},
        {LoginModes::LOGIN_PIVVORA, LoginModes::COMPLETE_ACCOUNT_FACEBOOK, LoginModes::COMPLETE_ACCOUNT_FACEBOOK},
    };
    EXPECT_EQ(service().loginMode(), LoginModes::LOGIN_IDLE);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " <- " + c.asked);
        // The starting mode has to be forced. With setLoginMode the row after a
        // COMPLETE_ACCOUNT_FACEBOOK row could not leave that mode, and would test the wrong
        // transition.
        service().forceSetLoginMode(c.current);
        service().setLoginMode(c.asked);
        EXPECT_EQ(service().loginMode(), c.after);
    }
}

// Each operation's form, whether it shows the loader, and the events its
// good and its refused reply lead to. Operations that do not ask for the
// loader themselves still get the request indicator of the loader class
// (its SHOW_LOADER and HIDE_LOADER come first).
TEST_F(LoginServiceTest, EveryOperationAgainstTheService) {
    // "fields" names the form entries to check and says nothing about others that may be sent
    // along, whereas "events" is the complete sequence, in the form describe() gives, and must
    // match exactly.
    struct Case {
        const char* name;
        std::function<void(LoginService&)> run;
        std::map<std::string, std::string> fields;
        Reply reply;
        std::vector<std::string> events;
    };
    // Looks the user up at the moment a case runs. A pointer fetched once here would still refer
    // to the first user after the singletons have been renewed for the next case.
    auto current = [] { return UserProfileImpl::getInstance().userProfile(); };
    // Some rows pin down less obvious results: the address for account completion goes out as
    // typed, with its leading space and capital letter; a refused session check or sign-in also
    // ends the intro, before the error is reported; and kid info leads to ADD_USER_TO_DB whether
    // the server accepts it or not.
    const std::vector<Case> cases = {
        {"check of a valid session", [&](LoginService& s) { current()->session = "s1"; s.checkSession(); },
         {{"method", "checksession"}, {"session", "s1"}, {"app_id", "3"}, {"partnerId", "5"}}, ok(userReply("u1", "s1")),
         {"SHOW_LOADER", "HIDE_LOADER", "HIDE_LOADER", "LOGIN_SUCCESS:LOGIN_CHECK_SESSION"}},
        {"refused session check", [&](LoginService& s) { current()->session = "s1"; s.checkSession(); },
         {{"method", "checksession"}}, error(405), {"SHOW_LOADER", "HIDE_LOADER", "HIDE_LOADER", "FINISH_INTRO", "LOGIN_ERROR:405"}},
        {"anonymous session", [](LoginService& s) { s.registerAnonymousUser(); },
         {{"method", "ca"}, {"ats", "1700000000123"}, {"formFactor", "large"}}, ok(userReply("u2", "s2")),
         {"SHOW_LOADER", "HIDE_LOADER", "HIDE_LOADER", "LOGIN_SUCCESS:LOGIN_REG_ANONYMOUS"}},
        {"e-mail sign-in", [&](LoginService& s) { s.login(typed("ann@example.org", "pw1")); },
         {{"method", "login"}, {"username", "ann@example.org"}, {"password", "pw1"}, {"app_id", "3"}, {"partnerId", "5"}},
         ok(userReply("u3", "s3")), {"SHOW_LOADER", "HIDE_LOADER", "LOGIN_SUCCESS:LOGIN_PIVVORA"}},
        {"wrong password", [&](LoginService& s) { s.login(typed("ann@example.org", "bad")); }, {{"method", "login"}}, error(402),
         {"SHOW_LOADER", "HIDE_LOADER", "FINISH_INTRO", "LOGIN_ERROR:402"}},
        {"server logout", [](LoginService& s) { s.logOut("s9"); }, {{"method", "logout"}, {"format", "json"}, {"session", "s9"}},
         ok(), {"SHOW_LOADER", "HIDE_LOADER", "HIDE_LOADER", "SERVER_LOGGED_OUT"}},
        {"failed server logout", [](LoginService& s) { s.logOut("s9"); }, {{"method", "logout"}}, error(500),
         {"SHOW_LOADER", "HIDE_LOADER", "HIDE_LOADER", "SERVER_LOGOUT_ERROR:500"}},
        {"password reset", [](LoginService& s) { s.forgotPassword("ann@example.org"); },
         {{"method", "resetpasswd"}, {"username", "ann@example.org"}}, ok(),
         {"SHOW_LOADER", "HIDE_LOADER", "FORGOT_PASSWORD_SENT:ok"}},
        {"password reset for no account", [](LoginService& s) { s.forgotPassword("x@example.org"); }, {{"method", "resetpasswd"}},
         error(502), {"SHOW_LOADER", "HIDE_LOADER", "FORGOT_PASSWORD_ERROR:502"}},
        {"account completion", [&](LoginService& s) { current()->session = "s4"; s.updateUserAccount(current(), " Ann@example.org", "pw4", "Parent", false); },
         {{"method", "ua"}, {"session", "s4"}, {"spu", " Ann@example.org"}, {"spp", "pw4"}, {"role", "Parent"}, {"formFactor", "large"},
          {"newsletter_subscriber", "0"}},
         ok(userReply("u4", "s4")), {"SHOW_LOADER", "HIDE_LOADER", "UPDATE_USER_SUCCEEDED", "ADD_USER_TO_DB"}},
        {"account completion with a used address", [&](LoginService& s) { s.updateUserAccount(current(), "a@b.c", "pw", "Other", true); },
         {{"method", "ua"}, {"newsletter_subscriber", "1"}}, error(501), {"SHOW_LOADER", "HIDE_LOADER", "UPDATE_USER_FAILED:501"}},
        {"kid info", [&](LoginService& s) { current()->session = "s5"; s.updateUserKidInfo(core::KidInfo("4", "girl")); },
         {{"method", "rag"}, {"session", "s5"}, {"ca", "4"}, {"cg", "girl"}}, ok(), {"SHOW_LOADER", "HIDE_LOADER", "HIDE_LOADER", "ADD_USER_TO_DB"}},
        {"failed kid info still saves the user", [&](LoginService& s) { s.updateUserKidInfo(core::KidInfo("7", "boy")); },
         {{"method", "rag"}, {"ca", "7"}, {"cg", "boy"}}, error(500),
         {"SHOW_LOADER", "HIDE_LOADER", "HIDE_LOADER", "ADD_USER_TO_DB", "UPDATE_USER_KID_INFO_FAILED:500"}},
        {"social completion", [&](LoginService& s) {
             // Every value set here comes back under a short form name in the expected fields: the
             // address as "em", the first name as "fn", the last name as "ln". The newsletter flag
             // is not set here, yet "1" is expected.
             auto p = current();
             p->session = "s6";
             p->fb_id = "fb6";
             p->set_email("ann@example.org");
             p->firstname = "Ann";
             p->lastname = "Lee";
             p->set_role("Parent");
             s.completeAccountUsingFB(p);
         },
         {{"method", "up"}, {"session", "s6"}, {"role", "Parent"}, {"em", "ann@example.org"}, {"fn", "Ann"}, {"ln", "Lee"},
          {"newsletter_subscriber", "1"}, {"formFactor", "large"}},
         ok(), {"SHOW_LOADER", "HIDE_LOADER", "FB_COMPLETE_SUCCESS"}},
        {"refused social completion", [&](LoginService& s) { s.completeAccountUsingFB(current()); }, {{"method", "up"}}, error(479),
         {"SHOW_LOADER", "HIDE_LOADER", "FB_COMPLETE_ERROR:479"}},
    };
    std::vector<Reply> scripted;
    for (const auto& c : cases) scripted.push_back(c.reply);
    // The reply is chosen by the running number of the request, not by its method, so case i must
    // send exactly one request. A case that sent two would shift the replies of all the cases
    // after it.
    serve([&](const runtime::URLVariables&, int n, httplib::Response& res) {
        res.status = scripted.at(static_cast<std::size_t>(n)).status;
        res.set_content(scripted.at(static_cast<std::size_t>(n)).body, "application/json");
    });
    recordAccountEvents();
    // The notices and the database's answers are not what is looked at here.
    auto seen = [this] {
        std::vector<std::string> got;
        for (const auto& r : bus)
            if (r.type != AppEvents::USER_DATA_UPDATED && r.type != DBEvents::USER_UPDATED_DB && r.type != DBEvents::INSERT_ERROR)
                got.push_back(describe(r));
        return got;
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        // Each case's user goes with it.
        testsupport::AttachedSince eachCase;
        // The users table's access object empties this name's list when it goes.
        record({DBEvents::ADD_USER_TO_DB});
        bus.clear();
        c.run(service());
        // An assertion, not an expectation, because of that numbering: once the count is off, the
        // later cases would be compared with the wrong request and reply.
        ASSERT_TRUE(waitFor([&] { return receivedCount() == static_cast<int>(i) + 1; }));
        // The result is left unchecked on purpose of the comparison below: when an event is
        // missing, the failure shows the whole list instead of a bare timeout. The settling time
        // after it lets a surplus event arrive, which stopping at the expected number would miss.
        waitFor([&] { return seen().size() >= c.events.size(); });
        settle(50);
        EXPECT_EQ(seen(), c.events);
        auto fields = receivedAt(static_cast<int>(i)).fields;
        for (const auto& [name, value] : c.fields) EXPECT_EQ(fields.get(name).value_or("<none>"), value) << name;
        EXPECT_EQ(fields.get("flush"), std::nullopt) << "each operation replaces the whole form";
    }
}

// The order is session, then e-mail with password, then social id, then a new anonymous user. A
// session of "0" or "" counts as none, an address without a password is passed over, and a social
// id of blanks counts as missing. The second row also has a social id, which shows that the e-mail
// sign-in goes before it.
TEST_F(LoginServiceTest, TheSessionCheckFallsBackInOrder) {
    struct Case {
        const char* name;
        std::function<void(UserProfile&)> fill;
        const char* method;
        const char* mode;
    };
    const std::vector<Case> cases = {
        {"valid session", [](UserProfile& p) { p.session = "s"; p.fb_id = "fb"; }, "checksession", LoginModes::LOGIN_CHECK_SESSION},
        {"session 0, e-mail and password", [](UserProfile& p) { p.session = "0"; p.set_email("a@b.c"); p.set_password("pw"); p.fb_id = "fb"; },
         "login", LoginModes::LOGIN_PIVVORA},
        {"empty session, e-mail without password, social id", [](UserProfile& p) { p.session = ""; p.set_email("a@b.c"); p.fb_id = "fb"; },
         "loginfbuser", LoginModes::LOGIN_FACEBOOK},
        {"blank social id", [](UserProfile& p) { p.fb_id = "  "; }, "ca", LoginModes::LOGIN_REG_ANONYMOUS},
    };
    // The 503 keeps a sign-in from succeeding; the test needs nothing but the request itself.
    serve([](const runtime::URLVariables&, int, httplib::Response& res) { res.status = 503; });
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        // Each case asks a sign-in service of its own.
        testsupport::AttachedSince eachCase;
        auto p = std::make_shared<UserProfile>();
        c.fill(*p);
        service().checkSession(p);
        // Read before waiting for the request, since the mode is set by the call and a reply may
        // change it later.
        EXPECT_EQ(service().loginMode(), c.mode);
        ASSERT_TRUE(waitFor([&] { return receivedCount() == static_cast<int>(i) + 1; }));
        EXPECT_EQ(receivedAt(static_cast<int>(i)).fields.get("method"), c.method);
    }
    // A sign-in without a mode signs in by e-mail.
    LoginService::destroySingleton();
    service().login(typed("a@b.c", "pw"));
    EXPECT_EQ(service().loginMode(), LoginModes::LOGIN_PIVVORA);
}

// The "aid" field is an identifier and a digest joined by a bar: 36 characters of a version 1
// UUID, 1 for the bar and 32 hex digits of MD5, 69 in all. The digest covers the secret setting
// directly followed by the time in milliseconds. The secret goes in as the text it is stored as,
// not as the bytes its hex digits would stand for.
TEST_F(LoginServiceTest, TheAnonymousProof) {
    core::Settings::set(core::Settings::LOGIN_SECRET, "00112233445566778899aabbccddeeff");
    serve([](const runtime::URLVariables&, int, httplib::Response& res) { res.status = 503; });
    service().registerAnonymousUser();
    ASSERT_TRUE(waitFor([&] { return receivedCount() == 1; }));
    auto fields = receivedAt(0).fields;
    const std::string aid = fields.get("aid").value_or("");
    // Has to stop the test on failure, because aid[36] and substr(37) below rely on this length.
    ASSERT_EQ(aid.size(), 69u);
    EXPECT_TRUE(std::regex_match(aid.substr(0, 36), std::regex("[0-9a-f]{8}-[0-9a-f]{4}-1[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}")));
    EXPECT_EQ(aid[36], '|');
    EXPECT_EQ(aid.substr(37), EncryptionUtils::MD5_hash("00112233445566778899aabbccddeeff1700000000123"));
}

// Covers the steps of signing one by one: JSON text, escaping, signature, Base64. The two escapes
// are not interchangeable: the ECMAScript one leaves "+", "@", "/" and "-" alone, while the PHP
// one turns "+" into "%2B", so swapping them would change the signed text.
TEST_F(LoginServiceTest, TheSignedSocialPayload) {
    EXPECT_EQ(EncryptionUtils::ecmaEscape(R"({"p":1})"), "%7B%22p%22%3A1%7D");
    EXPECT_EQ(EncryptionUtils::ecmaEscape("a+b@c"), "a+b@c");
    EXPECT_EQ(EncryptionUtils::phpEscape("a+b"), "a%2Bb");

    // payloadJson takes the time and the nonce as arguments, which makes its output fixed and lets
    // the test compare it whole, key order included. An empty address is still written as
    // "email":"" and not left out.
    const std::string json = LoginService::payloadJson("fb-1", "loginfbuser", 42500000000000, "0a1b-2c", "");
    EXPECT_EQ(json, R"({"uri":"/ws/v5","method":"loginfbuser","p":1,"ts":42500000000000,"u":"fb-1","n":"0a1b-2c","email":""})");
    const std::string escaped = EncryptionUtils::ecmaEscape(json);
    EXPECT_NE(escaped.find("/ws/v5"), std::string::npos);
    EXPECT_NE(escaped.find("0a1b-2c"), std::string::npos);
    for (const char* gone : {"{", "\"", ":", ","}) EXPECT_EQ(escaped.find(gone), std::string::npos) << gone;

    const std::string key = "0123456789abcdef0123456789abcdef";
    // Here time and nonce are chosen inside the call, so the test looks for parts of the decoded
    // text instead of comparing all of it.
    auto form = LoginService::getEncodedParams("fb-1", "loginfbuser", key);
    EXPECT_EQ(form.get("method"), "loginfbuser");
    const std::string pl = form.get("pl").value_or("");
    const std::string text = runtime::Base64::decode(pl).value_or("");
    EXPECT_EQ(pl.size() % 4, 0u);
    // The signature is made over the escaped text before Base64. Hashing "pl" itself would give
    // another value, which is why the field is decoded first.
    EXPECT_EQ(form.get("sig"), EncryptionUtils::hash_hmac_sha256(text, key));
    // ts is now × fraction × 100 on the fake links: 1700000000123 × 0.25 × 100.
    EXPECT_NE(text.find("%22ts%22%3A42500000003075%2C"), std::string::npos) << text;
    EXPECT_NE(text.find("%22u%22%3A%22fb-1%22"), std::string::npos) << text;
}

TEST_F(LoginServiceTest, AccountCompletionKeepsTheNamesAndTheTypedAddress) {
    script("ua", ok(userReply("u1", "s1", Json::object(), {{"is_student", "0"}})));
    serveScript();
    recordAccountEvents();
    auto& user = UserProfileImpl::getInstance();
    auto p = user.userProfile();
    p->user_id = "u1";
    p->firstname = "Ann";
    service().updateUserAccount(p, " ann.lee@example.org ", "pw", "Teacher");
    // These four are checked before the reply is awaited: the call itself writes the password into
    // the profile, leaves the first name as it was and keeps a missing last name missing instead
    // of making it empty.
    EXPECT_EQ(p->firstname, "Ann");
    EXPECT_EQ(p->lastname, std::nullopt);
    EXPECT_EQ(p->password(), "pw");
    EXPECT_TRUE(p->school_account());
    ASSERT_TRUE(waitFor([&] { return sawEvent(LoginEvents::UPDATE_USER_SUCCEEDED); }));
    // The stored address has lost the blanks around it, although the form sends it as typed.
    EXPECT_EQ(user.getEmail(), "ann.lee@example.org");
    EXPECT_TRUE(user.isSignedIn());
}

// A social sign-in sets its mode before the social network answers; a
// session check started meanwhile (back from the network's screen) must
// neither take that mode nor end it.
TEST_F(LoginServiceTest, ASessionCheckDuringASocialSignInKeepsTheSignIn) {
    script("checksession", ok(userReply("u1", "s1")));
    serveScript();
    recordAccountEvents();
    UserProfileImpl::getInstance().userProfile()->session = "s1";
    service().setLoginMode(LoginModes::LOGIN_FACEBOOK);
    service().checkSession();
    ASSERT_TRUE(waitFor([&] { return sawEvent(LoginEvents::LOGIN_SUCCESS); }));
    // The event carries the mode of the request that was answered, while the service's own mode is
    // still the social sign-in's. A listener therefore has to read the mode from the event;
    // loginMode() would give it the wrong one here.
    EXPECT_EQ(last(LoginEvents::LOGIN_SUCCESS)->data["mode"], LoginModes::LOGIN_CHECK_SESSION);
    EXPECT_EQ(service().loginMode(), LoginModes::LOGIN_FACEBOOK);
    EXPECT_EQ(UserProfileImpl::getInstance().userProfile()->user_id, "u1");  // merged, not replaced
}

TEST_F(LoginServiceTest, ASessionCheckWaitsForASignInRequestUnderWay) {
    serve([this](const runtime::URLVariables& fields, int, httplib::Response& res) {
        // Holds back the sign-in's reply so that the session check below is started while that
        // request is still open.
        if (fields.get("method") == "login") http.pause(300);
        res.set_content(ok(userReply("u1", "s1")).body, "application/json");
    });
    recordAccountEvents();
    service().login(typed("a@b.c", "pw"));
    service().checkSession();
    ASSERT_TRUE(waitFor([&] { return sawEvent(LoginEvents::LOGIN_SUCCESS); }));
    // Success alone would not show that the check sent nothing, so time is left for a late second
    // request before the list is read.
    settle(100);
    EXPECT_EQ(methodsSent(), std::vector<std::string>{"login"});
    EXPECT_EQ(countOf(LoginEvents::LOGIN_SUCCESS), 1);
    EXPECT_EQ(last(LoginEvents::LOGIN_SUCCESS)->data["mode"], LoginModes::LOGIN_PIVVORA);
}

TEST_F(LoginServiceTest, ASocialCompletionLoginOpensTheCongratulationsAndSaves) {
    script("loginfbuser", ok(userReply("u1", "s-complete", {{"account_completed", 1}, {"email", "ann@example.org"}})));
    serveScript();
    recordAccountEvents();
    auto pending = std::make_shared<UserProfile>();
    pending->fb_id = "fb1";
    // The mode given here decides how the successful reply is reported: the congratulations dialog
    // takes the place of LOGIN_SUCCESS, and the user is still handed over for saving.
    service().login(pending, LoginModes::COMPLETE_ACCOUNT_FACEBOOK);
    ASSERT_TRUE(waitFor([&] { return sawEvent(ModalEvents::SHOW_MODAL); }));
    EXPECT_EQ(dialogs(), std::vector<std::string>{"OB_CONGRATS_COMPLETE_ID"});
    EXPECT_EQ(last(ModalEvents::SHOW_MODAL)->data["clearStack"], true);
    EXPECT_FALSE(sawEvent(LoginEvents::LOGIN_SUCCESS));
    EXPECT_TRUE(sawEvent(DBEvents::ADD_USER_TO_DB));
    // setLoginMode refuses to go from COMPLETE_ACCOUNT_FACEBOOK to idle, so a plain call of it at
    // the end of this flow would leave the service stuck in completion mode.
    EXPECT_EQ(service().loginMode(), LoginModes::LOGIN_IDLE);
    EXPECT_EQ(UserProfileImpl::getInstance().userProfile(), pending);
    EXPECT_TRUE(pending->account_completed);
    // The setting records the kind of sign-in, not the completion step that led to it.
    EXPECT_EQ(core::UserSettings::loginMode(), "LOGIN_FACEBOOK");
}

TEST_F(LoginServiceTest, ASignInReplacesTheUserAndReportsTheLoginLater) {
    script("login", ok(userReply("u9", "s9", {{"email", "ann@example.org"}})));
    serveScript();
    auto& user = UserProfileImpl::getInstance();
    user.userProfile()->user_id = "u-anon";
    user.userProfile()->country = "DE";
    auto typedIn = typed("ann@example.org", "pw");
    service().login(typedIn);
    // Compares pointers: the very object passed to login() becomes the current user, replacing the
    // anonymous one, so the typed password is still in it afterwards.
    ASSERT_TRUE(waitFor([&] { return user.userProfile() == typedIn; }));
    EXPECT_EQ(typedIn->user_id, "u9");
    EXPECT_EQ(typedIn->password(), "pw");
    EXPECT_EQ(service().pendingUserProfile(), nullptr);
    EXPECT_EQ(core::UserSettings::loginMode(), "LOGIN_PIVVORA");
    EXPECT_EQ(analytics.loggedInReports, 0);
    // The report is delayed on the app's simulated clock. After 499 nothing has been sent, and 2
    // more, 501 in total, must bring exactly one report.
    app.step(499);
    EXPECT_EQ(analytics.loggedInReports, 0);
    app.step(2);
    EXPECT_EQ(analytics.loggedInReports, 1);
}

TEST_F(LoginServiceTest, NoPasswordOrTokenReachesTheLog) {
    script("login", ok(userReply("u1", "tok-SECRET-1")));
    script("checksession", error(405));
    serveScript();
    // Capturing starts before the first sign-in, so both the request with the password and the
    // reply with the token fall within it.
    testsupport::LogCapture log;
    service().login(typed("ann@example.org", "pw-SECRET-2"));
    // Waits until the token is in the profile; the session check after it then sends that token,
    // and its 405 takes the refusal path through the log as well.
    ASSERT_TRUE(waitFor([&] { return UserProfileImpl::getInstance().userProfile()->session == "tok-SECRET-1"; }));
    service().checkSession();
    ASSERT_TRUE(waitFor([&] { return receivedCount() == 2; }));
    settle(100);
    // An empty log would pass the search below without proving anything.
    EXPECT_FALSE(log.lines().empty());
    for (const char* secret : {"SECRET", "key-u1"}) EXPECT_FALSE(log.contains(secret)) << secret;
}

// Checks the path from the setting to the request: the key is not passed in, so a matching
// signature shows that login() read FACEBOOK_SECRET. "app_id" is sent as a plain field next to the
// signed "pl".
TEST_F(LoginServiceTest, SocialRequestsAreSignedWithTheSecretSetting) {
    core::Settings::set(core::Settings::FACEBOOK_SECRET, "fedcba9876543210fedcba9876543210");
    serve([](const runtime::URLVariables&, int, httplib::Response& res) { res.status = 503; });
    auto p = std::make_shared<UserProfile>();
    p->fb_id = "fb-1";
    service().login(p, LoginModes::LOGIN_FACEBOOK);
    ASSERT_TRUE(waitFor([&] { return receivedCount() == 1; }));
    auto fields = receivedAt(0).fields;
    EXPECT_EQ(fields.get("method"), "loginfbuser");
    EXPECT_EQ(fields.get("app_id"), "3");
    const std::string escaped = runtime::Base64::decode(fields.get("pl").value_or("")).value_or("");
    EXPECT_EQ(fields.get("sig"), EncryptionUtils::hash_hmac_sha256(escaped, "fedcba9876543210fedcba9876543210"));
}
