/*
 * Runs the application controller against fakes of the roles it asks, and checks how it answers
 * application events. A test sets plain fields on FakeLinks, dispatches an event and steps a
 * manual clock. It then compares four records: calls made on the roles, dialogs asked for, badge
 * updates and the other events being watched. Making the controller schedules an update of its
 * own, so tests usually begin with settled(), which lets that update pass and clears the records.
 * Tables that need a new controller for each case hold a guard inside the loop, and the controller
 * goes when the guard ends.
 */
#include "core/AppRoot.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/controller/AppController.h"
#include "core/models/data/Story.h"
#include "core/models/impl/ModalAndCopyDTO.h"
#include "core/models/impl/UserProfileImpl.h"
#include "core/models/services/CoreService.h"
#include "core/models/services/PivvoraService.h"
#include "core/roles/NetworkStatus.h"
#include "core/roles/TrackerHub.h"
#include "core/utils/HtmlTextUtil.h"
#include "support/DataRootUnder.h"
#include "support/FakeRoles.h"
#include "core/enum/AppStateEnum.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/DBEvents.h"
#include "core/events/LoginEvents.h"
#include "core/events/ModalEvents.h"
#include "core/events/PivvoraServiceEvents.h"
#include "core/settings/UserSettings.h"
#include "mobile/notifications/PushNotificationsController.h"
#include "runtime/core/Application.h"
#include "runtime/fs/DeviceFolders.h"
#include "runtime/store/SharedObject.h"
#include "support/TempFolder.h"

using core::AppController;
using core::AppEvents;
using core::CoreEventDispatcher;
using core::ModalEvents;
using runtime::Listener;
using Json = nlohmann::ordered_json;
using Lines = std::vector<std::string>;

namespace {

// The roles the controller asks, as plain fields, recording what it asks of them.
struct FakeLinks {
    struct Screen : testsupport::FakeScreen {
        // The fakes write to one shared list, so a test can check the order of calls across roles,
        // such as the network being asked before the story is shown.
        Lines& log;
        explicit Screen(Lines& l) : log(l) {}
        void showStory() override { log.push_back("setModeStory"); }
        void releaseStory() override { log.push_back("releaseStoryController"); }
        void openBook() override { log.push_back("renderOpenBook"); }
    };
    struct Network : core::NetworkStatus {
        Lines& log;
        bool isOnline = true;
        explicit Network(Lines& l) : log(l) {}
        // Asking is logged as well as acting, so exact call lists have to include networkIsOnline.
        // The method is const, yet it may append, because log is a reference to a list held
        // elsewhere.
        bool online() const override {
            log.push_back("networkIsOnline");
            return isOnline;
        }
    };
    struct User : testsupport::FakeUser {
        Lines& log;
        explicit User(Lines& l) : log(l) {}
        void checkSession() override { log.push_back("checkSession"); }
    };
    struct Hub : core::TrackerHub {
        Lines& log;
        explicit Hub(Lines& l) : log(l) {}
        void trackAppLaunch() override {}
        void setReferrer(const std::string& r) override { log.push_back("referrer " + r); }
    };

    // The roles built from this list keep a reference to it, so it stands before them and is
    // destroyed after them.
    Lines calls;
    Screen screen{calls};
    Network network{calls};
    User user{calls};
    Hub hub{calls};
    testsupport::FakeCatalogue catalogue;
    // Short names for fields inside the fakes: writing links->online changes what the network role
    // answers. A copy of FakeLinks would still refer to the fields of the first object, so the
    // fixture keeps a single one behind a pointer.
    bool& interruptible = screen.canInterrupt;
    bool& dialogOpen = screen.dialog;
    bool& bookShowing = screen.mainShown;
    bool& book = screen.book;
    bool& online = network.isOnline;
    bool& updatePending = catalogue.pending;
    bool& complete = user.complete;
    std::string& mode = screen.viewMode;
    std::string& country = user.country;
    std::string& modalId = screen.topDialog;

