/*
 * Checks how a container orders and owns its children, and how parent links, stage links and
 * events follow when the tree changes. Most order checks turn the child list into names, lowest
 * first, so one comparison shows the whole stack. Tests that need a stage take it from an
 * Application; the rest use bare sprites. The last test changes the tree from inside listeners,
 * where the outer call has to respect what the listener did.
 */
#include <gtest/gtest.h>

#include "runtime/core/Application.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"

using namespace runtime;

namespace {

SpritePtr named(const std::string& n) {
    auto s = Sprite::create();
    s->setName(n);
    return s;
}

std::vector<std::string> names(const DisplayObjectContainer& c) {
    std::vector<std::string> out;
    for (auto& ch : c.children()) out.push_back(ch->name());
    return out;
}

using Names = std::vector<std::string>;

}  // namespace

TEST(DisplayObjectContainer, ChildIndexOperations) {
    auto c = Sprite::create();
    auto a = named("a"), b = named("b"), d = named("d");
    c->addChild(a);
    c->addChild(b);
    // Inserts before the child now at index 1, so "b" moves up to 2.
    c->addChildAt(d, 1);
    EXPECT_EQ(names(*c), (Names{"a", "d", "b"}));
    c->addChildAt(named("e"), 99);
    EXPECT_EQ(names(*c), (Names{"a", "d", "b", "e"})) << "index clamped to the top";

    c->addChild(a);  // re-adding moves it on top
    EXPECT_EQ(names(*c), (Names{"d", "b", "e", "a"}));
    c->setChildIndex(a.get(), 0);
    EXPECT_EQ(names(*c), (Names{"a", "d", "b", "e"}));
    c->swapChildren(a.get(), b.get());
    EXPECT_EQ(names(*c), (Names{"b", "d", "a", "e"}));
    c->swapChildrenAt(0, 3);
    EXPECT_EQ(names(*c), (Names{"e", "d", "a", "b"}));
    EXPECT_EQ(a->childIndex(), 2);
    // The temporary sprite lives until the end of the full expression, so the raw pointer is valid
    // during the call.
    EXPECT_EQ(c->getChildIndex(named("x").get()), -1);
    EXPECT_EQ(c->getChildAt(7), nullptr);
    EXPECT_THROW(c->setChildIndex(named("x").get(), 0), std::invalid_argument);
    // Four children make 3 the last valid index. Swapping throws beyond it, while addChildAt
    // clamps and getChildAt gives nullptr.
    EXPECT_THROW(c->swapChildrenAt(0, 4), std::out_of_range);

    auto twin = named("a");
    c->addChildAt(twin, 0);
    EXPECT_EQ(c->getChildByName("a"), twin) << "first match by stacking order";
    EXPECT_EQ(c->getChildByName("nobody"), nullptr);

    // The order is now twin, e, d, a, b. Holding e here keeps it alive after its removal, so its
    // parent can be checked.
    auto e = c->getChildAt(1);
    // Both ends are included: indexes 1 and 2 take out "e" and "d".
    c->removeChildren(1, 2);
    EXPECT_EQ(names(*c), (Names{"a", "a", "b"}));
    EXPECT_EQ(e->parent(), nullptr);
    EXPECT_EQ(c->removeChild(e.get()), nullptr) << "not a child any more";
}

TEST(DisplayObjectContainer, OwnershipAndRefusedCycles) {
    auto root = Sprite::create();
    auto mid = Sprite::create();
    auto leaf = Sprite::create();
    root->addChild(mid);
    mid->addChild(leaf);
    // root is an ancestor of leaf; accepting it would close a ring of owning pointers that could
    // never be freed.
    EXPECT_THROW(leaf->addChild(root), std::invalid_argument);
    EXPECT_THROW(mid->addChild(mid), std::invalid_argument);
    EXPECT_THROW(mid->addChild(nullptr), std::invalid_argument);
    EXPECT_TRUE(root->contains(leaf.get()));
    // An object counts as containing itself.
    EXPECT_TRUE(root->contains(root.get()));
    EXPECT_FALSE(mid->contains(root.get()));

    auto other = Sprite::create();
    other->addChild(leaf);  // moves it
    EXPECT_EQ(leaf->parent(), other.get());
    EXPECT_EQ(mid->numChildren(), 0);

    std::weak_ptr<Sprite> weak = leaf;
    leaf.reset();
    EXPECT_FALSE(weak.expired()) << "the parent holds its child";
    // The container held the last strong reference, so the leaf dies here.
    other->removeChildren();
    EXPECT_TRUE(weak.expired());

    // A dying parent clears its children's back pointers.
    auto orphan = Sprite::create();
    {
        auto temp = Sprite::create();
        // temp goes at the end of this block while orphan is still held outside, so a parent
        // pointer left in place would dangle.
        temp->addChild(orphan);
    }
    EXPECT_EQ(orphan->parent(), nullptr);
}

