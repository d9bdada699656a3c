// The engine's own rendering of paths and text into bitmaps: the pixels a fill covers under
// each fill rule and clip, the width and dashes of a stroke, the mix, and glyphs in the
// foreground brush over the opaque rectangle.
#include "tests/platform/engfixture.h"
#include "tests/testmachine.h"

#include <string>
#include <vector>

namespace {

class EngineDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        live_ = PLAT_EngLiveObjects();
        pso_ = MakeBitmap(BMF_24BPP, 200, 200, TRUE);
        ASSERT_NE(pso_, nullptr);
        RECTL all = {0, 0, 200, 200};
        ASSERT_TRUE(EngEraseSurface(pso_, &all, 0xFFFFFF));
        PLAT_BRUSHDESC d = {0x0000FF, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 0};
        red_ = PLAT_EngCreateBrush(&d);
        d.iSolidColor = 0x00FF00;
        green_ = PLAT_EngCreateBrush(&d);
    }
    void TearDown() override
    {
        PLAT_EngDeleteBrush(red_);
        PLAT_EngDeleteBrush(green_);
        FreeBitmap(pso_);
        EXPECT_EQ(PLAT_EngLiveObjects(), live_);
    }
    // A path of polygons in whole pixels.
    static PATHOBJ *Path(const std::vector<std::vector<POINTL>> &polys, bool closed = true)
    {
        PATHOBJ *p = EngCreatePath();
        for (const auto &poly : polys) {
            EXPECT_TRUE(PATHOBJ_bMoveTo(p, Fx(poly[0].x, poly[0].y)));
            std::vector<POINTFIX> pts;
            for (size_t i = 1; i < poly.size(); i++)
                pts.push_back(Fx(poly[i].x, poly[i].y));
            EXPECT_TRUE(PATHOBJ_bPolyLineTo(p, pts.data(), (ULONG)pts.size()));
            if (closed) {
                EXPECT_TRUE(PATHOBJ_bCloseFigure(p));
            }
        }
        return p;
    }
    ULONG At(LONG x, LONG y) { return Pixel(pso_, x, y); }

    SURFOBJ *pso_ = nullptr;
    BRUSHOBJ *red_ = nullptr, *green_ = nullptr;
    LONG live_ = 0;
};

// A square covers the pixels whose centres lie inside it, through a clip; two overlapping
// squares leave their overlap by alternation and fill it by winding.
TEST_F(EngineDraw, FillsByRuleAndClip)
{
    PATHOBJ *sq = Path({{{10, 10}, {50, 10}, {50, 50}, {10, 50}}});
    ASSERT_TRUE(EngFillPath(pso_, sq, nullptr, red_, nullptr, 0x0D0D, FP_ALTERNATEMODE));
    EXPECT_EQ(At(10, 10), 0x0000FFu);
    EXPECT_EQ(At(49, 49), 0x0000FFu);
    EXPECT_EQ(At(50, 30), 0xFFFFFFu) << "right edge excluded";
    EXPECT_EQ(At(9, 30), 0xFFFFFFu);
    CLIPOBJ *pco = EngCreateClip();
    RECTL half = {0, 0, 30, 200};
    ASSERT_TRUE(PLAT_EngClipSetRects(pco, 1, &half));
    ASSERT_TRUE(EngFillPath(pso_, sq, pco, green_, nullptr, 0x0D0D, FP_ALTERNATEMODE));
    EXPECT_EQ(At(20, 20), 0x00FF00u);
    EXPECT_EQ(At(40, 20), 0x0000FFu) << "outside the clip, left as it was";
    EngDeleteClip(pco);
    EngDeletePath(sq);

    // Both drawn the same way round: their overlap has winding number 2.
    PATHOBJ *two = Path({{{100, 100}, {160, 100}, {160, 160}, {100, 160}}, {{130, 130}, {190, 130}, {190, 190}, {130, 190}}});
    ASSERT_TRUE(EngFillPath(pso_, two, nullptr, red_, nullptr, 0x0D0D, FP_ALTERNATEMODE));
    EXPECT_EQ(At(145, 145), 0xFFFFFFu) << "alternation";
    EXPECT_EQ(At(110, 110), 0x0000FFu);
    ASSERT_TRUE(EngFillPath(pso_, two, nullptr, red_, nullptr, 0x0D0D, FP_WINDINGMODE));
    EXPECT_EQ(At(145, 145), 0x0000FFu) << "winding";
    // The mix: R2_NOT (6) inverts what is there, whatever the brush.
    ASSERT_TRUE(EngFillPath(pso_, two, nullptr, green_, nullptr, 0x0606, FP_WINDINGMODE));
    EXPECT_EQ(At(110, 110), 0xFFFF00u);
    EngDeletePath(two);
}

