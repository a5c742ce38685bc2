/*
 * Tests automation scripts from their text to their effect on an application. Parsing yields a
 * list of steps or an error naming the line; a script object then works through the steps as the
 * application is stepped frame by frame on a manual clock. Results come back through a print
 * callback, a screenshot callback and the application's exit status. Path lookup and the tree dump
 * are also tested alone on a bare stage, and pointer steps on a real button under the view
 * manager. The fixtures that run scripts set up the shared core event dispatcher first and destroy
 * it afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/debug/AutomationScript.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/view/ViewManager.h"
#include "core/view/holders/CoreDisplayObjectContainerHolder.h"
#include "core/view/holders/components/CoreButton.h"
#include "runtime/loader/Library.h"
#include "runtime/core/Application.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/events/MouseEvent.h"
#include "runtime/net/NavigateToURL.h"
#include "support/AttachedSince.h"

using core::AutomationScript;
using Kind = AutomationScript::Kind;

namespace {

TEST(AutomationScriptParse, StepsAndTheirArguments) {
    auto steps = AutomationScript::parse(
        "# start-up\n"
        "wait-event PRELOAD_COMPLETED 600\n"
        "\n"
        "  wait-event OPEN_BOOK_COMPLETED   # default wait\n"
        "wait-frames 24\n"
        "tap book/shelf/item_1\n"
        "screenshot out/shot.png\n"
        "expect-event LOAD_STORY\n"
        "expect-object book\n"
        "trace-events\n"
        "quit\n"
        "quit 4\n"
        "wait-object **/btn_settings 90\n"
        "wait-object **/book\n"
        "tap-at 800 -12.5\n"
        "hold **/badge 1.5\n"
        "drag [0]/panel -300 40\n"
        "swipe -600\n"
        "dump-tree out/tree.txt\n"
        "background 3600\n"
        "trace-object **/light out/light.trace\n");
    struct Expected {
        Kind kind;
        std::string text;
        std::int64_t number;
        int line;
        // The meaning of x and y depends on the step: a point for tap-at, offsets for drag, x
        // alone as the offset for swipe, and x as seconds for hold and background. Fractions and
        // minus signs must survive parsing.
        double x = 0, y = 0;
    } expected[] = {
        {Kind::WaitEvent, "PRELOAD_COMPLETED", 600, 2},
        {Kind::WaitEvent, "OPEN_BOOK_COMPLETED", AutomationScript::DEFAULT_WAIT_FRAMES, 4},
        {Kind::WaitFrames, "", 24, 5},
        {Kind::Tap, "book/shelf/item_1", 0, 6},
        {Kind::Screenshot, "out/shot.png", 0, 7},
        {Kind::ExpectEvent, "LOAD_STORY", 0, 8},
        {Kind::ExpectObject, "book", 0, 9},
        {Kind::TraceEvents, "", 0, 10},
        {Kind::Quit, "", 0, 11},
        {Kind::Quit, "", 4, 12},
        {Kind::WaitObject, "**/btn_settings", 90, 13},
        {Kind::WaitObject, "**/book", AutomationScript::DEFAULT_WAIT_FRAMES, 14},
        {Kind::TapAt, "", 0, 15, 800, -12.5},
        {Kind::Hold, "**/badge", 0, 16, 1.5},
        {Kind::Drag, "[0]/panel", 0, 17, -300, 40},
        {Kind::Swipe, "", 0, 18, -600},
        {Kind::DumpTree, "out/tree.txt", 0, 19},
        {Kind::Background, "", 0, 20, 3600},
        {Kind::TraceObject, "**/light", 0, 21},
    };
    // This has to stop the test on a mismatch, since the loop below uses the step index to read
    // the expected table.
    ASSERT_EQ(steps.size(), std::size(expected));
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].kind, expected[i].kind) << i;
        EXPECT_EQ(steps[i].text, expected[i].text) << i;
        EXPECT_EQ(steps[i].number, expected[i].number) << i;
        EXPECT_EQ(steps[i].line, expected[i].line) << i;
        EXPECT_DOUBLE_EQ(steps[i].x, expected[i].x) << i;
        EXPECT_DOUBLE_EQ(steps[i].y, expected[i].y) << i;
    }
    // A trace-object step carries two strings, the path in text and the output in file. The table
    // has no column for the second, so it is checked here on the last step.
    EXPECT_EQ(steps.back().file, "out/light.trace");
}

