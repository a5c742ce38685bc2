#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "story/PageFixture.h"
#include "story/components/ComponentBase.h"
#include "story/components/ComponentList.h"
#include "story/components/ComponentManager.h"
#include "story/components/CounterComponent.h"
#include "story/model/ComponentModel.h"

using namespace story;
using Json = nlohmann::ordered_json;
using Lines = std::vector<std::string>;

namespace {

// Stands in for the real components: names itself, keeps what the host tells it.
class Probe : public ComponentBase {
public:
    Probe(ComponentManager& host, const std::shared_ptr<ComponentModel>& entry, const std::shared_ptr<runtime::MovieClip>& clip,
          Lines& journal)
        : ComponentBase(&host, entry, clip), _journal(journal) {
        setComponentName(entry->name);
        // Takes the clip's place at the moment of construction, so a test can tell whether a reset
        // moved the clip back before it built the new component.
        home = clip->x();
    }
    void update() override { _journal.push_back("update " + getComponentName()); }
    void reset() override { _journal.push_back("reset " + getComponentName()); }
    void destroy() override { _journal.push_back("destroy " + getComponentName()); }
    void setIndex(std::int32_t i) override { index = i; }
    void setNumToCollect(std::int32_t n) override { toCollect = n; }

    // Here and in toCollect, -1 means that the manager never passed a value, since indexes start
    // at 0.
    std::int32_t index = -1;
    std::int32_t toCollect = -1;
    double home = 0;

private:
    // Refers to the fixture's journal, so the entry a probe writes while it is destroyed can still
    // be read after the probe is gone.
    Lines& _journal;
};

class Host : public storytest::PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        for (const char* name : {"PuzzlePiece", "Collectable", "CollectablePair", "CountWatcher", "UnlockableChain", "Draggable"})
            ComponentList::registerMaker(name, [this](ComponentManager& host, const std::shared_ptr<ComponentModel>& entry,
                                                      const std::shared_ptr<runtime::MovieClip>& clip) {
                // The maker captures the fixture and hands its journal to each probe, so it must
                // not stay registered longer than the fixture lives.
                return std::unique_ptr<ComponentBase>(std::make_unique<Probe>(host, entry, clip, journal));
            });
    }
    void TearDown() override {
        // The page goes first, while the makers are still in place; then each name loses its
        // maker, because the registry is static and would carry it into later tests.
        PageTest::TearDown();
        for (const char* name : {"PuzzlePiece", "Collectable", "CollectablePair", "CountWatcher", "UnlockableChain", "Draggable"})
            ComponentList::registerMaker(name, nullptr);
    }
    // One group per (clip, names).
    void page(const std::vector<std::pair<std::string, Lines>>& groups) {
        std::vector<storytest::ClipSpec> clips;
        Json graphics = Json::array();
        Json components = Json::array();
        double x = 10;
        for (const auto& [clipName, names] : groups) {
            // Clips stand at x = 10, 20, 30 and so on in group order. The reset test relies on
            // this: "piece" belongs at 10 and "odd" at 20.
            clips.push_back({clipName, Json::array(), x});
            x += 10;
            graphics.push_back(clipName);
            Json list = Json::array();
            for (const auto& n : names) list.push_back({{"name", n}, {"parameters", Json::object()}});
            components.push_back({{"target", clipName}, {"components", list}});
        }
        // Every page gets a group whose target is not among its clips. It must yield no component
        // and no origin point, so the counts below leave it out.
        components.push_back({{"target", "absent"}, {"components", {{{"name", "Collectable"}}}}});
        build(clips, Json{{"graphics", graphics}, {"interactiveComponents", components}});
    }
    ComponentManager& host() { return *PageTest::page->getComponentManager(); }
    // The cast holds because all() asks only for the six names whose makers build probes. The
    // position follows the order of names in all(), not the order on the page, so probe(0) is a
    // puzzle piece if there is one.
    Probe& probe(std::size_t i) { return *static_cast<Probe*>(all()[i]); }
    std::vector<ComponentBase*> all() {
        std::vector<ComponentBase*> v;
        for (const char* n : {"PuzzlePiece", "Collectable", "CollectablePair", "CountWatcher", "UnlockableChain", "Draggable"})
            for (auto* c : host().getComponentsOfName(n)) v.push_back(c);
        return v;
    }

    Lines journal;
};

TEST(Registry, NamesMapToClassNamesExactly) {
    EXPECT_EQ(ComponentList::getComponentClassName("Draggable"), "com.pivvora.story.components.DraggableComponent");
    EXPECT_EQ(ComponentList::getComponentClassName("Var"), "com.pivvora.story.components.VarComponent");
    EXPECT_EQ(ComponentList::getComponentClassName("draggable"), "");
    EXPECT_EQ(ComponentList::getComponentClassName(""), "");
    EXPECT_EQ(ComponentList::getParameterList().size(), 17u);
    EXPECT_EQ(ComponentList::getParameterList().front(), "onSuccess");
    EXPECT_EQ(ComponentList::getParameterList().back(), "onSuccessAll");
    // A name outside the registry cannot be given a maker; the call answers false.
    EXPECT_FALSE(ComponentList::registerMaker("Nope", nullptr));
    EXPECT_TRUE(ComponentList::isBuilt("Counter"));
    EXPECT_FALSE(ComponentList::isBuilt("Nope"));
}