    FakeLinks() {
        // The handle comes back in the badge text, where Finish #handle# turns into Finish
        // Reader7.
        user.handle = "Reader7";
        user.email = "r@example.com";
        country.clear();
        catalogue.saved = 3;
    }
    // The current story: none, or one of full access or not.
    void story(std::optional<bool> active) {
        // An empty optional means no story at all, which the controller must treat differently
        // from a story that cannot be played.
        if (!active) {
            catalogue.storyRecord.reset();
            return;
        }
        catalogue.storyRecord = std::make_shared<core::Story>();
        catalogue.storyRecord->displayMode = *active ? core::Story::FULL_ACCESS : "preview";
    }
    // Hands out plain pointers, so this object has to outlive the root that receives them.
    core::Roles roles() {
        core::Roles r;
        r.screen = &screen;
        r.network = &network;
        r.user = &user;
        r.catalogue = &catalogue;
        r.trackerHub = &hub;
        return r;
    }
};

class AppControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The data root already lies in this test's own temporary folder, as members are built
        // before SetUp. Closing the stores makes the next use open them there.
        runtime::SharedObject::closeAll();
        links = std::make_unique<FakeLinks>();
        // Before anything the test makes: the controller's class state and
        // the text tables go with it too.
        root = std::make_unique<testsupport::TestRoot>(links->roles());
        // The dispatcher has to be up before the listeners below are added.
        CoreEventDispatcher::init();
        core::ModalAndCopyDTO::clear();
        // These are results of the controller and not the triggers tests send, so the records hold
        // nothing a test dispatched itself.
        for (auto* name : {ModalEvents::SHOW_MODAL, ModalEvents::CLOSE_ALL_MODALS, AppEvents::UPDATE_MODE_BADGE,
                           AppEvents::FINISH_INTRO, core::PivvoraServiceEvents::PROCESS_USER_DATA_UPDATE})
            CoreEventDispatcher::addEventListener(name, Listener::member(this, &AppControllerTest::onEvent));
    }
    void TearDown() override {
        // The controller, the user and catalogue it made and its class state
        // go with the root.
        root.reset();
        // Follows the root, so that whatever goes with the root can still reach the dispatcher
        // while it is taken down. The fakes come after that, for the same reason.
        CoreEventDispatcher::destroy();
        links.reset();
        core::ModalAndCopyDTO::clear();
        runtime::SharedObject::closeAll();
    }
    void onEvent(core::GenericDataEvent& e) {
        // Dialogs are kept by id and badge updates by their data. The rest are kept by type alone,
        // which is all that sends() needs to count updates.
        if (e.type() == ModalEvents::SHOW_MODAL) modals.push_back(e.data.value("id", ""));
        else if (e.type() == AppEvents::UPDATE_MODE_BADGE) badge.push_back(e.data);
        else events.push_back(e.type());
    }
    // The controller made, with the update its initialisation schedules sent.
    AppController& settled() {
        auto& c = AppController::getInstance();
        // The first update is due 500 ms after it was scheduled, so 600 ms takes the clock past it
        // and sends() starts from zero.
        app.step(600);
        clear();
        return c;
    }
    void clear() {
        modals.clear();
        badge.clear();
        events.clear();
        links->calls.clear();
    }
    int sends() const {
        return static_cast<int>(std::count(events.begin(), events.end(), core::PivvoraServiceEvents::PROCESS_USER_DATA_UPDATE));
    }
    static void send(const char* type, Json data = nullptr) { CoreEventDispatcher::dispatch(type, std::move(data)); }

    testsupport::TempFolder tmp;
    testsupport::DataRootUnder dataRoot{tmp.path()};
    // The clock is manual, so delays pass only through app.step() and the tests do not wait in
    // real time.
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    std::unique_ptr<FakeLinks> links;
    std::unique_ptr<testsupport::TestRoot> root;
    Lines modals, events;
    std::vector<Json> badge;
};

TEST_F(AppControllerTest, InitialisationBuildsItsPartsInOrderAndStartsUp) {
    auto& c = AppController::getInstance();
    EXPECT_EQ(&AppController::getInstance(), &c);
    EXPECT_TRUE(core::UserProfileImpl::instantiated());
    EXPECT_TRUE(core::PivvoraService::instantiated());
    // A second subscription by the second getInstance() would make this two.
    EXPECT_EQ(CoreEventDispatcher::listenerCount(core::LoginEvents::LOGIN), 1u);
    // The list has not been cleared since SetUp, so this also shows that the first call asked
    // nothing of the logged roles.
    EXPECT_TRUE(links->calls.empty()) << "a second getInstance runs nothing again";
    EXPECT_EQ(AppController::appState(), core::AppStateEnum::APP_STATE_STARTING_UP);
    EXPECT_FALSE(c.appIsReady());
    EXPECT_TRUE(AppController::firstOfflineModeChange());
    EXPECT_TRUE(AppController::LOADER_CONTEXT().has_value());
    ASSERT_TRUE(c.pushNotificationsController()) << "waits for a sign-in";
    EXPECT_TRUE(c.pushNotificationsController()->waitingForSignIn());
}

