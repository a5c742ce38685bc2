/*
 * Checks how events travel through dispatchers and display objects, and what happens when
 * listeners change the world in mid-flight. Nearly all tests work alike: listeners append tags to
 * a local log, an event is dispatched, and the log is compared as a whole, so a missing, extra or
 * misplaced call fails. The first tests cover phases, priority, stopping and listener identity.
 * The later ones cover lifetime: expired owners, listeners edited during a dispatch, emitters
 * destroyed by their own handlers, and frame broadcasts that reach objects without a parent.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/LogCapture.h"
#include "runtime/core/Application.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/events/EventDispatcher.h"

using namespace runtime;

namespace {

using Log = std::vector<std::string>;

// Gives member listeners two different methods on one object, so identity can be tested by owner
// and by method. The log is borrowed and must outlive the recorder.
struct Recorder {
    Log* log;
    std::string tag;
    void onEvent(Event&) { log->push_back(tag); }
    void other(Event&) { log->push_back(tag + "-other"); }
};

// Holds the log by reference and the tag by value, so the log must outlive every dispatch that can
// reach the listener. Two calls with the same tag still give two distinct listeners; keep the
// returned Listener if it has to be removed later.
Listener rec(Log& log, std::string tag) {
    return Listener::lambda([&log, tag](Event&) { log.push_back(tag); });
}

// A chain root > mid > leaf for phase tests.
struct Chain {
    SpritePtr root = Sprite::create(), mid = Sprite::create(), leaf = Sprite::create();
    Chain() {
        root->addChild(mid);
        mid->addChild(leaf);
    }
};


}  // namespace

TEST(EventDispatcher, PhasesRunCaptureTargetBubbleInOrder) {
    Chain c;
    Log log;
    c.root->addEventListener("e", rec(log, "root-capture"), true);
    c.mid->addEventListener("e", rec(log, "mid-capture"), true);
    c.leaf->addEventListener("e", rec(log, "leaf-capture"), true);  // never fires at the target
    c.leaf->addEventListener("e", rec(log, "leaf"));
    c.mid->addEventListener("e", rec(log, "mid-bubble"));
    c.root->addEventListener("e", rec(log, "root-bubble"));
    Event bubbling("e", true);
    c.leaf->dispatchEvent(bubbling);
    EXPECT_EQ(log, (Log{"root-capture", "mid-capture", "leaf", "mid-bubble", "root-bubble"}));

    log.clear();
    Event flat("e");
    c.leaf->dispatchEvent(flat);
    EXPECT_EQ(log, (Log{"root-capture", "mid-capture", "leaf"})) << "no bubble phase for a non-bubbling event";
    // After the dispatch the phase is reset, but the target stays readable.
    EXPECT_EQ(flat.eventPhase(), EventPhase::None);
    EXPECT_EQ(flat.target(), c.leaf.get());
}

TEST(EventDispatcher, HigherPriorityFirstThenOrderOfRegistration) {
    EventDispatcher d;
    Log log;
    d.addEventListener("x", rec(log, "p0"));
    d.addEventListener("x", rec(log, "p5a"), false, 5);
    d.addEventListener("x", rec(log, "low"), false, -1);
    d.addEventListener("x", rec(log, "p5b"), false, 5);
    Event e("x");
    d.dispatchEvent(e);
    // The two listeners of priority 5 keep their order of registration, although one of priority
    // -1 was added between them.
    EXPECT_EQ(log, (Log{"p5a", "p5b", "p0", "low"}));
}

TEST(EventDispatcher, StoppingPropagation) {
    struct Case {
        const char* name;
        bool immediate;
        Log want;
    };
    const Case cases[] = {
        {"stopPropagation finishes the current object", false, {"mid-1", "mid-2"}},
        {"stopImmediatePropagation stops at once", true, {"mid-1"}},
    };
    // The stop happens at mid in the capture phase, before the target is reached. So in both cases
    // neither leaf nor root, which listens for the bubble phase, may appear; the cases differ only
    // in whether mid's second listener still runs.
    for (auto& k : cases) {
        Chain c;
        Log log;
        c.mid->addEventListener("e", Listener::lambda([&, imm = k.immediate](Event& e) {
            log.push_back("mid-1");
            if (imm) e.stopImmediatePropagation();
            else e.stopPropagation();
        }), true);
        c.mid->addEventListener("e", rec(log, "mid-2"), true);
        c.leaf->addEventListener("e", rec(log, "leaf"));
        c.root->addEventListener("e", rec(log, "root"));
        Event e("e", true);
        c.leaf->dispatchEvent(e);
        EXPECT_EQ(log, k.want) << k.name;
    }
}

TEST(EventDispatcher, OnlyCancelableEventsCanBePrevented) {
    EventDispatcher d;
    d.addEventListener("x", Listener::lambda([](Event& e) { e.preventDefault(); }));
    Event plain("x");
    // dispatchEvent returns false only when the default was prevented. The same listener runs for
    // both events, so the cancelable flag, the third constructor argument, makes the difference.
    EXPECT_TRUE(d.dispatchEvent(plain));
    EXPECT_FALSE(plain.isDefaultPrevented());
    Event cancelable("x", false, true);
    EXPECT_FALSE(d.dispatchEvent(cancelable));
    EXPECT_TRUE(cancelable.isDefaultPrevented());
}

TEST(EventDispatcher, ListenerIdentityRefusesDuplicatesAndRemovesTheSameListener) {
    EventDispatcher d;
    Log log;
    Recorder a{&log, "a"}, b{&log, "b"};
    d.addEventListener("x", Listener::member(&a, &Recorder::onEvent));
    d.addEventListener("x", Listener::member(&a, &Recorder::onEvent), false, 10);  // duplicate, priority ignored
    d.addEventListener("x", Listener::member(&a, &Recorder::other));
    d.addEventListener("x", Listener::member(&b, &Recorder::onEvent));
    d.addEventListener("x", Listener::member(&a, &Recorder::onEvent), true);  // capture is another registration
    d.addEventListener("x", Listener::function(&a, "keyed", [&](Event&) { log.push_back("keyed"); }));
    d.addEventListener("x", Listener::function(&a, "keyed", [&](Event&) { log.push_back("keyed-again"); }));
    d.addEventListener("x", rec(log, "lambda"));
    d.addEventListener("x", rec(log, "lambda"));  // each lambda() is its own listener
    // Nine registrations less two duplicates: the repeated onEvent of a and the second "keyed".
    EXPECT_EQ(d.listenerCount("x"), 7u);
    Event e("x");
    d.dispatchEvent(e);
    // The capture registration of a is counted above but is silent here, as the dispatcher is
    // itself the target. "keyed" rather than "keyed-again" shows that a refused duplicate doesn't
    // replace the first callback.
    EXPECT_EQ(log, (Log{"a", "a-other", "b", "keyed", "lambda", "lambda"}));

    d.removeEventListener("x", Listener::member(&a, &Recorder::onEvent));
    // Owner and key alone identify a function listener, so an empty callback is enough to remove
    // it.
    d.removeEventListener("x", Listener::function(&a, "keyed", {}));
    EXPECT_EQ(d.listenerCount("x"), 5u);
    // Takes both remaining registrations of a, the other() one and the capture one, so removal by
    // owner spans phases: 5 - 2 = 3.
    d.removeEventListenersOf(&a);
    EXPECT_EQ(d.listenerCount("x"), 3u) << "b and the two lambdas remain";
    d.removeEventListener("x", Listener::member(&b, &Recorder::onEvent), true);  // wrong phase: nothing
    EXPECT_EQ(d.listenerCount("x"), 3u);
}

TEST(EventDispatcher, RegistrationsNeverKeepTheirOwnerAlive) {
    EventDispatcher d;
    Log log;
    auto owner = std::make_shared<Recorder>(Recorder{&log, "shared"});
    d.addEventListener("x", Listener::member(owner, &Recorder::onEvent), false, 0, true);
    // The local pointer is still the sole owner, so the registration holds no strong reference.
    EXPECT_EQ(owner.use_count(), 1);
    Event e("x");
    d.dispatchEvent(e);
    owner.reset();
    d.dispatchEvent(e);
    // Two dispatches but one entry: the second ran after the owner was gone.
    EXPECT_EQ(log, (Log{"shared"}));
    EXPECT_FALSE(d.hasEventListener("x")) << "an expired listener no longer counts";

    // Owners that can tell they are gone guard their plain member listeners.
    auto spriteOwner = Sprite::create();
    struct Watcher : Sprite {
        Log* log;
        void seen(Event&) { log->push_back("watcher"); }
    };
    // Shared ownership is needed here and for the holder below: enable_shared_from_this can only
    // tell that an object is gone if a shared_ptr owned it. The listeners themselves get plain
    // pointers.
    auto watcher = std::make_shared<Watcher>();
    watcher->log = &log;
    spriteOwner->addEventListener("x", Listener::member(watcher.get(), &Watcher::seen));
    struct Holder : std::enable_shared_from_this<Holder> {
        Log* log;
        void seen(Event&) { log->push_back("holder"); }
    };
    auto holder = std::make_shared<Holder>();
    holder->log = &log;
    spriteOwner->addEventListener("x", Listener::member(holder.get(), &Holder::seen));
    log.clear();
    spriteOwner->dispatchEvent(e);
    EXPECT_EQ(log, (Log{"watcher", "holder"}));
    watcher.reset();
    holder.reset();
    spriteOwner->dispatchEvent(e);  // would call into freed objects without the guard
    EXPECT_EQ(log, (Log{"watcher", "holder"}));
    EXPECT_FALSE(spriteOwner->hasEventListener("x"));
}

TEST(EventDispatcher, ListenersAddedOrRemovedDuringADispatchWaitForTheNextOne) {
    EventDispatcher d;
    Log log;
    Listener second = rec(log, "second");
    // Removal takes effect at once: second is still waiting for its turn and must not run. An
    // addition waits: "late" is first heard in the next dispatch. That dispatch runs this handler
    // again and adds another "late", which in turn stays silent, so the second log holds just one.
    d.addEventListener("x", Listener::lambda([&](Event&) {
        log.push_back("first");
        d.removeEventListener("x", second);
        d.addEventListener("x", rec(log, "late"));
    }));
    d.addEventListener("x", second);
    Event e("x");
    d.dispatchEvent(e);
    EXPECT_EQ(log, (Log{"first"}));
    log.clear();
    d.dispatchEvent(e);
    EXPECT_EQ(log, (Log{"first", "late"}));
}

// A handler that destroys its own emitter at the end of the call chain, with
// the emitter owned uniquely (no shared owner to keep it alive meanwhile).
TEST(EventDispatcher, DestructionAtTheEndOfTheCallChainIsSafe) {
    auto emitter = std::make_unique<EventDispatcher>();
    int calls = 0;
    emitter->addEventListener("boom", Listener::lambda([&](Event&) {
        // Counts before the reset and touches nothing afterwards, since the reset destroys the
        // dispatcher whose dispatchEvent is still on the stack. That call must then return without
        // reading its own members or going on to the second listener, which would raise the count
        // to 2.
        ++calls;
        emitter.reset();
    }));
    emitter->addEventListener("boom", Listener::lambda([&](Event&) { ++calls; }));
    Event e("boom");
    emitter->dispatchEvent(e);
    EXPECT_EQ(calls, 1) << "nothing runs on a destroyed emitter";
    EXPECT_EQ(emitter, nullptr);
}

TEST(EventDispatcher, ListenerMayDestroyItsTargetAndAncestors) {
    auto root = Sprite::create();
    // Weak pointers watch the two sprites without owning them. Once the inner block ends, mid is
    // owned by root's child list and leaf by mid's, so removeChildren in the handler really drops
    // the last lasting owners.
    std::weak_ptr<Sprite> weakMid, weakLeaf;
    Log log;
    {
        auto mid = Sprite::create();
        auto leaf = Sprite::create();
        weakMid = mid;
        weakLeaf = leaf;
        root->addChild(mid);
        mid->addChild(leaf);
        leaf->addEventListener("boom", Listener::lambda([&](Event&) {
            log.push_back("leaf");
            root->removeChildren();  // drops the last owner of mid and leaf
        }));
        leaf->addEventListener("boom", rec(log, "leaf-2"));
        mid->addEventListener("boom", rec(log, "mid"));
        root->addEventListener("boom", rec(log, "root"));
    }
    Event e("boom", true);
    // The temporary from lock() keeps leaf alive until the end of this statement, but nothing in
    // the test does so for mid. That "mid" is still logged shows that the dispatch holds its path.
    // Both must have expired right after, so the hold may not outlast the call.
    weakLeaf.lock()->dispatchEvent(e);
    EXPECT_EQ(log, (Log{"leaf", "leaf-2", "mid", "root"})) << "the path fixed at the start is kept alive";
    EXPECT_TRUE(weakLeaf.expired());
    EXPECT_TRUE(weakMid.expired());
}

TEST(EventDispatcher, RedispatchingATravellingEventSendsACopy) {
    Chain c;
    auto other = Sprite::create();
    Log log;
    other->addEventListener("e", Listener::lambda([&](Event& e) {
        log.push_back(e.currentTarget() == other.get() ? "other" : "other?");
    }));
    c.mid->addEventListener("e", Listener::lambda([&](Event& e) { other->dispatchEvent(e); }));
    c.root->addEventListener("e", Listener::lambda([&](Event& e) {
        // Runs after mid has sent the same event on to other. If that had reused the event object
        // instead of a copy, target and currentTarget would be disturbed here and the tag would
        // read "root?".
        log.push_back(e.target() == c.leaf.get() && e.currentTarget() == c.root.get() ? "root" : "root?");
    }));
    Event e("e", true);
    c.leaf->dispatchEvent(e);
    EXPECT_EQ(log, (Log{"other", "root"}));
}

TEST(EventDispatcher, BroadcastsReachObjectsOffTheStageAndSurviveFailingListeners) {
    Application app({}, std::make_unique<ManualClock>());
    auto offStage = Sprite::create();
    auto onStage = Sprite::create();
    app.stage()->addChild(onStage);
    Log log;
    auto victim = Sprite::create();
    offStage->addEventListener(Event::ENTER_FRAME, Listener::lambda([&](Event&) {
        log.push_back("off");
        throw std::runtime_error("listener broke");
    }));
    onStage->addEventListener(Event::ENTER_FRAME, Listener::lambda([&](Event&) {
        log.push_back("on");
        victim.reset();  // destroyed before its turn in this broadcast
    }));
    victim->addEventListener(Event::ENTER_FRAME, rec(log, "victim"));
    // The count spans all dispatchers: offStage, onStage and victim, though only onStage has a
    // parent.
    EXPECT_EQ(EventDispatcher::broadcastListenerCount(Event::ENTER_FRAME), 3u);

    testsupport::LogCapture logs;
    app.step();
    EXPECT_EQ(log, (Log{"off", "on"}));
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_NE(logs.lines()[0].find("listener broke"), std::string::npos);
    // The listener that threw stays registered; only the destroyed victim has left the count.
    EXPECT_EQ(EventDispatcher::broadcastListenerCount(Event::ENTER_FRAME), 2u);

    // Broadcasts go to each listener at its target, never through its parents.
    int parentCalls = 0;
    app.stage()->addEventListener(Event::ENTER_FRAME, Listener::lambda([&](Event& e) {
        ++parentCalls;
        EXPECT_EQ(e.target(), app.stage().get());
    }), true);
    app.stage()->addEventListener(Event::ENTER_FRAME, Listener::lambda([&](Event&) { ++parentCalls; }));
    log.clear();
    app.step();
    // Two listeners sit on the stage. The capture one would be called if the broadcast to onStage
    // travelled through its parents, and the count would exceed 1.
    EXPECT_EQ(parentCalls, 1) << "only the stage's own non-capture listener, once";
    app.stage()->removeAllEventListeners();

    offStage->removeAllEventListeners();
    // The listener of onStage is never removed by hand. Both owners, this pointer and the stage's
    // child list, must let go before the sprite is destroyed and its registration leaves the
    // count.
    onStage.reset();
    app.stage()->removeChildren();
    EXPECT_EQ(EventDispatcher::broadcastListenerCount(Event::ENTER_FRAME), 0u);
}
