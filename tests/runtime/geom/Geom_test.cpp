/*
 * Checks matrix, rectangle and colour arithmetic against values worked out by hand. Results are
 * compared exactly, except where rotation or inversion brings in rounding.
 */
#include <gtest/gtest.h>

#include "runtime/geom/Geom.h"

using namespace runtime;

TEST(Matrix, ConcatAppliesThisFirstAndInversionUndoesIt) {
    Matrix scale = Matrix::scaling(2, 3);
    Matrix move = Matrix::translation(10, 20);
    // (1, 1) scales to (2, 3) and moves to (12, 23). The other order moves to (11, 21) first and
    // ends at (22, 63), so the two cannot be confused.
    Point p = scale.concat(move).transformPoint({1, 1});
    EXPECT_EQ(p, (Point{12, 23})) << "scaled, then moved";
    p = move.concat(scale).transformPoint({1, 1});
    EXPECT_EQ(p, (Point{22, 63})) << "moved, then scaled";

    Matrix m = Matrix::rotationRadians(0.7).concat(Matrix{-1.5, 0.2, 0.3, 2, 5, -7});
    Point back = m.inverted().transformPoint(m.transformPoint({3, 4}));
    EXPECT_NEAR(back.x, 3, 1e-12);
    EXPECT_NEAR(back.y, 4, 1e-12);
    EXPECT_FALSE(Matrix::scaling(0, 1).invertible());
    // A scale of 0 cannot be undone. The result is an all-zero matrix and no error, so invertible
    // has to be asked first where that matters.
    EXPECT_EQ(Matrix::scaling(0, 1).inverted(), (Matrix{0, 0, 0, 0, 0, 0}));
}

TEST(Matrix, TransformRectBoxesTheTurnedCorners) {
    Rectangle r = Matrix::rotationRadians(3.14159265358979323846 / 4).transformRect({0, 0, 10, 10});
    EXPECT_NEAR(r.x, -7.0710678, 1e-6);
    EXPECT_NEAR(r.width, 14.1421356, 1e-6);
    // The x range 2 to 5 mirrors to -5 to -2, and the width stays positive.
    Rectangle mirrored = Matrix::scaling(-1, 1).transformRect({2, 0, 3, 1});
    EXPECT_EQ(mirrored, (Rectangle{-5, 0, 3, 1}));
}

TEST(Rectangle, EdgesIntersectionsAndUnions) {
    Rectangle r{0, 0, 10, 10};
    // The left and top edges belong to the rectangle, the right and bottom ones do not, so
    // neighbours share no point.
    EXPECT_TRUE(r.contains(0, 0));
    EXPECT_TRUE(r.contains(9.999, 9.999));
    EXPECT_FALSE(r.contains(10, 5));
    EXPECT_FALSE(r.contains(5, 10));
    EXPECT_FALSE(r.intersects({10, 0, 5, 5})) << "touching edges do not overlap";
    EXPECT_EQ(r.intersection({5, 5, 10, 10}), (Rectangle{5, 5, 5, 5}));
    EXPECT_EQ(r.unite({}), r) << "an empty rectangle adds nothing";
    EXPECT_EQ(Rectangle{}.unite({20, 20, 1, 1}), (Rectangle{20, 20, 1, 1}));
    EXPECT_EQ(r.unite({-5, 8, 1, 10}), (Rectangle{-5, 0, 15, 18}));
}

TEST(ColorTransform, ConcatenatesInnerThenOuterAndSetsAColour) {
    ColorTransform outer;
    outer.alphaMultiplier = 0.5;
    outer.redOffset = 10;
    ColorTransform inner;
    inner.redMultiplier = 0.5;
    inner.redOffset = 100;
    inner.alphaMultiplier = 0.5;
    // The inner result passes through the outer one: red offset 100 * 1 + 10 = 110, alpha 0.5 *
    // 0.5 = 0.25.
    ColorTransform c = outer.concat(inner);
    EXPECT_DOUBLE_EQ(c.alphaMultiplier, 0.25);
    EXPECT_DOUBLE_EQ(c.redMultiplier, 0.5);
    EXPECT_DOUBLE_EQ(c.redOffset, 110);
    ColorTransform tint;
    tint.setColor(0x336699);
    EXPECT_EQ(tint.color(), 0x336699u);
    EXPECT_DOUBLE_EQ(tint.redMultiplier, 0);
    EXPECT_DOUBLE_EQ(tint.alphaMultiplier, 1) << "alpha is kept";
}
