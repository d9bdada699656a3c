// Paths: records per subpath and segment kind, the last record returned with FALSE, 28.4
// points, record limits, bounds and bad calls.
#include "tests/platform/engfixture.h"

#include <string>
#include <vector>

namespace {

struct Rec {
    FLONG flags;
    std::vector<POINTFIX> pts;
};

// Every record of the path, and the result each bEnum returned.
std::vector<Rec> Records(PATHOBJ *ppo, std::vector<BOOL> *more)
{
    std::vector<Rec> out;
    PATHOBJ_vEnumStart(ppo);
    for (int guard = 0; guard < 1000; guard++) {
        PATHDATA pd = {};
        BOOL m = PATHOBJ_bEnum(ppo, &pd);
        out.push_back(Rec{pd.flags, std::vector<POINTFIX>(pd.pptfx, pd.pptfx + pd.count)});
        more->push_back(m);
        if (!m)
            break;
    }
    return out;
}

TEST(EnginePath, SubpathsEnumerateAsRecordsAndTheLastHoldsPoints)
{
    LONG live = PLAT_EngLiveObjects();
    PATHOBJ *ppo = EngCreatePath();
    ASSERT_NE(ppo, nullptr);
    POINTFIX lines[] = {Fx(10, 2), Fx(10, 10)};
    POINTFIX bez[] = {Fx(8, 12), Fx(4, 12), Fx(1, 10)};
    POINTFIX tail[] = {Fx(21, 21)};
    ASSERT_TRUE(PATHOBJ_bMoveTo(ppo, Fx(1, 2)));
    ASSERT_TRUE(PATHOBJ_bPolyLineTo(ppo, lines, 2));
    ASSERT_TRUE(PATHOBJ_bPolyBezierTo(ppo, bez, 3));
    ASSERT_TRUE(PATHOBJ_bCloseFigure(ppo));
    ASSERT_TRUE(PATHOBJ_bMoveTo(ppo, Fx(20, 20)));
    ASSERT_TRUE(PATHOBJ_bPolyLineTo(ppo, tail, 1));
    EXPECT_EQ(ppo->fl, PO_BEZIERS | PO_ALL_INTEGERS);
    EXPECT_EQ(ppo->cCurves, 4u) << "two lines, one Bezier, one line";

    std::vector<BOOL> more;
    std::vector<Rec> recs = Records(ppo, &more);
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[0].flags, PD_BEGINSUBPATH);
    EXPECT_EQ(recs[0].pts, (std::vector<POINTFIX>{Fx(1, 2), Fx(10, 2), Fx(10, 10)}));
    EXPECT_EQ(recs[1].flags, PD_BEZIERS | PD_ENDSUBPATH | PD_CLOSEFIGURE);
    EXPECT_EQ(recs[1].pts, (std::vector<POINTFIX>(bez, bez + 3)));
    EXPECT_EQ(recs[2].flags, PD_BEGINSUBPATH | PD_ENDSUBPATH);
    EXPECT_EQ(recs[2].pts, (std::vector<POINTFIX>{Fx(20, 20), Fx(21, 21)}));
    EXPECT_EQ(more, (std::vector<BOOL>{TRUE, TRUE, FALSE})) << "FALSE comes with the last record";

    PATHDATA pd;
    EXPECT_FALSE(PATHOBJ_bEnum(ppo, &pd));
    EXPECT_EQ(pd.count, 0u) << "past the end";
    PATHOBJ_vEnumStart(ppo);
    EXPECT_TRUE(PATHOBJ_bEnum(ppo, &pd));
    EXPECT_EQ(pd.count, 3u) << "a new enumeration starts over";

    EngDeletePath(ppo);
    EXPECT_EQ(PLAT_EngLiveObjects(), live);
}

TEST(EnginePath, LineAfterCloseStartsAtTheFigureStart)
{
    PATHOBJ *ppo = EngCreatePath();
    POINTFIX a[] = {Fx(5, 0), Fx(5, 5)}, b[] = {Fx(0, 9)};
    PATHOBJ_bMoveTo(ppo, Fx(0, 0));
    PATHOBJ_bPolyLineTo(ppo, a, 2);
    PATHOBJ_bCloseFigure(ppo);
    PATHOBJ_bPolyLineTo(ppo, b, 1);
    std::vector<BOOL> more;
    std::vector<Rec> recs = Records(ppo, &more);
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[1].flags, PD_BEGINSUBPATH | PD_ENDSUBPATH);
    EXPECT_EQ(recs[1].pts, (std::vector<POINTFIX>{Fx(0, 0), Fx(0, 9)}));
    EngDeletePath(ppo);
}