TEST(DisplayObjectContainer, StageEventsReachWholeSubtreesParentFirst) {
    Application app({}, std::make_unique<ManualClock>());
    auto& stage = *app.stage();
    auto top = named("top"), mid = named("mid"), leaf = named("leaf");
    top->addChild(mid);
    mid->addChild(leaf);
    std::vector<std::string> log;
    for (auto* d : {top.get(), mid.get(), leaf.get()}) {
        d->addEventListener(Event::ADDED_TO_STAGE, Listener::lambda([&log, d](Event& e) {
            // The suffix records whether the stage link was set at the moment of the event, which
            // the final state could not show.
            log.push_back("+" + d->name() + (d->stage() ? "" : "(no stage)"));
        }));
        d->addEventListener(Event::REMOVED_FROM_STAGE, Listener::lambda([&log, d](Event&) {
            log.push_back("-" + d->name() + (d->stage() ? "" : "(no stage)"));
        }));
    }
    int added = 0;
    // Listens on the stage, so it counts ADDED events that bubble up: three objects join, but just
    // one was added by the call.
    stage.addEventListener(Event::ADDED, Listener::lambda([&](Event&) { ++added; }));

    stage.addChild(top);
    EXPECT_EQ(log, (Names{"+top", "+mid", "+leaf"}));
    EXPECT_EQ(leaf->stage(), &stage);
    EXPECT_EQ(stage.stage(), &stage);
    EXPECT_EQ(added, 1) << "added bubbles from the added child only";

    log.clear();
    // The local pointer keeps leaf alive between the removal and the adding back. Only its own
    // subtree is told, not mid or top.
    mid->removeChild(leaf.get());
    mid->addChild(leaf);
    EXPECT_EQ(log, (Names{"-leaf", "+leaf"}));

    log.clear();
    stage.removeChild(top.get());
    EXPECT_EQ(log, (Names{"-top", "-mid", "-leaf"})) << "each still sees the stage while told";
    EXPECT_EQ(leaf->stage(), nullptr);

    log.clear();
    top->addChild(Sprite::create());  // off the stage: nobody is told
    EXPECT_TRUE(log.empty());
}

TEST(DisplayObjectContainer, ListenersMayRearrangeTheTreeWhileItChanges) {
    Application app({}, std::make_unique<ManualClock>());
    auto& stage = *app.stage();
    auto a = named("a"), b = named("b");
    auto elsewhere = Sprite::create();
    // Removing a child whose listener moves it elsewhere leaves it there.
    a->addEventListener(Event::REMOVED, Listener::lambda([&](Event&) { elsewhere->addChild(a); }));
    stage.addChild(a);
    stage.addChild(b);
    // The listener has already given a a new parent when the event returns. Clearing the parent
    // link after that without looking again would undo the move and leave elsewhere with a child
    // that has no parent.
    stage.removeChild(a.get());
    EXPECT_EQ(a->parent(), elsewhere.get());
    EXPECT_EQ(stage.numChildren(), 1);

    // Moved to another container on the stage: it never left the stage.
    auto holder = named("holder");
    stage.addChild(holder);
    int leftStage = 0;
    b->addEventListener(Event::REMOVED_FROM_STAGE, Listener::lambda([&](Event&) { ++leftStage; }));
    b->addEventListener(Event::REMOVED, Listener::lambda([&](Event&) {
        // Moves b only while the stage is its parent, so a later removal from holder would leave
        // it alone.
        if (b->parent() == &stage) holder->addChild(b);
    }));
    stage.removeChild(b.get());
    EXPECT_EQ(b->parent(), holder.get());
    EXPECT_EQ(b->stage(), &stage);
    // Leaving the stage is judged by where b ends up, not by the removal that was asked for.
    EXPECT_EQ(leftStage, 0);

    // A child that removes itself on joining the stage ends up off it.
    auto shy = named("shy");
    // Runs while addChild is still telling the subtree that it joined.
    shy->addEventListener(Event::ADDED_TO_STAGE, Listener::lambda([&](Event&) { stage.removeChild(shy.get()); }));
    auto inner = Sprite::create();
    shy->addChild(inner);
    stage.addChild(shy);
    EXPECT_EQ(shy->parent(), nullptr);
    // inner sits below the object that left, so the interrupted joining must not leave it with a
    // stage link.
    EXPECT_EQ(inner->stage(), nullptr);
}