TEST_F(AppControllerTest, APushControllerThatCannotRegisterIsDropped) {
    // Has to be set before getInstance(), as the push controller is made during initialisation.
    // Left at its default, the controller stays and waits for a sign-in, as the test above shows.
    core::UserSettings::setPushNotificationsEnabled(true);  // the desktop has no push service
    EXPECT_EQ(AppController::getInstance().pushNotificationsController(), nullptr);
}

TEST_F(AppControllerTest, ABurstOfTriggersGivesOneUpdateHalfASecondAfterTheLast) {
    settled();
    // Gives the checks something to send; a check with nothing changed leads to no update.
    send(AppEvents::USER_DATA_UPDATED);
    for (int i = 0; i < 3; ++i) {
        // The checks fall at 0, 200 and 400 ms, and each one starts the delay again. The update is
        // therefore due at 900: none at 800, one at 900, and still one at 2900.
        if (i) app.step(200);
        send(AppEvents::CHECK_APP_STATE);
    }
    app.step(400);
    EXPECT_EQ(sends(), 0);
    app.step(100);
    EXPECT_EQ(sends(), 1);
    app.step(2000);
    EXPECT_EQ(sends(), 1);
}

TEST_F(AppControllerTest, TriggersWhileTheAppCannotBeInterruptedWaitForALaterCheck) {
    settled();
    links->interruptible = false;
    send(core::DBEvents::USER_UPDATED_DB);
    send(AppEvents::CHECK_APP_STATE);
    app.step(1000);
    EXPECT_EQ(sends(), 0);
    // The update is held back, not lost: the flag stays up until a later check can send it.
    EXPECT_TRUE(AppController::getInstance().appStateUpdatePending());

    links->interruptible = true;
    // The app can be interrupted again, but that alone sends nothing. It takes an event that leads
    // to a check, and of the two animation events only the one that ends the animation does so.
    send(AppEvents::APP_ANIMATING_CHANGED, {{"animating", true}});
    app.step(1000);
    EXPECT_EQ(sends(), 0) << "an animation starting is no check";
    send(AppEvents::APP_ANIMATING_CHANGED, {{"animating", false}});
    app.step(500);
    EXPECT_EQ(sends(), 1);
    EXPECT_FALSE(AppController::getInstance().appStateUpdatePending());
}

TEST_F(AppControllerTest, AnUpdateIsDueOnlyWhenSomethingChanged) {
    struct Case {
        const char* what;
        std::function<void(FakeLinks&)> change;
        int sends;
    };
    const Case cases[] = {
        {"nothing", [](FakeLinks&) {}, 0},
        {"country", [](FakeLinks& l) { l.country = "GB"; }, 1},
        {"catalogue", [](FakeLinks& l) { l.updatePending = true; }, 1},
    };
    for (const auto& c : cases) {
        // Each case a fresh controller: it goes with what it made at the case's end.
        testsupport::AttachedSince thisCase;
        // The fakes live through the whole test, so a case's change is undone before the next
        // controller takes its starting values.
        links->country.clear();
        links->updatePending = false;
        settled();
        // Changed only after settling, as the start-up update would otherwise take the new value
        // in and leave nothing to send.
        c.change(*links);
        send(ModalEvents::LOADER_HIDDEN);
        app.step(500);
        EXPECT_EQ(sends(), c.sends) << c.what;
    }
}

