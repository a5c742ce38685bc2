/*
 * Pins down how the story bus delivers events: one shared instance, handlers in subscription
 * order, and posts that nest when a handler posts again. Handlers write into a common log or
 * counter, which is compared after dispatchEvent returns, with no loop to run because delivery is
 * immediate. Events sent on another dispatcher must not reach the bus.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "runtime/display/Sprite.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/NavigationEvent.h"
#include "story/events/StoryEvent.h"
#include "support/AttachedSince.h"

using namespace story;
using runtime::Listener;

// Checked while compiling, so a public default constructor would break the build and not just a
// test.
static_assert(!std::is_default_constructible_v<CentralEventDispatcher>,
              "the story bus is made only through getInstance()");

namespace {
class StoryBus : public ::testing::Test {
protected:
    // Made before the bus, so the bus goes with it.
    testsupport::AttachedSince made;
    CentralEventDispatcher& bus = CentralEventDispatcher::getInstance();
};

// Several handlers share one log and differ by tag, which makes the order between them visible.
struct Handler {
    std::vector<std::string>* log;
    std::string tag;
    void on(StoryEvent& e) { log->push_back(tag + ":" + e.type()); }
};
}  // namespace

TEST_F(StoryBus, OneInstanceAndTheFixedMisuseText) {
    EXPECT_EQ(&bus, &CentralEventDispatcher::getInstance());
    EXPECT_STREQ(runtime::SingletonError("CentralEventDispatcher").what(),
                 "CentralEventDispatcher is a singleton class and should only be instantiated via its static "
                 "getInstance() method");
}

TEST_F(StoryBus, HandlersRunOnceEachInSubscriptionOrder) {
    std::vector<std::string> log;
    Handler a{&log, "a"}, b{&log, "b"};
    bus.addEventListener(StoryEvent::STORY_RENDER, Listener::member(&b, &Handler::on));
    bus.addEventListener(StoryEvent::STORY_RENDER, Listener::member(&a, &Handler::on));
    // Subscribing b again neither adds a call nor moves it: the log holds b once, still ahead of
    // a.
    bus.addEventListener(StoryEvent::STORY_RENDER, Listener::member(&b, &Handler::on));
    StoryEvent render(StoryEvent::STORY_RENDER);
    EXPECT_TRUE(bus.dispatchEvent(render));
    EXPECT_EQ(log, (std::vector<std::string>{"b:StoryEvent_StoryRender", "a:StoryEvent_StoryRender"}));

    bus.removeEventListener(StoryEvent::STORY_RENDER, Listener::member(&b, &Handler::on));
    // Removing a listener that was not there must leave the other subscriptions alone.
    bus.removeEventListener(StoryEvent::EXIT_STORY, Listener::member(&b, &Handler::on));  // never subscribed
    log.clear();
    bus.dispatchEvent(render);
    EXPECT_EQ(log, (std::vector<std::string>{"a:StoryEvent_StoryRender"}));
}

TEST_F(StoryBus, EventsSentOnAnEngineObjectStayThere) {
    int onBus = 0, onObject = 0;
    bus.addEventListener(StoryEvent::RETURN_TO_TITLE_SCREEN, Listener::lambda([&](runtime::Event&) { ++onBus; }));
    auto player = runtime::Sprite::create();
    player->addEventListener(StoryEvent::RETURN_TO_TITLE_SCREEN, Listener::lambda([&](runtime::Event& e) {
        auto* story = e.as<StoryEvent>();
        // Inside the lambda a failed assertion leaves only the lambda, so onObject stays 0 and the
        // test fails there too.
        ASSERT_NE(story, nullptr);
        // No info at all: neither fromStory nor fromEndScreen.
        EXPECT_TRUE(story->infoObj.is_null());
        ++onObject;
    }));
    StoryEvent e(StoryEvent::RETURN_TO_TITLE_SCREEN);
    // Dispatched on the sprite, while the bus has a listener for the same type that must stay
    // silent.
    player->dispatchEvent(e);
    EXPECT_EQ(onObject, 1);
    EXPECT_EQ(onBus, 0);
}

TEST_F(StoryBus, AHandlerMayPostAgainAndTheInnerPostFinishesFirst) {
    std::vector<std::string> log;
    bus.addEventListener(NavigationEvent::NEXT, Listener::lambda([&](runtime::Event&) {
        log.push_back("next");
        NavigationEvent go(NavigationEvent::GO_TO, "p3");
        // This call returns only after the GO_TO handler has run, so "goto p3" lands between
        // "next" and "next-end" in the log.
        bus.dispatchEvent(go);
        log.push_back("next-end");
    }));
    bus.addEventListener(NavigationEvent::GO_TO, Listener::lambda([&](runtime::Event& e) {
        log.push_back("goto " + e.as<NavigationEvent>()->infoObj.get<std::string>());
    }));
    NavigationEvent next(NavigationEvent::NEXT);
    bus.dispatchEvent(next);
    EXPECT_EQ(log, (std::vector<std::string>{"next", "goto p3", "next-end"}));
}
