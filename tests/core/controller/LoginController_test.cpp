/*
 * Drives the login controller with bus events and service calls, and checks the events, dialogs,
 * login mode, requests and stored user row that follow. Most tests queue server replies by method
 * name, start serving, send the event a dialog would send and wait for the answer, as replies
 * arrive from another thread. The user profile and the login service are singletons shared by the
 * cases of a loop, so a case sets up its own user where it needs one and clears the recorded
 * events before it acts. The last test instead lets the application controller make and remove the
 * controllers, and counts listeners.
 */
#include <filesystem>

#include "core/settings/UserSettings.h"
#include <gtest/gtest.h>

#include "core/controller/AppController.h"
#include "core/models/services/PivvoraService.h"
#include "core/controller/LoginController.h"
#include "core/models/services/enum/LoginModes.h"
#include "core/models/user/AccountFixture.h"

using namespace accounttest;
using core::AppEvents;
using core::DBEvents;
using core::LoginController;
using core::LoginEvents;
using core::LoginModes;
using core::LoginService;
using core::ModalEvents;

namespace {

// Adds a live login controller and an event recorder to the account fixture. The helpers either
// send events straight to the controller or prepare and read the user's state.
class LoginControllerTest : public AccountTest {
protected:
    std::unique_ptr<LoginController> controller;

    void SetUp() override {
        AccountTest::SetUp();
        // The recorder subscribes before the controller exists, so an incoming event is logged
        // ahead of the events the controller sends in answer. The expected orders below, such as
        // LOGIN_SUCCESS followed by HIDE_LOADER, rely on this.
        recordAccountEvents();
        UserProfileImpl::getInstance();  // made before the controller, as the application controller does
        controller = std::make_unique<LoginController>();
    }
    void TearDown() override {
        // Ends the subscriptions while the singletons and the bus are still there. One test calls
        // destroy itself, so a second call has to be harmless.
        controller->destroy();
        controller.reset();
        AccountTest::TearDown();
    }
    // The profile travels as an object reference under "userProfile", and the event's JSON data
    // stays null.
    static void sendProfile(const char* type, std::shared_ptr<UserProfile> profile) {
        story::EventRefs refs;
        refs.set("userProfile", std::move(profile));
        core::GenericDataEvent e(type, nullptr, std::move(refs));
        core::CoreEventDispatcher::dispatchEvent(e);
    }
    // Puts an error on the bus without going through a request, which lets a test choose an event
    // and code freely.
    static void sendError(const char* type, int code) {
        story::EventRefs refs;
        refs.set("error", std::make_shared<core::ErrorStruct>("text", code));
        core::GenericDataEvent e(type, nullptr, std::move(refs));
        core::CoreEventDispatcher::dispatchEvent(e);
    }
    // A fresh profile holding only what a user types into the sign-in dialog, separate from the
    // singleton's own profile.
    static std::shared_ptr<UserProfile> typed(const std::string& email, const std::string& password) {
        auto p = std::make_shared<UserProfile>();
        p->set_email(email);
        p->set_password(password);
        return p;
    }
    // The session of the one stored row; "" without a row or a session.
    std::string storedSession() {
        auto rows = storedUsers();
        // The size is tested first, so rows[0] is not touched on an empty table. Two rows also
        // give "", which makes a wait for a certain session fail rather than pick one of them.
        return rows.size() == 1 && !rows[0]["session"].isNull() ? rows[0]["session"].asText() : "";
    }
    // Changes the singleton's profile in memory only. Tests that need the row in the database call
    // saveUser afterwards.
    void signedInUser() {
        auto p = UserProfileImpl::getInstance().userProfile();
        p->user_id = "u1";
        p->session = "s-user";
        p->set_email("ann@example.org");
    }
};

}  // namespace

