/*
 * Drives a SequenceController with stub steps that record into a shared log, and checks when steps
 * start, what they announce and what is left after the end. A test passes a list of steps and a
 * prerequisite table to run(), then completes steps by hand, or lets a stub complete inside its
 * start, after a delay or on a bus event. Completions travel over CoreEventDispatcher as an id
 * followed by _COMPLETED, so the bus is set up before a controller starts and destroyed after it.
 */
#include <gtest/gtest.h>

#include "StubStep.h"
#include "core/events/ProgressBarEvents.h"
#include "runtime/core/Application.h"

using core::CoreEventDispatcher;
using core::SequenceController;
using core::SequenceItem;
using test::Finish;
using test::stub;
using test::StubStep;
using Lines = std::vector<std::string>;

namespace {

// log is declared before controller, so it is still there while the controller and the steps it
// holds are freed.
class Sequence : public ::testing::Test {
protected:
    void SetUp() override { CoreEventDispatcher::init(); }
    void TearDown() override {
        // Null when a test let the controller go itself. After a sequence that ran to its end this
        // is a second destroy(), which must do no harm.
        if (controller) controller->destroy();
        CoreEventDispatcher::destroy();
    }

    // The member is assigned before startSequence() because steps may complete, and the whole
    // sequence may end, inside that call. done counts the callbacks, so a test can tell one finish
    // from two.
    void run(const std::vector<core::SequenceItemKind>& kinds, const core::SequencePrerequisites& table) {
        controller = std::make_shared<SequenceController>();
        controller->startSequence(kinds, table, [this] {
            ++done;
            log.add("done");
        });
    }
    // The cast is unchecked and holds because the tests pass only stubs to run(). It needs a live
    // controller that still has its items: destroy() empties them.
    StubStep& step(const std::string& id) { return static_cast<StubStep&>(*controller->item(id)); }
    // Ids in the order their steps started: "start Q" gives "Q", as substr(6) drops the prefix
    // with its space.
    std::vector<std::string> starts() const {
        std::vector<std::string> out;
        for (auto& l : log.lines)
            if (l.rfind("start ", 0) == 0) out.push_back(l.substr(6));
        return out;
    }

    test::StepLog log;
    std::shared_ptr<SequenceController> controller;
    int done = 0;
};

}  // namespace

TEST_F(Sequence, NoEntryWaitsForThePreviousStepAndAnEmptyEntryForNothing) {
    // P has no entry (first: starts at once), Q an empty entry, R waits for P,
    // S has no entry (waits for R only), T an empty entry placed last.
    run({stub("P", log), stub("Q", log), stub("R", log), stub("S", log), stub("T", log)},
        {{"Q", {}}, {"R", {"P"}}, {"T", {}}});
    EXPECT_EQ(starts(), (Lines{"P", "Q", "T"}));
    // Q's completion releases nobody: R comes right after it, but R's entry names P, and an entry
    // replaces the wait for the previous step.
    step("Q").finish();
    EXPECT_EQ(starts(), (Lines{"P", "Q", "T"}));
    step("P").finish();
    EXPECT_EQ(starts(), (Lines{"P", "Q", "T", "R"}));
    step("R").finish();
    EXPECT_EQ(starts(), (Lines{"P", "Q", "T", "R", "S"}));
    step("S").finish();
    // T started at the beginning and is still open, so the end of the last waiting step does not
    // finish the sequence.
    EXPECT_EQ(done, 0);
    step("T").finish();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(controller->destroyed());
    EXPECT_EQ(CoreEventDispatcher::listenerCount(), 0u);
}