// A cosmetic pen of three pixels covers about a pixel each side of its line; a geometric
// dashed pen leaves gaps.
TEST_F(EngineDraw, StrokesHaveTheirWidthAndDashes)
{
    PATHOBJ *line = Path({{{20, 100}, {180, 100}}}, false);
    LINEATTRS la = {};
    la.elWidth.l = 3;
    ASSERT_TRUE(EngStrokePath(pso_, line, nullptr, nullptr, red_, nullptr, &la, 0x0D0D));
    EXPECT_EQ(At(100, 100), 0x0000FFu);
    EXPECT_EQ(At(100, 99), 0x0000FFu);
    EXPECT_EQ(At(100, 101), 0x0000FFu);
    EXPECT_EQ(At(100, 97), 0xFFFFFFu);
    EXPECT_EQ(At(100, 103), 0xFFFFFFu);
    EngDeletePath(line);

    PATHOBJ *dashed = Path({{{0, 50}, {200, 50}}}, false);
    FLOAT_LONG style[2];
    style[0].e = 10.0f;
    style[1].e = 10.0f;
    LINEATTRS ga = {};
    ga.fl = LA_GEOMETRIC;
    ga.iEndCap = ENDCAP_BUTT;
    ga.iJoin = JOIN_MITER;
    ga.elWidth.e = 4.0f;
    ga.cstyle = 2;
    ga.pstyle = style;
    ASSERT_TRUE(EngStrokePath(pso_, dashed, nullptr, nullptr, green_, nullptr, &ga, 0x0D0D));
    EXPECT_EQ(At(5, 50), 0x00FF00u) << "the first dash";
    EXPECT_EQ(At(15, 50), 0xFFFFFFu) << "the first gap";
    EXPECT_EQ(At(25, 50), 0x00FF00u) << "the second dash";
    EngDeletePath(dashed);
}

// Text: the opaque rectangle, then glyph bits in the foreground colour inside it.
TEST(EngineText, GlyphsInTheForegroundOverTheOpaqueRectangle)
{
    TestMachine machine;
    const std::u16string file = machine.Install("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                                u"C:\\WINDOWS\\Fonts\\DejaVuSans.ttf");
    const LONG live = PLAT_EngLiveObjects();
    SURFOBJ *pso = MakeBitmap(BMF_24BPP, 300, 100, TRUE);
    RECTL all = {0, 0, 300, 100};
    ASSERT_TRUE(EngEraseSurface(pso, &all, 0xFFFFFF));
    PLAT_FONTDESC fd = {};
    fd.flFontType = FO_TYPE_TRUETYPE;
    fd.pwszFile = file.c_str();
    fd.lHeight = 48;
    FONTOBJ *pfo = PLAT_EngCreateFont(&fd);
    ASSERT_NE(pfo, nullptr);
    PLAT_STRINGDESC sd = {};
    sd.pwsz = u"HHH";
    sd.cwc = 3;
    sd.ptlOrigin = {10, 60};
    STROBJ *pstro = PLAT_EngCreateString(pfo, &sd);
    ASSERT_NE(pstro, nullptr);
    PLAT_BRUSHDESC b = {0x000000, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 0};
    BRUSHOBJ *black = PLAT_EngCreateBrush(&b);
    b.iSolidColor = 0x00FFFF;
    BRUSHOBJ *yellow = PLAT_EngCreateBrush(&b);
    RECTL opaque = {0, 0, 300, 80};
    ASSERT_TRUE(EngTextOut(pso, pstro, pfo, nullptr, nullptr, &opaque, black, yellow, nullptr, 0x0D0D));
    int ink = 0, ground = 0;
    for (LONG y = 0; y < 80; y++)
        for (LONG x = 0; x < 300; x++) {
            ink += Pixel(pso, x, y) == 0;
            ground += Pixel(pso, x, y) == 0x00FFFF;
        }
    EXPECT_GT(ink, 300) << "three glyphs of ink";
    EXPECT_GT(ground, 20000) << "the opaque rectangle";
    EXPECT_EQ(Pixel(pso, 150, 90), 0xFFFFFFu) << "below the opaque rectangle";
    EXPECT_EQ(Pixel(pso, 5, 30), 0x00FFFFu) << "before the first glyph";
    PLAT_EngDeleteBrush(black);
    PLAT_EngDeleteBrush(yellow);
    PLAT_EngDeleteString(pstro);
    PLAT_EngDeleteFont(pfo);
    FreeBitmap(pso);
    EXPECT_EQ(PLAT_EngLiveObjects(), live);
}

}  // namespace