TEST_F(AppControllerTest, TheUpdateRefreshesSubstitutionsAndTheBadge) {
    settled();
    core::ModalAndCopyDTO::setModalInfo(
        {{"MISC_NONMODAL_TEXT", {{"MODE_BADGE_OFFLINE", "Offline"}, {"MODE_BADGE_COMPLETE_ACCOUNT", "Finish #handle#"}}}});
    struct Case {
        bool offline, complete;
        const char* text;
    };
    // The first case is offline with an unfinished account and gives Offline, so the connection
    // comes before the account. Online with a finished account gives an empty text, while the
    // visible flag stays true.
    const Case cases[] = {{true, false, "Offline"}, {false, false, "Finish Reader7"}, {false, true, ""}};
    for (const auto& c : cases) {
        clear();
        links->complete = c.complete;
        AppController::setInOfflineMode(c.offline);
        send(AppEvents::USER_DATA_UPDATED);
        send(AppEvents::CHECK_APP_STATE);
        app.step(500);
        ASSERT_EQ(sends(), 1);
        // One update sends two badge events, the text first and the visibility second.
        ASSERT_EQ(badge.size(), 2u);
        EXPECT_EQ(badge[0], (Json{{"text", c.text}})) << c.text;
        EXPECT_EQ(badge[1], (Json{{"visible", true}}));
    }
    // Looks a key up by putting it between hash signs and running the normal replacement, so the
    // values are read the way real copy would read them.
    auto s = [](const std::string& key) { return core::HtmlTextUtil::replaceText("#" + key + "#"); };
    EXPECT_EQ(s("version_num"), "4.4");
    EXPECT_EQ(s("display_version_num"), "4.4.0.0");
    EXPECT_EQ(s("handle"), "Reader7");
    EXPECT_EQ(s("email"), "r@example.com");
    EXPECT_EQ(s("free_story_email"), "") << "set only when the user has one";
    EXPECT_EQ(s("pve_version"), "4.04.00");
    EXPECT_EQ(s("app_services"), core::CoreService::baseURL());
    EXPECT_EQ(s("app_release_type"), "app_store");
    EXPECT_EQ(s("screen_ppi"), "160");
    EXPECT_EQ(s("saved_story_count"), "3");
    // Only the length is checked, so the test does not depend on the year it runs in.
    EXPECT_EQ(s("cr_year").size(), 4u);
}

TEST_F(AppControllerTest, TheBadgeShowsInHomeCategoryAndStoryModesOnly) {
    settled();
    const std::pair<const char*, bool> cases[] = {{"MODE_INIT", false},      {"MODE_OPENING", false},
                                                  {"MODE_HOME", true},       {"MODE_CATEGORY", true},
                                                  {"MODE_STORY", true},      {"MODE_STORY_PLAYBACK", true}};
    for (const auto& [mode, visible] : cases) {
        clear();
        links->mode = mode;
        send(AppEvents::VIEW_MODE_CHANGED);
        ASSERT_FALSE(badge.empty());
        // The last badge event decides what is shown, however many a mode change sends.
        EXPECT_EQ(badge.back(), (Json{{"visible", visible}})) << mode;
    }
    clear();
    // The loop ended in MODE_STORY_PLAYBACK, which shows the badge, so it is the open dialog that
    // hides it here.
    send(AppEvents::MODAL_OPEN);
    EXPECT_EQ(badge, (std::vector<Json>{{{"visible", false}}}));
}