// A sign-in whose reply the service refuses: the dialog the code leads to,
// whether the user is logged out, and the mode afterwards.
TEST_F(LoginControllerTest, FailedSignInsChooseTheirDialogByCode) {
    struct Case {
        int code;
        const char* mode;  // the mode the sign-in runs in
        bool online;
        std::vector<std::string> dialogs;
        bool loggedOut;
        const char* modeAfter;
    };
    // The same code can lead to different dialogs: 501 gives USED_EMAIL_ID while completing an
    // account, but FACEBOOK_LOGIN_FAILED_EMAIL_ID in the two login modes. It also ends in
    // LOGIN_IDLE even from LOGIN_PIVVORA, whereas 402, 500 and 466 leave that mode in place. Only
    // 405 logs the user out, and it shows no dialog.
    const std::vector<Case> cases = {
        {402, LoginModes::LOGIN_PIVVORA, true, {"EMAIL_PASSWORD_INCORRECT_ID"}, false, LoginModes::LOGIN_PIVVORA},
        {477, LoginModes::LOGIN_FACEBOOK, true, {"FACEBOOK_LOGIN_FAILED_EMAIL_ID"}, false, LoginModes::LOGIN_IDLE},
        {502, LoginModes::LOGIN_FACEBOOK, true, {"FACEBOOK_LOGIN_FAILED_NOACCOUNT_ID"}, false, LoginModes::LOGIN_IDLE},
        {479, LoginModes::LOGIN_FACEBOOK, true, {"FACEBOOK_LOGIN_FAILED_EMAIL_ID"}, false, LoginModes::LOGIN_IDLE},
        {501, LoginModes::LOGIN_FACEBOOK, true, {"FACEBOOK_LOGIN_FAILED_EMAIL_ID"}, false, LoginModes::LOGIN_IDLE},
        {501, LoginModes::COMPLETE_ACCOUNT_FACEBOOK, true, {"USED_EMAIL_ID"}, false, LoginModes::LOGIN_IDLE},
        {501, LoginModes::LOGIN_PIVVORA, true, {"FACEBOOK_LOGIN_FAILED_EMAIL_ID"}, false, LoginModes::LOGIN_IDLE},
        {405, LoginModes::LOGIN_PIVVORA, true, {}, true, LoginModes::LOGIN_PIVVORA},
        {500, LoginModes::LOGIN_PIVVORA, true, {"ERROR_MISC_ID"}, false, LoginModes::LOGIN_PIVVORA},
        {503, LoginModes::LOGIN_FACEBOOK, true, {"ERROR_MISC_ID"}, false, LoginModes::LOGIN_IDLE},
        {466, LoginModes::LOGIN_PIVVORA, true, {"ERROR_MISC_ID"}, false, LoginModes::LOGIN_PIVVORA},
    };
    // Read by the handler on a server thread and replaced by the loop, so both sides take
    // repliesMutex.
    std::vector<Reply> scripted;
    serve([&](const runtime::URLVariables& fields, int, httplib::Response& res) {
        std::lock_guard lock(repliesMutex);
        const std::string method = fields.get("method").value_or("");
        // The logout and the new anonymous session succeed in every case, so a 405 can run through
        // to its end. Other methods get the error of the current case.
        Reply r = method == "logout" || method == "ca" ? ok(userReply("anon", "s-anon")) : scripted.at(0);
        res.set_content(r.body, "application/json");
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " in " + c.mode);
        {
            std::lock_guard lock(repliesMutex);
            scripted = {error(c.code, "Server says no")};
        }
        signedInUser();
        network.isOnline = c.online;
        record({DBEvents::ADD_USER_TO_DB});
        bus.clear();
        // The sign-in itself will have this index, so the requests that follow it start one later.
        // With 4 received so far, the sign-in is number 4 and the loop below reads from 5.
        const int before = receivedCount();
        auto& service = LoginService::getInstance();
        service.forceSetLoginMode(LoginModes::LOGIN_IDLE);
        auto p = typed("ann@example.org", "pw");
        // Set for the e-mail cases as well, so one profile serves each mode in the table.
        p->fb_id = "fb1";
        service.login(p, c.mode);
        ASSERT_TRUE(waitFor([&] { return sawEvent(LoginEvents::LOGIN_ERROR); }));
        // The error comes first and the logout follows it. The case is over only when the
        // anonymous session has logged in.
        if (c.loggedOut) waitFor([&] { return sawEvent(LoginEvents::LOGIN_SUCCESS); });
        // Nothing signals that a dialog or request did not come, so a late one gets a moment to
        // show up.
        settle(50);
        EXPECT_EQ(dialogs(), c.dialogs);
        EXPECT_EQ(UserProfileImpl::getInstance().getEmail().empty(), c.loggedOut);
        std::vector<std::string> after;
        for (int i = before + 1; i < receivedCount(); ++i) after.push_back(receivedAt(i).fields.get("method").value_or(""));
        EXPECT_EQ(after, (c.loggedOut ? std::vector<std::string>{"logout", "ca"} : std::vector<std::string>{}));
        // After a logout the mode belongs to the anonymous sign-in, so modeAfter is compared only
        // where the user stays.
        if (!c.loggedOut) {
            EXPECT_EQ(service.loginMode(), c.modeAfter);
        }
        // For this code the server's own text must reach the dialog.
        if (c.code == 500) {
            EXPECT_EQ(last(ModalEvents::SHOW_MODAL)->data["message"], "Server says no");
        }
        // The next case starts with a new service and an empty profile, while the controller from
        // SetUp stays subscribed through all of them.
        LoginService::destroySingleton();
        UserProfileImpl::destroySingleton();
        UserProfileImpl::getInstance();
    }
}