TEST_F(Sequence, PrerequisiteListsIgnoreEmptyAndRepeatedIds) {
    SequenceItem item("X");
    EXPECT_TRUE(item.noRequiredIdsSet());
    EXPECT_TRUE(item.readyToStart());
    item.addRequiredIds({"A", "", "B", "A"});
    // The empty id and the second "A" are dropped, and the order of first mention is kept.
    EXPECT_EQ(*item.requiredItemIds(), (Lines{"A", "B"}));
    EXPECT_TRUE(item.removeRequiredId("A"));
    // "A" was stored once, so one removal is enough. "B" is still required, which keeps the item
    // from being ready.
    EXPECT_FALSE(item.removeRequiredId("A"));
    EXPECT_FALSE(item.readyToStart());
    item.checkStart();
    EXPECT_FALSE(item.started());
    item.addRequiredIds({});
    // The last ten characters are cut off, the length of "_COMPLETED". "X_DONE_ABCDE" has twelve,
    // which leaves "X_", and a text too short for the cut gives an empty id.
    EXPECT_EQ(SequenceItem::getIdFromEventId("CHECK_Offline_COMPLETED"), "CHECK_Offline");
    EXPECT_EQ(SequenceItem::getIdFromEventId("X_DONE_ABCDE"), "X_");  // the suffix is not checked
    EXPECT_EQ(SequenceItem::getIdFromEventId("short"), "");
}

TEST_F(Sequence, AStepCompletingInItsStartUnblocksTheNextBeforeStartSequenceReturns) {
    run({stub("P", log, Finish::InStart), stub("Q", log)}, {});
    EXPECT_EQ(starts(), (Lines{"P", "Q"}));
    EXPECT_TRUE(step("P").completed());
    EXPECT_FALSE(step("Q").completed());
}

TEST_F(Sequence, AStepCompletedBeforeItsStartUnblocksAtOnceAndStartsLater) {
    // The progress records show the order: B's "completed" unit comes before
    // its "total" unit.
    std::vector<int> columns;
    CoreEventDispatcher::addEventListener(core::ProgressBarEvents::UPDATE_PROGRESS,
                                          runtime::Listener::lambda([&](runtime::Event& e) {
                                              auto& d = e.as<core::GenericDataEvent>()->data;
                                              if (d["index"] == 3) columns.push_back(d["type"]);
                                          }));
    run({stub("A", log), stub("B", log, Finish::OnDemand, 0, 3), stub("C", log)}, {{"C", {"B"}}});
    // B still waits for A here. Its completion counts all the same and releases C, while B's own
    // start follows once A completes.
    step("B").finish();
    EXPECT_EQ(starts(), (Lines{"A", "C"}));
    step("A").finish();
    EXPECT_EQ(starts(), (Lines{"A", "C", "B"}));
    EXPECT_EQ(columns, (std::vector<int>{core::ProgressBarEvents::COMPLETED_TYPE, core::ProgressBarEvents::TOTAL_TYPE}));
}

TEST_F(Sequence, ProgressIsReportedBeforeTheCompletionEvent) {
    Lines order;
    CoreEventDispatcher::addEventListener(core::ProgressBarEvents::UPDATE_PROGRESS,
                                          runtime::Listener::lambda([&](runtime::Event& e) {
                                              auto& d = e.as<core::GenericDataEvent>()->data;
                                              EXPECT_EQ(d["index"], 7);
                                              EXPECT_EQ(d["val"], 1);
                                              EXPECT_EQ(d["increment"], true);
                                              order.push_back("progress " + d["type"].dump());
                                          }));
    CoreEventDispatcher::addEventListener("S_COMPLETED", runtime::Listener::lambda([&](runtime::Event& e) {
                                              // The completion event carries an empty object; the
                                              // id is in its type alone.
                                              EXPECT_EQ(e.as<core::GenericDataEvent>()->data, nlohmann::ordered_json::object());
                                              order.push_back("completed");
                                          }));
    run({stub("S", log, Finish::OnDemand, 0, 7), stub("T", log)}, {});
    step("S").finish();
    step("S").finish();  // a second completion does nothing
    EXPECT_EQ(order, (Lines{"progress 1", "progress 2", "completed"}));
    EXPECT_EQ(starts(), (Lines{"S", "T"}));
}