TEST_F(AppControllerTest, TheNeedConnectionNoticeOpensOnlyWhenItsConditionsHold) {
    struct Case {
        const char* what;
        // armed is the first-offline-change flag and wasOffline the offline mode before the check.
        // pendingBefore asks for a notice that is already owed from an earlier change.
        bool armed, pendingBefore, wasOffline, dialogOpen, bookShowing;
        Json request;
        bool notice, pendingAfter;
    };
    const Json wanted = {{"showModal", true}};
    // With no dialog up, the notice needs the flag armed, a visible book, a request for it and an
    // update that is not ruled out. With a dialog up, it opens without the flag if the app has
    // just gone offline or a notice is still owed. A change that could not be announced is left
    // pending, while an offline app with nothing owed stays as it was.
    const Case cases[] = {
        {"armed, book showing", true, false, false, false, true, wanted, true, false},
        {"armed but not requested", true, false, false, false, true, nullptr, false, true},
        {"armed, book hidden", true, false, false, false, false, wanted, false, true},
        {"update not allowed", true, false, false, false, true, {{"showModal", true}, {"doAppUpdate", false}}, false, true},
        {"dialog up, just went offline", false, false, false, true, true, wanted, true, false},
        {"dialog up, offline since the last notice", false, true, true, true, true, wanted, true, false},
        {"dialog up, nothing new", false, false, true, true, true, wanted, false, false},
        {"not armed, no dialog", false, false, false, false, true, wanted, false, true},
    };
    for (const auto& c : cases) {
        // Each case a fresh controller: it goes with what it made at the case's end.
        testsupport::AttachedSince thisCase;
        auto& controller = settled();
        links->online = false;
        links->dialogOpen = c.dialogOpen;
        links->bookShowing = c.bookShowing;
        AppController::setFirstOfflineModeChange(c.armed);
        AppController::setInOfflineMode(c.wasOffline);
        if (c.pendingBefore) {
            // Went offline earlier while no notice could open.
            AppController::setInOfflineMode(false);
            // With no dialog and the flag not armed, this offline reading cannot open the notice
            // and leaves it owed. The dialog is put back before the check that counts.
            links->dialogOpen = false;
            send(AppEvents::NETWORK_STATUS, {{"isOnline", false}});
            links->dialogOpen = c.dialogOpen;
            ASSERT_TRUE(controller.needConnectionModalPending());
        }
        clear();
        send(AppEvents::CHECK_ONLINE_STATE, c.request);
        EXPECT_EQ(modals, c.notice ? Lines{"NEED_CONNECTION_ID"} : Lines{}) << c.what;
        EXPECT_EQ(controller.needConnectionModalPending(), c.pendingAfter) << c.what;
        EXPECT_TRUE(AppController::inOfflineMode()) << c.what;
        // Showing the notice uses the flag up, so the next one needs it armed again or another of
        // the conditions above.
        if (c.notice) EXPECT_FALSE(AppController::firstOfflineModeChange()) << c.what;
    }
}

TEST_F(AppControllerTest, OfflineReadingsWhileArmedEachCountAsAChange) {
    auto& controller = settled();
    // With this dialog on top, a reading leads to a sign-in check that asks for the same dialog id
    // as the notice. The ids cannot tell the two apart, so the flags below do: still armed and
    // still pending means the notice itself did not open.
    links->modalId = "SIGN_IN_ID";
    send(AppEvents::NETWORK_STATUS, {{"isOnline", false}});
    send(AppEvents::NETWORK_STATUS, {{"isOnline", false}});
    EXPECT_EQ(modals, (Lines{"NEED_CONNECTION_ID", "NEED_CONNECTION_ID"})) << "the sign-in check, not the notice, twice";
    EXPECT_TRUE(AppController::firstOfflineModeChange()) << "the notice itself was not shown";
    EXPECT_TRUE(controller.needConnectionModalPending());
    EXPECT_TRUE(controller.appStateUpdatePending()) << "network readings defer the update";

    clear();
    send(AppEvents::NETWORK_STATUS, {{"isOnline", true}});
    // The event carries the reading, so the network role is not asked and the session check is the
    // only call.
    EXPECT_EQ(links->calls, (Lines{"checkSession"})) << "going online re-checks the session";
    EXPECT_FALSE(AppController::inOfflineMode());
    clear();
    send(AppEvents::NETWORK_STATUS, {{"isOnline", true}});
    EXPECT_TRUE(links->calls.empty()) << "no change, no session check";
}

TEST_F(AppControllerTest, ATransportFailureDependsOnWhereTheAppIs) {
    struct Case {
        bool inBook, online;
        Lines modals, events;
        bool offlineAfter;
    };
    // In the book, a failure with the network up shows an error, and one with the network down
    // only turns offline mode on. Outside the book both finish the intro and leave offline mode
    // off.
    const Case cases[] = {
        {true, true, {"NETWORK_ERROR_ID"}, {}, false},
        {true, false, {}, {}, true},
        {false, true, {}, {"FINISH_INTRO"}, false},
        {false, false, {}, {"FINISH_INTRO"}, false},
    };
    for (const auto& c : cases) {
        // Each case a fresh controller: it goes with what it made at the case's end.
        testsupport::AttachedSince thisCase;
        AppController::setInOfflineMode(false);
        settled();
        links->book = c.inBook;
        links->online = c.online;
        // With the book hidden the need-connection notice cannot open, so the offline case in the
        // book expects no dialog.
        links->bookShowing = false;
        send(AppEvents::NETWORK_ERROR);
        EXPECT_EQ(modals, c.modals);
        auto ev = events;
        // An update may be sent along the way and is not what this test compares, so it is taken
        // out first.
        std::erase(ev, core::PivvoraServiceEvents::PROCESS_USER_DATA_UPDATE);
        EXPECT_EQ(ev, c.events);
        EXPECT_EQ(AppController::inOfflineMode(), c.offlineAfter);
    }
}