// Each if-shown knows the index of its own end-if, nested or one after the
// other: a hidden block is passed over to there.
TEST(AutomationScriptParse, IfShownBlocksKnowTheirEndIf) {
    auto steps = AutomationScript::parse(
        "if-shown a\n"
        "say outer\n"
        "  if-shown b\n"
        "  screenshot out/inner.png\n"
        "  end-if\n"
        "end-if\n"
        "if-shown c\n"
        "end-if\n");
    ASSERT_EQ(steps.size(), 8u);
    // Each pair holds the index of an if-shown and that of its end-if. The inner block opened at 2
    // closes at 4, and the outer one opened at 0 closes at 5, so an end-if belongs to the latest
    // block still open.
    const std::pair<std::size_t, std::size_t> blocks[] = {{0, 5}, {2, 4}, {6, 7}};
    for (auto [ifShown, endIf] : blocks) {
        EXPECT_EQ(steps[ifShown].kind, Kind::IfShown) << ifShown;
        EXPECT_EQ(steps[ifShown].endIf, endIf) << ifShown;
        EXPECT_EQ(steps[endIf].kind, Kind::EndIf) << endIf;
    }
}

TEST(AutomationScriptParse, FaultsNameTheLine) {
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"jump 3", "line 1: unknown step \"jump\""},
        {"\nwait-frames", "line 2: wait-frames takes a whole number"},
        {"wait-frames -1", "line 1: wait-frames takes a whole number"},
        {"wait-frames 1e3", "line 1: wait-frames takes a whole number"},
        {"wait-event", "line 1: wait-event takes a name and an optional frame count"},
        {"wait-event A 10 20", "line 1: wait-event takes a name and an optional frame count"},
        {"wait-event A soon", "line 1: frame count is not a whole number"},
        {"tap", "line 1: tap takes one argument"},
        {"screenshot a b", "line 1: screenshot takes one argument"},
        {"trace-events now", "line 1: trace-events takes no argument"},
        {"quit yes", "line 1: quit takes an optional whole number"},
        {"quit 99999999999", "line 1: quit takes an optional whole number"},
        {"wait-object", "line 1: wait-object takes a path and an optional frame count"},
        {"wait-object a 1.5", "line 1: frame count is not a whole number"},
        {"wait-object a/**/b", "line 1: \"**\" may only begin a path"},
        {"tap-at 10", "line 1: tap-at takes an x and a y"},
        {"tap-at 10 20 30", "line 1: tap-at takes an x and a y"},
        {"tap-at 1e3 20", "line 1: tap-at takes an x and a y"},
        {"tap-at 10 .5", "line 1: tap-at takes an x and a y"},
        {"tap-at 10 5.", "line 1: tap-at takes an x and a y"},
        {"tap-at nan 5", "line 1: tap-at takes an x and a y"},
        {"tap-at 100001 5", "line 1: tap-at takes an x and a y"},
        {"tap-at --5 5", "line 1: tap-at takes an x and a y"},
        {"hold a", "line 1: hold takes a path and a number of seconds"},
        {"hold a -1", "line 1: hold takes a path and a number of seconds"},
        {"hold a 601", "line 1: hold takes a path and a number of seconds"},
        {"hold **/a/** 1", "line 1: \"**\" may only begin a path"},
        {"drag a 10", "line 1: drag takes a path, a dx and a dy"},
        {"drag 10 10", "line 1: drag takes a path, a dx and a dy"},
        {"drag a 10 x", "line 1: drag takes a path, a dx and a dy"},
        {"swipe", "line 1: swipe takes a dx"},
        {"swipe left", "line 1: swipe takes a dx"},
        {"swipe 10 0", "line 1: swipe takes a dx"},
        {"dump-tree", "line 1: dump-tree takes one argument"},
        {"dump-tree a b", "line 1: dump-tree takes one argument"},
        {"trace-object a", "line 1: trace-object takes a path and a file"},
        {"trace-object a b c", "line 1: trace-object takes a path and a file"},
        {"trace-object a/**/b out.trace", "line 1: \"**\" may only begin a path"},
        {"background", "line 1: background takes a number of seconds up to a day"},
        {"background -5", "line 1: background takes a number of seconds up to a day"},
        {"background 86401", "line 1: background takes a number of seconds up to a day"},
        {"wait-either A", "line 1: wait-either takes a name, a path and an optional frame count"},
        {"wait-either A b 10 20", "line 1: wait-either takes a name, a path and an optional frame count"},
        {"wait-either A a/**/b", "line 1: \"**\" may only begin a path"},
        {"say", "line 1: say takes some words"},
        {"if-shown", "line 1: if-shown takes one argument"},
        {"end-if", "line 1: end-if without an if-shown"},
        {"if-shown a\nif-shown b\nend-if", "line 1: if-shown without an end-if"},
    };
    for (const auto& c : cases) {
        try {
            AutomationScript::parse(c.text);
            // Reached only if parse did not throw. A row that is wrongly accepted is then reported
            // with its text, and the loop goes on to the next row.
            ADD_FAILURE() << c.text << ": accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    EXPECT_THROW(AutomationScript::load("/nonexistent/script.txt"), std::runtime_error);
}

struct AutomationRun : ::testing::Test {
    // Time on the manual clock does not depend on how fast the test machine runs, so frame limits
    // and delays come out the same on each run.
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    std::vector<std::string> printed;
    std::vector<std::string> shots;
    std::shared_ptr<runtime::Sprite> button = std::make_shared<runtime::Sprite>();
    int clicks = 0;

    AutomationRun() {
        // The dispatcher is shared by the whole process. Each test therefore starts it here,
        // before listeners are added, and destroys it in the destructor so that no listener
        // reaches into a fixture that is gone.
        core::CoreEventDispatcher::init();
        // Events only travel to listeners; these stand for the app's own.
        for (const char* type : {"READY", "LATE"})
            core::CoreEventDispatcher::addEventListener(type, runtime::Listener::lambda([](runtime::Event&) {}));
        // The panel stands at x 100 and the button at 50, 20 inside it, so on the stage the 40 by
        // 40 square begins at 150, 20. The trace test expects exactly these numbers.
        auto panel = std::make_shared<runtime::Sprite>();
        panel->setName("panel");
        panel->setX(100);
        button->setName("go");
        button->setX(50);
        button->setY(20);
        button->graphics().beginFill(0xff0000);
        button->graphics().drawRect(0, 0, 40, 40);
        button->addEventListener(runtime::MouseEvent::CLICK, runtime::Listener::lambda([this](runtime::Event&) { ++clicks; }));
        panel->addChild(button);
        app.stage()->addChild(panel);
    }
    ~AutomationRun() override { core::CoreEventDispatcher::destroy(); }

    std::unique_ptr<AutomationScript> start(const std::string& script) {
        return std::make_unique<AutomationScript>(
            app, AutomationScript::parse(script),
            [this](const std::string& path) {
                // The path is noted before the result is decided, and the one name
                // "unwritable.png" plays the part of a picture that cannot be written.
                shots.push_back(path);
                return path != "unwritable.png";
            },
            [this](const std::string& line) { printed.push_back(line); });
    }
    // Runs at most n frames. It stops once the application is quitting, so a test may pass a
    // generous count without stepping past the end of its script.
    void frames(int n) {
        for (int i = 0; i < n && !app.quitting(); ++i) app.step();
    }
};

// Five frames without the event leave the script at its first step, and the tap behind it has not
// happened. After the dispatch two frames are enough for all the remaining steps, because steps
// with nothing to wait for do not each need several frames.
TEST_F(AutomationRun, WaitsForEventsTapsAndQuitsWithItsStatus) {
    auto script = start("wait-event READY 100\ntap panel/go\nexpect-object panel/go\nscreenshot a.png\nquit 7\n");
    frames(5);
    EXPECT_FALSE(app.quitting());
    EXPECT_EQ(clicks, 0);
    core::CoreEventDispatcher::dispatch("READY");
    frames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(shots, std::vector<std::string>{"a.png"});
    EXPECT_TRUE(app.quitting());
    // The application is already quitting at this point, so run hands back the status that the
    // quit step set.
    EXPECT_EQ(app.run(), 7);
    EXPECT_EQ(printed.front(), "automation: ok 1 wait-event READY");
    EXPECT_EQ(printed.back(), "automation: quit 7");
}

TEST_F(AutomationRun, AnEventDeliveredBeforeItsWaitCounts) {
    auto script = start("wait-frames 3\nwait-event READY 1\nquit 0\n");
    // The event is sent before the first frame, while the script still has its wait-frames ahead
    // of it. The later wait allows a single frame and yet passes, so the script must remember
    // deliveries from the moment it is built.
    core::CoreEventDispatcher::dispatch("READY");
    frames(10);
    EXPECT_TRUE(app.quitting());
    EXPECT_EQ(app.run(), 0);
}

// A failed step ends the run with the failure status, and the "quit 0" behind it is not reached,
// or the status would be 0. NEVER has no listener at all, while LATE has one but is not sent. The
// stage of each case's application is empty, so lookups there find no object.
TEST_F(AutomationRun, FailuresQuitWithTheFailedStatus) {
    struct Case {
        std::string script;
        std::string printed;
    } cases[] = {
        {"wait-event NEVER 3\nquit 0", "automation: FAILED line 1 wait-event NEVER: not delivered within 3 frames"},
        {"wait-either NEVER panel/none 3\nquit 0",
         "automation: FAILED line 1 wait-either NEVER panel/none: neither delivered nor shown within 3 frames"},
        {"expect-event LATE\nquit 0", "automation: FAILED line 1 expect-event LATE: not delivered"},
        {"tap panel/missing", "automation: FAILED line 1 tap panel/missing: no such object"},
        {"expect-object go", "automation: FAILED line 1 expect-object go: no such object"},
        {"screenshot unwritable.png", "automation: FAILED line 1 screenshot unwritable.png: could not write the picture"},
        {"expect-open /dashboard", "automation: FAILED line 1 expect-open /dashboard: no address holding it was opened"},
    };
    for (const auto& c : cases) {
        // A quit cannot be taken back, so each case runs in an app of its own.
        runtime::Application own{{}, std::make_unique<runtime::ManualClock>()};
        // The list belongs to the fixture and is shared by the rows, so it is emptied to keep one
        // row's lines from answering for the next.
        printed.clear();
        {
            AutomationScript script(
                own, AutomationScript::parse(c.script), [](const std::string& path) { return path != "unwritable.png"; },
                [this](const std::string& line) { printed.push_back(line); });
            // Ten frames are more than the longest wait in the table, which is 3, so a script that
            // has not quit by then is stuck.
            for (int i = 0; i < 10 && !own.quitting(); ++i) own.step();
        }
        EXPECT_TRUE(own.quitting()) << c.script;
        ASSERT_FALSE(printed.empty());
        EXPECT_EQ(printed.back(), c.printed);
        EXPECT_EQ(own.run(), AutomationScript::FAILED_STATUS);
    }
    // The tap rows ran in applications of their own, so the fixture's button must not have been
    // touched.
    EXPECT_EQ(clicks, 0);
}

// A scripted run opens nothing: it prints each address, and expect-open
// counts each one once.
TEST_F(AutomationRun, AddressesTheAppOpensArePrintedAndExpectedOnce) {
    auto script = start("expect-open /user/account\nexpect-open /user/account\nquit 0\n");
    // The script already exists when this is called, which is why the address is printed and not
    // opened. The caller is still told that opening worked.
    EXPECT_TRUE(runtime::NavigateToURL::open("https://www.example/user/account"));
    frames(5);
    EXPECT_NE(std::find(printed.begin(), printed.end(), "automation: open https://www.example/user/account"), printed.end());
    EXPECT_EQ(printed.back(), "automation: FAILED line 2 expect-open /user/account: no address holding it was opened");
    EXPECT_EQ(app.run(), AutomationScript::FAILED_STATUS);
}

// A script that serves both a first launch (a screen waits for the reader)
// and a later one (it does not): the steps inside if-shown run only when the
// object shows, nested blocks included.
TEST_F(AutomationRun, WaitEitherAndIfShownTakeWhicheverRoadTheAppShows) {
    // One text serves both runs. In the fixture's application panel/go is there, so the first step
    // ends without READY; in the second application the stage is empty and only the event can end
    // it.
    const std::string script =
        "wait-either READY panel/go 20\n"
        "if-shown panel/go\n"
        "say the button waits\n"
        "if-shown panel/missing\n"
        "say never\n"
        "end-if\n"
        "tap panel/go\n"
        "end-if\n"
        "say done\n"
        "quit 0\n";
    // Keeps just the words printed by say steps, which carry no "automation:" prefix, so the steps
    // that ran can be compared without the status lines.
    auto said = [this] {
        std::vector<std::string> lines;
        for (const auto& line : printed)
            if (line.rfind("automation:", 0) != 0) lines.push_back(line);
        return lines;
    };
    {
        // The first script lives in this inner block and is gone before the second one is built,
        // so they do not both listen and print into the same list.
        auto run = start(script);
        frames(5);
        // The missing inner object drops "never", but the steps after the inner end-if still
        // belong to the shown outer block, so the tap happens.
        EXPECT_EQ(said(), (std::vector<std::string>{"the button waits", "done"}));
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(app.run(), 0);
    }
    runtime::Application own{{}, std::make_unique<runtime::ManualClock>()};
    printed.clear();
    AutomationScript hidden(
        own, AutomationScript::parse(script), [](const std::string&) { return true; },
        [this](const std::string& line) { printed.push_back(line); });
    // One frame without the event shows that the wait really holds when the object is absent.
    own.step();
    EXPECT_FALSE(own.quitting());
    core::CoreEventDispatcher::dispatch("READY");
    own.step();
    // With the outer block hidden, the script passes over everything to its own end-if, the nested
    // block and the tap included, and goes on with "done".
    EXPECT_EQ(said(), std::vector<std::string>{"done"});
    EXPECT_EQ(own.run(), 0);
}

// The button exists but is hidden, so the failure reads "not visible" and not "no such object".
// The two messages let a script's reader tell a wrong path from a screen in the wrong state.
TEST_F(AutomationRun, HiddenObjectsAreNotExpectedAndTracingPrintsEvents) {
    button->setVisible(false);
    auto script = start("trace-events\nwait-event READY 5\nexpect-object panel/go\n");
    frames(1);  // tracing starts with the script's first frame
    core::CoreEventDispatcher::dispatch("READY");
    frames(3);
    EXPECT_NE(std::find(printed.begin(), printed.end(), "automation: event READY"), printed.end());
    EXPECT_EQ(printed.back(), "automation: FAILED line 3 expect-object panel/go: not visible");
}

// The trace has a line a frame from its step on: the clock's time and where
// the object is, or "-" while it is hidden; moves show up on their frame.
TEST_F(AutomationRun, TraceObjectWritesWhereTheObjectIsEveryFrame) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("automation-trace-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".trace");
    // The long wait keeps the script alive after its trace step, so it is still running during the
    // five frames stepped below.
    auto script = start("trace-object panel/go " + file.string() + "\nwait-frames 50\n");
    frames(3);
    button->setVisible(false);
    frames(1);
    button->setVisible(true);
    button->setX(60);
    frames(1);
    // The script is ended before its file is read, so no more lines can be added while the test
    // reads them.
    script.reset();
    std::ifstream in(file);
    std::vector<std::pair<double, std::string>> lines;
    for (std::string line; std::getline(in, line);) {
        // Each line is the time, a tab and then the box or "-". The time is compared on its own
        // further down, so the test does not depend on exact clock values.
        const auto tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        lines.emplace_back(std::stod(line.substr(0, tab)), line.substr(tab + 1));
    }
    std::filesystem::remove(file);
    // The first three frames account for two lines, the hidden frame for the "-" and the last
    // frame for the box moved from 150 to 160. That makes four lines for five frames.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].second, "150.0 20.0 40.0 40.0");
    EXPECT_EQ(lines[1].second, "150.0 20.0 40.0 40.0");
    EXPECT_EQ(lines[2].second, "-");
    EXPECT_EQ(lines[3].second, "160.0 20.0 40.0 40.0");
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_GT(lines[i].first, lines[i - 1].first);
}

// The window loses focus, the clock jumps, and the window has focus again on
// the next frame: what listens to leaving sees the time before the jump.
TEST_F(AutomationRun, BackgroundLeavesSkipsTheTimeAndComesBack) {
    std::vector<std::pair<std::string, double>> seen;
    for (const char* type : {runtime::Event::DEACTIVATE, runtime::Event::ACTIVATE})
        app.stage()->addEventListener(type, runtime::Listener::lambda([&, type](runtime::Event&) {
            // The clock is read inside the listener, so each entry holds the time as seen at that
            // very event and not the time after the frame.
            seen.emplace_back(type, app.clock().nowMs());
        }));
    auto script = start("background 3600\nquit 0\n");
    frames(4);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, runtime::Event::DEACTIVATE);
    EXPECT_EQ(seen[1].first, runtime::Event::ACTIVATE);
    // The script counts in seconds and the clock in milliseconds, hence the factor of 1000. The
    // check is a lower bound, as ordinary frame time may be added to the jump.
    EXPECT_GE(seen[1].second - seen[0].second, 3600 * 1000.0);
    EXPECT_EQ(app.run(), 0);
}

