/*
 * Exercises SocialUtils through a fake native extension, with the tests playing the platform by
 * emitting status events and reading back the calls made. A sign-in authenticates if necessary,
 * asks for the profile at "me" once the logged-in status arrives, and turns the response into an
 * event chosen by LoginService's current mode. SocialUtils keeps static state between calls,
 * namely the one-time initialisation, a guard against a second profile request and FB_ID, so the
 * order of calls within a test matters. The last two tests cover outgoing links and mail, where
 * the extension decides between a native app and a URL.
 */
#include <gtest/gtest.h>

#include "core/models/services/enum/LoginModes.h"
#include "core/models/user/AccountFixture.h"
#include "core/settings/Settings.h"

using namespace accounttest;
using core::LoginEvents;
using core::LoginModes;
using core::SocialUtils;

namespace {

class SocialUtilsTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        recordAccountEvents();
    }
    // Forces the mode because the tables below step from COMPLETE_ACCOUNT_FACEBOOK to LOGIN_IDLE,
    // a change that setLoginMode refuses.
    void mode(const char* m) { core::LoginService::getInstance().forceSetLoginMode(m); }
    // Gives code and message as one text, such as "602, FB Login Failed". An empty string means
    // that no FB_LOGIN_ERROR was recorded or that it carried no error object.
    std::string errorText() const {
        auto* r = last(LoginEvents::FB_LOGIN_ERROR);
        auto e = r ? r->refs.get<core::ErrorStruct>("error") : nullptr;
        return e ? e->toString() : "";
    }
};

}  // namespace

TEST_F(SocialUtilsTest, WithoutTheExtensionSignInFailsWith602) {
    EXPECT_EQ(SocialUtils::socialExtension(), nullptr);
    EXPECT_FALSE(SocialUtils::initFacebook());
    EXPECT_FALSE(SocialUtils::isFacebookAuthenticated());
    EXPECT_FALSE(SocialUtils::isSocialServiceAvailable(SocialUtils::SocialService::Twitter));
    // Has no expectation of its own: without an extension it just has to return. The sign-in after
    // it is the call that must report an error.
    SocialUtils::deauthorizeUser();
    SocialUtils::loginFacebook();
    EXPECT_EQ(errorText(), "602, FB Login Failed");
}

TEST_F(SocialUtilsTest, SignInAuthenticatesOnceAndReadsTheProfile) {
    auto fake = installSocialExtension(true, false);
    // Installing the fake already leads to the one initialisation, which is why the explicit call
    // below returns false.
    EXPECT_EQ(fake->callsOf(SocialUtils::CALL_INIT).size(), 1u);
    EXPECT_FALSE(SocialUtils::initFacebook()) << "initialised once per run";
    fake->clearCalls();
    mode(LoginModes::LOGIN_FACEBOOK);
    SocialUtils::loginFacebook();
    ASSERT_EQ(fake->callsOf(SocialUtils::CALL_AUTHENTICATE).size(), 1u);
    EXPECT_EQ(fake->callsOf(SocialUtils::CALL_AUTHENTICATE)[0].at(0), "public_profile,email");
    // The logged-in status is sent twice before any response. The first sets the guard and sends
    // the request; the second finds the guard set and is ignored.
    fake->emitStatus(SocialUtils::STATUS_LOGGED_IN, "");
    fake->emitStatus(SocialUtils::STATUS_LOGGED_IN, "");
    auto requests = fake->callsOf(SocialUtils::CALL_GRAPH_REQUEST);
    ASSERT_EQ(requests.size(), 1u) << "the second logged-in event asks for nothing";
    EXPECT_EQ(requests[0].at(0), "me");
    EXPECT_EQ(requests[0].at(1), (Json{{"fields", "email"}}));

    respond(*fake, "me", {{"id", "fb-7"}, {"email", "ann@example.org"}, {"first_name", "Ann"}, {"last_name", "Lee"}});
    auto* success = last(LoginEvents::FB_LOGIN_SUCCESS);
    ASSERT_TRUE(success);
    auto profile = success->refs.get<UserProfile>("userProfile");
    ASSERT_TRUE(profile);
    // The social data is written into the current user itself, so the event's profile and the
    // current one are the same object.
    EXPECT_EQ(profile, UserProfileImpl::getInstance().userProfile());
    EXPECT_EQ(profile->email(), "ann@example.org");
    EXPECT_EQ(profile->firstname, "Ann");
    EXPECT_EQ(profile->lastname, "Lee");
    EXPECT_EQ(profile->fb_id, "fb-7");
    EXPECT_EQ(SocialUtils::FB_ID, "fb-7");

    // The response cleared the guard: the next logged-in event asks again.
    fake->emitStatus(SocialUtils::STATUS_LOGGED_IN, "");
    EXPECT_EQ(fake->callsOf(SocialUtils::CALL_GRAPH_REQUEST).size(), 2u);
}

