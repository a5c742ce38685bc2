/*
 * Runs StartupController against the fakes of StartupWorld and checks the set-up order, the
 * start-up sequence, the progress bar, the rule for a full reset after time in the background, and
 * the teardown. The fixture listens on the core bus and the story bus and records event types,
 * while the fakes record the calls made to them. Tests set the fake clock, send APP_DEACTIVATE and
 * APP_ACTIVATE, and answer the update request when they choose, so the screen can change between
 * request and reply. Part of the controller's state is static, so it must be cleared between tests
 * and between table rows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "runtime/core/Attachments.h"
#include "StartupWorld.h"
#include "core/Main.h"
#include "core/controller/AppController.h"
#include "core/settings/AppConfig.h"
#include "core/view/ViewManager.h"
#include "core/view/holders/components/PvProgressBar.h"
#include "runtime/core/Application.h"
#include "runtime/display/Stage.h"
#include "core/controller/StartupController.h"
#include "core/events/AppEvents.h"
#include "core/events/ProgressBarEvents.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/PlaybackEngineApplicationEvent.h"
#include "story/events/StoryEvent.h"

using core::AppEvents;
using core::CoreEventDispatcher;
using core::StartupController;
using runtime::Listener;
using Lines = std::vector<std::string>;

namespace {

// Records what the controller sends on both buses. fake is declared before controller and so is
// freed after it, as the controller is built from the fake's factory.
class Startup : public ::testing::Test {
protected:
    // Before the story bus and the controllers: the bus, the class state of
    // the controllers and what the runs made go with it.
    testsupport::AttachedSince made;
    void SetUp() override {
        CoreEventDispatcher::init();
        // Only these names reach the core list. An expectation that the list is empty says nothing
        // about events of other types.
        for (auto* name : {AppEvents::FULL_RESET, AppEvents::SKIP_INTRO, AppEvents::CHECK_ONLINE_STATE,
                           core::ProgressBarEvents::SET_MESSAGE})
            CoreEventDispatcher::addEventListener(name, Listener::member(this, &Startup::onCoreEvent));
        for (auto* name : {story::StoryEvent::GO_TO_BACKGROUND, story::StoryEvent::RETURN_FROM_BACKGROUND,
                           story::PlaybackEngineApplicationEvent::SYSTEM_SLEEP_KEEP_AWAKE,
                           story::PlaybackEngineApplicationEvent::SYSTEM_SLEEP_NORMAL})
            story::CentralEventDispatcher::getInstance().addEventListener(
                name, Listener::member(this, &Startup::onStoryEvent));
    }
    void TearDown() override {
        // The controller goes first, while the buses it uses are still there. The class state goes
        // last.
        if (controller) controller->destroy();
        CoreEventDispatcher::destroy();
        // A bus another test of this program made outlives the guard: it
        // must not keep calling this fixture.
        if (auto bus = story::CentralEventDispatcher::handle().lock()) bus->removeEventListenersOf(this);
        made.tearDown();
    }

    void onCoreEvent(core::GenericDataEvent& e) {
        core.push_back(e.type());
        if (e.type() == core::ProgressBarEvents::SET_MESSAGE) message = e.data;
    }
    void onStoryEvent(runtime::Event& e) { storyBus.push_back(e.type()); }

    // The constructor does the whole set-up and starts the sequence, so results can be read as
    // soon as this returns. The new controller is built before the pointer lets go of an old one,
    // so a test that makes a second one destroys the first beforehand.
    void create() { controller = std::make_shared<StartupController>(fake.factory()); }
    // Start-up with every step completing inside its start: the sequence has
    // finished when the constructor returns.
    void createFinished() {
        // This setting stays in the fake, so a later create() in the same test also completes its
        // steps at once unless the test changes it back.
        fake.defaultFinish = test::Finish::InStart;
        create();
        ASSERT_TRUE(StartupController::introFinished);
        // The records are emptied so that a test sees only what happens after start-up.
        core.clear();
        storyBus.clear();
        fake.calls.clear();
        fake.user.calls.clear();
    }
    // The cast relies on the fake factory making stubs for the steps. It can be used only while
    // the sequence holds its items, so not after the last step has completed.
    test::StubStep& step(const std::string& id) {
        return static_cast<test::StubStep&>(*controller->sequenceController()->item(id));
    }
    int count(const Lines& lines, const std::string& s) { return static_cast<int>(std::count(lines.begin(), lines.end(), s)); }

    void background(double at) {
        // The clock is set before the event because the handler reads the time: background(777)
        // makes lastBackgroundTime() 777.
        fake.clock.set(at);
        CoreEventDispatcher::dispatch(AppEvents::APP_DEACTIVATE);
    }
    void foreground(double at) {
        fake.clock.set(at);
        CoreEventDispatcher::dispatch(AppEvents::APP_ACTIVATE);
    }

    // The update reply the catalogue waits to give.
    std::function<void(const nlohmann::ordered_json*)>& pendingReply() { return fake.catalogue.pendingUpdateReply; }
    int sessionChecks() const { return static_cast<int>(std::count(fake.user.calls.begin(), fake.user.calls.end(), "checkSession")); }

    test::StartupWorld fake;
    std::shared_ptr<StartupController> controller;
    Lines core, storyBus;
    nlohmann::ordered_json message;
};

// What each step waits for in effect, written out here apart from the controller's own table so
// that a change there shows up as a failure. An empty set means that the step starts at once. A
// new step needs a row: the test compares the number of rows with stepIds() and looks rows up with
// at(), which throws for an unknown id.
const std::map<std::string, std::set<std::string>>& effectivePrerequisites() {
    static const std::map<std::string, std::set<std::string>> table = {
        {"WELCOME_SCREEN", {}},
        {"CHECK_Offline", {}},
        {"CHECK_SESSION", {"WELCOME_SCREEN", "CHECK_Offline"}},
        {"LOAD_TESTING_DATA", {"CHECK_SESSION"}},
        {"LOAD_ONBOARDING", {"WELCOME_SCREEN", "CHECK_Offline", "CHECK_SESSION", "LOAD_TESTING_DATA"}},
        {"LOAD_APP_BG", {}},
        {"PRELOAD", {"CREATE_DB", "CHECK_SESSION", "LOAD_TESTING_DATA"}},
        {"CREATE_DB", {"WELCOME_SCREEN", "CHECK_Offline"}},
        {"ONBOARDING_SCREENS", {"LOAD_ONBOARDING", "LOAD_APP_BG"}},
        {"PROCESS_PRELOAD", {"PRELOAD"}},
        {"LOAD_ANALYTICS_ANES", {"PROCESS_PRELOAD"}},
        {"LOAD_BOOK_BG", {"PROCESS_PRELOAD", "ONBOARDING_SCREENS"}},
        {"INTRO_ANIMATION", {"ONBOARDING_SCREENS"}},
        {"RELOAD_APP_BG",
         {"PROCESS_PRELOAD", "LOAD_ANALYTICS_ANES", "LOAD_TESTING_DATA", "INTRO_ANIMATION", "LOAD_BOOK_BG"}},
        {"OPEN_BOOK", {"RELOAD_APP_BG"}},
    };
    return table;
}

}  // namespace

TEST_F(Startup, SetUpRunsInOrderAndStartsTheFirstThreeSteps) {
    create();
    EXPECT_EQ(fake.calls, (Lines{"build DeviceFolders", "build AndroidService", "build AppLaunch", "build Analytics",
                                 "build InterfaceSounds", "build Onboarding", "build AppController", "build ProgressBar",
                                 "build PreloadService", "build TrackerHub", "build EngagementSession"}));
    EXPECT_NE(fake.root.progressBar(), nullptr);
    EXPECT_EQ(message, "Preparing the App");
    // The device is kept awake during start-up. The matching SystemSleepNormal event is expected
    // when the sequence ends.
    EXPECT_EQ(storyBus, (Lines{"PlaybackEngineApplicationEvent_SystemSleepKeepAwake"}));
    EXPECT_EQ(controller->sequenceController()->items().size(), 15u);
    Lines started;
    for (auto& l : fake.steps.lines) started.push_back(l);
    // These are the three steps whose set of prerequisites is empty; the other twelve wait.
    EXPECT_EQ(started, (Lines{"start WELCOME_SCREEN", "start CHECK_Offline", "start LOAD_APP_BG"}));
    // In milliseconds: 12 seconds for a debug build and one hour otherwise.
    EXPECT_EQ(StartupController::MIN_IN_BACKGROUND_CHECK_TIME, core::AppConfig::DEBUG_MODE ? 12'000 : 3'600'000);
}

// Drives the sequence by completing started steps first-in-first-out and
// last-in-first-out; after each completion every step has started exactly
// when all of its effective prerequisites have completed.
TEST_F(Startup, StepsStartExactlyWhenTheirPrerequisitesHaveCompleted) {
    for (bool lifo : {false, true}) {
        SCOPED_TRACE(lifo ? "last in, first out" : "first in, first out");
        // The class state the run sets goes with the case.
        testsupport::AttachedSince thisCase;
        create();
        auto& ids = StartupController::stepIds();
        ASSERT_EQ(ids.size(), effectivePrerequisites().size());
        std::set<std::string> completed;
        // Each round completes one step, so fifteen rounds are enough. The limit ends the loop
        // should introFinished never be set, and the check after the loop then fails.
        for (int guard = 0; guard < 20 && !StartupController::introFinished; ++guard) {
            Lines ready;
            for (auto& id : ids)
                if (step(id).started() && !step(id).completed()) ready.push_back(id);
            // With start-up unfinished and no step open, the remaining steps would wait for ever.
            ASSERT_FALSE(ready.empty());
            // ready follows the order of stepIds(), so the two passes take the first and the last
            // listed of the open steps, whichever of them started earlier.
            auto id = lifo ? ready.back() : ready.front();
            completed.insert(id);
            step(id).finish();
            // The last completion destroys the sequence and its items, so step() must not be
            // called after it.
            if (StartupController::introFinished) break;
            for (auto& other : ids) {
                auto& need = effectivePrerequisites().at(other);
                // std::includes needs both ranges sorted, which std::set provides. Once
                // WELCOME_SCREEN and CHECK_Offline are in completed, CHECK_SESSION and CREATE_DB
                // are due, but LOAD_TESTING_DATA is not, as it needs CHECK_SESSION.
                bool due = std::includes(completed.begin(), completed.end(), need.begin(), need.end());
                // Comparing for equality catches a step that starts too early as well as one that
                // starts too late.
                EXPECT_EQ(step(other).started(), due) << other << " after " << id;
            }
        }
        EXPECT_TRUE(StartupController::introFinished);
        EXPECT_EQ(fake.app.bookOpenings, 1);
        EXPECT_EQ(storyBus.back(), "PlaybackEngineApplicationEvent_SystemSleepNormal");
        EXPECT_TRUE(controller->sequenceController()->destroyed());
        // The bar's two events are no longer heard once start-up has finished.
        EXPECT_FALSE(CoreEventDispatcher::hasEventListener(AppEvents::SHOW_PROGRESS_BAR));
        EXPECT_FALSE(CoreEventDispatcher::hasEventListener(AppEvents::HIDE_PROGRESS_BAR));
        // Activation must still be heard, since the reset rule works on returns after start-up.
        EXPECT_TRUE(CoreEventDispatcher::hasEventListener(AppEvents::APP_ACTIVATE));
        // The controller goes before the guard of this case does. The records belong to the
        // fixture, so they are emptied by hand for the second pass.
        controller->destroy();
        controller.reset();
        storyBus.clear();
        fake.calls.clear();
        fake.app.bookOpenings = 0;
    }
}

TEST_F(Startup, ProgressBarShowsOnceUnderTheBookAndNeverAfterItsHide) {
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    // The bar is shown in a layer of the screen manager, which is static in Main and has to be put
    // in place by the test.
    core::Main::viewManager = core::ViewManager::create();
    app.stage()->addChild(core::Main::viewManager->view);
    create();
    auto bar = fake.root.progressBar();
    ASSERT_NE(bar, nullptr);
    auto inBook = [&] { return core::Main::viewManager->layerContains(bar, core::ViewManager::LAYER_BOOK); };
    auto bookLayerChildren = [] { return core::Main::viewManager->getLayer(core::ViewManager::LAYER_BOOK)->numChildren(); };
    bar->setProgress(0.4);
    CoreEventDispatcher::dispatch(AppEvents::SHOW_PROGRESS_BAR);
    CoreEventDispatcher::dispatch(AppEvents::SHOW_PROGRESS_BAR);
    EXPECT_TRUE(inBook());
    // Two show events add the bar only once.
    EXPECT_EQ(bookLayerChildren(), 1);
    // For a bar 200 wide this is 800 - 100 + 17 = 717.
    EXPECT_DOUBLE_EQ(bar->x(), 800 - bar->width() / 2.0 + 17);
    EXPECT_DOUBLE_EQ(bar->y(), 540);
    CoreEventDispatcher::dispatch(AppEvents::HIDE_PROGRESS_BAR);
    EXPECT_FALSE(inBook());
    EXPECT_EQ(fake.root.progressBar(), nullptr);
    // Hiding has made the root give up its bar, so a later show finds nothing to add and a second
    // hide nothing to remove.
    CoreEventDispatcher::dispatch(AppEvents::SHOW_PROGRESS_BAR);
    CoreEventDispatcher::dispatch(AppEvents::HIDE_PROGRESS_BAR);
    EXPECT_EQ(bookLayerChildren(), 0);

    // A bar whose work is already done does not show.
    controller->destroy();
    // The hidden bar is not used again; a new controller brings a new one.
    create();
    bar = fake.root.progressBar();
    ASSERT_NE(bar, nullptr);
    bar->setProgress(1);
    CoreEventDispatcher::dispatch(AppEvents::SHOW_PROGRESS_BAR);
    EXPECT_EQ(bookLayerChildren(), 0);
    // The controller goes before the screen manager, and both before the local app. The static
    // pointer is cleared because it would otherwise outlive this test.
    controller->destroy();
    controller.reset();
    core::Main::viewManager->destroy();
    core::Main::viewManager.reset();
}

// This runtime is a desktop player: going to the background leaves a
// playing intro running.
TEST_F(Startup, BackgroundAndReturnDuringStartUpOnlyTellTheStoryEngine) {
    // The stubs stay open here, so start-up is still going on when the app leaves the foreground.
    create();
    core.clear();
    storyBus.clear();
    fake.calls.clear();
    background(1000);
    // Two hours would be long enough for an update check. It is the unfinished start-up that holds
    // back this check and the session check.
    foreground(1000 + 2 * 3'600'000);
    EXPECT_EQ(storyBus, (Lines{"StoryEvent_GoToBackground", "StoryEvent_ReturnFromBackground"}));
    EXPECT_EQ(core, Lines{});
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_TRUE(fake.user.calls.empty());
    EXPECT_TRUE(fake.catalogue.calls.empty());
    // The time is noted even during start-up.
    EXPECT_EQ(StartupController::lastBackgroundTime(), 1000);
}

TEST_F(Startup, AReturnBeforeEverGoingToTheBackgroundChecksNoUpdate) {
    createFinished();
    // NaN stands for never having been in the background, which leaves 0 free as a real time.
    EXPECT_TRUE(std::isnan(StartupController::lastBackgroundTime()));
    // The clock reads ten hours, but without a time of leaving there is no absence to measure. The
    // online state and the session are checked regardless.
    foreground(10 * 3'600'000);
    EXPECT_EQ(core, (Lines{"CHECK_ONLINE_STATE"}));
    EXPECT_EQ(fake.user.calls, (Lines{"checkSession"}));
    EXPECT_TRUE(fake.catalogue.calls.empty());
}

namespace {

// The answer to the update request. None passes a null pointer. NotOk reports changed stories with
// a bad status, so that only the status can prevent the reset.
enum class Reply { None, Changed, Unchanged, NotOk, Pending };

// One row of the reset table. The defaults describe a return that does reset: start-up finished,
// online, nothing in the way and new content. A row names only what differs, and must do so in the
// order of declaration, as designated initializers require.
struct ResetCase {
    const char* name;
    double away;  // ms in the background
    bool debug = false;
    bool appController = true;
    bool finishedStartUp = true;
    bool offline = false;
    bool interruptible = true;
    bool inStory = false;
    Reply reply = Reply::Changed;
    // The screen's state when the reply arrives. It is kept apart from the state at the return
    // because the controller looks again before it resets.
    bool interruptibleAtReply = true;
    bool inStoryAtReply = false;
    // Expected.
    bool checkSession = true;
    bool rearmed = true;  // need-connection dialog may show again
    bool updateCheck = true;
    bool reset = true;
    bool updateAvailableAfter = false;  // new content noted for a later return
};

const double HOUR = 3'600'000;

// The limit itself does not count: HOUR sends no update check and HOUR + 1 does. The session check
// does not depend on the time away, so the short absences still expect it. Being offline drops the
// session check but not the update check.
const ResetCase resetCases[] = {
    {.name = "exactly one hour is not enough", .away = HOUR, .rearmed = false, .updateCheck = false, .reset = false},
    {.name = "just under an hour", .away = HOUR - 1, .rearmed = false, .updateCheck = false, .reset = false},
    {.name = "just over an hour with new content", .away = HOUR + 1},
    {.name = "two hours, nothing new", .away = 2 * HOUR, .reply = Reply::Unchanged, .reset = false},
    {.name = "two hours, reply not ok", .away = 2 * HOUR, .reply = Reply::NotOk, .reset = false},
    {.name = "two hours, no reply at all", .away = 2 * HOUR, .reply = Reply::None, .reset = false},
    {.name = "two hours, offline: no session check, update check sent",
     .away = 2 * HOUR, .offline = true, .checkSession = false},
    {.name = "two hours on a story's title page",
     .away = 2 * HOUR, .inStory = true, .checkSession = false, .updateCheck = false, .reset = false},
    {.name = "two hours with a dialog open or something animating",
     .away = 2 * HOUR, .interruptible = false, .checkSession = false, .updateCheck = false, .reset = false},
    {.name = "a dialog opens before the reply arrives",
     .away = 2 * HOUR, .interruptibleAtReply = false, .reset = false, .updateAvailableAfter = true},
    {.name = "the reply arrives on a story's title page",
     .away = 2 * HOUR, .inStoryAtReply = true, .reset = false, .updateAvailableAfter = true},
    {.name = "no application controller",
     .away = 2 * HOUR, .appController = false, .checkSession = false, .rearmed = false, .updateCheck = false,
     .reset = false},
    {.name = "start-up not finished",
     .away = 2 * HOUR, .finishedStartUp = false, .checkSession = false, .rearmed = false, .updateCheck = false,
     .reset = false},
    {.name = "debug build: just over 12 seconds", .away = 12'001, .debug = true},
    {.name = "debug build: exactly 12 seconds", .away = 12'000, .debug = true, .rearmed = false, .updateCheck = false,
     .reset = false},
};

}  // namespace

TEST_F(Startup, FullResetRuleTable) {
    for (auto& c : resetCases) {
        SCOPED_TRACE(c.name);
        // The class state the case sets goes with it.
        testsupport::AttachedSince thisCase;
        // An earlier row may have taken the application controller away, so it is put back before
        // start-up.
        fake.installRoles(true);
        if (c.finishedStartUp) {
            createFinished();
        } else {
            // Rows before this one ran createFinished(), which left the stubs completing inside
            // their start.
            fake.defaultFinish = test::Finish::OnDemand;
            create();
            core.clear();
            fake.calls.clear();
        }
        // A debug build's threshold, whatever this build is.
        if (c.debug) StartupController::MIN_IN_BACKGROUND_CHECK_TIME = StartupController::DEBUG_BACKGROUND_CHECK_TIME;
        // Taken away only after start-up has run with it, so that the row tests the return alone.
        if (!c.appController) fake.installRoles(false);
        fake.app.offlineMode = c.offline;
        fake.screen.canInterrupt = c.interruptible;
        fake.screen.story = c.inStory;
        // The starting time does not matter, only the difference: with away at 12'001 the return
        // comes at 17'001.
        background(5'000);
        // Drops what start-up and the way to the background recorded, so that the counts below
        // belong to the return.
        core.clear();
        fake.calls.clear();
        fake.user.calls.clear();
        fake.catalogue.calls.clear();
        storyBus.clear();
        // Set to false so that a true value afterwards can only come from the return.
        core::AppController::setFirstOfflineModeChange(false);

        foreground(5'000 + c.away);
        // A reply is pending only if the return sent an update check. The other rows skip this
        // block, and their reply value plays no part.
        if (pendingReply()) {
            fake.screen.canInterrupt = c.interruptibleAtReply;
            fake.screen.story = c.inStoryAtReply;
            nlohmann::ordered_json reply;
            switch (c.reply) {
                case Reply::Changed: reply = {{"status", "ok"}, {"storiesUpdated", "1"}}; break;
                case Reply::Unchanged: reply = {{"status", "ok"}, {"storiesUpdated", "0"}}; break;
                case Reply::NotOk: reply = {{"status", "error"}, {"storiesUpdated", "1"}}; break;
                default: break;
            }
            // The callback is taken out and the slot emptied before it runs, so that a request
            // made during the call would not be wiped by the clearing.
            auto answer = std::move(pendingReply());
            pendingReply() = nullptr;
            answer(c.reply == Reply::None ? nullptr : &reply);
        }

        EXPECT_EQ(storyBus, (Lines{"StoryEvent_ReturnFromBackground"}));
        // Without the application controller or a finished start-up, the return only tells the
        // story engine.
        bool reachedChecks = c.appController && c.finishedStartUp;
        EXPECT_EQ(count(core, "CHECK_ONLINE_STATE"), reachedChecks ? 1 : 0);
        EXPECT_EQ(sessionChecks(), c.checkSession ? 1 : 0);
        EXPECT_EQ(core::AppController::firstOfflineModeChange(), c.rearmed);
        EXPECT_EQ(fake.catalogue.calls, c.updateCheck ? Lines{"checkForUpdates"} : Lines{});
        EXPECT_EQ(count(core, "FULL_RESET"), c.reset ? 1 : 0);
        // Without an entry point listening, a reset leaves the flag set; the
        // teardown of a real reset clears it.
        EXPECT_EQ(StartupController::updateAvailable(), c.updateAvailableAfter || c.reset);

        controller->destroy();
        controller.reset();
        // An unanswered reply left here would look like a request sent by the next row.
        pendingReply() = nullptr;
        fake.calls.clear();
        core.clear();
    }
}

TEST_F(Startup, NewContentReportedWhileBusyResetsAtTheNextLongReturnWithoutAsking) {
    createFinished();
    // Zero is a valid time of leaving, so the return at two hours does send the update request.
    background(0);
    foreground(2 * HOUR);
    fake.screen.canInterrupt = false;  // a dialog opened before the reply
    nlohmann::ordered_json changed = {{"status", "ok"}, {"storiesUpdated", "1"}};
    pendingReply()(&changed);
    // The dialog blocks the reset, but the news is kept in updateAvailable() for a later return.
    EXPECT_EQ(count(core, "FULL_RESET"), 0);
    EXPECT_TRUE(StartupController::updateAvailable());

    fake.screen.canInterrupt = true;
    // Emptied so that the check at the end proves that no second request was made.
    fake.catalogue.calls.clear();
    background(3 * HOUR);
    foreground(3 * HOUR + HOUR / 2);  // a short absence changes nothing
    EXPECT_EQ(count(core, "FULL_RESET"), 0);
    background(4 * HOUR);
    // Away for 5 h + 1 ms - 4 h, which is just over the limit.
    foreground(5 * HOUR + 1);
    EXPECT_EQ(count(core, "FULL_RESET"), 1);
    EXPECT_TRUE(fake.catalogue.calls.empty());
}

TEST_F(Startup, AReplyAfterTheControllerIsGoneIsIgnored) {
    createFinished();
    background(0);
    foreground(2 * HOUR);
    // A copy of the callback, held like a request still under way, outlives the controller that
    // asked.
    auto answer = pendingReply();
    controller->destroy();
    controller.reset();
    nlohmann::ordered_json changed = {{"status", "ok"}, {"storiesUpdated", "1"}};
    answer(&changed);
    EXPECT_EQ(count(core, "FULL_RESET"), 0);
    // The late reply is not even noted, so it cannot cause a reset in a later run.
    EXPECT_FALSE(StartupController::updateAvailable());
}

TEST_F(Startup, TeardownDestroysTheServicesInOrderAndKeepsTheBackgroundTime) {
    create();
    // Start-up is still unfinished here, so destroy() also has to end a running sequence.
    background(777);
    fake.calls.clear();
    // Held here so that the sequence can still be asked about its state after the controller is
    // destroyed.
    auto sequence = controller->sequenceController();
    // Two singletons of the run, as they attach when made.
    struct Part {};
    // Within this test the name hides the fixture's guard made.
    Part made, madeLater;
    for (auto [part, name] : {std::pair{&made, "Made"}, std::pair{&madeLater, "MadeLater"}})
        runtime::Attachments::attach(part, name, [this, name = std::string(name)] { fake.calls.push_back("destroy " + name); });
    controller->destroy();
    // Attached parts go in reverse order of attaching, so one made later can still use an earlier
    // one while it goes. The tweens and delayed calls come last.
    EXPECT_EQ(fake.calls, (Lines{"destroy MadeLater", "destroy Made", "destroy ProgressBar", "destroy DataCache",
                                 "destroy TweensAndDelayedCalls"}));
    EXPECT_EQ(fake.root.progressBar(), nullptr);
    EXPECT_TRUE(sequence->destroyed());
    EXPECT_FALSE(StartupController::introFinished);
    // The time has to outlast the teardown, while introFinished must be false again for the next
    // run.
    EXPECT_EQ(StartupController::lastBackgroundTime(), 777);
    for (auto* name : {AppEvents::APP_ACTIVATE, AppEvents::APP_DEACTIVATE, AppEvents::SHOW_PROGRESS_BAR,
                       AppEvents::HIDE_PROGRESS_BAR})
        EXPECT_FALSE(CoreEventDispatcher::hasEventListener(name)) << name;
    fake.calls.clear();
    controller->destroy();  // once only
    EXPECT_TRUE(fake.calls.empty());
}