// Two panels with a child called "go" each, the second drawn over the first.
struct FrontMost : ::testing::Test {
    // Lookup and dump need nothing but a stage, so there is no application, clock or dispatcher
    // here.
    runtime::Stage stage;
    std::shared_ptr<runtime::Sprite> back = named("back"), front = named("front");
    std::shared_ptr<runtime::Sprite> backGo = named("go"), frontGo = named("go");
    static std::shared_ptr<runtime::Sprite> named(const std::string& name) {
        auto s = std::make_shared<runtime::Sprite>();
        s->setName(name);
        return s;
    }
    // The order of adding decides the drawing order: back becomes child 0 and front child 1, so
    // front and what it holds lie on top. Swapping the two lines would turn the expected results
    // around.
    FrontMost() {
        auto top = std::make_shared<runtime::Sprite>();  // unnamed, as the app's top container
        back->addChild(backGo);
        front->addChild(frontGo);
        top->addChild(back);
        top->addChild(front);
        stage.addChild(top);
    }
};

// A path beginning with "**" may start at any depth and picks the topmost visible match. Other
// paths start at the stage and go down child by child, by name or by index in brackets.
TEST_F(FrontMost, AnywherePathsFindTheVisibleObjectDrawnOnTop) {
    EXPECT_EQ(AutomationScript::find(stage, "**/go"), frontGo.get());
    EXPECT_EQ(AutomationScript::find(stage, "**/back/go"), backGo.get()) << "the rest of the path picks the candidate";
    EXPECT_EQ(AutomationScript::find(stage, "[0]/front/go"), frontGo.get()) << "an unnamed child by its index";
    // The stage has one child, the unnamed container at index 0, so index 1 finds nothing and
    // gives null. The two lines below give null as well, for an unknown name and for an empty rest
    // of the path.
    EXPECT_EQ(AutomationScript::find(stage, "[1]"), nullptr);
    EXPECT_EQ(AutomationScript::find(stage, "**/missing"), nullptr);
    EXPECT_EQ(AutomationScript::find(stage, "**/"), nullptr);

    // What a container holds is drawn over the container itself.
    auto inner = named("front");
    // Both the panel and its new child now answer to "front". The child is drawn later and wins
    // until it is hidden, when the search falls back to the panel.
    front->addChild(inner);
    EXPECT_EQ(AutomationScript::find(stage, "**/front"), inner.get());
    inner->setVisible(false);
    EXPECT_EQ(AutomationScript::find(stage, "**/front"), front.get());

    frontGo->setVisible(false);
    EXPECT_EQ(AutomationScript::find(stage, "**/go"), backGo.get()) << "hidden objects are passed over";
    frontGo->setVisible(true);
    front->setVisible(false);
    EXPECT_EQ(AutomationScript::find(stage, "**/go"), backGo.get()) << "so is all a hidden container holds";
    // The child is visible again by its own flag, but its hidden parent rules it out.
    EXPECT_EQ(AutomationScript::find(stage, "**/front/go"), nullptr);
}

