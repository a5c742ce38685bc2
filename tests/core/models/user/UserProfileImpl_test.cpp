/*
 * Runs the user singleton through whole account flows and checks the events it sends, the requests
 * that reach the test server and the rows left in the database. A test names the events it wants
 * with record or recordAccountEvents, acts, and reads them from bus in order of arrival. Replies
 * are scripted before the flow starts, and answers from server or database come later, so a
 * waitFor stands before the checks that need them. Tests about a later launch first call
 * storeUser, which writes a row and drops the singleton, so that the next getInstance starts with
 * no record in memory.
 */
#include "core/settings/UserSettings.h"
#include <gtest/gtest.h>

#include "core/controller/LoginController.h"
#include "core/controller/SessionFlowController.h"
#include "core/controller/sequence/CheckSessionSI.h"
#include "core/models/user/AccountFixture.h"
#include "core/models/data/UserDao.h"

using namespace accounttest;
using core::AppEvents;
using core::DBEvents;
using core::LoginEvents;

namespace {

class UserProfileImplTest : public AccountTest {
protected:
    // Stores a user row the way an earlier run left it.
    void storeUser(const std::function<void(UserProfile&)>& fill) {
        // A failed ASSERT leaves only this helper: the calling test goes on, as GoogleTest's fatal
        // checks return from the function they stand in.
        ASSERT_TRUE(createDatabase());
        UserProfile p;
        fill(p);
        core::UserDao dao;
        // Empty means no answer yet, which a plain bool could not tell from an answer of false.
        // The callback writes to this local by reference, so the wait has to come before the
        // return.
        std::optional<bool> saved;
        dao.saveUserProfile(p, [&](bool ok) { saved = ok; });
        ASSERT_TRUE(waitFor([&] { return saved.has_value(); }));
        dao.destroy();
        // The test's first getInstance must build a new user that knows only the stored row, and
        // the events of this preparation must not be counted among its own.
        UserProfileImpl::destroySingleton();
        bus.clear();
    }
};

}  // namespace