// The second argument makes the fake report a user who is already authenticated; the request then
// goes out without waiting for a logged-in status.
TEST_F(SocialUtilsTest, AnAuthenticatedUserGoesStraightToTheProfile) {
    auto fake = installSocialExtension(true, true);
    mode(LoginModes::LOGIN_FACEBOOK);
    SocialUtils::loginFacebook();
    EXPECT_TRUE(fake->callsOf(SocialUtils::CALL_AUTHENTICATE).empty());
    EXPECT_EQ(fake->callsOf(SocialUtils::CALL_GRAPH_REQUEST).size(), 1u);
}

// The mode decides between FB_LOGIN_SUCCESS, FB_COMPLETE and silence, and a missing address is an
// error only in the two social modes. Absent, empty and unreadable data all end in the same 601
// for a sign-in, while a completion words it differently.
TEST_F(SocialUtilsTest, WhatAProfileResponseMeansByMode) {
    struct Case {
        const char* mode;
        std::string data;  // the response's JSON text
        std::string event;
        std::string error;
    };
    // The row of 70,000 opening brackets is JSON nested far too deep and never closed. It has to
    // end like any other unreadable text, without using up the stack.
    const std::vector<Case> cases = {
        {LoginModes::LOGIN_FACEBOOK, R"({"id":"1","email":"a@b.c"})", LoginEvents::FB_LOGIN_SUCCESS, ""},
        {LoginModes::LOGIN_FACEBOOK, R"({"id":"1"})", LoginEvents::FB_LOGIN_ERROR, "601, User did not allow email permission"},
        {LoginModes::LOGIN_FACEBOOK, R"({"id":"1","email":""})", LoginEvents::FB_LOGIN_ERROR, "601, User did not allow email permission"},
        {LoginModes::LOGIN_FACEBOOK, "not json", LoginEvents::FB_LOGIN_ERROR, "601, User did not allow email permission"},
        {LoginModes::LOGIN_FACEBOOK, std::string(70000, '['), LoginEvents::FB_LOGIN_ERROR, "601, User did not allow email permission"},
        {LoginModes::COMPLETE_ACCOUNT_FACEBOOK, R"({"id":"1","email":"a@b.c"})", LoginEvents::FB_COMPLETE, ""},
        {LoginModes::COMPLETE_ACCOUNT_FACEBOOK, R"({"id":"1"})", LoginEvents::FB_LOGIN_ERROR, "601, email is missing"},
        {LoginModes::LOGIN_IDLE, R"({"id":"1","email":"a@b.c"})", "", ""},
        {LoginModes::LOGIN_CHECK_SESSION, R"({"id":"1","email":"a@b.c"})", "", ""},
    };
    auto fake = installSocialExtension();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.data.substr(0, 40));
        bus.clear();
        // FB_ID is static and would keep the "1" of an earlier row, so the check at the end of the
        // loop would pass without this response having set it.
        SocialUtils::FB_ID.reset();
        mode(c.mode);
        // The response text is a string inside another JSON object, so dump() escapes it and
        // SocialUtils has to parse twice: first the envelope, then "data".
        fake->emitStatus(SocialUtils::STATUS_REQUEST_RESPONSE, Json{{"path", "me"}, {"data", c.data}}.dump());
        std::vector<std::string> expected;
        if (!c.event.empty()) expected.push_back(c.event);
        std::vector<std::string> got;
        for (const auto& r : bus)
            if (r.type != core::AppEvents::USER_DATA_UPDATED) got.push_back(r.type);
        EXPECT_EQ(got, expected);
        if (!c.error.empty()) {
            EXPECT_EQ(errorText(), c.error);
        }
        // Picks the rows holding a JSON object, all of which have the id "1". The id is stored
        // even in the modes where no event is sent.
        if (c.data.front() == '{') {
            EXPECT_EQ(SocialUtils::FB_ID, "1");
        }
    }
}

// Withdrawal takes two steps: a DELETE request on "me/permissions", then a logout once the
// response is in. Unlike a profile response, this one is handled the same in each mode tried and
// puts nothing on the bus.
TEST_F(SocialUtilsTest, WithdrawingPermissionsLogsOutWhateverTheMode) {
    auto fake = installSocialExtension(true, true);
    SocialUtils::deauthorizeUser();
    auto requests = fake->callsOf(SocialUtils::CALL_GRAPH_REQUEST);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].at(0), "me/permissions");
    EXPECT_EQ(requests[0].at(2), "DELETE");
    for (const char* m : {LoginModes::LOGIN_FACEBOOK, LoginModes::COMPLETE_ACCOUNT_FACEBOOK, LoginModes::LOGIN_IDLE}) {
        SCOPED_TRACE(m);
        fake->clearCalls();
        bus.clear();
        mode(m);
        respond(*fake, "me/permissions", {{"success", true}});
        EXPECT_EQ(fake->callsOf(SocialUtils::CALL_LOGOUT).size(), 1u);
        EXPECT_TRUE(bus.empty());
    }
}