TEST_F(LoginControllerTest, ErrorsWithoutAReplyAndFromTheSocialSide) {
    struct Case {
        const char* event;
        int code;
        bool online;
        std::vector<std::string> dialogs;
    };
    // Code 0 stands for an error without a server reply: online it shows nothing, offline it asks
    // for a connection. Code 479 on FB_COMPLETE_ERROR gives USED_EMAIL_ID, unlike the failed
    // social sign-in with the same code above.
    const std::vector<Case> cases = {
        {LoginEvents::LOGIN_ERROR, 0, true, {}},
        {LoginEvents::LOGIN_ERROR, 0, false, {"NEED_CONNECTION_ID"}},
        {LoginEvents::FB_LOGIN_ERROR, 601, true, {"FACEBOOK_LOGIN_FAILED_EMAIL_ID"}},
        {LoginEvents::FB_LOGIN_ERROR, 602, true, {"FACEBOOK_LOGIN_FAILED_ID"}},
        {LoginEvents::FB_COMPLETE_ERROR, 479, true, {"USED_EMAIL_ID"}},
        {LoginEvents::LOGIN_ERROR, 500, true, {}},  // a session check: nothing to show, the user stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " " + std::to_string(c.code));
        signedInUser();
        network.isOnline = c.online;
        bus.clear();
        // The social events start in a social mode, so the check for LOGIN_IDLE at the end proves
        // that the controller cleared it.
        LoginService::getInstance().forceSetLoginMode(
            std::string(c.event) == LoginEvents::LOGIN_ERROR ? LoginModes::LOGIN_IDLE : LoginModes::COMPLETE_ACCOUNT_FACEBOOK);
        sendError(c.event, c.code);
        EXPECT_EQ(dialogs(), c.dialogs);
        // Entry 0 is the error just sent, so the loader must go before any dialog appears.
        EXPECT_EQ(bus.at(1).type, ModalEvents::HIDE_LOADER);
        EXPECT_EQ(UserProfileImpl::getInstance().getEmail(), "ann@example.org");
        EXPECT_EQ(LoginService::getInstance().loginMode(), LoginModes::LOGIN_IDLE) << "no social mode is left behind";
    }
}