// Each line holds the path, the class, the box on the stage and whether input reaches the object,
// parted by tabs. The square of 40 by 20 becomes 80 by 20 because its panel is scaled by 2 across,
// and it starts at the panel's 100, 50. Hidden objects get no line.
TEST_F(FrontMost, TheTreeDumpListsVisibleObjectsWithPathsClassesBoundsAndInput) {
    frontGo->graphics().beginFill(0x00ff00);
    frontGo->graphics().drawRect(0, 0, 40, 20);
    front->setX(100);
    front->setY(50);
    front->setScaleX(2);
    backGo->setVisible(false);
    back->setMouseChildren(false);
    // Its path is written as [2], its index in the container, because the name "front" would lead
    // to the earlier child. Without this the dump would hold two equal paths.
    auto same = named("front");  // a second "front": the lookup would not reach it by name
    // An empty name makes the dump write the container by its index, [0].
    stage.getChildAt(0)->setName("");
    std::dynamic_pointer_cast<runtime::Sprite>(stage.getChildAt(0))->addChild(same);
    EXPECT_EQ(AutomationScript::dumpTree(stage),
              "/[0]\tSprite\t100.0 50.0 80.0 20.0\tinput\n"
              "/[0]/back\tSprite\t0.0 0.0 0.0 0.0\tinput\n"
              "/[0]/front\tSprite\t100.0 50.0 80.0 20.0\tinput\n"
              "/[0]/front/go\tSprite\t100.0 50.0 80.0 20.0\tinput\n"
              "/[0]/[2]\tSprite\t0.0 0.0 0.0 0.0\tinput\n");
    // Every written path leads back to its object.
    EXPECT_EQ(AutomationScript::find(stage, "/[0]/[2]"), same.get());
    EXPECT_EQ(AutomationScript::find(stage, "/[0]/front/go"), frontGo.get());
    // Shown again, the object gets its line back, but with "-" in the input column because its
    // parent has mouseChildren switched off. The parent itself keeps "input" in the dump above.
    backGo->setVisible(true);
    EXPECT_NE(AutomationScript::dumpTree(stage).find("/[0]/back/go\tSprite\t0.0 0.0 0.0 0.0\t-\n"), std::string::npos)
        << "its parent keeps input from it";
}

