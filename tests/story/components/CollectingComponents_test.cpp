/*
 * Builds small pages of collectables, pairs, count watchers and chain links, taps them, and checks
 * which blocks play and what state is left. Pages come from makePage, press sends a mouse-down to
 * a clip, and played() lists the markers that left frame 1, runs the blocks out and rewinds. A
 * page keeps one count of the items still to collect, so the steps of a test build on each other
 * and their order matters. An item is collected, or a link opened, only when a block really plays;
 * a refused tap changes neither count nor lock.
 */
#include <gtest/gtest.h>

#include "story/components/AnimationPlayerComponent.h"
#include "story/components/CollectableComponent.h"
#include "story/components/CollectablePairComponent.h"
#include "story/components/ComponentPage.h"
#include "story/components/CountWatcherComponent.h"
#include "story/components/UnlockableChainComponent.h"
#include "story/model/enumerators/StoryMode.h"

using namespace story;
using Json = nlohmann::ordered_json;
using Lines = std::vector<std::string>;

namespace {

class Collecting : public storytest::ComponentPage {
protected:
    // A collectable whose blocks play on markers named after the item.
    static Item collectable(const std::string& name, bool withThis = true, bool withFirst = true, bool withAll = true) {
        // A false flag leaves the key out altogether, so the item lacks that block. The ".this"
        // marker belongs to one item, while "first" and "all" are shared, so a single marker tells
        // that a first or last block ran, whichever item owned it.
        Json p = Json::object();
        if (withThis) p["onCollectThis"] = block(name + ".this");
        if (withFirst) p["onCollectFirst"] = block("first");
        if (withAll) p["onCollectAll"] = block("all");
        return {name, "Collectable", p};
    }
    // Holds taps the way a reading page does: read-and-play, with an intro narration.
    void holdTaps() {
        PveConfig::getInstance().setStoryMode(StoryMode::READ_AND_PLAY);
    }
};

TEST_F(Collecting, EachTapCollectsOneItemAndTheFirstAndLastPlayTheirOwnBlocks) {
    // played() answers in the order of this marker list, not in the order of playing, which is why
    // "b.this" stands before "first" in the steps below.
    makePage({collectable("a"), collectable("b"), collectable("c")}, {"a.this", "b.this", "c.this", "first", "all"});
    EXPECT_EQ(count(), 3);
    struct Step {
        const char* tap;
        Lines played;
        int count;
    };
    const Step steps[] = {
        {"b", {"b.this", "first"}, 2},
        {"b", {}, 2},  // collected for good: it no longer listens
        {"a", {"a.this"}, 1},
        {"c", {"c.this", "all"}, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.tap);
        press(s.tap);
        // Must be read before played(), which steps six frames and rewinds the markers. The flag
        // is expected only for the tap that brings the count to 0.
        EXPECT_TRUE(view().getComponentManager()->getAnimationPlayer()->getAnimationMonitorList().hasBully() ==
                    (s.count == 0));
        EXPECT_EQ(played(), s.played);
        EXPECT_EQ(count(), s.count);
    }
    EXPECT_TRUE(component<CollectableComponent>("Collectable", 2).isCollected());
}

TEST_F(Collecting, ASingleItemPlaysCollectAllNeverCollectFirst) {
    // "first" gets a marker although it must stay silent, since played() can report only on listed
    // markers. The lone item is both first and last, and the last one's block wins.
    makePage({collectable("a")}, {"a.this", "first", "all"});
    press("a");
    EXPECT_EQ(played(), (Lines{"a.this", "all"}));
    EXPECT_EQ(count(), 0);
}

TEST_F(Collecting, ARefusedTapRestoresTheCountAndTheItemStaysCollectable) {
    struct Case {
        const char* name;
        Item item;
        Item other;
        bool introPause;
    };
    // The count before the tap on "a" differs per case. In the pause nothing was tapped, so it is
    // 2; in the second case "b" was collected with its first block, so it is 1, and "a" then has
    // no block that fits; without blocks "b" is refused as well, so it is 2.
    const Case cases[] = {
        {"tapped during the intro pause", collectable("a"), collectable("b"), true},
        {"only a first block, tapped second", collectable("a", false, true, false), collectable("b", false, true, false), false},
        {"no block at all", collectable("a", false, false, false), collectable("b", false, false, false), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dropPage();
        // The story mode a case holds taps with goes with it.
        testsupport::AttachedSince eachCase;
        if (c.introPause) holdTaps();
        // "b" is listed first, so "a" is the collectable at position 1, the one checked at the end
        // of the loop.
        makePage({c.other, c.item}, {"a.this", "b.this", "first", "all"},
             c.introPause ? Json{{"intro", block("all")}} : Json::object());
        if (c.introPause) {
            view().appear();
        } else {
            press("b");  // the first item
            // The answer is dropped on purpose: the call lets the blocks of "b" run out and
            // rewinds the markers before "a" is tapped.
            played();
        }
        const int before = count();
        press("a");
        played();
        EXPECT_EQ(count(), before);
        EXPECT_FALSE(component<CollectableComponent>("Collectable", 1).isCollected());
    }
}

TEST_F(Collecting, ACollectedItemPlaysThePairOfItsIndexOnce) {
    makePage({collectable("a", true, false, false), collectable("b", true, false, false),
          {"p1", "CollectablePair", {{"onSuccess", block("p1.ok")}}},
          {"p2", "CollectablePair", {{"onSuccess", block("p2.ok")}}}},
         {"a.this", "b.this", "p1.ok", "p2.ok"});
    // "b" is the second collectable and so has index 1, which picks the second pair, "p2"; "p1"
    // stays without success.
    press("b");
    EXPECT_EQ(played(), (Lines{"b.this", "p2.ok"}));
    // Called directly because "b" no longer listens once collected. A pair that has had its
    // success plays nothing the second time.
    component<CollectablePairComponent>("CollectablePair", 1).handleSuccess();
    EXPECT_EQ(played(), Lines{});
    EXPECT_TRUE(component<CollectablePairComponent>("CollectablePair", 1).getHasHadSuccess());
    EXPECT_FALSE(component<CollectablePairComponent>("CollectablePair", 0).getHasHadSuccess());
}

TEST(CountWatcherProgress, CompleteIsTestedFirst) {
    using P = CountWatcherComponent::Progress;
    struct Case {
        int remaining, toCollect;
        P progress;
    };
    // The pair 0 of 0 decides the order of the tests: remaining equals toCollect, as in 4 of 4,
    // yet the answer must be Complete and not NotStarted.
    for (const auto& c : {Case{4, 4, P::NotStarted}, Case{3, 4, P::InProgress}, Case{1, 4, P::InProgress},
                          Case{0, 4, P::Complete}, Case{0, 0, P::Complete}}) {
        EXPECT_EQ(CountWatcherComponent::progressOf(c.remaining, c.toCollect), c.progress) << c.remaining << "/" << c.toCollect;
    }
}

TEST_F(Collecting, AWatcherTellsHowFarThePageHasComeAndRotatesItsSets) {
    // The two sets take turns, one per tap, and start over after the last: busy1, busy2, busy1.
    Json inProgress = {{"sets", Json::array({block("busy1"), block("busy2")})}};
    makePage({collectable("a", true, false, false), collectable("b", true, false, false), collectable("c", true, false, false),
          collectable("d", true, false, false),
          {"w", "CountWatcher",
           {{"onClickNotStarted", block("none")}, {"onClickInProgress", inProgress}, {"onClickComplete", block("done")}}}},
         {"a.this", "b.this", "c.this", "d.this", "none", "busy1", "busy2", "done"});
    auto tapWatcher = [&] {
        press("w");
        Lines out = played();
        // Drops the collectables' own markers, so the comparison sees only the blocks of the
        // watcher.
        out.erase(std::remove_if(out.begin(), out.end(), [](const std::string& m) { return m.find(".this") != std::string::npos; }),
                  out.end());
        return out;
    };
    EXPECT_EQ(tapWatcher(), Lines{"none"});
    press("a");
    played();
    EXPECT_EQ(tapWatcher(), Lines{"busy1"});
    EXPECT_EQ(tapWatcher(), Lines{"busy2"});
    // Two more items bring the count from 3 to 1, which is still in progress. The rotation carries
    // on from where it was, so the third tap in this state wraps round to busy1.
    press("b");
    press("c");
    played();
    EXPECT_EQ(tapWatcher(), Lines{"busy1"});
    press("d");
    played();
    EXPECT_EQ(tapWatcher(), Lines{"done"});
}

TEST_F(Collecting, ChainLinksUnlockOnlyInOrder) {
    auto link = [](const std::string& name) {
        return Item{name, "UnlockableChain",
                    {{"onSuccess", block(name + ".open")}, {"onBeforeUnlock", block(name + ".wait")},
                     {"onAfterUnlock", block(name + ".again")}}};
    };
    makePage({link("l1"), link("l2"), link("l3")},
         {"l1.open", "l1.wait", "l1.again", "l2.open", "l2.wait", "l2.again", "l3.open", "l3.wait", "l3.again"});
    struct Step {
        const char* tap;
        Lines played;
        bool l1, l2, l3;  // locked after the tap
    };
    // A link opens only once the one before it is open: "l2" waits at first, and "l3" still waits
    // after "l1" has opened because "l2" is locked. A tap on an open link plays its after-unlock
    // block and leaves the locks alone.
    const Step steps[] = {
        {"l2", {"l2.wait"}, true, true, true},
        {"l1", {"l1.open"}, false, true, true},
        {"l3", {"l3.wait"}, false, true, true},
        {"l2", {"l2.open"}, false, false, true},
        {"l1", {"l1.again"}, false, false, true},
        {"l3", {"l3.open"}, false, false, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.tap);
        press(s.tap);
        EXPECT_EQ(played(), s.played);
        EXPECT_EQ(component<UnlockableChainComponent>("UnlockableChain", 0).getLocked(), s.l1);
        EXPECT_EQ(component<UnlockableChainComponent>("UnlockableChain", 1).getLocked(), s.l2);
        EXPECT_EQ(component<UnlockableChainComponent>("UnlockableChain", 2).getLocked(), s.l3);
    }
}

TEST_F(Collecting, AnUnlockHoldsOnlyWhenItsBlockPlays) {
    // A link without an "onSuccess" can never open.
    makePage({{"l1", "UnlockableChain", {{"onBeforeUnlock", block("wait")}}}}, {"wait"});
    // As the head of the chain the link has nothing to wait for, so "wait" stays silent too, and
    // with no success block to play it remains locked.
    press("l1");
    EXPECT_EQ(played(), Lines{});
    EXPECT_TRUE(component<UnlockableChainComponent>("UnlockableChain").getLocked());

    // Refused during the intro pause.
    dropPage();
    holdTaps();
    makePage({{"l1", "UnlockableChain", {{"onSuccess", block("open")}}}}, {"open", "n"}, Json{{"intro", block("n")}});
    view().appear();
    press("l1");
    EXPECT_TRUE(component<UnlockableChainComponent>("UnlockableChain").getLocked());
}

// Counted components listed ahead of a chain leave its order as it is: the
// first link opens at once, never plays its before-unlock block, and each
// further link follows the one before it in the chain.
TEST_F(Collecting, ComponentsCountedAheadOfTheChainLeaveItsOrderAlone) {
    auto link = [](const std::string& name) {
        return Item{name, "UnlockableChain", {{"onSuccess", block(name + ".open")}, {"onBeforeUnlock", block(name + ".wait")}}};
    };
    struct Case {
        const char* name;
        std::vector<Item> items;
        std::vector<std::pair<const char*, Lines>> taps;  // tap, blocks played
    };
    // In both cases the first link has counted items before it, yet a tap must open it at once. If
    // those items shifted its place in the chain, "l1.wait" would play instead of "l1.open".
    const Case cases[] = {
        {"one collectable, two links",
         {collectable("c", true, false, false), link("l1"), link("l2")},
         {{"l2", {"l2.wait"}}, {"l1", {"l1.open"}}, {"l2", {"l2.open"}}}},
        {"two collectables, a lone link", {collectable("c", true, false, false), collectable("d", true, false, false), link("l1")},
         {{"l1", {"l1.open"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one marker list; a marker gets a clip even when the case has no
        // component that plays it.
        makePage(c.items, {"c.this", "d.this", "l1.open", "l1.wait", "l2.open", "l2.wait"});
        for (const auto& [tap, expected] : c.taps) {
            press(tap);
            EXPECT_EQ(played(), expected) << tap;
        }
        const auto links = host().getComponentsOfName("UnlockableChain");
        for (auto* l : links) EXPECT_FALSE(static_cast<UnlockableChainComponent*>(l)->getLocked());
        dropPage();
    }
}

}  // namespace