TEST_F(LoginControllerTest, ASuccessfulLoginSavesAndClosesDialogsOfASignInOnly) {
    struct Case {
        const char* mode;
        bool finished;
        bool closes;
    };
    // Only the two modes in which a user signs in by hand close dialogs. Session checks and
    // anonymous logins run in the background and must leave an open dialog alone.
    const Case cases[] = {
        {LoginModes::LOGIN_PIVVORA, false, true},       {LoginModes::LOGIN_FACEBOOK, true, true},
        {LoginModes::LOGIN_CHECK_SESSION, false, false}, {LoginModes::LOGIN_REG_ANONYMOUS, true, false},
        {LoginModes::LOGIN_NEW_SESSION, false, false},
    };
    // A folder where the database file belongs: every save fails.
    std::filesystem::create_directories(dbtest::DbTest::cachePath("pvrDb.sqlite"));
    // The saves fail on purpose here: the events must come in the same order whether or not the
    // user can be stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        startup.introFinished = c.finished;
        bus.clear();
        core::CoreEventDispatcher::dispatch(LoginEvents::LOGIN_SUCCESS, {{"mode", c.mode}});
        // For LOGIN_CHECK_SESSION with the intro unfinished this gives LOGIN_SUCCESS, HIDE_LOADER,
        // ADD_USER_TO_DB, FINISH_INTRO. For LOGIN_FACEBOOK with it finished, CLOSE_ALL_MODALS
        // comes before ADD_USER_TO_DB and FINISH_INTRO is absent.
        std::vector<std::string> expected{LoginEvents::LOGIN_SUCCESS, ModalEvents::HIDE_LOADER};
        if (c.closes) expected.push_back(ModalEvents::CLOSE_ALL_MODALS);
        expected.push_back(DBEvents::ADD_USER_TO_DB);
        if (!c.finished) expected.push_back(AppEvents::FINISH_INTRO);
        EXPECT_EQ(busTypes(), expected);
        // Lets the failed save report before the next case clears the bus; otherwise its
        // INSERT_ERROR could turn up in that case's list.
        waitFor([&] { return sawEvent(DBEvents::INSERT_ERROR); });
    }
    // A failed save only ends its own subscription.
    EXPECT_EQ(core::CoreEventDispatcher::listenerCount(DBEvents::INSERT_ERROR), 1u) << "the recorder alone";
}

TEST_F(LoginControllerTest, EMailSignInFromTheDialogToTheStoredUser) {
    script("login", ok(userReply("u5", "s5", {{"email", "ann@example.org"}, {"account_completed", 1}})));
    serveScript();
    // The tables must exist before the sign-in, as its success leads to a save. The bus is cleared
    // afterwards so that only events of the sign-in count.
    ASSERT_TRUE(createDatabase());
    bus.clear();
    startup.introFinished = true;
    sendProfile(LoginEvents::LOGIN, typed("ann@example.org", "pw"));
    // The save is the last step of the chain, so once it is reported the earlier steps can be
    // checked without waiting.
    ASSERT_TRUE(waitFor([&] { return sawEvent(DBEvents::USER_UPDATED_DB); }));
    // The typed e-mail address is sent in the "username" field.
    EXPECT_EQ(receivedAt(0).fields.get("username"), "ann@example.org");
    EXPECT_TRUE(sawEvent(ModalEvents::CLOSE_ALL_MODALS));
    EXPECT_EQ(storedUsers().at(0)["session"].asText(), "s5");
    EXPECT_EQ(UserProfileImpl::getInstance().getUserName(), "ann@example.org");
}

TEST_F(LoginControllerTest, SocialSignInWithTheScriptedNetwork) {
    script("loginfbuser", ok(userReply("u6", "s6", {{"email", "ann@example.org"}})));
    serveScript();
    // With these arguments the request for the user's data goes out at once. The tests that pass
    // false as the second one send a status event from the network first.
    auto fake = installSocialExtension(true, true);
    core::CoreEventDispatcher::dispatch(LoginEvents::FB_LOGIN);
    EXPECT_EQ(LoginService::getInstance().loginMode(), LoginModes::LOGIN_FACEBOOK);
    // Exactly one request must be open before it is answered; the login to our own server starts
    // only from that answer.
    ASSERT_EQ(fake->callsOf(core::SocialUtils::CALL_GRAPH_REQUEST).size(), 1u);
    respond(*fake, "me", {{"id", "fb-6"}, {"email", "ann@example.org"}, {"first_name", "Ann"}});
    EXPECT_TRUE(sawEvent(AppEvents::CHECK_RESTRICTED_MODE));
    ASSERT_TRUE(waitFor([&] { return sawEvent(LoginEvents::LOGIN_SUCCESS); }));
    EXPECT_EQ(methodsSent(), std::vector<std::string>{"loginfbuser"});
    EXPECT_EQ(last(LoginEvents::LOGIN_SUCCESS)->data["mode"], LoginModes::LOGIN_FACEBOOK);
    EXPECT_EQ(UserProfileImpl::getInstance().userProfile()->fb_id, "fb-6");
    // A finished social sign-in has to release the mode, or later logins would start in it.
    EXPECT_EQ(LoginService::getInstance().loginMode(), LoginModes::LOGIN_IDLE);
}