TEST_F(AppControllerTest, AStoryRequestTurnsTheBookOnlyForAPlayableStory) {
    struct Case {
        const char* what;
        std::optional<bool> active;
        const char* mode;
        Lines calls;
        Lines events;
    };
    // For any current story the referrer is set and the network asked. A full-access story then
    // closes the dialogs and turns the page. Another story is released, but only while the app is
    // on the story page.
    const Case cases[] = {
        {"no current story", std::nullopt, "MODE_HOME", {}, {}},
        {"playable", true, "MODE_HOME", {"referrer LOAD_STORY", "networkIsOnline", "setModeStory"}, {"CLOSE_ALL_MODALS"}},
        {"unplayable on its page", false, "MODE_STORY", {"referrer LOAD_STORY", "networkIsOnline", "releaseStoryController"}, {}},
        {"unplayable elsewhere", false, "MODE_CATEGORY", {"referrer LOAD_STORY", "networkIsOnline"}, {}},
    };
    settled();
    for (const auto& c : cases) {
        clear();
        links->story(c.active);
        links->mode = c.mode;
        send(core::PivvoraServiceEvents::LOAD_STORY);
        EXPECT_EQ(links->calls, c.calls) << c.what;
        EXPECT_EQ(events, c.events) << c.what;
    }
}

TEST_F(AppControllerTest, OpeningTheBookOfflineShowsTheNoticeASecondLaterAndOnlyOnce) {
    auto& controller = settled();
    links->online = false;
    controller.startOpenBook();
    EXPECT_EQ(links->calls, (Lines{"networkIsOnline", "renderOpenBook"}));
    EXPECT_TRUE(controller.appIsReady());
    EXPECT_TRUE(modals.empty());
    // The notice comes from a delay that starts with the opening, so the list is still empty right
    // after startOpenBook().
    app.step(1000);
    EXPECT_EQ(modals, (Lines{"NEED_CONNECTION_ID"}));

    // Online and offline again does not re-arm it.
    clear();
    // The event brings its own reading, but CHECK_ONLINE_STATE asks the role, so the role is
    // changed too.
    send(AppEvents::NETWORK_STATUS, {{"isOnline", true}});
    links->online = true;
    send(AppEvents::CHECK_ONLINE_STATE);
    links->online = false;
    send(AppEvents::CHECK_ONLINE_STATE, {{"showModal", true}});
    EXPECT_TRUE(modals.empty());

    // A return after a long time in the background does.
    send(AppEvents::NETWORK_STATUS, {{"isOnline", true}});
    // Arming the flag by hand plays the return from the background. The role still says offline
    // while the event above turned offline mode off, so the check finds a change to announce.
    AppController::setFirstOfflineModeChange(true);
    send(AppEvents::CHECK_ONLINE_STATE, {{"showModal", true}});
    EXPECT_EQ(modals, (Lines{"NEED_CONNECTION_ID"}));
}

TEST_F(AppControllerTest, TheOfflineNoticeComesOncePerChangeAcrossLaunches) {
    // Each launch is a new controller on the same settings store.
    auto launch = [&](bool online) {
        // Ends with the lambda and takes the controller along, so only what the settings store
        // holds passes from one launch to the next.
        testsupport::AttachedSince thisLaunch;
        // Both flags are put back to their starting values, so a difference between launches can
        // only come from the store or the network.
        AppController::setInOfflineMode(false);
        AppController::setFirstOfflineModeChange(true);
        auto& controller = settled();
        links->online = online;
        clear();
        controller.startOpenBook();
        app.step(1000);
        return modals;
    };
    EXPECT_EQ(launch(false), (Lines{"NEED_CONNECTION_ID"})) << "the first offline launch";
    EXPECT_EQ(launch(false), Lines{}) << "offline again, nothing new";
    // Shows nothing itself, but it clears the way for the notice at the next offline launch.
    EXPECT_EQ(launch(true), Lines{}) << "online";
    EXPECT_EQ(launch(false), (Lines{"NEED_CONNECTION_ID"})) << "offline after being online";
}