// A real touch button at the art's place, on a stage of 800 x 450: the view
// manager scales the design stage by one half.
class ButtonScreen : public core::CoreDisplayObjectContainerHolder {
public:
    using CoreDisplayObjectContainerHolder::setupChildren;
};

// Puts a working button behind the same layers a pointer crosses in the application: stage, view
// manager, screen clip and art. Scripts give points and distances in design units, which at this
// stage size are halved to reach stage pixels.
struct PointerSteps : ::testing::Test {
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    // The story bus the screen made goes with the test, while the loop lives.
    testsupport::AttachedSince made;
    std::shared_ptr<core::ViewManager> manager;
    std::shared_ptr<ButtonScreen> screen;
    std::shared_ptr<runtime::Library> library;
    std::vector<std::string> printed;
    int clicks = 0;

    // The slide limit is reset along with the dispatcher since it is held by the class and could
    // carry over from an earlier test. The manager's view is on the stage before the size is set,
    // and the tests rely on the scale of 0.5 that results.
    PointerSteps() {
        core::CoreEventDispatcher::init();
        core::CoreButton::resetSlideLimit();
        manager = core::ViewManager::create();
        app.stage()->addChild(manager->view);
        app.stage()->setStageSize(800, 450);
        library = runtime::Library::open(std::string(PIVVORA_ASSETS_DIR) + "/ui");
        auto art = library->instantiate("ButtonMC");
        // The screen looks up its child by this name when setupChildren runs, and the scripts use
        // it in their paths, so it has to be set before either.
        art->setName("btn");
        art->setX(400);  // design units
        art->setY(200);
        auto clip = runtime::Sprite::create();
        clip->addChild(art);
        screen = core::CoreDisplayObjectHolder::create<ButtonScreen>(clip);
        screen->setupChildren({core::HolderChildParams("btn", core::HolderClass::of<core::CoreButton>("T"),
                                                       [this](const core::ClickInfo&) { ++clicks; })});
        std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(manager->view)->addChild(clip);
    }
    // Takes things down from the inside out: the screen, then the manager, then the dispatcher
    // they may still use, and last the manager's class-wide state, so the next test starts afresh.
    ~PointerSteps() override {
        screen->destroy();
        manager->destroy();
        core::CoreEventDispatcher::destroy();
        core::ViewManager::resetClassState();
    }
    // Runs the script to its end (or 200 frames), then one more second.
    void run(const std::string& text) {
        // No screenshot callback is given, so scripts passed to this helper must not contain a
        // screenshot step.
        AutomationScript script(app, AutomationScript::parse(text), nullptr,
                                [this](const std::string& line) { printed.push_back(line); });
        for (int i = 0; i < 200 && !script.finished(); ++i) app.step();
        // The button's click follows the press with a delay, so it can come after the script's
        // last step. Without these extra frames a tap could be counted as no click.
        for (int i = 0; i < 24; ++i) app.step();
    }
    // The result is dereferenced at once, so the art must be on the stage and visible whenever
    // this is called.
    runtime::DisplayObject& art() { return *AutomationScript::find(*app.stage(), "**/btn"); }
};