// The social network's screen comes back while the app checks its session
// on returning to the foreground: the sign-in still goes through.
TEST_F(LoginControllerTest, ASessionCheckDuringASocialSignInDoesNotDropIt) {
    script("checksession", ok(userReply("u1", "s-user")));
    script("loginfbuser", ok(userReply("u1", "s-social", {{"email", "ann@example.org"}})));
    serveScript();
    auto fake = installSocialExtension(true, false);
    // Gives the session check a session to ask about.
    UserProfileImpl::getInstance().userProfile()->session = "s-user";
    core::CoreEventDispatcher::dispatch(LoginEvents::FB_LOGIN);
    // Runs while the social sign-in is still waiting for the network's screen, which is the
    // overlap under test.
    controller->checkSession();
    ASSERT_TRUE(waitFor([&] { return sawEvent(LoginEvents::LOGIN_SUCCESS); }));
    fake->emitStatus(core::SocialUtils::STATUS_LOGGED_IN, "");
    respond(*fake, "me", {{"id", "fb-1"}, {"email", "ann@example.org"}});
    // The first success was the session check and the second is the social sign-in. The session
    // left in the profile must be the later one, "s-social" and not "s-user".
    ASSERT_TRUE(waitFor([&] { return countOf(LoginEvents::LOGIN_SUCCESS) == 2; }));
    EXPECT_EQ(methodsSent(), (std::vector<std::string>{"checksession", "loginfbuser"}));
    EXPECT_EQ(UserProfileImpl::getInstance().userProfile()->session, "s-social");
}

TEST_F(LoginControllerTest, ACancelledSocialCompletionFreesTheLoginMode) {
    script("checksession", ok(userReply("u1", "s1")));
    serveScript();
    auto fake = installSocialExtension(true, false);
    auto& service = LoginService::getInstance();
    // The complete-account dialog's social button.
    service.setLoginMode(LoginModes::COMPLETE_ACCOUNT_FACEBOOK);
    core::SocialUtils::loginFacebook();
    // Cancelling is the user's own choice, so the mode is freed and no dialog appears.
    fake->emitStatus(core::SocialUtils::STATUS_LOGIN_CANCELLED, "");
    EXPECT_EQ(service.loginMode(), LoginModes::LOGIN_IDLE);
    EXPECT_TRUE(dialogs().empty());

    // The next session check runs as a session check again.
    UserProfileImpl::getInstance().userProfile()->session = "s1";
    controller->checkSession();
    EXPECT_EQ(service.loginMode(), LoginModes::LOGIN_CHECK_SESSION);
    ASSERT_TRUE(waitFor([&] { return sawEvent(LoginEvents::LOGIN_SUCCESS); }));
    // The success event carries the mode the login ran in. A leftover COMPLETE_ACCOUNT_FACEBOOK
    // would show up here.
    EXPECT_EQ(last(LoginEvents::LOGIN_SUCCESS)->data["mode"], LoginModes::LOGIN_CHECK_SESSION);

    // So does the no-account dialog's cancel button.
    service.forceSetLoginMode(LoginModes::COMPLETE_ACCOUNT_FACEBOOK);
    core::CoreEventDispatcher::dispatch(LoginEvents::FB_LOGIN_CANCEL);
    EXPECT_EQ(service.loginMode(), LoginModes::LOGIN_IDLE);
}