TEST(Counter, IncrementAnswersBeforeAndDecrementStopsAtZero) {
    CounterComponent c;
    EXPECT_EQ(c.decrement(), 0);
    EXPECT_EQ(c.getCount(), 0);
    c.setCount(4);
    // increment() answers the count before the change (4, leaving 5), decrement() the count after
    // it (5 becomes 4). At 0 a decrement changes nothing and answers 0.
    EXPECT_EQ(c.increment(), 4);
    EXPECT_EQ(c.getCount(), 5);
    EXPECT_EQ(c.decrement(), 4);
}

TEST(RandomInt, StaysWithinBothEnds) {
    std::set<int> seen;
    // With one argument the range runs from 1 to that number, both included. With 200 draws,
    // missing one of three values is practically impossible, so the whole set can be compared.
    for (int i = 0; i < 200; ++i) seen.insert(ComponentManager::getRandomInt(3));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(ComponentManager::getRandomInt(5, 5), 5);
}

TEST_F(Host, CountingComponentsGetIndexesAndTheNumberToCollect) {
    page({{"piece", {"PuzzlePiece"}}, {"c1", {"Collectable"}}, {"c2", {"Collectable", "CountWatcher"}},
          {"pair", {"CollectablePair", "CollectablePair"}}, {"odd", {"Unknown", "Counter"}}});
    auto collectables = host().getComponentsOfName("Collectable");
    ASSERT_EQ(collectables.size(), 2u);  // the group on a missing clip makes nothing
    EXPECT_EQ(static_cast<Probe*>(collectables[0])->index, 1);
    EXPECT_EQ(static_cast<Probe*>(collectables[1])->index, 2);
    // The piece takes index 0 and the collectables 1 and 2, so three are counted; the watcher is
    // not counted. Both "c1" and the watcher are told the final 3, so the total is passed on after
    // the whole page has been counted.
    EXPECT_EQ(host().getCounterComponent()->getCount(), 3);
    EXPECT_EQ(static_cast<Probe*>(collectables[0])->toCollect, 3);
    EXPECT_EQ(static_cast<Probe*>(host().getComponentsOfName("CountWatcher")[0])->toCollect, 3);
    auto pairs = host().getComponentsOfName("CollectablePair");
    EXPECT_EQ(static_cast<Probe*>(pairs[0])->index, 0);
    EXPECT_EQ(static_cast<Probe*>(pairs[1])->index, 1);
    // Pairs have a counter and indexes of their own, starting at 0, so the collectables do not
    // shift them.
    EXPECT_EQ(host().getCounterPairComponent()->getCount(), 2);
    // Unknown names make nothing; a counter has no name.
    EXPECT_TRUE(host().getComponentsOfName("Counter").empty());
    EXPECT_EQ(host().getComponentsOfMovieClip(clip("odd").get()).size(), 1u);
    // A space goes before each name. The trailing one comes from the counter on "odd", whose name
    // is empty.
    EXPECT_EQ(host().getComponentNames(), " PuzzlePiece Collectable Collectable CountWatcher CollectablePair CollectablePair ");
    // One point per listed entry, not per clip or per component built: 1 + 1 + 2 + 2 + 2, the
    // unknown name included.
    EXPECT_EQ(host().originPoints().size(), 8u);
}

TEST_F(Host, ResetPutsClipsBackAtTheirFirstPlacesAndRebuildsInOrder) {
    page({{"piece", {"PuzzlePiece", "Draggable"}}, {"odd", {"Unknown"}}});
    EXPECT_EQ(host().originPoints().size(), 3u);
    clip("piece")->setX(300);
    clip("piece")->gotoAndStop(5);
    clip("odd")->setX(400);
    host().setIsUserDragging(true);
    journal.clear();
    host().reset();
    // All components are reset before the first is destroyed, in page order both times.
    EXPECT_EQ(journal, (Lines{"reset PuzzlePiece", "reset Draggable", "destroy PuzzlePiece", "destroy Draggable"}));
    EXPECT_FALSE(host().getIsUserDragging());
    EXPECT_EQ(clip("piece")->x(), 10);
    EXPECT_EQ(clip("piece")->currentFrame(), 1);
    EXPECT_EQ(clip("odd")->x(), 20);  // an unknown entry still owns its point
    EXPECT_EQ(probe(0).home, 10);     // the new piece takes its first place as home
    // The count starts afresh with the rebuild: one piece gives 1, not 2 as it would if the old
    // count were kept.
    EXPECT_EQ(host().getCounterComponent()->getCount(), 1);

    journal.clear();
    app.step(10);
    // One update each after the rebuild, so the destroyed components no longer listen for frames.
    EXPECT_EQ(journal, (Lines{"update PuzzlePiece", "update Draggable"}));
    host().removeComponent(clip("piece").get(), "Draggable");
    EXPECT_EQ(journal.back(), "destroy Draggable");
    EXPECT_EQ(host().getComponentNames(), " PuzzlePiece");
}

}  // namespace
