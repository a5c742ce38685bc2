#include <gtest/gtest.h>

#include "runtime/display/Sprite.h"
#include "runtime/events/EventDispatcher.h"

using namespace runtime;

namespace {
struct Recorder {
    std::vector<std::string>* log;
    std::string tag;
    void onEvent(Event& e) { log->push_back(tag); }
};
}  // namespace

TEST(EventDispatcher, SameMemberListenerIsAddedOnceAndRemovable) {
    EventDispatcher d;
    std::vector<std::string> log;
    Recorder r{&log, "r"};
    d.addEventListener("x", Listener::member(&r, &Recorder::onEvent));
    d.addEventListener("x", Listener::member(&r, &Recorder::onEvent));
    Event e("x");
    d.dispatchEvent(e);
    EXPECT_EQ(log.size(), 1u);
    d.removeEventListener("x", Listener::member(&r, &Recorder::onEvent));
    d.dispatchEvent(e);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_FALSE(d.hasEventListener("x"));
}

TEST(EventDispatcher, PhasesRunCaptureTargetBubbleInOrder) {
    auto root = Sprite::create();
    auto mid = Sprite::create();
    auto leaf = Sprite::create();
    root->addChild(mid);
    mid->addChild(leaf);
    std::vector<std::string> log;
    auto rec = [&](std::string tag) { return Listener::lambda([&log, tag](Event&) { log.push_back(tag); }); };
    root->addEventListener("e", rec("root-capture"), true);
    mid->addEventListener("e", rec("mid-capture"), true);
    leaf->addEventListener("e", rec("leaf-capture"), true);  // never fires at the target
    leaf->addEventListener("e", rec("leaf"));
    mid->addEventListener("e", rec("mid-bubble"));
    root->addEventListener("e", rec("root-bubble"));
    Event e("e", true);
    leaf->dispatchEvent(e);
    EXPECT_EQ(log, (std::vector<std::string>{"root-capture", "mid-capture", "leaf", "mid-bubble", "root-bubble"}));
}

TEST(EventDispatcher, ListenerMayDestroyItsOwnTarget) {
    auto root = Sprite::create();
    std::weak_ptr<Sprite> weak;
    int calls = 0;
    {
        auto child = Sprite::create();
        weak = child;
        root->addChild(child);
        child->addEventListener("boom", Listener::lambda([&](Event& e) {
            ++calls;
            root->removeChildren();  // drops the last owner while dispatching
        }));
        child->addEventListener("boom", Listener::lambda([&](Event&) { ++calls; }));
    }
    Event e("boom", true);
    weak.lock()->dispatchEvent(e);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(weak.expired());
}
