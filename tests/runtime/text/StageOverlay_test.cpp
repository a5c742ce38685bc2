/*
 * Checks that overlays and input filters on a Stage stay apart from its child list and listeners.
 * Overlays form a separate list that bumps the render version, while filters run in the order they
 * were added, ahead of the listeners, until one returns true and takes the event.
 */
#include <gtest/gtest.h>

#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/events/MouseEvent.h"
#include "support/LogCapture.h"

using namespace runtime;

namespace {

TEST(StageOverlay, OverlaysStayOutOfTheChildList) {
    Stage stage;
    auto a = Sprite::create(), b = Sprite::create();
    auto before = stage.renderVersion();
    stage.addOverlay(a);
    stage.addOverlay(b);
    // A repeated add keeps the first entry, so the list is {a, b} and not {a, b, a}.
    stage.addOverlay(a);
    EXPECT_EQ(stage.overlays(), (std::vector<DisplayObjectPtr>{a, b}));
    EXPECT_GT(stage.renderVersion(), before);
    EXPECT_EQ(stage.numChildren(), 0);
    EXPECT_EQ(a->stage(), nullptr);
    stage.removeOverlay(a.get());
    EXPECT_EQ(stage.overlays(), (std::vector<DisplayObjectPtr>{b}));
    // Removing an overlay that is already gone must simply do nothing.
    stage.removeOverlay(a.get());
}

TEST(StageOverlay, InputFiltersSeeInputFirstAndMayTakeIt) {
    Stage stage;
    std::vector<std::string> log;
    int downs = 0;
    stage.addEventListener(MouseEvent::MOUSE_DOWN, Listener::lambda([&](Event&) { ++downs; }));
    std::uint64_t second = 0;
    auto first = stage.addInputFilter([&](const input::InputEvent& ev) {
        log.push_back("first");
        // A filter may remove another (or itself) while running.
        stage.removeInputFilter(second);
        return false;
    });
    second = stage.addInputFilter([&](const input::InputEvent&) {
        log.push_back("second");
        return true;
    });
    // The first filter removes the second before its turn, so "second" is not logged, its true
    // does not take the press, and downs becomes 1.
    stage.handleInput(input::PointerDown{0, 5, 5});
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    EXPECT_EQ(downs, 1);

    stage.addInputFilter([&](const input::InputEvent& ev) {
        log.push_back("taker");
        return std::holds_alternative<input::PointerDown>(ev);
    });
    stage.handleInput(input::PointerUp{0, 5, 5});
    // The taker let the release through but returns true for this press, so downs stays at 1.
    stage.handleInput(input::PointerDown{0, 5, 5});
    EXPECT_EQ(downs, 1);
    stage.removeInputFilter(first);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first", "taker", "first", "taker"}));
}

TEST(StageOverlay, AFilterThatThrowsIsLoggedAndSkipped) {
    testsupport::LogCapture log;
    Stage stage;
    int downs = 0;
    stage.addEventListener(MouseEvent::MOUSE_DOWN, Listener::lambda([&](Event&) { ++downs; }));
    // A throw counts as not taking the event: the press still reaches the listener.
    stage.addInputFilter([](const input::InputEvent&) -> bool { throw std::runtime_error("boom"); });
    stage.handleInput(input::PointerDown{0, 1, 1});
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[ Stage ] uncaught error in input filter: boom"});
}

}  // namespace
