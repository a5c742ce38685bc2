/*
 * Checks the geometry of display objects: bounds, sizes, point conversion and matrices, then
 * render versions, masks and live counts. The tests build small trees of sprites, set transforms
 * and read the result in another object's space. No application or stage is needed, because the
 * conversions work through parent links. Rectangles are compared within 1e-9, since rotation
 * brings in rounding from sine and cosine.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/display/Sprite.h"

using namespace runtime;

namespace {

// x and y place the drawing inside the sprite's own space; the sprite's position stays at 0.
SpritePtr box(double x, double y, double w, double h) {
    auto s = Sprite::create();
    s->graphics().beginFill(0);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

// The text tells the calls apart, as a failure is reported at the lines in here.
void expectRect(const Rectangle& r, const Rectangle& want, const char* what) {
    EXPECT_NEAR(r.x, want.x, 1e-9) << what;
    EXPECT_NEAR(r.y, want.y, 1e-9) << what;
    EXPECT_NEAR(r.width, want.width, 1e-9) << what;
    EXPECT_NEAR(r.height, want.height, 1e-9) << what;
}

}  // namespace

TEST(DisplayObject, BoundsInAnyTargetSpaceWithNegativeScaleAndRotation) {
    // root > parent (x 100, scale 2) > child (x 10, scaleX -1) drawing 0..20 x 0..10
    auto root = Sprite::create();
    auto parent = Sprite::create();
    auto child = box(0, 0, 20, 10);
    root->addChild(parent);
    parent->addChild(child);
    parent->setX(100);
    parent->setScale(2);
    child->setX(10);
    child->setScaleX(-1);

    expectRect(child->getBounds(child.get()), {0, 0, 20, 10}, "own space");
    expectRect(child->getBounds(nullptr), {0, 0, 20, 10}, "nullptr is own space");
    // The mirrored x runs from 10 - 20 to 10 - 0, which is -10..10.
    expectRect(child->getBounds(parent.get()), {-10, 0, 20, 10}, "mirrored in the parent");
    // The parent maps x to 100 + 2x, so -10..10 becomes 80..120, and the height doubles to 20.
    expectRect(child->getBounds(root.get()), {80, 0, 40, 20}, "in the root");
    expectRect(parent->getBounds(root.get()), {80, 0, 40, 20}, "parent in the root");
    // Goes down the tree, through the inverse of both transforms, and gets back the drawing as the
    // child sees it.
    expectRect(root->getBounds(child.get()), {0, 0, 20, 10}, "root seen from the child");
    // Width is measured in the parent's space: 20 times 1 here, 20 times 2 for the parent, and
    // never negative.
    EXPECT_DOUBLE_EQ(child->width(), 20);
    EXPECT_DOUBLE_EQ(parent->width(), 40);

    // A 90-degree turn inside a 45-degree turn: each level maps its corners,
    // so the box stays tight instead of growing at every level.
    child->setScaleX(1);
    child->setX(0);
    parent->setScale(1);
    parent->setX(0);
    child->setRotation(90);
    // A turn by 90 degrees takes (x, y) to (-y, x), so 0..20 x 0..10 becomes -10..0 x 0..20.
    expectRect(child->getBounds(parent.get()), {-10, 0, 10, 20}, "rotated child");
    parent->setRotation(-90);
    expectRect(child->getBounds(root.get()), {0, 0, 20, 10}, "turned back");
}

TEST(DisplayObject, EmptyObjectsAndInvisibleChildren) {
    auto parent = Sprite::create();
    auto empty = Sprite::create();
    empty->setX(30);
    empty->setY(40);
    parent->addChild(empty);
    expectRect(empty->getBounds(parent.get()), {30, 40, 0, 0}, "empty object sits at its origin");
    // Counting the empty child's origin would have stretched the parent's box to (30, 40).
    expectRect(parent->getBounds(parent.get()), {0, 0, 0, 0}, "empty children add nothing");
    auto hidden = box(0, 0, 10, 10);
    hidden->setVisible(false);
    parent->addChild(hidden);
    EXPECT_DOUBLE_EQ(parent->width(), 10) << "invisible children still count";
}

TEST(DisplayObject, SettingWidthAndHeightScalesAndKeepsMirroring) {
    auto s = box(-5, 0, 20, 10);
    // The drawing is 20 wide, whatever its offset of -5, so the scale becomes 40 / 20.
    s->setWidth(40);
    EXPECT_DOUBLE_EQ(s->scaleX(), 2);
    EXPECT_DOUBLE_EQ(s->width(), 40);
    s->setScaleY(-1);
    s->setHeight(30);
    EXPECT_DOUBLE_EQ(s->scaleY(), -3) << "a mirrored object stays mirrored";
    EXPECT_DOUBLE_EQ(s->height(), 30);
    s->setScaleX(0);
    // At scale 0 the current width is 0 and gives no ratio, so the scale comes from the unscaled
    // 20: 10 / 20.
    s->setWidth(10);
    EXPECT_DOUBLE_EQ(s->scaleX(), 0.5) << "from a zero scale";

    auto empty = Sprite::create();
    empty->setWidth(100);
    EXPECT_DOUBLE_EQ(empty->scaleX(), 1) << "nothing drawn: nothing to scale";

    auto turned = box(0, 0, 20, 10);
    turned->setRotation(30);
    // The turned box is 20 cos 30 + 10 sin 30 wide, about 22.3. Doubling that doubles scaleX
    // alone, so the new width is about 39.6 and not 44.6, as the share from the height stays.
    turned->setWidth(turned->width() * 2);
    EXPECT_DOUBLE_EQ(turned->scaleX(), 2);
}

TEST(DisplayObject, LocalAndGlobalPointsRoundTripThroughScaleRotationAndScroll) {
    auto root = Sprite::create();
    auto a = Sprite::create();
    auto b = Sprite::create();
    root->addChild(a);
    a->addChild(b);
    a->setX(100);
    a->setY(50);
    a->setRotation(90);
    b->setScaleX(-2);
    b->setY(10);
    // Scaling takes (5, 0) to (-10, 0), b's y makes it (-10, 10), the turn (-10, -10), and a's
    // position (90, 40).
    Point g = b->localToGlobal({5, 0});
    EXPECT_NEAR(g.x, 90, 1e-9);
    EXPECT_NEAR(g.y, 40, 1e-9);
    Point back = b->globalToLocal(g);
    EXPECT_NEAR(back.x, 5, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);

    // A scroll window shifts what is inside it: local (20, 30) shows at the origin.
    auto scroller = Sprite::create();
    scroller->setX(200);
    scroller->setScrollRect(Rectangle{20, 30, 100, 100});
    Point o = scroller->localToGlobal({20, 30});
    EXPECT_DOUBLE_EQ(o.x, 200);
    EXPECT_DOUBLE_EQ(o.y, 0);
    expectRect(scroller->getBounds(nullptr), {20, 30, 100, 100}, "window in local space");
    // Nothing is drawn in it; the size comes from the window.
    EXPECT_DOUBLE_EQ(scroller->width(), 100);

    // A zero scale leaves the matrix without an inverse, and the result says so with NaN instead
    // of a made-up point.
    a->setScaleY(0);
    Point none = b->globalToLocal({1, 1});
    EXPECT_TRUE(std::isnan(none.x)) << "no local point maps onto a flattened object";
}

TEST(DisplayObject, MatrixDecompositionAndUnchangedSettersLeaveTheRenderVersion) {
    auto s = Sprite::create();
    // The first axis has length 2 and points left, which reads as a turn of 180 degrees. The
    // determinant is negative, so the mirroring goes to scaleY, giving -3.
    s->setMatrix({-2, 0, 0, 3, 10, 20});  // mirrored horizontally
    EXPECT_DOUBLE_EQ(s->scaleX(), 2);
    EXPECT_DOUBLE_EQ(s->scaleY(), -3);
    // Compared without its sign, as 180 and -180 are the same turn.
    EXPECT_DOUBLE_EQ(std::abs(s->rotation()), 180);
    EXPECT_DOUBLE_EQ(s->x(), 10);
    s->setRotation(-190);
    EXPECT_DOUBLE_EQ(s->rotation(), 170) << "rotation is kept in -180..180";

    auto v = s->renderVersion();
    // Each setter writes back the value it already has, which must not count as a change.
    s->setX(s->x());
    s->setAlpha(s->alpha());
    s->setVisible(true);
    s->setScaleY(s->scaleY());
    EXPECT_EQ(s->renderVersion(), v);
    auto parent = Sprite::create();
    parent->addChild(s);
    auto pv = parent->renderVersion();
    s->setY(1);
    EXPECT_GT(parent->renderVersion(), pv) << "a change shows in every ancestor";
}

TEST(DisplayObject, MaskCyclesAreRefused) {
    auto a = box(0, 0, 10, 10);
    auto b = box(0, 0, 10, 10);
    a->setMask(b);
    b->setMask(a);
    // a is already masked by b, so this mask would close a loop; it is ignored without an
    // exception.
    EXPECT_EQ(b->mask(), nullptr);
    a->setMask(a);
    // The refused call leaves the earlier mask in place.
    EXPECT_EQ(a->mask(), b);
    EXPECT_TRUE(a->hitTestPoint(5, 5, true));
}

// The exit report's count of live display objects: by their own class, and an object leaves it
// when it goes, also one still in a tree.
TEST(DisplayObject, LiveObjectsAreCountedByClassUntilTheyGo) {
    if (!kCountLive) GTEST_SKIP() << "this build keeps no count";
    auto before = DisplayObject::liveByClass();
    // Counts against the snapshot, so sprites alive before this test do not matter.
    auto count = [&](const char* name) { return DisplayObject::liveByClass()[name] - before[name]; };
    auto parent = Sprite::create();
    parent->addChild(box(0, 0, 1, 1));
    parent->addChild(box(0, 0, 1, 1));
    // The parent and two boxes, which nothing but the parent holds.
    EXPECT_EQ(count("Sprite"), 3u);
    parent->removeChildAt(0);
    EXPECT_EQ(count("Sprite"), 2u);
    parent.reset();
    EXPECT_EQ(count("Sprite"), 0u);
}
