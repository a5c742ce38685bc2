#include <gtest/gtest.h>

#include "core/debug/AutomationScript.h"
#include "core/events/CoreEventDispatcher.h"
#include "runtime/core/Application.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/events/MouseEvent.h"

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
        "quit 4\n");
    struct Expected {
        Kind kind;
        std::string text;
        std::int64_t number;
        int line;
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
    };
    ASSERT_EQ(steps.size(), std::size(expected));
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].kind, expected[i].kind) << i;
        EXPECT_EQ(steps[i].text, expected[i].text) << i;
        EXPECT_EQ(steps[i].number, expected[i].number) << i;
        EXPECT_EQ(steps[i].line, expected[i].line) << i;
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
    };
    for (const auto& c : cases) {
        try {
            AutomationScript::parse(c.text);
            ADD_FAILURE() << c.text << ": accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    EXPECT_THROW(AutomationScript::load("/nonexistent/script.txt"), std::runtime_error);
}

struct AutomationRun : ::testing::Test {
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    std::vector<std::string> printed;
    std::vector<std::string> shots;
    std::shared_ptr<runtime::Sprite> button = std::make_shared<runtime::Sprite>();
    int clicks = 0;

    AutomationRun() {
        core::CoreEventDispatcher::init();
        // Events only travel to listeners; these stand for the app's own.
        for (const char* type : {"READY", "LATE"})
            core::CoreEventDispatcher::addEventListener(type, runtime::Listener::lambda([](runtime::Event&) {}));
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
                shots.push_back(path);
                return path != "unwritable.png";
            },
            [this](const std::string& line) { printed.push_back(line); });
    }
    void frames(int n) {
        for (int i = 0; i < n && !app.quitting(); ++i) app.step();
    }
};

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
    EXPECT_EQ(app.run(), 7);
    EXPECT_EQ(printed.front(), "automation: ok 1 wait-event READY");
    EXPECT_EQ(printed.back(), "automation: quit 7");
}

TEST_F(AutomationRun, AnEventDeliveredBeforeItsWaitCounts) {
    auto script = start("wait-frames 3\nwait-event READY 1\nquit 0\n");
    core::CoreEventDispatcher::dispatch("READY");
    frames(10);
    EXPECT_TRUE(app.quitting());
    EXPECT_EQ(app.run(), 0);
}

TEST_F(AutomationRun, FailuresQuitWithTheFailedStatus) {
    struct Case {
        std::string script;
        std::string printed;
    } cases[] = {
        {"wait-event NEVER 3\nquit 0", "automation: FAILED line 1 wait-event NEVER: not delivered within 3 frames"},
        {"expect-event LATE\nquit 0", "automation: FAILED line 1 expect-event LATE: not delivered"},
        {"tap panel/missing", "automation: FAILED line 1 tap panel/missing: no such object"},
        {"expect-object go", "automation: FAILED line 1 expect-object go: no such object"},
        {"screenshot unwritable.png", "automation: FAILED line 1 screenshot unwritable.png: could not write the picture"},
    };
    for (const auto& c : cases) {
        // A quit cannot be taken back, so each case runs in an app of its own.
        runtime::Application own{{}, std::make_unique<runtime::ManualClock>()};
        printed.clear();
        {
            AutomationScript script(
                own, AutomationScript::parse(c.script), [](const std::string& path) { return path != "unwritable.png"; },
                [this](const std::string& line) { printed.push_back(line); });
            for (int i = 0; i < 10 && !own.quitting(); ++i) own.step();
        }
        EXPECT_TRUE(own.quitting()) << c.script;
        ASSERT_FALSE(printed.empty());
        EXPECT_EQ(printed.back(), c.printed);
        EXPECT_EQ(own.run(), AutomationScript::FAILED_STATUS);
    }
    EXPECT_EQ(clicks, 0);
}

TEST_F(AutomationRun, HiddenObjectsAreNotExpectedAndTracingPrintsEvents) {
    button->setVisible(false);
    auto script = start("trace-events\nwait-event READY 5\nexpect-object panel/go\n");
    frames(1);  // tracing starts with the script's first frame
    core::CoreEventDispatcher::dispatch("READY");
    frames(3);
    EXPECT_NE(std::find(printed.begin(), printed.end(), "automation: event READY"), printed.end());
    EXPECT_EQ(printed.back(), "automation: FAILED line 3 expect-object panel/go: not visible");
}

}  // namespace