TEST_F(LoginControllerTest, AccountCompletionByEMail) {
    struct Case {
        Reply reply;
        std::vector<std::string> dialogs;
    };
    // The last two rows differ in kind: error(500) is an error reply from the service, while the
    // other is a bare "busy" body with status 500. Both must end in the same dialog.
    const std::vector<Case> cases = {
        {ok(userReply("u1", "s1", {{"account_completed", 1}})), {"OB_CONGRATS_COMPLETE_ID"}},
        {error(501), {"USED_EMAIL_ID"}},
        {error(551), {"ERROR_EMAIL_FORMAT_ID"}},
        {error(500), {"COMPLETE_ACCOUNT_FAILED_ID"}},
        {{500, "busy"}, {"COMPLETE_ACCOUNT_FAILED_ID"}},
    };
    // Replies to one method are used up in the order they are queued, so each pass of the loop
    // below must send exactly one "ua" request to stay in step with its row.
    for (const auto& c : cases) script("ua", c.reply);
    serveScript();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        signedInUser();
        bus.clear();
        core::CoreEventDispatcher::dispatch(LoginEvents::COMPLETE_ACCOUNT, {{"email", "ann@example.org"}, {"password", "pw"},
                                                                            {"role", "Parent"}, {"newsletter_subscriber", true}});
        ASSERT_TRUE(waitFor([&] { return sawEvent(ModalEvents::SHOW_MODAL); }));
        EXPECT_EQ(dialogs(), cases[i].dialogs);
        // One listener is the recorder. A second would be the controller's wait for this answer,
        // which must end on success as well as on failure, or waits would pile up with each
        // attempt.
        EXPECT_FALSE(core::CoreEventDispatcher::hasEventListener(LoginEvents::UPDATE_USER_FAILED) &&
                     core::CoreEventDispatcher::listenerCount(LoginEvents::UPDATE_USER_FAILED) > 1)
            << "the wait ends with its answer";
    }
    // The first row's request: the boolean true is sent as "1".
    EXPECT_EQ(receivedAt(0).fields.get("newsletter_subscriber"), "1");
    EXPECT_EQ(receivedAt(0).fields.get("role"), "Parent");
}

TEST_F(LoginControllerTest, SocialAccountCompletionEndsInTheCongratulations) {
    script("up", ok());
    script("loginfbuser", ok(userReply("u1", "s-done", {{"email", "ann@example.org"}, {"account_completed", 1}})));
    serveScript();
    auto fake = installSocialExtension(true, true);
    signedInUser();
    // The mode is what makes this a completion and not a plain social sign-in, so it is set before
    // the network is asked.
    LoginService::getInstance().setLoginMode(LoginModes::COMPLETE_ACCOUNT_FACEBOOK);
    core::SocialUtils::loginFacebook();
    respond(*fake, "me", {{"id", "fb-3"}, {"email", "ann@example.org"}});
    ASSERT_TRUE(waitFor([&] { return sawEvent(ModalEvents::SHOW_MODAL); }));
    // The profile update has to go out before the social login, whose reply then brings
    // account_completed and the new session.
    EXPECT_EQ(methodsSent(), (std::vector<std::string>{"up", "loginfbuser"}));
    EXPECT_EQ(dialogs(), std::vector<std::string>{"OB_CONGRATS_COMPLETE_ID"});
    EXPECT_TRUE(UserProfileImpl::getInstance().accountComplete());
    EXPECT_EQ(LoginService::getInstance().loginMode(), LoginModes::LOGIN_IDLE);
}

TEST_F(LoginControllerTest, PasswordResetResults) {
    // The three replies are used in this order and match the three dialogs in the loop: success,
    // 502, then 500.
    script("resetpasswd", ok());
    script("resetpasswd", error(502));
    script("resetpasswd", error(500));
    serveScript();
    LoginService::getInstance();
    for (const char* expected : {"PASSWORD_RESET_ID", "NO_MATCHING_EMAIL_ID", "UNABLE_TO_RESET_PASSWORD"}) {
        SCOPED_TRACE(expected);
        // Without this the dialog of the previous pass would end the wait at once.
        bus.clear();
        core::CoreEventDispatcher::dispatch(LoginEvents::FORGOT_PASSWORD, {{"email", "ann@example.org"}});
        ASSERT_TRUE(waitFor([&] { return sawEvent(ModalEvents::SHOW_MODAL); }));
        EXPECT_EQ(dialogs(), std::vector<std::string>{expected});
    }
}

