/*
 * Drives the static core event bus through its public calls and checks who is called, in what
 * order and with which record. Recorders append their tag to a shared Log, so one list comparison
 * proves both the order and the absence of unwanted calls. The fixtures initialise the bus before
 * a test body and destroy it afterwards. Immediate dispatch is tested first, including changes
 * made by a running listener, then counts and the uninitialised state, then delayed dispatch on a
 * hand-driven clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "core/events/CoreEventDispatcher.h"
#include "runtime/core/LifeToken.h"
#include "runtime/core/LiveCounts.h"
#include "runtime/core/Application.h"

using core::CoreEventDispatcher;
using core::GenericDataEvent;
using runtime::Listener;
using Log = std::vector<std::string>;

namespace {

// A fresh bus for every test, and one left uninitialised after it.
class CoreBus : public ::testing::Test {
protected:
    // The bus is reached by static calls, so its listeners belong to no test object. Without this
    // pair, one test's registrations could be heard in the next.
    void SetUp() override { CoreEventDispatcher::init(); }
    void TearDown() override { CoreEventDispatcher::destroy(); }
};

// Tied to its lifetime like the app's listeners: once gone, never called.
struct Recorder : runtime::LifeToken {
    // The defaults let a test build a Recorder that is never called. Both handlers dereference log
    // unchecked, so a log must be set before such an object can hear a dispatch.
    Recorder(Log* l = nullptr, std::string t = {}) : log(l), tag(std::move(t)) {}
    Log* log;
    std::string tag;
    // Tag "a" hearing event "E" logs "a:E", so an entry shows both the listener and the name it
    // was called for.
    void onEvent(GenericDataEvent& e) { log->push_back(tag + ":" + e.type()); }
    // Takes no event and logs the tag alone, which lets a test tell apart two handlers of one
    // object.
    void onBare() { log->push_back(tag); }
};

// Builds a new Listener on each call. Tests remove and look up with a second one built from the
// same Recorder, so they rely on the bus comparing object and handler, not the Listener instance.
Listener recorderOf(Recorder& r) { return Listener::member(&r, &Recorder::onEvent); }

}  // namespace

TEST_F(CoreBus, SameListenerIsHeldOnceAndOneRemovalRemovesIt) {
    Log log;
    Recorder a{&log, "a"};
    CoreEventDispatcher::addEventListener("E", recorderOf(a));
    // The repeat is dropped, not counted: the count stays 1, and the dispatch below logs a single
    // "a:E".
    CoreEventDispatcher::addEventListener("E", recorderOf(a));
    EXPECT_EQ(CoreEventDispatcher::listenerCount("E"), 1u);
    EXPECT_TRUE(CoreEventDispatcher::dispatch("E"));
    EXPECT_EQ(log, (Log{"a:E"}));

    CoreEventDispatcher::removeEventListener("E", recorderOf(a));
    EXPECT_FALSE(CoreEventDispatcher::hasEventListener("E"));
    // With the last listener gone the name is empty, and dispatch reports that by returning false.
    EXPECT_FALSE(CoreEventDispatcher::dispatch("E"));
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(CoreBus, ListenersRunInRegistrationOrderAndIdentityIsObjectPlusHandler) {
    Log log;
    Recorder a{&log, "a"}, b{&log, "b"};
    CoreEventDispatcher::addEventListener("E", recorderOf(b));
    CoreEventDispatcher::addEventListener("E", recorderOf(a));
    // Same object as the first registration but another handler, so it is a third listener and not
    // a duplicate. It logs "b" without a type.
    CoreEventDispatcher::addEventListener("E", Listener::member(&b, &Recorder::onBare));  // another handler of b
    CoreEventDispatcher::dispatch("E");
    EXPECT_EQ(log, (Log{"b:E", "a:E", "b"}));
    EXPECT_TRUE(CoreEventDispatcher::hasEventListener("E", recorderOf(a)));
    // The lookup is per name: this listener is known to the bus, but only under "E".
    EXPECT_FALSE(CoreEventDispatcher::hasEventListener("F", recorderOf(a)));
}

TEST_F(CoreBus, RemovingWithoutAListenerEmptiesTheName) {
    Log log;
    Recorder a{&log, "a"}, b{&log, "b"};
    CoreEventDispatcher::addEventListener("E", recorderOf(a));
    CoreEventDispatcher::addEventListener("E", recorderOf(b));
    CoreEventDispatcher::addEventListener("F", recorderOf(a));
    // No listener is given, so both a and b leave "E". The registration of a under "F" has to
    // survive, since only the name is cleared.
    CoreEventDispatcher::removeEventListener("E");
    EXPECT_FALSE(CoreEventDispatcher::hasEventListener("E"));
    EXPECT_FALSE(CoreEventDispatcher::dispatch("E"));
    EXPECT_TRUE(CoreEventDispatcher::hasEventListener("F"));
    EXPECT_TRUE(log.empty());
}

TEST_F(CoreBus, BareAndRecordListenersShareTheDispatchedRecord) {
    GenericDataEvent* seen = nullptr;
    int bare = 0;
    CoreEventDispatcher::addEventListener("E", Listener::function(nullptr, "record", [&](runtime::Event& e) {
        seen = e.as<GenericDataEvent>();
        seen->data["touched"] = true;  // later listeners see the change
    }));
    Recorder r{nullptr, "bare"};
    Log log;
    // Must happen before the dispatch, as r was built with a null log and onBare writes through
    // it.
    r.log = &log;
    CoreEventDispatcher::addEventListener("E", Listener::member(&r, &Recorder::onBare));
    CoreEventDispatcher::addEventListener("E", Listener::function(nullptr, "after", [&](runtime::Event& e) {
        // A missing key reads as false, so bare reaches 1 only if the first listener's write
        // landed in the very record this one receives.
        bare += e.as<GenericDataEvent>()->data.value("touched", false) ? 1 : 0;
    }));
    GenericDataEvent event("E", {{"x", 1}});
    CoreEventDispatcher::dispatchEvent(event);
    // Equal addresses show that an immediate dispatch hands over the caller's own event and not a
    // copy.
    EXPECT_EQ(seen, &event);
    EXPECT_EQ(log, (Log{"bare"}));
    EXPECT_EQ(bare, 1);
}

// Null, false, zero, NaN and the empty string turn into an empty object, so listeners can look up
// keys without first testing for them. Other values pass unchanged, and that includes an empty
// array.
TEST(GenericDataEvent, EmptyDataBecomesAnEmptyObject) {
    using J = nlohmann::ordered_json;
    struct Case {
        J given;
        J expected;
    };
    const Case cases[] = {
        {nullptr, J::object()},
        {false, J::object()},
        {0, J::object()},
        {0.0, J::object()},
        {std::numeric_limits<double>::quiet_NaN(), J::object()},
        {"", J::object()},
        {true, true},
        {7, 7},
        {"Preparing the App", "Preparing the App"},
        {J::array(), J::array()},
        {{{"isOnline", false}}, {{"isOnline", false}}},
    };
    for (auto& c : cases) {
        GenericDataEvent e("E", c.given);
        // The input is printed on failure. A NaN is dumped as null, so a failing NaN row reads
        // like the null row.
        EXPECT_EQ(e.data, c.expected) << c.given.dump();
        EXPECT_EQ(e.type(), "E");
    }
}

TEST_F(CoreBus, NestedDispatchOfTheSameNameRunsToItsEndFirst) {
    Log log;
    bool again = true;
    CoreEventDispatcher::addEventListener("E", Listener::function(nullptr, "A", [&](runtime::Event&) {
        log.push_back("A");
        if (again) {
            // Cleared before the inner dispatch, otherwise A would call itself without end.
            again = false;
            CoreEventDispatcher::dispatch("E");
        }
    }));
    CoreEventDispatcher::addEventListener("E", Listener::function(nullptr, "B", [&](runtime::Event&) { log.push_back("B"); }));
    CoreEventDispatcher::dispatch("E");
    // The outer dispatch logs A, the inner one then runs A and B in full, and only after that does
    // the outer one reach its own B.
    EXPECT_EQ(log, (Log{"A", "A", "B", "B"}));
}

// What the first listener of "E" does to the others while "E" is under way, and who hears
// that dispatch and the next one.
struct MidDispatchCase {
    // Becomes the suffix of the generated test's name, so it has to be unique and made of letters,
    // digits or underscores.
    const char* name;
    // Runs inside the first listener. The argument later is already registered under "E", while
    // late is not registered at all.
    std::function<void(Recorder& later, Recorder& late)> change;
    // Expected logs of the dispatch in which the change is made and of the one sent after it.
    Log during, next;
};

// Taking both bases gives each parameter its own freshly initialised bus.
class CoreBusMidDispatch : public CoreBus, public ::testing::WithParamInterface<MidDispatchCase> {};

TEST_P(CoreBusMidDispatch, RemovedListenersStillHearItAndAddedOnesWaitForTheNextDispatch) {
    Log log;
    Recorder later{&log, "later"}, late{&log, "late"};
    const auto& c = GetParam();
    bool once = true;
    CoreEventDispatcher::addEventListener("E", Listener::function(nullptr, "first", [&](runtime::Event&) {
        log.push_back("first");
        if (once) {
            // The change is made in the first dispatch only, so the second one shows its lasting
            // effect undisturbed.
            once = false;
            c.change(later, late);
        }
    }));
    CoreEventDispatcher::addEventListener("E", recorderOf(later));
    CoreEventDispatcher::dispatch("E");
    EXPECT_EQ(log, c.during);
    log.clear();
    CoreEventDispatcher::dispatch("E");
    EXPECT_EQ(log, c.next);
}

// In each row the running dispatch logs first and later:E, because it works on the listeners it
// started with. The change shows in the last list: "add" gains late:E, "removeOne" loses later:E,
// and "removeTheName" is empty since it drops the first listener too.
INSTANTIATE_TEST_SUITE_P(
    Changes, CoreBusMidDispatch,
    ::testing::Values(
        MidDispatchCase{"nothing", [](Recorder&, Recorder&) {}, {"first", "later:E"}, {"first", "later:E"}},
        MidDispatchCase{"removeOne",
                        [](Recorder& later, Recorder&) { CoreEventDispatcher::removeEventListener("E", recorderOf(later)); },
                        {"first", "later:E"}, {"first"}},
        MidDispatchCase{"removeTheName", [](Recorder&, Recorder&) { CoreEventDispatcher::removeEventListener("E"); },
                        {"first", "later:E"}, {}},
        MidDispatchCase{"removeTheOwner", [](Recorder& later, Recorder&) { CoreEventDispatcher::removeEventListenersOf(&later); },
                        {"first", "later:E"}, {"first"}},
        MidDispatchCase{"add", [](Recorder&, Recorder& late) { CoreEventDispatcher::addEventListener("E", recorderOf(late)); },
                        {"first", "later:E"}, {"first", "later:E", "late:E"}},
        MidDispatchCase{"removeAndAddBack",
                        [](Recorder& later, Recorder&) {
                            CoreEventDispatcher::removeEventListener("E", recorderOf(later));
                            // This new registration is not part of the running dispatch, so later
                            // is heard once there and not twice.
                            CoreEventDispatcher::addEventListener("E", recorderOf(later));
                        },
                        {"first", "later:E"}, {"first", "later:E"}}),
    [](const ::testing::TestParamInfo<MidDispatchCase>& info) { return std::string(info.param.name); });

TEST_F(CoreBus, ListenersOfAnOwnerThatWentAwayAreSkippedBySnapshots) {
    Log log;
    auto doomed = std::make_unique<Recorder>(&log, "doomed");
    auto guarded = std::make_shared<Recorder>(&log, "guarded");
    CoreEventDispatcher::addEventListener("E", Listener::function(nullptr, "killer", [&](runtime::Event&) {
        // Has to come before the reset, after which get() would return null and no longer name the
        // owner.
        CoreEventDispatcher::removeEventListenersOf(doomed.get());
        doomed.reset();   // freed while the snapshot still lists it
        guarded.reset();  // its listener holds only a weak handle
    }));
    CoreEventDispatcher::addEventListener("E", recorderOf(*doomed));
    // Registered through the shared_ptr, unlike doomed, which is registered by plain reference.
    // Both kinds of ownership must end in a skipped call.
    CoreEventDispatcher::addEventListener("E", Listener::member(guarded, &Recorder::onEvent));
    CoreEventDispatcher::addEventListener("E", Listener::function(nullptr, "tail", [&](runtime::Event&) { log.push_back("tail"); }));
    CoreEventDispatcher::dispatch("E");
    EXPECT_EQ(log, (Log{"tail"}));
    // Four were added. One was removed by its owner's address, and the guarded one no longer
    // counts once its object is gone, which leaves the killer and the tail.
    EXPECT_EQ(CoreEventDispatcher::listenerCount("E"), 2u);
}

TEST_F(CoreBus, AWipeDuringADispatchStopsTheRestOfItsSnapshot) {
    // The shape of a full reset inside an activation handler: the bus is
    // wiped and re-initialised, and the previous run's objects are freed.
    Log log;
    auto oldRun = std::make_unique<Recorder>(&log, "old");
    Recorder newRun{&log, "new"};
    CoreEventDispatcher::addEventListener("APP_ACTIVATE", Listener::function(nullptr, "reset", [&](runtime::Event&) {
        CoreEventDispatcher::destroy();
        CoreEventDispatcher::init();
        // The old object is freed while the interrupted dispatch still has its listener ahead, so
        // going on with that snapshot would reach a dead object.
        oldRun.reset();
        // Lands in the re-initialised bus and not in the dispatch under way, so the new listener
        // first hears the second dispatch.
        CoreEventDispatcher::addEventListener("APP_ACTIVATE", recorderOf(newRun));
    }));
    CoreEventDispatcher::addEventListener("APP_ACTIVATE", recorderOf(*oldRun));
    // True although the bus was wiped midway, since the name had listeners when the dispatch
    // began.
    EXPECT_TRUE(CoreEventDispatcher::dispatch("APP_ACTIVATE"));
    EXPECT_TRUE(log.empty());
    CoreEventDispatcher::dispatch("APP_ACTIVATE");
    EXPECT_EQ(log, (Log{"new:APP_ACTIVATE"}));
}

TEST_F(CoreBus, AnErrorLeavesTheDispatchAndReachesTheSender) {
    Log log;
    Recorder after{&log, "after"};
    CoreEventDispatcher::addEventListener("E", Listener::function(nullptr, "throws", [](runtime::Event&) {
        throw std::runtime_error("boom");
    }));
    CoreEventDispatcher::addEventListener("E", recorderOf(after));
    // The exception passes through dispatch to its caller, and the listeners after the throwing
    // one are not called.
    EXPECT_THROW(CoreEventDispatcher::dispatch("E"), std::runtime_error);
    EXPECT_TRUE(log.empty());
    // The bus is not left believing a dispatch still runs.
    auto kept = std::make_shared<int>(1);
    std::weak_ptr<int> weak = kept;
    // With no dispatch running the object is let go at once. Were the failed dispatch still
    // counted as running, the bus would hold it and the weak pointer would stay alive.
    CoreEventDispatcher::releaseAfterDispatch(std::move(kept));
    EXPECT_TRUE(weak.expired());
}

TEST_F(CoreBus, ReleaseAfterDispatchKeepsAnObjectUntilTheOutermostDispatchEnds) {
    std::weak_ptr<Recorder> weak;
    bool aliveInInner = false;
    CoreEventDispatcher::addEventListener("outer", Listener::function(nullptr, "o", [&](runtime::Event&) {
        auto owner = std::make_shared<Recorder>();
        weak = owner;
        // The move leaves the bus as the only owner, so the weak pointer now tells exactly when
        // the bus lets go.
        CoreEventDispatcher::releaseAfterDispatch(std::move(owner));
        CoreEventDispatcher::dispatch("inner");
        // Read after the inner dispatch has ended but inside the outer one: the end of a nested
        // dispatch must not release anything.
        aliveInInner = !weak.expired();
    }));
    // A name without listeners gives dispatch nothing to run, so this empty one makes the nested
    // dispatch a real one.
    CoreEventDispatcher::addEventListener("inner", Listener::function(nullptr, "i", [](runtime::Event&) {}));
    CoreEventDispatcher::dispatch("outer");
    EXPECT_TRUE(aliveInInner);
    EXPECT_TRUE(weak.expired());
}

// The exit report's count: live listeners by their owners' class, and after a destroy the ones it
// found, so that what no owner took back is still named once the bus is gone.
TEST_F(CoreBus, ListenersAreCountedByTheirOwnersClassAndWhatADestroyFoundIsKept) {
    if (!runtime::kCountLive) GTEST_SKIP() << "this build keeps no count";
    Log log;
    Recorder kept{&log, "kept"};
    {
        // Dies at the end of this block while still registered, and so must be missing from the
        // count below.
        Recorder gone{&log, "gone"};
        CoreEventDispatcher::addEventListener("a", recorderOf(gone));
    }
    CoreEventDispatcher::addEventListener("a", recorderOf(kept));
    CoreEventDispatcher::addEventListener("b", Listener::member(&kept, &Recorder::onBare));
    CoreEventDispatcher::addEventListener("b", Listener::lambda([](runtime::Event&) {}));
    // Both Recorder entries are the one kept object, registered under two names: listeners are
    // counted, not owners. The ownerless one goes under "lambda".
    const runtime::ClassCounts expected{{"(anonymous namespace)::Recorder", 2}, {"lambda", 1}};
    EXPECT_EQ(CoreEventDispatcher::listenersByClass(), expected);
    CoreEventDispatcher::destroy();
    EXPECT_EQ(CoreEventDispatcher::listenersByClass(), expected);
    EXPECT_EQ(runtime::describeCounts(expected), "3: (anonymous namespace)::Recorder x2, lambda x1");
    CoreEventDispatcher::init();
    // A new init drops the figures that destroy had kept.
    EXPECT_TRUE(CoreEventDispatcher::listenersByClass().empty());
}

TEST(CoreBusUninitialised, EveryOperationDoesNothing) {
    // This test has no fixture, so it forces the uninitialised state itself whatever ran before
    // it. A destroy on a bus that is already down must therefore be harmless.
    CoreEventDispatcher::destroy();
    Log log;
    Recorder a{&log, "a"};
    CoreEventDispatcher::addEventListener("E", recorderOf(a));
    CoreEventDispatcher::removeEventListener("E", recorderOf(a));
    CoreEventDispatcher::removeEventListener("E");
    EXPECT_FALSE(CoreEventDispatcher::initialized());
    EXPECT_FALSE(CoreEventDispatcher::hasEventListener("E"));
    EXPECT_FALSE(CoreEventDispatcher::dispatch("E"));
    CoreEventDispatcher::init();
    EXPECT_FALSE(CoreEventDispatcher::hasEventListener("E"));  // nothing was kept
    CoreEventDispatcher::destroy();
}

// Delayed dispatch on the runtime scheduler, driven by the manual clock.
class DelayedCoreBus : public CoreBus {
protected:
    // Time moves only when a test calls step, which takes milliseconds, while dispatch delays are
    // in seconds. The member is built before SetUp and outlives TearDown, so the scheduler is
    // there for the bus's whole life.
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
};

TEST_F(DelayedCoreBus, DelayedDispatchCallsTheListenersOfTheMomentItWasSent) {
    Log log;
    Recorder early{&log, "early"}, removed{&log, "removed"}, added{&log, "added"};
    CoreEventDispatcher::addEventListener("E", recorderOf(early));
    CoreEventDispatcher::addEventListener("E", recorderOf(removed));
    // True means the dispatch was accepted for listeners that exist now, though none has run yet.
    EXPECT_TRUE(CoreEventDispatcher::dispatch("E", nullptr, 1.0));
    EXPECT_TRUE(log.empty());
    CoreEventDispatcher::removeEventListener("E", recorderOf(removed));
    CoreEventDispatcher::addEventListener("E", recorderOf(added));
    app.step(999);
    EXPECT_TRUE(log.empty());
    // 999 + 1 reaches the 1000 ms of the 1.0 second delay, so the pair of steps proves that
    // nothing fires a millisecond early.
    app.step(1);
    EXPECT_EQ(log, (Log{"early:E", "removed:E"}));
    // One whose owner has gone by then is not called.
    log.clear();
    auto doomed = std::make_unique<Recorder>(&log, "doomed");
    CoreEventDispatcher::addEventListener("F", recorderOf(*doomed));
    CoreEventDispatcher::addEventListener("F", recorderOf(early));
    CoreEventDispatcher::dispatch("F", nullptr, 0.5);
    // The owner dies without removing its listener, so the call can only be held back by its ended
    // lifetime.
    doomed.reset();
    app.step(500);
    EXPECT_EQ(log, (Log{"early:F"}));
}

TEST_F(DelayedCoreBus, NothingIsScheduledForANameWithoutListeners) {
    EXPECT_FALSE(CoreEventDispatcher::dispatch("nobody", nullptr, 0.5));
    // The absence of listeners is noticed when sending, so no timer is left behind.
    EXPECT_EQ(app.scheduler().pendingCount(), 0u);
}

TEST_F(DelayedCoreBus, ZeroAndNaNMeanNow) {
    Log log;
    Recorder a{&log, "a"};
    CoreEventDispatcher::addEventListener("E", recorderOf(a));
    CoreEventDispatcher::dispatch("E", nullptr, 0);
    CoreEventDispatcher::dispatch("E", nullptr, std::nan(""));
    // Both calls were heard without any step of the clock, so neither went through the scheduler.
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(app.scheduler().pendingCount(), 0u);
}

TEST_F(DelayedCoreBus, ADelayedDispatchComingDueAfterAWipeCallsNothing) {
    Log log;
    Recorder a{&log, "a"};
    CoreEventDispatcher::addEventListener("E", recorderOf(a));
    CoreEventDispatcher::dispatch("E", nullptr, 0.5);
    CoreEventDispatcher::dispatch("E", nullptr, 1.5);
    CoreEventDispatcher::destroy();
    app.step(600);  // due while uninitialised
    CoreEventDispatcher::init();
    // The same living object is registered again, so a silent log can only come from the old
    // snapshot being dead, not from a missing listener.
    CoreEventDispatcher::addEventListener("E", recorderOf(a));
    // The clock goes from 600 to 1600 ms and passes the second dispatch, due at 1500.
    app.step(1000);  // due after a new start: the old run's snapshot is dead
    EXPECT_TRUE(log.empty());
}

TEST_F(DelayedCoreBus, ASharedRecordIsTheOneTheListenersGetAndACopyOtherwise) {
    std::vector<const GenericDataEvent*> seen;
    CoreEventDispatcher::addEventListener("E", Listener::function(nullptr, "s", [&](runtime::Event& e) {
        seen.push_back(e.as<GenericDataEvent>());
    }));
    auto shared = std::make_shared<GenericDataEvent>("E");
    CoreEventDispatcher::dispatchEvent(shared, 0.1);
    {
        GenericDataEvent onStack("E", {{"k", 1}});
        // The event goes out of scope before the 100 ms are over, so the delayed call must work on
        // a copy of it.
        CoreEventDispatcher::dispatchEvent(onStack, 0.1);
    }
    app.step(100);
    // Stops the test here if a call is missing, because the lines below index into the list.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], shared.get());
    EXPECT_NE(seen[1], nullptr);
}