// A failed screen is reported exactly like a cancelled one, as a single FB_LOGIN_CANCEL without an
// error event.
TEST_F(SocialUtilsTest, ACancelledOrFailedSocialScreenShowsNothing) {
    auto fake = installSocialExtension();
    for (const char* status : {SocialUtils::STATUS_LOGIN_CANCELLED, SocialUtils::STATUS_LOGIN_FAILED}) {
        bus.clear();
        fake->emitStatus(status, "");
        EXPECT_EQ(busTypes(), std::vector<std::string>{LoginEvents::FB_LOGIN_CANCEL});
    }
    // A failed profile request frees the guard for the next attempt.
    fake->emitStatus(SocialUtils::STATUS_LOGGED_IN, "");
    // If the failure did not release the guard, the next logged-in status would be ignored and the
    // count below would stay at 1.
    fake->emitStatus(SocialUtils::STATUS_REQUEST_FAILED, "");
    fake->emitStatus(SocialUtils::STATUS_LOGGED_IN, "");
    EXPECT_EQ(fake->callsOf(SocialUtils::CALL_GRAPH_REQUEST).size(), 2u);
}

TEST_F(SocialUtilsTest, ExternalLinksBySchemeWithFallbacks) {
    struct Case {
        const char* url;
        const char* fallback;
        bool facebookApp;
        bool twitterApp;
        const char* opened;  // "" when nothing opens
    };
    const Case cases[] = {
        {"fb://page/1", "https://facebook.com/p", true, false, "fb://page/1"},
        {"fb://page/1", "https://facebook.com/p", false, false, "https://facebook.com/p"},
        {"fb://page/1", "", false, false, ""},
        {"twitter://user?x=1", "https://twitter.com/x", false, true, "twitter://user?x=1"},
        {"twitter://user?x=1", "https://twitter.com/x", true, false, "https://twitter.com/x"},
        {"mailto:a@b.c", "https://fallback", false, false, "mailto:a@b.c"},
        {"http://x.org", "https://fallback", false, false, "http://x.org"},
        {"https://x.org", "", false, false, "https://x.org"},
        {"market://details?id=1", "https://store", false, false, "https://store"},
        {"HTTPS://x.org/Up", "", false, false, "HTTPS://x.org/Up"},
        // Only the browser and the mail app get links: no files, scripts or intents.
        {"market://details?id=1", "", false, false, ""},
        {"file:///etc/passwd", "", false, false, ""},
        {"javascript:alert(1)", "", false, false, ""},
        {"intent://scan/#Intent;scheme=zxing;end", "", false, false, ""},
        {"https", "", false, false, ""},
        {"market://details?id=1", "file:///etc/passwd", false, false, ""},
        {"fb://page/1", "javascript:alert(1)", false, false, ""},
        {"", "", false, false, ""},
    };
    auto fake = installSocialExtension();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.url) + " | " + c.fallback);
        // Replaced for each row, so that the answer about installed apps comes from that row's two
        // flags.
        fake->setHandler(SocialUtils::CALL_SERVICE_AVAILABLE, [&c](const runtime::ExtensionArgs& args) {
            return Json(args.at(0) == "facebook" ? c.facebookApp : c.twitterApp);
        });
        opened.clear();
        SocialUtils::openExternalUrl(c.url, c.fallback);
        if (*c.opened) {
            EXPECT_EQ(opened, std::vector<std::string>{c.opened});
        } else {
            EXPECT_TRUE(opened.empty());
        }
    }
    // A platform that throws does not take the app down.
    runtime::NavigateToURL::setNavigator([](const std::string&) -> bool { throw std::runtime_error("no browser"); });
    EXPECT_NO_THROW(SocialUtils::openExternalUrl("https://x.org"));
}

TEST_F(SocialUtilsTest, MailGoesToTheComposerOrAnEscapedMailLink) {
    core::Settings::set(core::Settings::SUPPORT_EMAIL, "help@example.org");
    // No extension: a mailto link, every part escaped so none can add fields.
    SocialUtils::openMailDoc({{"subject", "Hi & bye?"}, {"email", "ann@example.org?cc=x@y.z"}, {"body", "Line 1\nLine 2"}});
    // Without an address the support setting is used, and empty parts are left out: with no
    // subject and no body, not even the "?" remains.
    SocialUtils::openMailDoc({{"subject", "Help"}});
    SocialUtils::openMailDoc(Json::object());
    EXPECT_EQ(opened, (std::vector<std::string>{"mailto:ann@example.org%3Fcc%3Dx@y.z?subject=Hi%20%26%20bye%3F&body=Line%201%0ALine%202",
                                                "mailto:help@example.org?subject=Help", "mailto:help@example.org"}));

    // Clears the static state left by the calls made without an extension, so that the fake
    // installed next is initialised afresh.
    SocialUtils::reset();
    auto fake = installSocialExtension();
    opened.clear();
    SocialUtils::openMailDoc({{"body", "Text"}});
    auto calls = fake->callsOf(SocialUtils::CALL_EMAIL_COMPOSER);
    ASSERT_EQ(calls.size(), 1u);
    // The composer gets subject, address and body as separate arguments, so a missing subject is
    // passed as "" instead of being dropped as in the link.
    EXPECT_EQ(calls[0], (runtime::ExtensionArgs{"", "help@example.org", "Text", false}));
    EXPECT_TRUE(opened.empty());
}
