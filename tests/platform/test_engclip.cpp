// Clip regions: trivial, one rectangle, unions of rectangles and paths; enumeration in the
// four directions and in batches; the outline path the caller deletes.
#include "tests/platform/engfixture.h"

#include <string>
#include <vector>

namespace {

std::string Str(const std::vector<RECTL> &v)
{
    std::string s;
    for (const RECTL &r : v)
        s += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
             "," + std::to_string(r.bottom) + ")";
    return s;
}

// Every rectangle, enumerated in batches of at most cBatch.
std::vector<RECTL> Enumerate(CLIPOBJ *pco, ULONG iDirection, ULONG cBatch = 8,
                             std::vector<ULONG> *batches = nullptr)
{
    CLIPOBJ_cEnumStart(pco, TRUE, CT_RECTANGLES, iDirection, 1000);
    std::vector<RECTL> out;
    std::vector<BYTE> buf(sizeof(ULONG) + cBatch * sizeof(RECTL));
    for (int guard = 0; guard < 1000; guard++) {
        ENUMRECTS *per = (ENUMRECTS *)buf.data();
        BOOL more = CLIPOBJ_bEnum(pco, (ULONG)buf.size(), (ULONG *)per);
        out.insert(out.end(), per->arcl, per->arcl + per->c);
        if (batches)
            batches->push_back(per->c);
        if (!more)
            break;
    }
    return out;
}

class EngineClip : public ::testing::Test {
protected:
    void SetUp() override
    {
        live_ = PLAT_EngLiveObjects();
        pco_ = EngCreateClip();
        ASSERT_NE(pco_, nullptr);
    }
    void TearDown() override
    {
        EngDeleteClip(pco_);
        EXPECT_EQ(PLAT_EngLiveObjects(), live_);
    }
    CLIPOBJ *pco_ = nullptr;
    LONG live_ = 0;
};

TEST_F(EngineClip, TrivialAndRectangle)
{
    EXPECT_EQ(pco_->iDComplexity, DC_TRIVIAL);
    RECTL page = {0, 0, 100, 50};
    ASSERT_TRUE(PLAT_EngClipSetTrivial(pco_, &page));
    EXPECT_EQ(pco_->iDComplexity, DC_TRIVIAL);
    EXPECT_EQ(Enumerate(pco_, CD_ANY), std::vector<RECTL>{page});
    EXPECT_TRUE(PLAT_EngClipContains(pco_, 500, 500)) << "a trivial clip clips nothing";

    RECTL r = {10, 20, 30, 40};
    ULONG before = pco_->iUniq;
    ASSERT_TRUE(PLAT_EngClipSetRects(pco_, 1, &r));
    EXPECT_NE(pco_->iUniq, before) << "a new region, a new identity";
    EXPECT_NE(pco_->iUniq, 0u);
    EXPECT_EQ(pco_->iDComplexity, DC_RECT);
    EXPECT_EQ(pco_->iFComplexity, FC_RECT);
    EXPECT_EQ(pco_->rclBounds, r);
    EXPECT_EQ(CLIPOBJ_cEnumStart(pco_, TRUE, CT_RECTANGLES, CD_ANY, 10), 1u);
    EXPECT_EQ(Enumerate(pco_, CD_RIGHTDOWN), std::vector<RECTL>{r});
    EXPECT_TRUE(PLAT_EngClipContains(pco_, 10, 20));
    EXPECT_FALSE(PLAT_EngClipContains(pco_, 30, 20)) << "right edge is exclusive";
}

TEST_F(EngineClip, UnionsEnumerateInBandsInEveryDirection)
{
    // Two rectangles side by side in one band, a third below.
    const RECTL parts[] = {{0, 0, 5, 5}, {10, 0, 15, 5}, {0, 10, 5, 15}};
    ASSERT_TRUE(PLAT_EngClipSetRects(pco_, 3, parts));
    EXPECT_EQ(pco_->iDComplexity, DC_COMPLEX);
    EXPECT_EQ(pco_->iFComplexity, FC_RECT4);
    EXPECT_EQ(pco_->rclBounds, (RECTL{0, 0, 15, 15}));
    struct Case {
        ULONG iDirection;
        const char *name;
        std::vector<RECTL> want;
    };
    const RECTL a = parts[0], b = parts[1], c = parts[2];
    const Case cases[] = {
        {CD_RIGHTDOWN, "right down", {a, b, c}},
        {CD_LEFTDOWN, "left down", {b, a, c}},
        {CD_RIGHTUP, "right up", {c, a, b}},
        {CD_LEFTUP, "left up", {c, b, a}},
        {CD_ANY, "any", {a, b, c}},
    };
    for (const Case &k : cases)
        EXPECT_EQ(Str(Enumerate(pco_, k.iDirection)), Str(k.want)) << k.name;
}

TEST_F(EngineClip, OverlapsBecomeDisjointBands)
{
    const RECTL parts[] = {{0, 0, 10, 10}, {5, 5, 15, 15}};
    ASSERT_TRUE(PLAT_EngClipSetRects(pco_, 2, parts));
    EXPECT_EQ(Str(Enumerate(pco_, CD_RIGHTDOWN)),
              Str({{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}));
    const RECTL same[] = {{0, 0, 10, 10}, {0, 10, 10, 20}};
    ASSERT_TRUE(PLAT_EngClipSetRects(pco_, 2, same));
    EXPECT_EQ(pco_->iDComplexity, DC_RECT) << "two rectangles that make one";
}

TEST_F(EngineClip, BatchesEndWithFalseHoldingTheLastRectangles)
{
    const RECTL parts[] = {{0, 0, 1, 1}, {2, 0, 3, 1}, {4, 0, 5, 1}};
    ASSERT_TRUE(PLAT_EngClipSetRects(pco_, 3, parts));
    std::vector<ULONG> batches;
    std::vector<RECTL> all = Enumerate(pco_, CD_ANY, 2, &batches);
    EXPECT_EQ(batches, (std::vector<ULONG>{2, 1}));
    EXPECT_EQ(all.size(), 3u);

    EXPECT_EQ(CLIPOBJ_cEnumStart(pco_, TRUE, CT_RECTANGLES, CD_ANY, 2), 0xFFFFFFFFu) << "over the limit";
    ULONG small[4] = {};
    EXPECT_FALSE(CLIPOBJ_bEnum(pco_, 8, small)) << "no room for one rectangle";
    EXPECT_EQ(small[0], 0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST_F(EngineClip, PathRegionTakesPixelCentresAndGivesThePathBack)
{
    // A right triangle with legs of 8 pixels: row y keeps the pixels whose centres lie left of
    // the hypotenuse, 7 - y of them.
    PATHOBJ *ppo = EngCreatePath();
    POINTFIX pts[] = {Fx(8, 0), Fx(0, 8)};
    PATHOBJ_bMoveTo(ppo, Fx(0, 0));
    PATHOBJ_bPolyLineTo(ppo, pts, 2);
    PATHOBJ_bCloseFigure(ppo);
    ASSERT_TRUE(PLAT_EngClipSetPath(pco_, ppo, FP_ALTERNATEMODE));
    EngDeletePath(ppo);
    EXPECT_EQ(pco_->iDComplexity, DC_COMPLEX);
    EXPECT_EQ(pco_->iMode, TC_PATHOBJ);
    EXPECT_EQ(pco_->rclBounds, (RECTL{0, 0, 7, 7}));
    for (LONG y = 0; y < 8; y++)
        for (LONG x = 0; x < 8; x++)
            EXPECT_EQ(PLAT_EngClipContains(pco_, x, y), x < 7 - y) << x << "," << y;

    LONG live = PLAT_EngLiveObjects();
    PATHOBJ *pOut = CLIPOBJ_ppoGetPath(pco_);
    ASSERT_NE(pOut, nullptr);
    EXPECT_EQ(PLAT_EngLiveObjects(), live + 1) << "the caller owns the path";
    PATHOBJ_vEnumStart(pOut);
    PATHDATA pd;
    EXPECT_FALSE(PATHOBJ_bEnum(pOut, &pd));
    EXPECT_EQ(pd.count, 3u);
    EXPECT_EQ(pd.flags, PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE);
    EXPECT_EQ(pd.pptfx[1].x, 8 * 16);
    EngDeletePath(pOut);
    EXPECT_EQ(PLAT_EngLiveObjects(), live);
}

TEST_F(EngineClip, FillModesDifferOnOverlaps)
{
    // Two squares drawn the same way round overlap in [5, 10).
    PATHOBJ *ppo = EngCreatePath();
    for (LONG o : {0, 5}) {
        POINTFIX sq[] = {Fx(o + 10, o), Fx(o + 10, o + 10), Fx(o, o + 10)};
        PATHOBJ_bMoveTo(ppo, Fx(o, o));
        PATHOBJ_bPolyLineTo(ppo, sq, 3);
        PATHOBJ_bCloseFigure(ppo);
    }
    ASSERT_TRUE(PLAT_EngClipSetPath(pco_, ppo, FP_ALTERNATEMODE));
    EXPECT_FALSE(PLAT_EngClipContains(pco_, 7, 7));
    EXPECT_TRUE(PLAT_EngClipContains(pco_, 2, 2));
    ASSERT_TRUE(PLAT_EngClipSetPath(pco_, ppo, FP_WINDINGMODE));
    EXPECT_TRUE(PLAT_EngClipContains(pco_, 7, 7));
    EngDeletePath(ppo);
}

TEST_F(EngineClip, RectanglesGiveTheirOutlinesAndNarrowAndMove)
{
    const RECTL parts[] = {{0, 0, 10, 10}, {20, 0, 30, 10}};
    ASSERT_TRUE(PLAT_EngClipSetRects(pco_, 2, parts));
    PATHOBJ *pOut = CLIPOBJ_ppoGetPath(pco_);
    ASSERT_NE(pOut, nullptr);
    EXPECT_EQ(pOut->cCurves, 6u) << "two closed rectangles of three lines each";
    EngDeletePath(pOut);

    RECTL cut = {5, 2, 25, 8};
    ASSERT_TRUE(PLAT_EngClipIntersect(pco_, &cut));
    EXPECT_EQ(Str(Enumerate(pco_, CD_RIGHTDOWN)), Str({{5, 2, 10, 8}, {20, 2, 25, 8}}));
    ASSERT_TRUE(PLAT_EngClipOffset(pco_, -5, 10));
    EXPECT_EQ(pco_->rclBounds, (RECTL{0, 12, 20, 18}));
    EXPECT_TRUE(PLAT_EngClipContains(pco_, 0, 12));
    EXPECT_FALSE(PLAT_EngClipContains(pco_, 6, 12));

    RECTL far = {100, 100, 110, 110};
    ASSERT_TRUE(PLAT_EngClipIntersect(pco_, &far));
    EXPECT_EQ(pco_->iDComplexity, DC_RECT) << "an empty region";
    EXPECT_EQ(Enumerate(pco_, CD_ANY).size(), 0u);
}

TEST_F(EngineClip, ForeignClipsAreRefused)
{
    CLIPOBJ foreign = {};
    foreign.iDComplexity = DC_COMPLEX;
    EXPECT_EQ(CLIPOBJ_cEnumStart(&foreign, TRUE, CT_RECTANGLES, CD_ANY, 10), 0xFFFFFFFFu);
    EXPECT_EQ(CLIPOBJ_ppoGetPath(&foreign), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