TEST_F(PointerSteps, TapAtHoldAndDragReachTheButtonThroughTheStagesRouting) {
    // All the design points below count on this scale: tap-at 402 202 lands on stage pixel 201,
    // 101.
    ASSERT_DOUBLE_EQ(core::ViewManager::stageScale(), 0.5);
    const auto box = art().getBounds(app.stage().get());
    // The tap aims just one stage pixel to the right of the art's origin at 200. These checks make
    // sure that the art is wide enough and lies where the points in the table expect it.
    ASSERT_GT(box.width, 4);
    EXPECT_NEAR(box.x, 200, box.width);
    struct Case {
        std::string script;
        int clicks;
    } cases[] = {
        // The design point inside the art, and one beside it.
        {"tap-at 402 202", 1},
        {"tap-at 100 202", 0},
        // The click comes a tenth of a second after the press, the finger still down.
        {"hold **/btn 0.5", 1},
        {"drag **/btn 0 0", 1},
        // 600 design units are 300 stage pixels: the finger slides off before the click.
        {"drag **/btn 600 0", 0},
        {"tap **/btn", 1},
    };
    for (const auto& c : cases) {
        // The rows share one button and one list, so both results are cleared before each script.
        // The hold row then proves that a press of half a second gives one click and not a second
        // one on release.
        clicks = 0;
        printed.clear();
        run(c.script);
        EXPECT_EQ(clicks, c.clicks) << c.script;
        ASSERT_FALSE(printed.empty());
        EXPECT_EQ(printed.back(), "automation: ok 1 " + c.script) << "the step is named as written";
    }
}

