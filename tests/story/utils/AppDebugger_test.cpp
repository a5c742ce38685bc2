/*
 * Drives the shared AppDebugger through its threshold, its debug-mode shortcut and its preview
 * events, and reads the outcome from the captured lines or from a listener on the central
 * dispatcher. Level, debug mode and preview flag live in singletons, so the tests count on
 * starting from the defaults: level LOG, both modes off.
 */
#include <gtest/gtest.h>

#include "story/StoryTestSupport.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/LoggingEvent.h"
#include "story/utils/AppDebugger.h"

using namespace story;

namespace {

class AppDebuggerTest : public storytest::StoryTest {};

TEST_F(AppDebuggerTest, ThresholdDecidesWhatIsWritten) {
    auto& log = AppDebugger::getInstance();
    EXPECT_EQ(log.logLevel(), LogLevels::LOG);
    log.log("everything passes", "[Test] run");
    EXPECT_EQ(storytest::capturedLines(), (std::vector<std::string>{"[Test] run :: everything passes"}));

    // At FATAL the six lower calls leave no line. The one that passes is written as origin, then
    // message, without its id.
    log.setLogLevel(LogLevels::FATAL);
    storytest::capturedLines().clear();
    log.log("a");
    log.debug("b");
    log.component("c");
    log.info("d");
    log.warn("e");
    log.error("f", "o", "SomeId");
    log.fatal("g", "o", "SomeId");
    EXPECT_EQ(storytest::capturedLines(), (std::vector<std::string>{"o :: g"}));
    EXPECT_FALSE(log.isLogged(LogLevels::ERROR));
    EXPECT_TRUE(log.isLogged(LogLevels::FATAL));
    EXPECT_EQ(LogLevels::LABELS[LogLevels::COMPONENT], "Component");
}

TEST_F(AppDebuggerTest, SimpleLogWritesOnlyInDebugMode) {
    auto& log = AppDebugger::getInstance();
    log.simpleLog("[Test]", "hidden");
    EXPECT_TRUE(storytest::capturedLines().empty());
    PveConfig::getInstance().setDebugMode(true);
    log.setLogLevel(LogLevels::FATAL);  // ignored by simpleLog
    log.simpleLog("[Test]", "shown");
    // A missing origin gives the fixed line "log error", and the message text is dropped.
    log.simpleLog(std::nullopt, "lost");
    EXPECT_EQ(storytest::capturedLines(), (std::vector<std::string>{"[Test] SimpleLog: shown", "log error"}));
}

TEST_F(AppDebuggerTest, PreviewPostsEveryWrittenMessageOnTheStoryBus) {
    auto& log = AppDebugger::getInstance();
    auto& bus = CentralEventDispatcher::getInstance();
    std::vector<LoggingEvent> heard;
    const auto listener = runtime::Listener::lambda([&](runtime::Event& e) {
        if (auto* logged = e.as<LoggingEvent>()) heard.push_back(*logged);
    });
    bus.addEventListener(LoggingEvent::MESSAGE, listener);
    log.warn("outside preview", "o");
    EXPECT_TRUE(heard.empty());
    PveConfig::getInstance().setIsPreview(true);
    log.warn("in preview", "o", "Id");
    log.setLogLevel(LogLevels::ERROR);
    log.warn("below threshold", "o");
    // Removed before the assertions: ASSERT_EQ can return early, and the lambda refers to the
    // local vector, which must not outlive this test inside the shared dispatcher.
    bus.removeEventListener(LoggingEvent::MESSAGE, listener);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].message, "in preview");
    EXPECT_EQ(heard[0].origin, "o");
    EXPECT_EQ(heard[0].level, LogLevels::WARN);
    EXPECT_EQ(heard[0].levelLabel, "Warn");
    EXPECT_EQ(heard[0].error, "Id");
}

}  // namespace
