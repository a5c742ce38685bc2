/*
 * Checks what ModalController does with each kind of tap: which dialog ends up in slot 0 or 1,
 * what goes out on the bus, what leaves the app and where the parental gate steps in between. The
 * Groups tests follow onboarding sequences, the Dispatch tests follow taps by button and dialog
 * id, and RatingPrompt adds a settable time of day and a settings store of its own. One test
 * builds the dialogs of the whole table and asks for a handler for each button. Time stands still
 * unless a test calls until(), which the gate's delayed pass depends on.
 */
#include "ModalControllerFixture.h"

#include <set>

#include "ane/WebViewANE.h"
#include "core/models/data/ModalGroupDO.h"
#include "core/models/impl/ModalsInfo.h"
#include "core/models/impl/OnboardingInfo.h"
#include "core/view/holders/modals/ModalButtons.h"
#include "core/view/holders/modals/ModalDialog.h"
#include "core/settings/Settings.h"
#include "core/settings/UserSettings.h"
#include "support/DataRootUnder.h"
#include "support/FakeExtension.h"
#include "runtime/fs/DeviceFolders.h"
#include "runtime/store/SharedObject.h"
#include "support/TempFolder.h"

namespace {

using namespace test;
using core::ModalGroupItem;
using M = core::ModalIds;

// A string makes a fixed step. An object makes a choice that maps the id of the tapped button to
// the id of the next step.
core::ModalItemList items(std::initializer_list<Json> list) {
    core::ModalItemList out;
    for (auto& entry : list) out.push_back(std::make_shared<ModalGroupItem>(entry));
    return out;
}

TEST(ModalGroupItem, ChoiceRemembersTheButton) {
    ModalGroupItem choice(Json{{"OB_HOME_ID", "OB_SIGNUP_COMPLETE_ID"}, {"OB_SCHOOL_TRIAL_ID", "OB_SIGNUP_ED_COMPLETE_ID"}});
    // Before a button is named the choice has no id. Once getId is given a known button, the call
    // without an argument goes on returning that button's step.
    EXPECT_EQ(choice.getId(), "");
    EXPECT_EQ(choice.getId("OB_SCHOOL_TRIAL_ID"), "OB_SIGNUP_ED_COMPLETE_ID");
    EXPECT_EQ(choice.getId(), "OB_SIGNUP_ED_COMPLETE_ID");
    EXPECT_EQ(choice.getId("OTHER"), "");
    EXPECT_TRUE(choice.hasId("OB_SIGNUP_COMPLETE_ID"));
    EXPECT_FALSE(choice.simple());
    // An entry that is neither a string nor an object counts as a simple step with an empty id.
    ModalGroupItem odd(Json::array({1}));
    EXPECT_TRUE(odd.simple());
    EXPECT_EQ(odd.getId(), "");
}

TEST(ModalGroupDO, MovesTable) {
    core::ModalGroupDO group;
    // The middle step is a choice not yet made. Moving onto it or back from it works, but moving
    // on from it fails, although "C" lies within the range.
    group.itemList = items({"A", Json{{"b", "B"}}, "C"});
    struct Case {
        int from;
        int delta;
        bool ok;
        int to;
    } cases[] = {{0, 1, true, 1}, {1, 1, false, 1}, {1, -1, true, 0}, {0, -1, false, 0}, {2, 0, true, 2}, {2, 1, false, 2}};
    for (auto& c : cases) {
        // Set for each row, so no row depends on the one before. A refused move leaves the index
        // where it was: from 0 by -1 it stays at 0.
        group.index = c.from;
        EXPECT_EQ(group.shiftIndex(c.delta), c.ok) << c.from << " " << c.delta;
        EXPECT_EQ(group.index, c.to) << c.from << " " << c.delta;
    }
    // The search looks inside a choice too, so "B" is found at 1 although no button was chosen.
    EXPECT_EQ(group.getIndexFromId("B"), 1);
    EXPECT_EQ(group.getIndexFromId("Z"), -1);
}

using Groups = ControllerTest;

TEST_F(Groups, SequencePublishesStepsAndDots) {
    controller->startModalGroup(items({M::OB_WELCOME_ID, M::ABOUT_ID, M::TERMS_ID}));
    EXPECT_EQ(idAt(0), M::OB_WELCOME_ID);
    // The published step number counts from 1, so index 0 reads "1".
    EXPECT_EQ(links->subs["ob_steps_number"], "1");
    EXPECT_EQ(links->subs["ob_steps_total"], "3");
    EXPECT_NE(controller->modalAt(0)->getChildByName("pagination"), nullptr);
    // The paging buttons are sent with the id of the dialog they sit on, which changes with each
    // step.
    click("pageNext", M::OB_WELCOME_ID);
    EXPECT_EQ(idAt(0), M::ABOUT_ID);
    EXPECT_EQ(links->subs["ob_steps_number"], "2");
    click("pagePrev", M::ABOUT_ID);
    EXPECT_EQ(idAt(0), M::OB_WELCOME_ID);
    EXPECT_EQ(links->subs["ob_steps_number"], "1");
}

// The start-up goes on loading while the onboarding waits for a tap: no
// loader may cover its screens and catch the tap meant for their buttons.
TEST_F(Groups, NoLoaderCoversASequenceScreen) {
    controller->showLoaderMC();
    // Shows that the loader can appear at all; otherwise the checks below would pass without
    // proving anything.
    ASSERT_TRUE(controller->isLoaderShowing());
    controller->startModalGroup(items({M::OB_WELCOME_ID, M::ABOUT_ID}));
    EXPECT_FALSE(controller->isLoaderShowing()) << "the loader from before the sequence stays over its screen";
    send(core::ModalEvents::SHOW_LOADER);
    EXPECT_FALSE(controller->isLoaderShowing()) << "a load behind the first screen covers it";
    click("pageNext", M::OB_WELCOME_ID);
    send(core::ModalEvents::SHOW_LOADER);
    EXPECT_FALSE(controller->isLoaderShowing()) << "a load behind the second screen covers it";
    // A dialog of its own over the sequence keeps its loader.
    show(M::SIGN_IN_ID);
    send(core::ModalEvents::SHOW_LOADER);
    EXPECT_TRUE(controller->isLoaderShowing());
}

TEST_F(Groups, SingleAndEmptySequences) {
    controller->startModalGroup(items({M::SIGN_IN_ID}));
    // One item goes past the filter: no parental gate.
    EXPECT_EQ(idAt(0), M::SIGN_IN_ID);
    // A single item is shown as a plain dialog: no group is kept and there are no dots.
    EXPECT_EQ(controller->modalGroup(), nullptr);
    EXPECT_EQ(controller->modalAt(0)->getChildByName("pagination"), nullptr);
    bus.clear();
    // An empty list has nothing to show and reports the onboarding as complete at once. The bus
    // was cleared so that only this event counts.
    controller->startModalGroup({});
    EXPECT_EQ(bus, Lines{"SHOW_ONBOARDING_COMPLETE"});
}

TEST_F(Groups, UnmadeChoiceShowsNothingAndCongratsEndsTheGroup) {
    // The second step needs a tap on X_ID, which never comes. Its id stays empty, so "pageNext"
    // leaves the first dialog in place.
    controller->startModalGroup(items({M::ABOUT_ID, Json{{"X_ID", M::TERMS_ID}}}));
    click("pageNext", M::ABOUT_ID);
    EXPECT_EQ(idAt(0), M::ABOUT_ID);
    // Showing the congratulations drops the group, even though its last step was not reached.
    show(M::OB_CONGRATS_COMPLETE_ID);
    EXPECT_EQ(controller->modalGroup(), nullptr);
}

TEST_F(Groups, AccountCompletionGoesThroughTheGate) {
    links->complete = false;
    // Starts a group of two steps: the home or school question, then a sign-up dialog that depends
    // on the answer.
    click(M::COMPLETE_ACCOUNT_ID, M::SIGNIN_SUBSCRIBER_ANONYMOUS_ID);
    EXPECT_EQ(idAt(0), M::OB_HOME_OR_SCHOOL_COMPLETE_ID);
    EXPECT_EQ(links->subs["ob_steps_total"], "2");
    // The tap does three things: it stores the role, settles which sign-up dialog comes next and,
    // as that is for grown-ups, puts the gate in front of it.
    click(M::OB_HOME_ID, M::OB_HOME_OR_SCHOOL_COMPLETE_ID);
    EXPECT_EQ(core::FormEntries::typed().selectedRole, "Parent");
    EXPECT_EQ(idAt(1), M::PARENTAL_GATE_NUMPAD_ID);
    answerGate();
    EXPECT_EQ(idAt(1), M::PARENTAL_GATE_NUMPAD_ID) << "the gate passes 0.1 s later";
    // The gate passes 100 ms after the last key, so 150 is enough on a clock that has not moved
    // yet.
    until(150);
    EXPECT_EQ(idAt(1), "");
    EXPECT_EQ(idAt(0), M::OB_SIGNUP_COMPLETE_ID);
    EXPECT_EQ(links->subs["ob_steps_number"], "2");
    EXPECT_TRUE(core::CoreModalController::parentalGatePassed);
}

using Dispatch = ControllerTest;

TEST_F(Dispatch, ButtonsByIdTable) {
    // Each row opens the "before" dialogs, sends one tap and compares both slots. Offline rows
    // look for the SHOW_MODAL request on the bus, with the slots unchanged. In "OK deletes a
    // story" the confirmation stays in slot 1, because the controller only announces the delete.
    struct Case {
        const char* what;
        Lines before;
        const char* bttn;
        const char* modal;
        bool online;
        int saved;
        Lines slots;  // ids in slots 0 and 1 afterwards
        // Null where the slots alone decide the row.
        const char* busHas;
    } cases[] = {
        {"page button opens its page", {M::ABOUT_ID}, M::TERMS_ID, M::ABOUT_ID, true, 0, {M::TERMS_ID, ""}, nullptr},
        {"no saved stories", {M::ABOUT_ID}, M::MANAGE_STORIES_ID, M::ABOUT_ID, true, 0, {M::ABOUT_ID, M::NO_STORIES_SAVED_ID}, nullptr},
        {"saved stories", {M::ABOUT_ID}, M::MANAGE_STORIES_ID, M::ABOUT_ID, true, 2, {M::MANAGE_STORIES_ID, ""}, nullptr},
        {"account page offline", {M::ABOUT_ID}, M::MANAGE_ACCOUNT_TEACHER_ACTIVE_ID, M::ABOUT_ID, false, 0, {M::ABOUT_ID, ""},
         "SHOW_MODAL {\"id\":\"NEED_CONNECTION_ID\"}"},
        {"web account page", {M::ABOUT_ID}, M::MANAGE_ACCOUNT_SUBSCRIBER_ACTIVE_ID, M::ABOUT_ID, true, 0,
         {M::MANAGE_ACCOUNT_SUBSCRIBER_ACTIVE_WEB_ID, ""}, nullptr},
        {"sign-in offline", {M::ABOUT_ID}, M::SIGN_IN_BTTN_ID, M::ABOUT_ID, false, 0, {M::ABOUT_ID, ""},
         "SHOW_MODAL {\"id\":\"NEED_CONNECTION_ID\"}"},
        {"sign-in behind the gate", {M::ABOUT_ID}, M::SIGN_IN_PROMPT_BTTN_ID, M::ABOUT_ID, true, 0,
         {M::ABOUT_ID, M::PARENTAL_GATE_NUMPAD_ID}, nullptr},
        {"OK closes a message", {M::ABOUT_ID, M::PASSWORD_RESET_ID}, M::OK_BTTN_ID, M::PASSWORD_RESET_ID, true, 0,
         {M::ABOUT_ID, ""}, nullptr},
        {"OK deletes a story", {M::REMOVE_STORY_ID}, M::OK_BTTN_ID, M::REMOVE_STORY_ID, true, 0, {"", M::REMOVE_STORY_ID},
         "DELETE_STORY_CLICKED"},
        {"OK on a connection notice", {M::ABOUT_ID, M::NEED_CONNECTION_ID}, M::OK_BTTN_ID, M::NEED_CONNECTION_ID, true, 0,
         {"", ""}, "MODAL_CLOSED_ALL"},
        {"cancel closes", {M::REMOVE_ALL_STORIES_ID}, M::CANCEL_BTTN_ID, M::REMOVE_ALL_STORIES_ID, true, 0, {"", ""}, nullptr},
        {"close clears the stack", {M::ABOUT_ID, M::TERMS_ID}, M::CLOSE_BTTN_ID, M::TERMS_ID, true, 0, {"", ""},
         "MODAL_CLOSED {\"id\":\"TERMS_ID\"}"},
        {"back goes back", {M::ABOUT_ID, M::TERMS_ID}, M::BACK_BTTN_ID, M::TERMS_ID, true, 0, {M::ABOUT_ID, ""}, nullptr},
        {"sign-out logs out", {M::ABOUT_ID}, M::SIGN_OUT_BTTN_ID, M::ABOUT_ID, true, 0, {M::ABOUT_ID, ""}, "LOGOUT"},
        {"unknown id does nothing", {M::ABOUT_ID}, M::OPTOUT_BTTN_ID, M::ABOUT_ID, true, 0, {M::ABOUT_ID, ""}, nullptr},
    };
    for (auto& c : cases) {
        // Rows share one controller, so each starts from an empty stack. The gate flag is put back
        // too, since "sign-in behind the gate" needs it unset.
        controller->closeAllModals();
        core::CoreModalController::parentalGatePassed = false;
        controller->online = c.online;
        links->saved = c.saved;
        for (auto& id : c.before) show(id);
        // Cleared after the dialogs are opened, so that only events caused by the tap are
        // searched.
        bus.clear();
        click(c.bttn, c.modal);
        EXPECT_EQ((Lines{idAt(0), idAt(1)}), c.slots) << c.what;
        // Searched instead of compared whole, because a tap may send other events as well.
        if (c.busHas) EXPECT_NE(std::find(bus.begin(), bus.end(), c.busHas), bus.end()) << c.what;
    }
}

TEST_F(Dispatch, ButtonsThatLeaveTheApp) {
    struct Case {
        const char* bttn;
        const char* modal;
        const char* outside;
    } cases[] = {
        {M::SHARE_FACEBOOK_ID, M::KEEP_IN_TOUCH_ID, "url https://www.facebook.com/pivvora"},
        {M::SHARE_PIVVORA_ID, M::KEEP_IN_TOUCH_ID, "url https://www.pivvora.com/"},
        {M::MORE_HELP_BTTN_ID, M::HELP_FAQ_ID, "url https://help.pivvora.com/"},
        {M::CONTACT_SALES_ID, M::CONTACT_ID, "mail sales@pivvora.com"},
        {M::CONTACT_PRESS_ID, M::CONTACT_ID, "mail press@pivvora.com"},
    };
    for (auto& c : cases) {
        // No dialog is opened first: the button and dialog ids in the event are enough for the
        // controller to act.
        controller->outside.clear();
        click(c.bttn, c.modal);
        EXPECT_EQ(controller->outside, Lines{c.outside}) << c.bttn;
    }
}

// The grown-up pages open in the web view with the session, one page each;
// offline, the connection message shows instead and nothing is opened.
TEST_F(Dispatch, GrownUpPagesOpenInTheWebViewWithTheSession) {
    // The fake has to be registered before the first tap makes the bridge that looks for it.
    testsupport::FakeExtension web(ane::WebViewANE::EXTENSION_ID);
    // The web view bridge made over the fake goes before it.
    testsupport::AttachedSince bridgeMade;
    links->user.session = "sess-9";
    struct Case {
        const char* bttn;
        const char* modal;
        const char* page;
    } cases[] = {
        {M::ACCOUNT_SETTINGS_BTTN_ID, M::MANAGE_ACCOUNT_SUBSCRIBER_ACTIVE_ID, "https://www.pivvora.com/user/account"},
        {M::CLASSROOM_REPORT_ID, M::SIGNIN_TEACHER_ACTIVE_ID, "https://www.pivvora.com/dashboard"},
        {M::PARENT_REPORT_ID, M::SIGNIN_SUBSCRIBER_ACTIVE_ID, "https://www.pivvora.com/dashboard/parents"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.bttn);
        controller->online = true;
        // The context exists only once the bridge has been made, so the first round counts from 0.
        // Each online tap adds two calls, which makes the later rounds start at 2 and 4.
        const auto before = web.context() ? web.context()->calls().size() : 0;
        click(c.bttn, c.modal);
        ASSERT_TRUE(web.context());
        const auto& calls = web.context()->calls();
        // Asserted before indexing, since the next lines read calls[before] and calls[before + 1].
        ASSERT_EQ(calls.size() - before, 2u);
        EXPECT_EQ(calls[before].name, "init");
        EXPECT_EQ(calls[before + 1].name, "gotoPage");
        EXPECT_EQ(calls[before + 1].args, (runtime::ExtensionArgs{false, Json{"sess-9", c.page, c.page}}));

        controller->online = false;
        // Cleared so that the connection message found below belongs to this round.
        bus.clear();
        click(c.bttn, c.modal);
        EXPECT_EQ(web.context()->calls().size() - before, 2u) << "offline opens nothing";
        EXPECT_NE(std::find(bus.begin(), bus.end(), "SHOW_MODAL {\"id\":\"NEED_CONNECTION_ID\"}"), bus.end());
    }
}

// The rating prompt: offered after account completion's congratulations, at
// most once a day and never after the user chose to rate; "Rate now" opens
// the store's https page of the settings, and with none it only closes.
class RatingPrompt : public Dispatch {
protected:
    void SetUp() override {
        Dispatch::SetUp();
        // Closes stores that are already open, so the settings are opened anew under the temporary
        // data root.
        runtime::SharedObject::closeAll();
        // The settings use a time of their own, apart from the application's manual clock. The
        // lambda reads the field at each call, so adding to now moves it.
        core::UserSettings::setNow([this] { return now; });
        links->complete = true;
    }
    void TearDown() override {
        // The lambda holds a pointer to this fixture and has to be taken out before the fixture
        // goes.
        core::UserSettings::setNow(nullptr);
        core::Settings::clearAll();
        // The store is closed while its folder still exists; the data root and the temporary
        // folder go later, with the members.
        runtime::SharedObject::closeAll();
        Dispatch::TearDown();
    }
    // OK on the congratulations; whether the prompt was asked for.
    bool congratulate() {
        show(M::OB_CONGRATS_COMPLETE_ID);
        // Cleared between showing the dialog and the tap, so only the answer to OK is judged.
        bus.clear();
        click(M::OK_BTTN_ID, M::OB_CONGRATS_COMPLETE_ID);
        return std::find(bus.begin(), bus.end(), "SHOW_MODAL {\"id\":\"RATINGS_PROMPT\"}") != bus.end();
    }
    testsupport::TempFolder tmp;
    // The settings store under tmp, for the whole test.
    testsupport::DataRootUnder dataRoot{tmp.path()};
    // In milliseconds, like the steps of 3'600'000 an hour that tests add.
    double now = 1.7e12;
};

TEST_F(RatingPrompt, ComesAtMostOnceADayAndNeverAfterRating) {
    EXPECT_TRUE(congratulate());
    EXPECT_EQ(idAt(0), "") << "the congratulations close first";
    // 23 hours after the prompt it is held back, and 2 hours later, at 25, it comes again. The
    // refused attempt therefore does not start a new day; otherwise the second wait would be too
    // short.
    now += 23 * 3'600'000.0;
    EXPECT_FALSE(congratulate()) << "seen less than a day ago";
    now += 2 * 3'600'000.0;
    EXPECT_TRUE(congratulate());
    core::Settings::set(core::Settings::STORE_URL, "https://store.example/app/pivvora");
    show(M::RATINGS_PROMPT);
    click(M::RATINGS_OKAY, M::RATINGS_PROMPT);
    EXPECT_EQ(controller->outside, Lines{"url https://store.example/app/pivvora"});
    EXPECT_EQ(idAt(1), "");
    // Two days are well past the daily limit, so only the recorded rating can hold the prompt
    // back.
    now += 48 * 3'600'000.0;
    EXPECT_FALSE(congratulate()) << "the user rated the app";
}

TEST_F(RatingPrompt, WithoutAnHttpsStoreAddressOkOnlyCloses) {
    // One empty address and three with a scheme other than https. For each, the dialog closes,
    // nothing is opened and no rating is recorded.
    for (const char* store : {"", "market://details?id=com.pivvora.app", "http://store.example/app", "javascript:x"}) {
        SCOPED_TRACE(store);
        core::Settings::set(core::Settings::STORE_URL, store);
        controller->outside.clear();
        show(M::RATINGS_PROMPT);
        click(M::RATINGS_OKAY, M::RATINGS_PROMPT);
        EXPECT_TRUE(controller->outside.empty());
        EXPECT_EQ(idAt(1), "");
        EXPECT_FALSE(core::UserSettings::hasUserRatedApp());
    }
    // Putting it off closes the dialog in the same way and leaves the user unrated, so the prompt
    // may come again.
    show(M::RATINGS_PROMPT);
    click(M::RATINGS_LATER, M::RATINGS_PROMPT);
    EXPECT_EQ(idAt(1), "");
    EXPECT_FALSE(core::UserSettings::hasUserRatedApp());
}

TEST_F(Dispatch, ContactOpensTheSupportPageBehindTheGate) {
    show(M::ABOUT_ID);
    click(M::CONTACT_ID, M::ABOUT_ID);
    EXPECT_EQ(idAt(1), M::PARENTAL_GATE_NUMPAD_ID);
    EXPECT_TRUE(controller->outside.empty());
    answerGate();
    until(150);
    // The page opens in place of the dialog; the gate has gone.
    EXPECT_EQ(controller->outside, Lines{"url https://support.pivvora.com/customer/portal/emails/new"});
    EXPECT_EQ((Lines{idAt(0), idAt(1)}), (Lines{M::ABOUT_ID, ""}));
    // Once passed, contact opens at once and shows no dialog.
    click(M::CONTACT_ID, M::ABOUT_ID);
    // The second entry arrives without another gate and without moving the clock.
    EXPECT_EQ(controller->outside.size(), 2u);
    EXPECT_EQ((Lines{idAt(0), idAt(1)}), (Lines{M::ABOUT_ID, ""}));
}

TEST_F(Dispatch, RemoveAllConfirmationDeletesTheSavedStories) {
    // The count has to be above zero: with no saved stories the manager button leads to
    // NO_STORIES_SAVED_ID, as the table above shows.
    links->saved = 2;
    show(M::MANAGE_STORIES_ID);
    click(M::REMOVE_ALL_STORIES_ID, M::MANAGE_STORIES_ID);
    EXPECT_EQ(idAt(1), M::REMOVE_ALL_STORIES_ID);
    click(M::OK_BTTN_ID, M::REMOVE_ALL_STORIES_ID);
    // The entry is written by the controller's deletion override, so this checks that OK reaches
    // it exactly once.
    EXPECT_EQ(controller->outside, Lines{"delete all"});
    EXPECT_EQ(idAt(1), "");
}

TEST_F(Dispatch, DialogsReportTheirScreensAndTaps) {
    // Passed beforehand, so that no gate dialog comes between and reports a screen of its own.
    core::CoreModalController::parentalGatePassed = true;
    show(M::SIGNIN_SUBSCRIBER_ACTIVE_ID);
    show(M::NEED_CONNECTION_ID);
    click(M::OK_BTTN_ID, M::NEED_CONNECTION_ID);
    show(M::MANAGE_ACCOUNT_SUBSCRIBER_ACTIVE_WEB_ID);
    // A shown dialog gives a line with a path alone, and a tap adds category, action and label.
    // Messages are filed under "/settings/modal", while the web account page has no "/settings" in
    // front.
    EXPECT_EQ(anx, (Lines{"||" "|/settings/signin-subscriber-active", "||" "|/settings/modal/need-connection",
                          "modals|tap|ok|/settings/modal/need-connection",
                          "||" "|/manage-account-subscriber-active-web"}));
    // The loader reports nothing.
    anx.clear();
    send(core::ModalEvents::SHOW_LOADER);
    EXPECT_TRUE(anx.empty());
}

TEST_F(Dispatch, ConnectionNoticeInAStorySendsHome) {
    // Outside a story the same OK only closes everything; inside one, the request for the home
    // screen must be the last event sent.
    controller->story = true;
    show(M::NEED_CONNECTION_ID);
    click(M::OK_BTTN_ID, M::NEED_CONNECTION_ID);
    EXPECT_EQ(bus.back(), "SHOW_HOME_SCREEN");
}

TEST_F(Dispatch, GatePassesOnceForSettingsThenStaysPassed) {
    show(M::ABOUT_ID);
    // The request waits behind the gate and is carried out after the pass, when the account page
    // takes the place of ABOUT_ID in slot 0.
    controller->showModal(request({{"id", M::PREFERENCES_ID}, {"clearStack", true}}));
    EXPECT_EQ(idAt(1), M::PARENTAL_GATE_NUMPAD_ID);
    bus.clear();
    answerGate();
    until(150);
    EXPECT_EQ(idAt(0), M::SIGNIN_SUBSCRIBER_ACTIVE_ID);
    EXPECT_EQ(idAt(1), "");
    EXPECT_TRUE(core::CoreModalController::parentalGatePassed);
    // A second grown-up area opens without the gate.
    show(M::KEEP_IN_TOUCH_ID);
    EXPECT_EQ(idAt(0), M::KEEP_IN_TOUCH_ID);
    EXPECT_EQ(idAt(1), "");
    // Closing everything resets the gate.
    controller->closeAllModals();
    EXPECT_FALSE(core::CoreModalController::parentalGatePassed);
}

// The settings open the account page of the user's kind of account.
TEST_F(Dispatch, SettingsOpenTheAccountPageOfTheUsersKind) {
    struct Case {
        bool complete, student, teacher, school;
        const char* page;
    };
    // The first matching kind decides, in the order incomplete, student, teacher, school, other.
    // The first row is a student at a school, yet it gets the anonymous page because the account
    // is incomplete.
    const Case cases[] = {
        {false, true, false, true, M::SIGNIN_SUBSCRIBER_ANONYMOUS_ID},
        {true, true, false, true, M::MANAGE_ACCOUNT_STUDENT_ACTIVE_ID},
        {true, false, true, true, M::SIGNIN_TEACHER_ACTIVE_ID},
        {true, false, false, true, M::SIGNIN_SUBSCRIBER_EDUCATOR_ACTIVE_ID},
        {true, false, false, false, M::SIGNIN_SUBSCRIBER_ACTIVE_ID},
    };
    for (const auto& c : cases) {
        links->complete = c.complete;
        links->user.student = c.student;
        links->user.teacher = c.teacher;
        links->user.school = c.school;
        // Set within the loop, since closing all dialogs at the end of each round resets it.
        core::CoreModalController::parentalGatePassed = true;
        controller->showModal(request({{"id", M::PREFERENCES_ID}, {"clearStack", true}}));
        EXPECT_EQ(idAt(0), c.page);
        controller->closeAllModals();
    }
}

TEST_F(Dispatch, OnlyTheGatesOwnAnswerPassesIt) {
    show(M::ABOUT_ID);
    controller->showModal(request({{"id", M::PREFERENCES_ID}}));
    ASSERT_EQ(idAt(1), M::PARENTAL_GATE_NUMPAD_ID);
    // An OK that is not the gate's answer (a button server copy adds) does nothing.
    click(M::OK_BTTN_ID, M::PARENTAL_GATE_NUMPAD_ID);
    // Waits as long as a right answer would need, so that a delayed pass would show up here.
    until(150);
    EXPECT_EQ((Lines{idAt(0), idAt(1)}), (Lines{M::ABOUT_ID, M::PARENTAL_GATE_NUMPAD_ID}));
    EXPECT_FALSE(core::CoreModalController::parentalGatePassed);
    answerGate();
    // The clock already stands at 150, so the answer passes at about 250 and 300 is late enough.
    until(300);
    EXPECT_EQ((Lines{idAt(0), idAt(1)}), (Lines{M::SIGNIN_SUBSCRIBER_ACTIVE_ID, ""}));
    EXPECT_TRUE(core::CoreModalController::parentalGatePassed);
}

// A link in a dialog's copy that leaves the app (a web address, the mail
// composer) opens only after the gate, or at once where it is passed.
TEST_F(Dispatch, LinksThatLeaveTheAppGoThroughTheGate) {
    // A target is split at the bars: the kind, then the address, then for the web link the text to
    // tap. Only the address reaches the outside list.
    struct Case {
        const char* target;
        const char* outside;
    };
    const Case cases[] = {
        {"url|https://www.example.test/page|tap here", "url https://www.example.test/page"},
        {"email|help@example.test", "mail help@example.test"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        controller->closeAllModals();
        controller->outside.clear();
        show(M::ABOUT_ID);
        core::HtmlTextUtil::onLinkTapped(c.target);
        EXPECT_TRUE(controller->outside.empty());
        EXPECT_EQ(idAt(1), M::PARENTAL_GATE_NUMPAD_ID);
        answerGate();
        // Counted from the present time, because the clock runs on from one case to the next.
        until(app.clock().nowMs() + 150);
        EXPECT_EQ(controller->outside, Lines{c.outside});
        EXPECT_EQ((Lines{idAt(0), idAt(1)}), (Lines{M::ABOUT_ID, ""})) << "the gate has gone, the dialog stays";
        // Passed, the next link leaves at once.
        core::HtmlTextUtil::onLinkTapped(c.target);
        EXPECT_EQ(controller->outside, (Lines{c.outside, c.outside}));
        EXPECT_EQ(idAt(1), "");

        // Closing the gate instead leaves nothing.
        controller->closeAllModals();
        controller->outside.clear();
        show(M::ABOUT_ID);
        core::HtmlTextUtil::onLinkTapped(c.target);
        click(M::CLOSE_BTTN_ID, M::PARENTAL_GATE_NUMPAD_ID);
        // Goes past the gate's delay, to show that the held link is dropped and not merely late.
        until(app.clock().nowMs() + 150);
        EXPECT_TRUE(controller->outside.empty());
        EXPECT_FALSE(core::CoreModalController::parentalGatePassed);
    }
}

TEST_F(Dispatch, CloseOnTheGateClosesEverything) {
    show(M::ABOUT_ID);
    // Shown directly and not by a tap, yet the gate still comes first.
    show(M::CONTACT_ID);
    EXPECT_EQ(idAt(1), M::PARENTAL_GATE_NUMPAD_ID);
    click(M::CLOSE_BTTN_ID, M::PARENTAL_GATE_NUMPAD_ID);
    // Closing the gate does not go back to the page under it: slot 0 is emptied too.
    EXPECT_EQ(idAt(0), "");
    EXPECT_EQ(idAt(1), "");
}

TEST_F(Dispatch, CloseOnCongratsForAnIncompleteAccountOpensCompletion) {
    // With an incomplete account, closing the congratulations leads to the home or school question
    // instead of an empty stack.
    links->complete = false;
    show(M::OB_CONGRATS_COMPLETE_ID);
    click(M::CLOSE_BTTN_ID, M::OB_CONGRATS_COMPLETE_ID);
    EXPECT_EQ(idAt(0), M::OB_HOME_OR_SCHOOL_COMPLETE_ID);
}

TEST_F(Dispatch, TappedDialogButtonReachesTheController) {
    show(M::ABOUT_ID);
    show(M::PASSWORD_RESET_ID);
    // Enter presses the focused dialog's default button.
    EXPECT_TRUE(controller->modalAt(1)->pressDefault());
    // The click follows the press, as for a tap.
    until(app.clock().nowMs() + 300);
    EXPECT_EQ(idAt(1), "");
    EXPECT_EQ(idAt(0), M::ABOUT_ID);
}

// The ids the holders under a container holder send when tapped: its buttons, except the pickers,
// whose taps only choose. Holders sit anywhere in the container's display tree.
void sentIds(core::CoreDisplayObjectContainerHolder& holder, runtime::DisplayObject& node, std::set<std::string>& out) {
    // A node without children ends the walk. The ids go into a set, so one that occurs twice in a
    // dialog counts once.
    auto* container = dynamic_cast<runtime::DisplayObjectContainer*>(&node);
    if (!container) return;
    for (const auto& child : container->children()) {
        auto found = holder.getHolderFromChild(child);
        // A child that is not itself the view of a holder is just part of the drawing. The walk
        // goes on below it with the same holder.
        if (!found || found->view != child) {
            sentIds(holder, *child, out);
            continue;
        }
        if (dynamic_cast<core::CoreButton*>(found.get()) && !dynamic_cast<core::SelectItem*>(found.get()))
            out.insert(found->id());
        // Below a container holder the children are known to that holder, so the search continues
        // with it; otherwise the current holder is kept.
        if (auto* inner = dynamic_cast<core::CoreDisplayObjectContainerHolder*>(found.get())) sentIds(*inner, *child, out);
        else sentIds(holder, *child, out);
    }
}

// Every dialog of the built-in table and of an onboarding configuration, built over the app's art: each
// button it can send is one the controller handles or leaves on purpose to the dialog's own part.
TEST_F(Dispatch, EveryButtonOfEveryDialogHasAHandler) {
    Json table = core::ModalsInfo::makeData();
    const Json screen{{"tracking_id", "FIRST"}, {"primary_copyline", "Hello"}, {"secondary_copyline", "Body"},
                      {"onboarding_screen_image", "http://x/i.png"}, {"welcome_layout", "1"}, {"floater_buttons", "all"}};
    // Adds the onboarding dialogs to the table. The same screen is given twice, so the
    // configuration holds more than one, and every optional part gets a value so that its buttons
    // are built.
    core::OnboardingInfo::setData(table, {{"name", "all"},
                                          {"onboarding_screens", Json::array({screen, screen})},
                                          {"home_or_school_screen", {{"primary_copyline", "Where?"}}},
                                          {"signup_screen", {{"opt_out_from_newsletter_copy", "No letters"}}},
                                          {"congrats_screen", Json::object()}});
    Json rows = Json::object();
    // Only entries holding an array describe a dialog; entries of another kind are left out of the
    // rows.
    for (auto it = table.begin(); it != table.end(); ++it)
        if (it->is_array()) rows[it.key()] = it.value();
    core::ModalAndCopyDTO::setModalInfo({{"MODAL_IDS", rows}});
    // A floor for the table, so the loop below cannot pass by having nothing to look at.
    ASSERT_GT(rows.size(), 40u);
    std::map<std::string, std::set<std::string>> unanswered;
    std::size_t buttons = 0;
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        auto record = core::ModalAndCopyDTO::getModalData(it.key());
        ASSERT_TRUE(record) << it.key();
        // The record's type picks the dialog class; setDialogById then fills it for this id, and
        // its buttons can be collected.
        auto dialog = core::ModalDialog::make(record->type());
        app.stage()->addChild(dialog->view);
        dialog->setDialogById(it.key(), true);
        std::set<std::string> ids;
        sentIds(*dialog, *dialog->view, ids);
        buttons += ids.size();
        // Collected by dialog instead of failing at once, so that one run names every button
        // without a handler.
        for (auto& id : ids)
            if (!core::ModalController::answersButton(id)) unanswered[it.key()].insert(id);
        // Each dialog is taken down before the next is built, so they do not pile up on the stage.
        dialog->destroy();
    }
    EXPECT_GT(buttons, 100u) << "the dialogs were built without their buttons";
    for (auto& [dialog, ids] : unanswered)
        for (auto& id : ids) ADD_FAILURE() << dialog << " sends " << id << ", which nothing answers";
    // The opposite check: if every id were accepted, the loop above could never find a missing
    // handler.
    EXPECT_FALSE(core::ModalController::answersButton("NO_SUCH_BTTN"));
}

TEST(ModalController, AnalyticsNames) {
    struct Case {
        const char* id;
        // The names are in lower case, with dashes for underscores and without the "_ID" and
        // "BTTN" parts: "SIGN_IN_BTTN_ID" gives "sign-in". In "EMAIL_VERIFY_ID" the word VERIFY
        // goes as well, and an empty id stays empty.
        const char* name;
    } cases[] = {{"SIGNIN_SUBSCRIBER_ACTIVE_ID", "signin-subscriber-active"}, {"OK_BTTN_ID", "ok"}, {"BTTN_CLOSE", "close"},
                 {"SIGN_IN_BTTN_ID", "sign-in"}, {"pageNext", "pagenext"}, {"text-field_email", "text-field-email"},
                 {"EMAIL_VERIFY_ID", "email"}, {"", ""}};
    for (auto& c : cases) EXPECT_EQ(core::ModalController::getAnxId(c.id), c.name) << c.id;
}

}  // namespace
