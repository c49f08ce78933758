/*
 * Checks the integer and floating-point points, sizes and rectangles: conversion between them, the
 * setters, collisions and margins. Rectangles are built from left, top, width and height, and
 * right and bottom are left + width and top + height, not the last pixel inside. The setter test
 * runs one rectangle through a chain of changes, so each expected number depends on the calls
 * before it.
 */
#include <gtest/gtest.h>

#include "Utils/geometry.h"

// Called after groups of setters to show that the stored edges and sizes have not drifted apart.
static void expectConsistent(const Qel_Rect& r)
{
    EXPECT_EQ(r.right(), r.left() + r.width());
    EXPECT_EQ(r.bottom(), r.top() + r.height());
}

TEST(Geometry, SizeAndPointBasics)
{
    EXPECT_TRUE(Qel_Size().isNull());
    // One zero side is not enough; a size is null only when both are zero.
    EXPECT_FALSE(Qel_Size(0, 5).isNull());
    Qel_Size s;
    s.setSize(3, 4);
    EXPECT_EQ(s.w(), 3);
    EXPECT_EQ(s.h(), 4);
    EXPECT_FALSE(Qel_SizeF(s).isNull());

    Qel_PointF pf(-2.7, 3.9);
    Qel_Point p(pf);
    // Conversion cuts toward zero: -2.7 becomes -2, where rounding down would give -3.
    EXPECT_EQ(p, Qel_Point(-2, 3));
    EXPECT_NE(p, Qel_Point(2, 3));
    EXPECT_TRUE(Qel_Point().isNull());
    EXPECT_EQ(Qel_PointF(p), Qel_PointF(-2.0, 3.0));
}

TEST(Geometry, SettersKeepTheSixValuesConsistent)
{
    Qel_Rect r(10, 20, 30, 40);
    EXPECT_EQ(r.right(), 40);
    EXPECT_EQ(r.bottom(), 60);

    r.setLeft(0); // right stays
    EXPECT_EQ(r.width(), 40);
    EXPECT_EQ(r.right(), 40);
    r.setTop(30); // bottom stays
    EXPECT_EQ(r.height(), 30);
    expectConsistent(r);

    r.setRight(100);
    EXPECT_EQ(r.width(), 100);
    r.setBottom(50);
    EXPECT_EQ(r.height(), 20);
    expectConsistent(r);

    r.setPos(5, 6); // size stays
    EXPECT_EQ(r.width(), 100);
    EXPECT_EQ(r.right(), 105);
    // Moves the whole rectangle from (5, 6) to (0, 10); the size is still 100 by 20.
    r.addX(-5);
    r.addY(4);
    EXPECT_EQ(r.left(), 0);
    EXPECT_EQ(r.top(), 10);
    expectConsistent(r);

    r.setWidth(8);
    r.setHeight(6);
    EXPECT_EQ(r.right(), 8);
    EXPECT_EQ(r.bottom(), 16);

    r.setBottomRight(Qel_Point(20, 30));
    EXPECT_EQ(r.width(), 20);
    EXPECT_EQ(r.height(), 20);
    // The opposite corner stays at (20, 30), so the width shrinks from 20 to 10.
    r.setTopLeft(10, 10);
    EXPECT_EQ(r.size().w(), 10);
    expectConsistent(r);
    // Left stays at 10 and the width drops to 2; the next call moves left to 2, which makes it 10
    // again.
    r.setTopRight(12, 0);
    r.setBottomLeft(2, 3);
    EXPECT_EQ(r.left(), 2);
    EXPECT_EQ(r.right(), 12);
    EXPECT_EQ(r.top(), 0);
    EXPECT_EQ(r.bottom(), 3);
    expectConsistent(r);

    // Integer halves are cut: 5 / 2 gives 2.
    EXPECT_EQ(Qel_Rect(0, 0, 5, 5).center(), Qel_Point(2, 2));
    EXPECT_EQ(Qel_RectF(0, 0, 5, 5).center(), Qel_PointF(2.5, 2.5));
}

TEST(Geometry, CollisionsIncludeTheEdges)
{
    Qel_Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.collidePoint(10, 10));
    EXPECT_TRUE(r.collidePoint(0, 5));
    EXPECT_FALSE(r.collidePoint(11, 5));
    EXPECT_TRUE(r.collideRect(10, 10, 5, 5)); // touching corner
    EXPECT_FALSE(r.collideRect(11, 0, 5, 5)); // wholly right
    EXPECT_FALSE(r.collideRect(-6, 0, 5, 5)); // wholly left
    // The right and bottom edges lie at 0 and just touch r.
    EXPECT_TRUE(r.collideRect(Qel_Rect(-5, -5, 5, 5)));
    EXPECT_FALSE(r.collideRect(Qel_Rect(0, 11, 1, 1)));
}

TEST(Geometry, FloatRectangles)
{
    Qel_RectF f(1.5, 2.5, 10.0, 4.0);
    // The margin is added on both sides: left is 1.5 - 1 and right is 11.5 + 1, so the width grows
    // by 2.
    Qel_RectF m = f.withMargin(1.0, 2.0);
    EXPECT_DOUBLE_EQ(m.left(), 0.5);
    EXPECT_DOUBLE_EQ(m.top(), 0.5);
    EXPECT_DOUBLE_EQ(m.right(), 12.5);
    EXPECT_DOUBLE_EQ(m.bottom(), 8.5);
    EXPECT_DOUBLE_EQ(m.width(), 12.0);
    EXPECT_DOUBLE_EQ(m.height(), 8.0);

    Qel_RectF other(10.0, 2.5, 5.0, 4.0); // overlaps f by 1.5 across
    // An overlap exactly equal to the required depth still counts.
    EXPECT_TRUE(f.collideRectDeep(other, 1.5, 0.0));
    EXPECT_FALSE(f.collideRectDeep(other, 2.0, 0.0));
    EXPECT_TRUE(f.collideRectDeep(other, 1.0));

    Qel_Rect truncated(Qel_RectF(-1.9, 2.9, 3.5, 4.5));
    EXPECT_EQ(truncated.left(), -1);
    EXPECT_EQ(truncated.top(), 2);
    EXPECT_EQ(truncated.width(), 3);
    EXPECT_EQ(truncated.height(), 4);
    // Each edge is cut on its own, so right is 1 although left + width is -1 + 3 = 2. The
    // consistency check used above does not apply here.
    EXPECT_EQ(truncated.right(), 1);  // 1.6 truncated
    EXPECT_EQ(truncated.bottom(), 7); // 7.4 truncated
}