// The handle starts its own drag on press and ends it on release, so it moves only if the script
// sends real down, move and up events. From 100, 100 an offset of 200, -60 must bring it to 300,
// 40 in design units, whatever the stage scale.
TEST_F(PointerSteps, DragMovesWhatTheRuntimeDragsAndHoldKeepsThePointerDown) {
    auto handle = runtime::Sprite::create();
    handle->setName("handle");
    handle->graphics().beginFill(0x0000ff);
    handle->graphics().drawRect(0, 0, 50, 50);
    handle->setX(100);
    handle->setY(100);
    handle->addEventListener(runtime::MouseEvent::MOUSE_DOWN,
                             runtime::Listener::lambda([&](runtime::Event&) { handle->startDrag(); }));
    handle->addEventListener(runtime::MouseEvent::MOUSE_UP,
                             runtime::Listener::lambda([&](runtime::Event&) { handle->stopDrag(); }));
    std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(manager->view)->addChild(handle);
    run("drag **/handle 200 -60");
    EXPECT_DOUBLE_EQ(handle->x(), 300);
    EXPECT_DOUBLE_EQ(handle->y(), 40);
    EXPECT_EQ(app.stage()->draggedObject(), nullptr) << "released at the end";

    // These counters and their listeners are added after the drag, so its press and release are
    // not counted.
    int ups = 0;
    double downAt = -1, upAt = -1;
    handle->addEventListener(runtime::MouseEvent::MOUSE_DOWN,
                             runtime::Listener::lambda([&](runtime::Event&) { downAt = app.clock().nowMs(); }));
    handle->addEventListener(runtime::MouseEvent::MOUSE_UP, runtime::Listener::lambda([&](runtime::Event&) {
                                 ++ups;
                                 upAt = app.clock().nowMs();
                             }));
    run("hold **/handle 2");
    EXPECT_EQ(ups, 1);
    // The release comes on a frame, so the hold may last longer than asked but not shorter. The
    // upper limit is one frame at 24 a second, about 41.7 ms, and 1 ms to spare.
    EXPECT_GE(upAt - downAt, 2000);
    EXPECT_LT(upAt - downAt, 2000 + 1000.0 / 24 + 1);
}