TEST_F(Sequence, DelayedCompletionStartsDependentsWhenItComesDue) {
    runtime::Application app({}, std::make_unique<runtime::ManualClock>());
    run({stub("DB", log, Finish::InStart, 1.0), stub("NEXT", log)}, {});
    EXPECT_EQ(starts(), (Lines{"DB"}));
    // The step counts as completed at once, but its event is held back for the delay of 1.0 s.
    // Dependents follow the event: nothing at 999 ms, NEXT at 1000 ms.
    EXPECT_TRUE(step("DB").completed());
    app.step(999);
    EXPECT_EQ(starts(), (Lines{"DB"}));
    app.step(1);
    EXPECT_EQ(starts(), (Lines{"DB", "NEXT"}));
}

TEST_F(Sequence, UnknownCompletionEventIsAnErrorWithTheFixedText) {
    run({stub("A", log)}, {});
    core::GenericDataEvent stray("NOPE_COMPLETED");
    try {
        // Called directly and not through the bus, so that the exception surely comes straight
        // back to this test.
        controller->receivedEvent(stray);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "SequenceController->receivedEvent called with unrecognized event type: 'NOPE_COMPLETED'");
    }
    EXPECT_FALSE(step("A").completed());  // the sequence goes on waiting
}

TEST_F(Sequence, DestroyDestroysEveryStepInListOrder) {
    // The empty entry lets B start beside A, while C has not started. It is destroyed like the
    // others.
    run({stub("A", log), stub("B", log), stub("C", log)}, {{"B", {}}});
    controller->destroy();
    Lines destroys;
    for (auto& l : log.lines)
        if (l.rfind("destroy ", 0) == 0) destroys.push_back(l);
    EXPECT_EQ(destroys, (Lines{"destroy A", "destroy B", "destroy C"}));
    EXPECT_TRUE(controller->items().empty());
    // A completion event still in flight reaches a destroyed controller: ignored.
    EXPECT_FALSE(CoreEventDispatcher::dispatch("A_COMPLETED"));
}

TEST_F(Sequence, AllStepsCompletingInsideStartSequenceFinishOnce) {
    run({stub("A", log, Finish::InStart), stub("B", log, Finish::InStart), stub("C", log, Finish::InStart)}, {});
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(controller->destroyed());
    EXPECT_EQ(log.lines.back(), "destroy C");
}

// A completion handled inside another completion's handling finishes the
// sequence; the callback drops the last owner of the controller. The outer
// handling must neither touch the freed steps nor the lookup (run this under
// the sanitizers).
TEST_F(Sequence, ANestedCompletionMayEndTheSequenceAndFreeTheController) {
    // A local owner instead of the fixture's, so that the reset in the callback really drops the
    // last reference.
    auto owned = std::make_shared<SequenceController>();
    std::weak_ptr<SequenceController> weak = owned;
    owned->startSequence({stub("A", log, Finish::OnBusEvent), stub("B", log, Finish::InStart),
                          stub("C", log, Finish::InStart)},
                         {{"B", {"A"}}, {"C", {}}}, [&] {
                             ++done;
                             owned.reset();
                         });
    EXPECT_EQ(starts(), (Lines{"A", "C"}));
    // A completes and starts B, which completes inside its start. C completed earlier, so the
    // finish runs while A's completion is still being handled.
    CoreEventDispatcher::dispatch("GO_A");
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(starts(), (Lines{"A", "C", "B"}));
    EXPECT_EQ(log.lines.back(), "after A");  // the step's own handler unwound safely
}

// A step whose start tears the whole sequence down (as a full reset would):
// the handling that started it stops, and the steps after it never start.
TEST_F(Sequence, AStartThatDestroysTheControllerStopsTheLoopThatCalledIt) {
    run({stub("A", log, Finish::OnBusEvent), stub("B", log), stub("C", log)}, {{"B", {"A"}}, {"C", {"A"}}});
    // B waits for A, so there is still time to set the hook after run() has returned.
    step("B").onStart = [this] {
        controller->destroy();
        controller.reset();
    };
    CoreEventDispatcher::dispatch("GO_A");
    EXPECT_EQ(starts(), (Lines{"A", "B"}));
    EXPECT_EQ(done, 0);
}
