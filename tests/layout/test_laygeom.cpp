// Integer geometry of the layout: quadrants of any angle, quarter turns of points, the moves
// of a point between corners of a turning rectangle, orientations, bindings, keypad
// placements, and products that pass 32 bits.
#include "layout/laygeom.h"
#include "tests/layout/layfixture.h"

#include <limits.h>

namespace {

TEST(LayGeom, QuadrantOfAnyAngle)
{
    const struct {
        LONG degrees, quadrant;
    } rows[] = {{0, 0},    {89, 0},   {90, 1},   {180, 2},   {270, 3},   {360, 0},
                {450, 1},  {-45, 0},  {-90, 3},  {-135, 3},  {-180, 2},  {-270, 1},
                {-360, 0}, {-450, 3}, {LONG_MAX, 1}, {LONG_MIN, 3}};
    for (const auto &r : rows)
        EXPECT_EQ(GetQuadrant(r.degrees), r.quadrant) << r.degrees;
}

TEST(LayGeom, QuarterTurnsOfAPoint)
{
    const struct {
        LONG degrees;
        POINTL want;
    } rows[] = {{0, {3, 5}}, {90, {-5, 3}}, {180, {-3, -5}}, {270, {5, -3}}, {-90, {5, -3}}, {45, {3, 5}}};
    for (const auto &r : rows) {
        POINTL p = {3, 5}, q = {3, 5};
        RotatePoint(&p, r.degrees);
        RotateLongPoint(&q, r.degrees);
        EXPECT_EQ(LayPt(p), LayPt(r.want)) << r.degrees;
        EXPECT_EQ(LayPt(q), LayPt(r.want)) << r.degrees;
    }
    POINTL big = {LONG_MIN, 0};
    RotatePoint(&big, 180);
    EXPECT_EQ(big.x, LONG_MAX) << "a turn that leaves 32 bits saturates";

    POINTL about = {12, 10};
    RotateAboutPoint(10, 10, &about, 90);
    EXPECT_EQ(LayPt(about), "(10,12)");
    POINTL r = {4, 7};
    ReflectAboutX(&r);
    EXPECT_EQ(LayPt(r), "(4,-7)");
}

// A point at a corner of a 100 x 50 rectangle, moved to where that corner goes.
TEST(LayGeom, PointFollowsTheCornerOfATurningRectangle)
{
    const struct {
        const char *name;
        LONG turns, degrees;
        POINTL want;
        LONG quadrant;
    } rows[] = {
        {"top-left, no turn", 1, 0, {10, 20}, 1},
        {"top-left, quarter turn: to the bottom-left", 1, 90, {10, -30}, 2},
        {"top-left, back a quarter: to the top-right", 1, -90, {110, 20}, 0},
        {"bottom-right, quarter turn: to the top-right", 3, 90, {10, 70}, 0},
        {"top-right, half turn: to the bottom-left", 0, 180, {-90, -30}, 2},
        {"five quarter turns count as one", 5, 0, {10, 20}, 1},
    };
    for (const auto &r : rows) {
        POINTL p = {10, 20};
        EXPECT_EQ(RotateAroundRect(&p, 100, 50, r.turns, r.degrees), r.quadrant) << r.name;
        EXPECT_EQ(LayPt(p), LayPt(r.want)) << r.name;
    }
}

TEST(LayGeom, OrientationsAndBindings)
{
    EXPECT_EQ(OppositeOrient(1), 2);
    EXPECT_EQ(OppositeOrient(2), 1);
    EXPECT_EQ(OppositeOrient(0), 1);
    EXPECT_EQ(OppositeOrientReversal(0), 1);
    EXPECT_EQ(OppositeOrientReversal(5), 0);
    EXPECT_EQ(MakeOrientation(100, 99), 2);
    EXPECT_EQ(MakeOrientation(100, 100), 1);
    EXPECT_EQ(MakeOrientation(99, 100), 1);
    EXPECT_EQ(CalcRotation(1, 1), 0);
    EXPECT_EQ(CalcRotation(1, 2), -90);
    EXPECT_EQ(CalcRotation(2, 1), 90);
    EXPECT_EQ(CalcRotation(0, 2), 90);
    EXPECT_EQ(OppositeBinding(3), 2);
    EXPECT_EQ(OppositeBinding(2), 3);
    EXPECT_EQ(OppositeBinding(1), 1);
    EXPECT_EQ(OppositeBinding(0), 0);
}

TEST(LayGeom, KeypadPlacementsTurn)
{
    // Keypad 1 2 3 / 4 5 6 / 7 8 9 read from the top-left, turned a quarter
    // counter-clockwise: the top row becomes the left column.
    const LONG quarter[10] = {0, 7, 4, 1, 8, 5, 2, 9, 6, 3};
    const LONG back[10] = {0, 3, 6, 9, 2, 5, 8, 1, 4, 7};
    for (LONG p = 1; p <= 9; p++) {
        EXPECT_EQ(RotatePlacement(p, 90), quarter[p]) << p;
        EXPECT_EQ(RotatePlacement(p, -90), back[p]) << p;
        EXPECT_EQ(RotatePlacement(p, 180), 10 - p) << p;
        EXPECT_EQ(RotatePlacement(p, 0), p) << p;
        EXPECT_EQ(RotatePlacement(5, p * 90), 5);
    }
    for (LONG p : {0, 10, -1, 255})
        EXPECT_EQ(RotatePlacement(p, 90), p) << "outside the keypad: " << p;
    EXPECT_EQ(LayPlacementColumn(3), 2);
    EXPECT_EQ(LayPlacementRow(3), 0);
    EXPECT_EQ(LayPlacementColumn(7), 0);
    EXPECT_EQ(LayPlacementRow(7), 2);
    EXPECT_EQ(LayPlacementColumn(12), 1) << "outside the keypad counts as the centre";
    EXPECT_EQ(LayPlacementRow(0), 1);
}

TEST(LayGeom, ProductsPastThirtyTwoBits)
{
    EXPECT_EQ(LayMulDiv(1000, 9600, 300), 32000);
    EXPECT_EQ(LayMulDiv(9600 * 300, 1000, 1000), 2880000);
    EXPECT_EQ(LayMulDiv(65535, 65535, 1), LONG_MAX);
    EXPECT_EQ(LayMulDiv(-65535, 65535, 1), LONG_MIN);
    EXPECT_EQ(LayMulDiv(-7, 600, 720), -5) << "toward zero";
    EXPECT_EQ(LayMulDiv(5, 5, 0), 0) << "no division by zero";
    EXPECT_EQ(LaySat(1LL << 40), LONG_MAX);
}

}  // namespace