TEST_F(PointerSteps, StepsOnMissingOrHiddenObjectsFailAndDumpTreeWritesItsFile) {
    // The same hidden object fails in two ways. A "**" path passes over it and reports no such
    // object, while the direct path [0]/btn reaches it and reports that it is not visible.
    struct Case {
        std::string script;
        std::string printed;
    } cases[] = {
        {"wait-object **/btn 3", "automation: FAILED line 1 wait-object **/btn: no such object within 3 frames"},
        {"wait-object [0]/btn 3", "automation: FAILED line 1 wait-object [0]/btn: not visible within 3 frames"},
        {"hold [0]/btn 1", "automation: FAILED line 1 hold [0]/btn 1: not visible"},
        {"drag **/nothing 1 1", "automation: FAILED line 1 drag **/nothing 1 1: no such object"},
        {"dump-tree /nonexistent/dir/tree.txt", "automation: FAILED line 1 dump-tree /nonexistent/dir/tree.txt: could not write the file"},
    };
    for (const auto& c : cases) {
        runtime::Application own{{}, std::make_unique<runtime::ManualClock>()};
        // The holder becomes child 0 of the stage, which is what [0] means in the scripts of the
        // table.
        auto holder = runtime::Sprite::create(), hidden = runtime::Sprite::create();
        hidden->setName("btn");
        hidden->setVisible(false);
        holder->addChild(hidden);
        own.stage()->addChild(holder);
        printed.clear();
        {
            AutomationScript script(own, AutomationScript::parse(c.script), nullptr,
                                    [this](const std::string& line) { printed.push_back(line); });
            // The waits in the table last 3 frames and the other steps fail without waiting, so
            // ten frames cover every row.
            for (int i = 0; i < 10 && !own.quitting(); ++i) own.step();
        }
        ASSERT_FALSE(printed.empty()) << c.script;
        EXPECT_EQ(printed.back(), c.printed);
        EXPECT_EQ(own.run(), AutomationScript::FAILED_STATUS);
    }

    const auto file = std::filesystem::temp_directory_path() / "automation-tree.txt";
    run("wait-object **/btn 5\ndump-tree " + file.string());
    // The number after "ok" is the step's line in the script, so the second line reports 2.
    EXPECT_EQ(printed.back(), "automation: ok 2 dump-tree " + file.string());
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // The file was written during the run, and the dump it is compared with is made a second
    // later. They agree because nothing on the stage moves in between.
    EXPECT_EQ(text.str(), AutomationScript::dumpTree(*app.stage()));
    // The manager's view is child 0 of the stage, and the unnamed screen clip, added last, is
    // child 5 of that view. If the manager gains or loses a layer below the clip, this index
    // changes.
    EXPECT_NE(text.str().find("/[0]/[5]/btn\t"), std::string::npos) << text.str();
    std::filesystem::remove(file);
}

}  // namespace