TEST_F(LoginControllerTest, LogoutOnlineEndsInANewAnonymousSession) {
    struct Case {
        Reply logout;
        bool inBook;
    };
    // The first logout succeeds and the second is refused with 500. The new anonymous session must
    // follow in both rounds, so a refusal may not hold it up.
    for (const auto& c : {Case{ok(), true}, Case{error(500), false}}) script("logout", c.logout);
    script("ca", ok(userReply("anon", "s-anon")));
    serveScript();
    ASSERT_TRUE(createDatabase());
    for (bool inBook : {true, false}) {
        SCOPED_TRACE(inBook ? "in the book" : "before the book opens");
        signedInUser();
        UserProfileImpl::getInstance().saveUser();
        // The old row has to be stored first, so that the later wait for "s-anon" shows it was
        // really replaced.
        ASSERT_TRUE(waitFor([&] { return storedSession() == "s-user"; }));
        startup.introFinished = inBook;
        screen.book = inBook;
        bus.clear();
        const int before = receivedCount();
        // Set only so that the logout can be seen to clear it.
        core::UserSettings::userRatedApp();
        core::CoreEventDispatcher::dispatch(LoginEvents::LOGOUT);
        // The local user is gone as soon as the event returns, before the server has answered.
        EXPECT_TRUE(UserProfileImpl::getInstance().getEmail().empty());
        EXPECT_FALSE(core::UserSettings::hasUserRatedApp());
        ASSERT_TRUE(waitFor([&] { return sawEvent(LoginEvents::LOGIN_SUCCESS); }));
        // Though the profile is already empty, the logout request must still carry the old
        // session, so it has to be taken before the profile is cleared.
        EXPECT_EQ(receivedAt(before).fields.get("session"), "s-user");
        EXPECT_EQ(receivedAt(before + 1).fields.get("method"), "ca");
        if (inBook) {
            EXPECT_FALSE(sawEvent(ModalEvents::CLOSE_ALL_MODALS));
            // In the book the dialogs close after a delay: they are still open when the login
            // succeeds, and go once the app's time has moved on by 1001. Before the book opens,
            // the previous dialog comes back instead, with no step needed.
            app.step(1001);
            EXPECT_TRUE(sawEvent(ModalEvents::CLOSE_ALL_MODALS));
        } else {
            EXPECT_TRUE(sawEvent(ModalEvents::BACK_PREV_MODAL));
        }
        ASSERT_TRUE(waitFor([&] { return storedSession() == "s-anon"; }));
    }
    EXPECT_EQ(product.logouts, 2);
}

TEST_F(LoginControllerTest, LogoutOfflineSendsNothing) {
    serveScript();
    ASSERT_TRUE(createDatabase());
    signedInUser();
    UserProfileImpl::getInstance().saveUser();
    // The row must be there first, or the empty table after the logout would prove nothing.
    ASSERT_TRUE(waitFor([&] { return storedUsers().size() == 1; }));
    network.isOnline = false;
    core::UserSettings::userRatedApp();
    core::CoreEventDispatcher::dispatch(LoginEvents::LOGOUT);
    ASSERT_TRUE(waitFor([&] { return storedUsers().empty(); }));
    // Leaves time for a stray request to arrive before the count is checked to be 0.
    settle(100);
    EXPECT_EQ(receivedCount(), 0);
    EXPECT_TRUE(UserProfileImpl::getInstance().userUnknown());
    EXPECT_FALSE(UserProfileImpl::getInstance().sessionIsValid());
    EXPECT_FALSE(core::UserSettings::hasUserRatedApp());
    EXPECT_TRUE(sawEvent(ModalEvents::BACK_PREV_MODAL));
}