// Handing over a record sends USER_DATA_UPDATED only if the session, e-mail, school standing or
// student flag differs from the record held. A new name or country alone stays silent.
TEST_F(UserProfileImplTest, WritingARecordAnnouncesOtherAccountFactsOnly) {
    record({AppEvents::USER_DATA_UPDATED});
    auto& user = UserProfileImpl::getInstance();
    EXPECT_FALSE(user.isSignedIn());  // asks without making a record
    auto first = std::make_shared<UserProfile>();
    first->session = "s1";
    // With no record held there is nothing to compare with, so the first one is announced whatever
    // it contains.
    user.setUserProfile(first);
    EXPECT_EQ(bus.size(), 1u) << "no record was held";

    struct Case {
        const char* name;
        std::function<void(UserProfile&)> change;
        bool announced;
    };
    const std::vector<Case> cases = {
        {"same facts", [](UserProfile& p) { p.firstname = "Other name"; p.country = "US"; }, false},
        {"other session", [](UserProfile& p) { p.session = "s2"; }, true},
        {"other e-mail", [](UserProfile& p) { p.set_email("a@b.c"); }, true},
        {"other school standing", [](UserProfile& p) { p.set_role("Teacher"); }, true},
        {"other student flag", [](UserProfile& p) { p.set_is_student("1"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto next = user.userProfile()->clone();
        // Set by hand so that the case's own change is the only difference in the session, whether
        // or not clone carries it over.
        next->session = user.userProfile()->session;
        c.change(*next);
        // Must come after the change: set_email, set_role and set_is_student send the same event
        // themselves. Without this line "other e-mail" would count two notices, one from the
        // setter and one from setUserProfile.
        bus.clear();
        user.setUserProfile(next);
        EXPECT_EQ(bus.size(), c.announced ? 1u : 0u);
        // Each case starts from the same record again. The notice this may send is dropped by the
        // next clear.
        user.setUserProfile(first);
    }
    bus.clear();
    // Null is ignored: it sends nothing and leaves the held record in place, so it is no way to
    // sign a user out.
    user.setUserProfile(nullptr);
    EXPECT_TRUE(bus.empty());
    EXPECT_EQ(user.userProfile(), first);
}

TEST_F(UserProfileImplTest, AccountQuestionsByState) {
    struct Case {
        const char* name;
        std::function<void(UserProfile&)> fill;
        bool sessionValid, signedIn, complete;
        std::string userName, handle;
    };
    const std::vector<Case> cases = {
        {"no user", [](UserProfile&) {}, false, false, false, "anonymous", UserProfileImpl::GUEST_HANDLE},
        {"session 0 counts as none", [](UserProfile& p) { p.session = "0"; }, false, false, false, "anonymous", UserProfileImpl::GUEST_HANDLE},
        {"anonymous session", [](UserProfile& p) { p.session = "s"; }, true, false, false, "anonymous", UserProfileImpl::GUEST_HANDLE},
        {"stored e-mail, not confirmed", [](UserProfile& p) { p.session = "s"; p.set_email("a@b.c"); }, true, true, false, "anonymous",
         UserProfileImpl::GUEST_HANDLE},
        {"complete account", [](UserProfile& p) { p.session = "s"; p.set_email("a@b.c"); p.account_completed = true; }, true, true, true,
         "a@b.c", "a@b.c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's user goes with it.
        testsupport::AttachedSince eachCase;
        // Fetched anew in each round, because the user of the round before is gone and a reference
        // kept outside the loop would dangle.
        auto& user = UserProfileImpl::getInstance();
        auto p = std::make_shared<UserProfile>();
        c.fill(*p);
        user.setUserProfile(p);
        EXPECT_EQ(user.sessionIsValid(), c.sessionValid);
        EXPECT_EQ(user.isSignedIn(), c.signedIn);
        // userUnknown is the opposite of isSignedIn, not of sessionIsValid: an anonymous session
        // is valid and its user still unknown.
        EXPECT_EQ(user.userUnknown(), !c.signedIn);
        EXPECT_EQ(user.accountComplete(), c.complete);
        EXPECT_EQ(user.getUserName(), c.userName);
        EXPECT_EQ(user.getHandle(), c.handle);
    }
}

TEST_F(UserProfileImplTest, ACountryChangeIsSavedThenAnnounced) {
    record({AppEvents::USER_DATA_UPDATED, DBEvents::ADD_USER_TO_DB});
    auto& user = UserProfileImpl::getInstance();
    // Asking for the record creates it, so that setCountry has one to compare with and change.
    user.userProfile();
    // A new record already holds "UNK", so this changes nothing and neither saves nor announces.
    user.setCountry("UNK");
    EXPECT_TRUE(bus.empty());
    user.setCountry("FR");
    // The order matters to listeners: by the time they hear of the new country, the request to
    // store it has already gone out.
    EXPECT_EQ(busTypes(), (std::vector<std::string>{DBEvents::ADD_USER_TO_DB, AppEvents::USER_DATA_UPDATED}));
    EXPECT_EQ(user.getCountry(), "FR");
}

TEST_F(UserProfileImplTest, AnAccountUpdateSavesTheRecordItCarries) {
    record({DBEvents::ADD_USER_TO_DB});
    auto& user = UserProfileImpl::getInstance();
    auto current = user.userProfile();
    // An event without a record falls back to the one in memory, which is then sent on to be
    // saved.
    core::CoreEventDispatcher::dispatch(LoginEvents::UPDATE_USER_SUCCEEDED);
    ASSERT_EQ(bus.size(), 1u);
    EXPECT_EQ(bus[0].refs.get<UserProfile>("userProfile"), current);

    auto carried = std::make_shared<UserProfile>();
    // The record travels as a named reference beside the event's data. The test keeps its own
    // shared pointer, so the checks below can compare identity and not just content.
    story::EventRefs refs;
    refs.set("userProfile", carried);
    core::GenericDataEvent e(LoginEvents::UPDATE_USER_SUCCEEDED, nullptr, std::move(refs));
    core::CoreEventDispatcher::dispatchEvent(e);
    // No wait is needed, as the dispatcher calls its listeners before it returns.
    ASSERT_EQ(bus.size(), 2u);
    EXPECT_EQ(bus[1].refs.get<UserProfile>("userProfile"), carried);
    // The carried record is not only saved but also takes the place of the one held until now.
    EXPECT_EQ(user.userProfile(), carried);
}

TEST_F(UserProfileImplTest, FirstLaunchOfflineEndsTheStepWithoutARequest) {
    serveScript();
    recordAccountEvents();
    appState.offlineMode = true;
    core::SessionFlowController flow;
    UserProfileImpl::getInstance().startUserFlow();
    ASSERT_TRUE(waitFor([&] { return sawEvent(AppEvents::FINISH_INTRO); }));
    // The full list is compared, so an extra event or another order fails as well as a missing
    // one.
    EXPECT_EQ(busTypes(), (std::vector<std::string>{core::SessionEvents::SESSION_UPDATED, core::ModalEvents::HIDE_LOADER,
                                                    AppEvents::FINISH_INTRO}));
    auto& user = UserProfileImpl::getInstance();
    EXPECT_EQ(user.getCountry(), "UNK");
    EXPECT_FALSE(user.isSignedIn());
    EXPECT_EQ(user.getUserName(), "anonymous");
    // Shows that the offline branch ended the step by itself, rather than by a request that
    // failed.
    EXPECT_EQ(receivedCount(), 0);

    // After start-up the same offline check asks for an app-state check instead.
    bus.clear();
    startup.introFinished = true;
    user.checkSession();
    // Read straight after the call: this check has sent all its events by the time checkSession
    // returns. Only the last one differs from the first launch.
    EXPECT_EQ(busTypes(), (std::vector<std::string>{core::SessionEvents::SESSION_UPDATED, core::ModalEvents::HIDE_LOADER,
                                                    AppEvents::CHECK_APP_STATE}));
    flow.destroy();
}

TEST_F(UserProfileImplTest, FirstLaunchOnlineOpensAnAnonymousSessionAndStoresIt) {
    script("ca", ok(userReply("u7", "s-anon")));
    serveScript();
    recordAccountEvents();
    // The table exists before the flow starts, and the events of its creation are cleared away so
    // that the waits below react to the flow alone.
    ASSERT_TRUE(createDatabase());
    bus.clear();
    core::LoginController controller;
    UserProfileImpl::getInstance().startUserFlow();
    ASSERT_TRUE(waitFor([&] { return sawEvent(AppEvents::FINISH_INTRO); }));
    // With no stored session there is nothing to check, so "ca" is the only request and
    // "checksession" is never sent.
    EXPECT_EQ(methodsSent(), std::vector<std::string>{"ca"});
    // FINISH_INTRO does not mean that the row is written. Reading the table before this event
    // could still find it empty.
    ASSERT_TRUE(waitFor([&] { return sawEvent(DBEvents::USER_UPDATED_DB); }));
    EXPECT_FALSE(sawEvent(core::ModalEvents::CLOSE_ALL_MODALS));  // an anonymous session leaves dialogs alone
    auto rows = storedUsers();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["user_id"].asText(), "u7");
    EXPECT_EQ(rows[0]["session"].asText(), "s-anon");
    EXPECT_EQ(core::UserSettings::loginMode(), "LOGIN_REG_ANONYMOUS");
    controller.destroy();
}

TEST_F(UserProfileImplTest, AStoredCompleteAccountIsUnconfirmedUntilTheCheckAnswers) {
    storeUser([](UserProfile& p) {
        p.user_id = "u1";
        p.session = "s-stored";
        p.set_email("ann@example.org");
        // Set on the record before it is saved, yet accountComplete stays false after the read:
        // only a reply from the server can confirm it.
        p.account_completed = true;
    });
    script("checksession", ok(userReply("u1", "s-stored", {{"email", "ann@example.org"}, {"account_completed", 1}})));
    serveScript();
    recordAccountEvents();
    auto& user = UserProfileImpl::getInstance();
    core::LoginController controller;
    user.startUserFlow();
    // Stops once the server has the request. The three checks that follow look at the time between
    // request and reply, when the e-mail is known but the account does not yet count as complete.
    ASSERT_TRUE(waitFor([&] { return receivedCount() == 1; }));
    EXPECT_EQ(user.getEmail(), "ann@example.org");
    EXPECT_FALSE(user.accountComplete());
    EXPECT_EQ(user.getUserName(), "anonymous");
    ASSERT_TRUE(waitFor([&] { return sawEvent(LoginEvents::LOGIN_SUCCESS); }));
    // The session sent for checking is the one from the stored row.
    EXPECT_EQ(receivedAt(0).fields.get("session"), "s-stored");
    EXPECT_TRUE(user.accountComplete());
    EXPECT_EQ(user.getUserName(), "ann@example.org");
    controller.destroy();
}

TEST_F(UserProfileImplTest, AStoredSocialIdWithoutSessionSignsInSocially) {
    storeUser([](UserProfile& p) {
        p.user_id = "u1";
        // "0" counts as no session, so the flow skips "checksession" and falls back to the social
        // id, which leads to "loginfbuser".
        p.session = "0";
        p.fb_id = "fb-42";
    });
    serveScript();
    UserProfileImpl::getInstance().startUserFlow();
    ASSERT_TRUE(waitFor([&] { return receivedCount() == 1; }));
    EXPECT_EQ(methodsSent(), std::vector<std::string>{"loginfbuser"});
    EXPECT_EQ(core::LoginService::getInstance().loginMode(), "LOGIN_FACEBOOK");
}

// The database step reads the stored row too; when the session reply has
// already filled the record in memory, the older row must not replace it.
TEST_F(UserProfileImplTest, TheDatabaseStepKeepsAFreshlyVerifiedUser) {
    storeUser([](UserProfile& p) {
        p.user_id = "u1";
        p.session = "s-old";
    });
    // The reply names the same user with another session, so "s-old" and "s-verified" show which
    // source won.
    script("checksession", ok(userReply("u1", "s-verified")));
    serveScript();
    recordAccountEvents();
    auto& user = UserProfileImpl::getInstance();
    user.startUserFlow();
    ASSERT_TRUE(waitFor([&] { return sawEvent(LoginEvents::LOGIN_SUCCESS); }));
    ASSERT_EQ(user.userProfile()->session, "s-verified");
    // Runs the database step after the reply has been taken in, which is the order that could put
    // the old row back.
    ASSERT_TRUE(createDatabase());
    EXPECT_EQ(user.userProfile()->session, "s-verified");
    auto rows = storedUsers();
    ASSERT_EQ(rows.size(), 1u);
    // The row has moved on too: the verified session replaced "s-old" in the one existing row
    // instead of adding a second.
    EXPECT_EQ(rows[0]["session"].asText(), "s-verified");

    // Before any reply the stored row is the best there is, and is taken.
    UserProfileImpl::destroySingleton();
    auto& fresh = UserProfileImpl::getInstance();
    // Marks the record in memory, which no reply has filled, so that its replacement by the stored
    // one can be seen.
    fresh.userProfile()->session = "unsaved";
    std::shared_ptr<UserProfile> found;
    bool done = false;
    fresh.getLastKnownUser([&](std::shared_ptr<UserProfile> p) { found = p; done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    ASSERT_TRUE(found);
    EXPECT_EQ(fresh.userProfile(), found);
}

TEST_F(UserProfileImplTest, AfterClearAndFlushTheNextStartFindsNoUser) {
    storeUser([](UserProfile& p) { p.user_id = "u1"; p.session = "s"; p.set_password("secret"); });
    // The password was set before saving, but its column stays null: it is not written to the
    // database.
    EXPECT_TRUE(storedUsers().at(0)["password"].isNull());
    auto& user = UserProfileImpl::getInstance();
    user.clearAndFlushData();
    // clearAndFlushData gives no callback here, so the table itself is polled until the row is
    // gone.
    ASSERT_TRUE(waitFor([&] { return storedUsers().empty(); }));
    UserProfileImpl::destroySingleton();
    // Three states are needed: no answer yet (empty optional), an answer of no user (null pointer
    // inside) and a user found. A plain shared pointer would mix up the first two.
    std::optional<std::shared_ptr<UserProfile>> found;
    UserProfileImpl::getInstance().getLastKnownUser([&](std::shared_ptr<UserProfile> p) { found = p; });
    ASSERT_TRUE(waitFor([&] { return found.has_value(); }));
    EXPECT_EQ(*found, nullptr);
}

// The start-up step completes on the first FINISH_INTRO of the session
// flow, whichever way the session check ends.
TEST_F(UserProfileImplTest, TheSessionStepCompletesHoweverTheCheckEnds) {
    struct Case {
        const char* name;
        bool offline;
        Reply reply;
    };
    const std::vector<Case> cases = {
        {"offline", true, ok()},
        {"online, session opened", false, ok(userReply("u1", "s1"))},
        {"online, refused", false, error(500)},
        {"online, no reply", false, {503, ""}},
    };
    std::vector<Reply> scripted;
    for (const auto& c : cases) scripted.push_back(c.reply);
    serve([&](const runtime::URLVariables&, int n, httplib::Response& res) {
        res.status = scripted.at(static_cast<std::size_t>(n)).status;
        res.set_content(scripted.at(static_cast<std::size_t>(n)).body, "application/json");
    });
    // Both controllers serve all the cases, while the user and the sign-in service are made anew
    // in each round.
    core::SessionFlowController flow;
    core::LoginController controller;
    // The step starts the real user's flow, as the application controller
    // has made the user singleton by then.
    installFakes(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's user and sign-in service go with it.
        testsupport::AttachedSince eachCase;
        appState.offlineMode = c.offline;
        UserProfileImpl::getInstance();
        // The listener holds a reference to this counter, so it has to be removed at the end of
        // the round, before the counter goes out of scope.
        int completions = 0;
        core::CoreEventDispatcher::addEventListener("CHECK_SESSION_COMPLETED",
                                                    runtime::Listener::function(this, "completed", [&](runtime::Event&) { ++completions; }));
        auto step = std::make_shared<core::CheckSessionSI>();
        step->start();
        ASSERT_TRUE(waitFor([&] { return completions == 1; }));
        // A second FINISH_INTRO must not complete the step again, so the count stays at 1.
        core::CoreEventDispatcher::dispatch(AppEvents::FINISH_INTRO);
        EXPECT_EQ(completions, 1);
        step->destroy();
        core::CoreEventDispatcher::removeEventListener("CHECK_SESSION_COMPLETED");
    }
    controller.destroy();
    flow.destroy();
}

// The web-service layer hands every reply's country to the user after the
// reply's own handler, and signs requests with the user's name.
TEST_F(UserProfileImplTest, TheServiceLayerReachesTheUser) {
    installFakes(false);
    Json reply = userReply("u1", "s1", {{"email", "ann@example.org"}, {"account_completed", 1}});
    // The country stands at the top of the reply, beside the user and not inside it, so the
    // service layer passes it on separately.
    reply["country"] = "FR";
    script("ca", ok(reply));
    serveScript();
    recordAccountEvents();
    core::LoginController controller;
    UserProfileImpl::getInstance().checkSession();
    // The country is applied after the reply's own handler, so once it is there the sign-in events
    // are already on the bus.
    ASSERT_TRUE(waitFor([&] { return UserProfileImpl::getInstance().getCountry() == "FR"; }));
    std::vector<std::string> order;
    for (const auto& r : bus)
        if (r.type == LoginEvents::LOGIN_SUCCESS || r.type == DBEvents::ADD_USER_TO_DB) order.push_back(r.type);
    // Two saves are expected: one for the user the reply brought, and one more when the country
    // changes from the one held to "FR".
    EXPECT_EQ(order, (std::vector<std::string>{LoginEvents::LOGIN_SUCCESS, DBEvents::ADD_USER_TO_DB, DBEvents::ADD_USER_TO_DB}));
    // Last positions are compared because both events may occur several times on the way; only the
    // final save and the final notice belong to the country.
    std::size_t lastSave = 0, lastNotice = 0;
    for (std::size_t i = 0; i < bus.size(); ++i) {
        if (bus[i].type == DBEvents::ADD_USER_TO_DB) lastSave = i;
        if (bus[i].type == AppEvents::USER_DATA_UPDATED) lastNotice = i;
    }
    EXPECT_GT(lastNotice, lastSave) << "the changed country is saved, then announced";
    // The role the service layer uses must be the real user here, so that the name it signs with
    // is the e-mail from the reply.
    ASSERT_TRUE(core::roles().user);
    EXPECT_EQ(core::roles().user->getUserName(), "ann@example.org");
    controller.destroy();
}

TEST_F(UserProfileImplTest, AReadThatAnswersAfterTheSingletonHasGoneIsDropped) {
    storeUser([](UserProfile& p) { p.user_id = "u1"; });
    bool called = false;
    UserProfileImpl::getInstance().getLastKnownUser([&](std::shared_ptr<UserProfile>) { called = true; });
    UserProfileImpl::destroySingleton();
    // Nothing can be awaited when the point is that nothing happens, so the late answer simply
    // gets time to arrive.
    settle(200);
    EXPECT_FALSE(called);
    // The late answer must not bring the singleton back to life either.
    EXPECT_FALSE(UserProfileImpl::instantiated());
}