TEST_F(AppControllerTest, TappingTheModeBadge) {
    struct Case {
        const char* what;
        bool offline, onlineNow, complete;
        Lines modals;
    };
    // The tap reads the network anew, so an app in offline mode that is back online shows no
    // notice. The account dialog is offered only when the app was online and the account is
    // unfinished.
    const Case cases[] = {
        {"offline and still offline", true, false, true, {"NEED_CONNECTION_ID"}},
        {"offline, back online", true, true, true, {}},
        {"online, account to complete", false, true, false, {"COMPLETE_ACCOUNT_ID"}},
        {"online, nothing to do", false, true, true, {}},
    };
    for (const auto& c : cases) {
        // Each case a fresh controller: it goes with what it made at the case's end.
        testsupport::AttachedSince thisCase;
        AppController::setInOfflineMode(false);
        links->complete = c.complete;
        links->online = !c.offline;
        settled();
        // Offline mode is entered through a reading; the role is then set on its own to play the
        // network at the moment of the tap.
        if (c.offline) send(AppEvents::NETWORK_STATUS, {{"isOnline", false}});
        links->online = c.onlineNow;
        clear();
        send(AppEvents::MODE_BADGE_CLICKED);
        EXPECT_EQ(modals, c.modals) << c.what;
        // front() must not be called on an empty list, hence the assertion that ends the test
        // first.
        ASSERT_FALSE(links->calls.empty());
        EXPECT_EQ(links->calls.front(), "referrer MODE_BADGE_CLICKED") << c.what;
    }
}

TEST_F(AppControllerTest, DestroyTearsDownInOrderAndLeavesNoListenerOrPendingSend) {
    {
        testsupport::AttachedSince made;
        auto& controller = AppController::getInstance();  // its first update is still scheduled
        links->calls.clear();
        // Moved away from its default so that the reset done by destroy() can be seen.
        AppController::setInOfflineMode(true);
        // The analytics services it used go with the root's full reset, not here.
        controller.destroy();
        EXPECT_EQ(CoreEventDispatcher::listenerCount(core::LoginEvents::LOGIN), 0u);
        EXPECT_FALSE(AppController::instantiated());
        EXPECT_FALSE(AppController::inOfflineMode());
        // destroy() leaves this false, and only the next controller sets it back to true, as the
        // last line of the test checks.
        EXPECT_FALSE(AppController::firstOfflineModeChange());
        // The user and the catalogue it made listen on their own, until they go.
    }
    for (auto* name : {AppEvents::NETWORK_STATUS, AppEvents::CHECK_ONLINE_STATE, AppEvents::NETWORK_ERROR,
                       core::PivvoraServiceEvents::LOAD_STORY, AppEvents::MODE_BADGE_CLICKED, AppEvents::USER_DATA_UPDATED,
                       core::LoginEvents::LOGIN_SUCCESS})
        EXPECT_FALSE(CoreEventDispatcher::hasEventListener(name)) << name;
    // The start-up update was due after 500 ms, so a send that survived destroy() would have shown
    // up by now.
    app.step(1000);
    EXPECT_EQ(sends(), 0);

    AppController::getInstance();
    EXPECT_EQ(AppController::appState(), core::AppStateEnum::APP_STATE_STARTING_UP);
    EXPECT_TRUE(AppController::firstOfflineModeChange());
}

}  // namespace

namespace {

TEST_F(AppControllerTest, TheOtherPartsReachTheControllerThroughItsRole) {
    EXPECT_EQ(core::roles().app, nullptr);
    {
        testsupport::AttachedSince made;
        AppController::getInstance();
        AppController::setInOfflineMode(true);
        // The role holds the address of the AppState part, which need not equal the address of the
        // whole controller, so the cast picks the matching base.
        ASSERT_EQ(core::roles().app, static_cast<core::AppState*>(&AppController::getInstance()));
        EXPECT_TRUE(core::appOffline());
        EXPECT_FALSE(core::roles().app->appIsReady()) << "still starting up";

        core::roles().app->startOpenBook();
        EXPECT_TRUE(core::roles().app->appIsReady());
    }
    // The role is emptied with the controller. appOffline() then answers false even though offline
    // mode was on just before, so callers can ask it at any time.
    EXPECT_EQ(core::roles().app, nullptr);
    EXPECT_FALSE(core::appOffline());
}

}  // namespace