TEST_F(LoginControllerTest, AServiceThatKeepsRefusingSessionsIsNotAskedForever) {
    // Queued once but given to every "ca" request, so each new session is refused in turn.
    script("ca", error(405));
    script("logout", ok());
    serveScript();
    auto sessions = [this] {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& m : methodsSent()) n += m == "ca";
        return n;
    };
    controller->createNewAnonSession();
    // The first attempt is not a retry, hence the extra 1: a limit of 3 would mean 4 requests and
    // 4 errors. Waiting for the errors too makes sure the last refusal has been handled.
    ASSERT_TRUE(waitFor([&] { return sessions() == LoginController::MAX_SESSION_RETRIES + 1 && sawEvent(LoginEvents::LOGIN_ERROR) &&
                                     countOf(LoginEvents::LOGIN_ERROR) == LoginController::MAX_SESSION_RETRIES + 1; }));
    // A further attempt would arrive in this time and break the count below.
    settle(300);
    EXPECT_EQ(sessions(), LoginController::MAX_SESSION_RETRIES + 1);
    // A successful login starts the count again.
    core::CoreEventDispatcher::dispatch(LoginEvents::LOGIN_SUCCESS, {{"mode", LoginModes::LOGIN_REG_ANONYMOUS}});
    // With the count back at zero an invalid session leads to new requests again, so the total
    // must rise above the earlier limit.
    controller->doInvalidSession();
    EXPECT_TRUE(waitFor([&] { return sessions() > LoginController::MAX_SESSION_RETRIES + 1; }));
}

TEST_F(LoginControllerTest, DestroyEndsEverySubscription) {
    // Opens the temporary wait for the update's answer, which destroy must end along with the
    // lasting subscriptions.
    core::CoreEventDispatcher::dispatch(LoginEvents::COMPLETE_ACCOUNT, {{"email", "a@b.c"}});
    controller->destroy();
    for (const char* name : {LoginEvents::LOGIN, LoginEvents::FB_LOGIN, LoginEvents::LOGOUT, LoginEvents::UPDATE_USER_FAILED,
                             LoginEvents::COMPLETE_ACCOUNT, LoginEvents::FORGOT_PASSWORD_SENT})
        EXPECT_LE(core::CoreEventDispatcher::listenerCount(name), 1u) << name;  // at most the recorder
}

namespace {
// Has no login controller and no recorder of its own, so the listener counts below are exactly
// those the application controller brings about.
class AccountControllersTest : public AccountTest {};
}  // namespace

// The application controller makes the user singleton with the
// session-flow controller, and the login controller, and takes both away.
TEST_F(AccountControllersTest, TheApplicationControllerMakesAndEndsThem) {
    auto& controller = core::AppController::getInstance();
    EXPECT_TRUE(UserProfileImpl::instantiated());
    EXPECT_EQ(core::CoreEventDispatcher::listenerCount(core::SessionEvents::SESSION_UPDATED), 1u);
    EXPECT_EQ(core::CoreEventDispatcher::listenerCount(LoginEvents::LOGIN), 1u);
    // A reset and a fresh start make fresh ones in place of the old.
    controller.reset();
    // Zero right after the reset shows that the old controller let go of the bus, so the 1 that
    // follows comes from a new one and not from a leftover.
    EXPECT_EQ(core::CoreEventDispatcher::listenerCount(LoginEvents::LOGIN), 0u);
    // Called only for its effect: asking for the instance again sets the controllers up anew.
    core::AppController::getInstance();
    EXPECT_EQ(core::CoreEventDispatcher::listenerCount(LoginEvents::LOGIN), 1u);
    EXPECT_EQ(core::CoreEventDispatcher::listenerCount(core::SessionEvents::SESSION_UPDATED), 1u);
    // The profile is back at its defaults as well, with an incomplete account and the country
    // "UNK".
    EXPECT_FALSE(UserProfileImpl::getInstance().accountComplete());
    EXPECT_EQ(UserProfileImpl::getInstance().getCountry(), "UNK");
    core::AppController::destroySingleton();
    // Both subscriptions must be gone, or a later test would find listeners left over from this
    // one.
    EXPECT_EQ(core::CoreEventDispatcher::listenerCount(LoginEvents::LOGIN), 0u);
    EXPECT_EQ(core::CoreEventDispatcher::listenerCount(core::SessionEvents::SESSION_UPDATED), 0u);
}