TEST(EnginePath, RecordLimitSplitsRunsKeepingBeziersWhole)
{
    struct Case {
        const char *name;
        BOOL fBezier;
        ULONG cPoints;  // after the start point
        ULONG cMax;
        std::vector<ULONG> sizes;
    };
    const Case cases[] = {
        {"lines, no limit", FALSE, 7, 0, {8}},
        {"lines by 3", FALSE, 7, 3, {3, 3, 2}},
        {"lines by 8", FALSE, 7, 8, {8}},
        {"beziers by 4", TRUE, 6, 4, {4, 3}},
        {"beziers by 5", TRUE, 6, 5, {4, 3}},
        {"beziers by 2 still whole", TRUE, 6, 2, {4, 3}},
        {"beziers by 7", TRUE, 6, 7, {7}},
    };
    for (const Case &c : cases) {
        PATHOBJ *ppo = EngCreatePath();
        std::vector<POINTFIX> pts;
        for (ULONG i = 0; i < c.cPoints; i++)
            pts.push_back(Fx((LONG)i + 1, (LONG)i * 2));
        PATHOBJ_bMoveTo(ppo, Fx(0, 0));
        if (c.fBezier)
            PATHOBJ_bPolyBezierTo(ppo, pts.data(), c.cPoints);
        else
            PATHOBJ_bPolyLineTo(ppo, pts.data(), c.cPoints);
        ASSERT_TRUE(PLAT_EngPathSetRecordLimit(ppo, c.cMax));
        std::vector<BOOL> more;
        std::vector<Rec> recs = Records(ppo, &more);
        std::vector<ULONG> sizes;
        std::vector<POINTFIX> all;
        for (const Rec &r : recs) {
            sizes.push_back((ULONG)r.pts.size());
            all.insert(all.end(), r.pts.begin(), r.pts.end());
            EXPECT_EQ((r.flags & PD_BEZIERS) != 0, c.fBezier) << c.name;
        }
        EXPECT_EQ(sizes, c.sizes) << c.name;
        EXPECT_EQ(recs.front().flags & PD_BEGINSUBPATH, PD_BEGINSUBPATH) << c.name;
        EXPECT_EQ(recs.back().flags & PD_ENDSUBPATH, PD_ENDSUBPATH) << c.name;
        for (size_t i = 1; i < recs.size(); i++)
            EXPECT_EQ(recs[i].flags & PD_BEGINSUBPATH, 0u) << c.name << " record " << i;
        EXPECT_EQ(all.size(), c.cPoints + 1) << c.name << ": no point lost or repeated";
        EngDeletePath(ppo);
    }
}

TEST(EnginePath, FractionalPointsAndBounds)
{
    PATHOBJ *ppo = EngCreatePath();
    POINTFIX pts[] = {{0x18, -0x08}, {0x100, 0x31}, {-0x21, 0x40}};  // 1.5, -0.5 ...
    PATHOBJ_bMoveTo(ppo, POINTFIX{0x10, 0x10});
    PATHOBJ_bPolyBezierTo(ppo, pts, 3);
    EXPECT_EQ(ppo->fl, PO_BEZIERS) << "not all integers";
    RECTFX r;
    PATHOBJ_vGetBounds(ppo, &r);
    EXPECT_EQ(r.xLeft, -0x21);
    EXPECT_EQ(r.yTop, -0x08);
    EXPECT_EQ(r.xRight, 0x100);
    EXPECT_EQ(r.yBottom, 0x40);
    ASSERT_TRUE(PLAT_EngPathOffset(ppo, 0x10, -0x10));
    PATHOBJ_vGetBounds(ppo, &r);
    EXPECT_EQ(r.xLeft, -0x11);
    EXPECT_EQ(r.yTop, -0x18);
    EngDeletePath(ppo);
}

TEST(EnginePath, BadCallsAreRefused)
{
    PATHOBJ *ppo = EngCreatePath();
    POINTFIX two[] = {Fx(1, 1), Fx(2, 2)};
    EXPECT_FALSE(PATHOBJ_bCloseFigure(ppo)) << "nothing open";
    EXPECT_FALSE(PATHOBJ_bPolyBezierTo(ppo, two, 2)) << "Beziers come in threes";
    EXPECT_FALSE(PATHOBJ_bPolyLineTo(ppo, nullptr, 1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    PATHOBJ foreign = {};
    PATHDATA pd = {1, 1, nullptr};
    EXPECT_FALSE(PATHOBJ_bEnum(&foreign, &pd)) << "a path the engine did not make";
    EXPECT_EQ(pd.count, 0u);
    EXPECT_FALSE(PATHOBJ_bMoveTo(&foreign, Fx(0, 0)));
    PATHOBJ_vEnumStart(ppo);
    EXPECT_FALSE(PATHOBJ_bEnum(ppo, &pd)) << "an empty path has no record";
    EXPECT_EQ(pd.count, 0u);

    PLAT_EngFailService("EngCreatePath", 1);
    EXPECT_EQ(EngCreatePath(), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EngDeletePath(ppo);
}

}  // namespace
