// The scaling of N-up drawing coordinates, text directions turned with the sub-page, the
// sub-page clip, and the sub-page frame with its shadow.
#include "layout/layclip.h"
#include "layout/laymode.h"
#include "layout/layscale.h"
#include "tests/layout/layfixture.h"

#include <limits.h>

namespace {

class LayScale : public LayTest {
protected:
    // N-up on, scales 500 and 250 of 1000, a translation, the driver scaling.
    void Scaled(DWORD flags = DMF_DEVICE_SCALING)
    {
        InitLayout(&ls_, 4);
        ls_.Geometry.lScaleX = 500;
        ls_.Geometry.lScaleY = 250;
        ls_.lTranslationX = 7;
        ls_.lTranslationY = -3;
        dm_->dwFlags = flags;
    }
};

TEST_F(LayScale, ScalingOfCoordinates)
{
    Scaled();
    EXPECT_EQ(ScaleNupWd(&dev_, 1000), 500);
    EXPECT_EQ(ScaleNupHt(&dev_, 1000), 250);
    EXPECT_EQ(CalScaledWd(&dev_, 0, 3), 1);
    EXPECT_EQ(CalScaledWd(&dev_, 3, 3), 2);
    EXPECT_EQ(CalScaledHt(&dev_, 0, 6), 1);
    EXPECT_EQ(ScaleNupRelX(&dev_, 3, 9), 3);
    EXPECT_EQ(ScaleNupRel(&dev_, 3, 9), 3);
    EXPECT_EQ(ScaleNupRelY(&dev_, 0, 9), 2);
    EXPECT_EQ(ScaleNupPitchWd(&dev_, 1), 3);
    EXPECT_EQ(ScaleNupPitchHt(&dev_, 1), 5);
    EXPECT_EQ(ScaleNupPosX(&dev_, 100, 0), 57);
    EXPECT_EQ(ScaleNupPosX(&dev_, 100, 1), -43);
    EXPECT_EQ(ScaleNupPosXLong(&dev_, 100, 2), -43);
    EXPECT_EQ(ScaleNupPosX(&dev_, 100, 3), 57);
    EXPECT_EQ(ScaleNupPosY(&dev_, 100, 1), 22);
    EXPECT_EQ(ScaleNupPosYLong(&dev_, 100, 2), -28);
    EXPECT_EQ(NupAddXOffset(&dev_, 10, 4, 1), 6);
    EXPECT_EQ(NupAddYOffset(&dev_, 10, 4, 3), 6);
    EXPECT_EQ(NupAddYOffset(&dev_, 10, 4, 1), 14);
    RECTL r = {100, 100, 200, 300};
    ScaleNupRect(&dev_, &r);
    EXPECT_EQ(LayRect(r), "(57,22,107,72)");
}

TEST_F(LayScale, AdjacentSpansMeet)
{
    Scaled();
    for (LONG sx : {1, 333, 500, 999, 1000, 1499, 7001})
        for (LONG x = -50; x < 50; x += 7)
            for (LONG w = 0; w < 40; w += 3) {
                ls_.Geometry.lScaleX = sx;
                const LONG a = CalScaledWd(&dev_, x, w), b = CalScaledWd(&dev_, x + w, 11);
                EXPECT_EQ(a + b, CalScaledWd(&dev_, x, w + 11)) << sx << " " << x << " " << w;
                EXPECT_EQ(ScaleNupRelX(&dev_, x, x + w), a) << sx << " " << x << " " << w;
            }
}

TEST_F(LayScale, UnscaledWithoutNupOrDriverScaling)
{
    // N-up off: everything as it is.
    Scaled();
    ls_.lPagesPerSheet = -1;
    EXPECT_FALSE(LayNupScaling(&dev_));
    EXPECT_EQ(ScaleNupWd(&dev_, 1000), 1000);
    EXPECT_EQ(CalScaledWd(&dev_, 3, 3), 3);
    EXPECT_EQ(ScaleNupRelY(&dev_, 2, 9), 7);
    EXPECT_EQ(ScaleNupPitchWd(&dev_, 4), 4);
    EXPECT_EQ(ScaleNupPosX(&dev_, 100, 1), 100);
    EXPECT_EQ(NupAddXOffset(&dev_, 10, 4, 1), 14);
    // N-up on, scaling left to the printer: only the pitch is scaled.
    Scaled(0);
    EXPECT_FALSE(LayNupScaling(&dev_));
    EXPECT_EQ(ScaleNupWd(&dev_, 1000), 1000);
    EXPECT_EQ(ScaleNupHt(&dev_, 1000), 1000);
    EXPECT_EQ(CalScaledHt(&dev_, 3, 3), 3);
    EXPECT_EQ(ScaleNupRelX(&dev_, 2, 9), 7);
    EXPECT_EQ(ScaleNupPosY(&dev_, 100, 2), 100);
    EXPECT_EQ(ScaleNupPitchWd(&dev_, 1), 3);
    EXPECT_EQ(NupAddXOffset(&dev_, 10, 4, 1), 6) << "offsets are signed by the quadrant with N-up";
    // A scale of 0 scales nothing and divides by nothing.
    Scaled();
    ls_.Geometry.lScaleX = 0;
    EXPECT_EQ(ScaleNupPitchWd(&dev_, 9), 9);
    EXPECT_TRUE(LayNupScaling(&dev_));
    ls_.lScaleBase = 0;
    EXPECT_FALSE(LayNupScaling(&dev_)) << "no usable scale base";
    EXPECT_EQ(ScaleNupWd(&dev_, 9), 9);
    // Products past 32 bits saturate.
    Scaled();
    ls_.Geometry.lScaleX = 2000000;
    EXPECT_EQ(ScaleNupWd(&dev_, 2000000), LONG_MAX);
    EXPECT_EQ(ScaleNupPosX(&dev_, -2000000, 0), LONG_MIN);
}

TEST_F(LayScale, DirectionsTurnWithTheSubPage)
{
    InitLayout(&ls_, 4);
    const char *text[4] = {"(3,5)", "(-5,3)", "(-3,-5)", "(5,-3)"};
    const char *bitmapOrient1[4] = {"(10,20)", "(20,10)", "(10,20)", "(20,10)"};
    const char *bitmapOrient0[4] = {"(30,20)", "(-20,30)", "(30,20)", "(20,-30)"};
    for (LONG q = 0; q < 4; q++) {
        ls_.lQuadrant = q;
        POINTL v = {3, 5};
        SetNupTextDirection(&dev_, 0, &v);
        EXPECT_EQ(LayPt(v), text[q]) << q;
        SIZEL s = {-10, 20};
        SetNupBitmapTextDirection(&dev_, 1, &s);
        EXPECT_EQ(LayXY(s.cx, s.cy), bitmapOrient1[q]) << q;
        s = {30, -20};
        SetNupBitmapTextDirection(&dev_, 0, &s);
        EXPECT_EQ(LayXY(s.cx, s.cy), bitmapOrient0[q]) << q;
        LONG angle = -1;
        EXPECT_EQ(SetNupPrintDirection(&dev_, 900, &angle), q != 0) << q;
        EXPECT_EQ(angle, q ? 900 : -1) << q;
    }
    ls_.lPagesPerSheet = -1;
    ls_.lQuadrant = 1;
    POINTL v = {3, 5};
    SetNupTextDirection(&dev_, 0, &v);
    EXPECT_EQ(LayPt(v), "(3,5)") << "N-up off";
    LONG angle;
    EXPECT_FALSE(SetNupPrintDirection(&dev_, 900, &angle));
    DefaultLayout(&dev_);
}

TEST_F(LayScale, IntersectionOfRectangles)
{
    const struct {
        RECTL a, b;
        BOOL overlap;
        const char *want;
    } rows[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, TRUE, "(10,0,10,10)"},
        {{0, 0, 10, 10}, {11, 0, 20, 10}, FALSE, "(0,0,0,0)"},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, TRUE, "(2,3,4,5)"},
        {{0, 0, 10, 10}, {-5, -5, 5, 5}, TRUE, "(0,0,5,5)"},
        {{0, 0, 10, 10}, {0, 11, 10, 20}, FALSE, "(0,0,0,0)"},
    };
    for (const auto &r : rows) {
        RECTL out = {9, 9, 9, 9};
        EXPECT_EQ(ISectRect(&out, &r.a, &r.b), r.overlap) << LayRect(r.a) << LayRect(r.b);
        EXPECT_EQ(LayRect(out), r.want) << LayRect(r.a) << LayRect(r.b);
    }
}

TEST_F(LayScale, SubPageClip)
{
    // The page Letter at 600 dpi: printable 4800 x 6300 pixels.
    pageFmt_ = {6120, 7920, 5760, 7560, 180, 180, 5100, 6600};
    InitLayout(&ls_, 1);
    ls_.lScaleBase = 100;
    SubPageGeometry &g = ls_.Geometry;
    // 50 %: the whole page shows, nothing is clipped.
    g.lScaleX = g.lScaleY = 50;
    g.lImageWidth = 2400;
    g.lImageHeight = 3150;
    RECTL c;
    EXPECT_EQ(AdjustClippingForNUP(&dev_, &c, nullptr), 0);
    // 200 % showing the bottom-right quarter: a clip of 2400 x 3150 page units at the tile.
    g.lScaleX = g.lScaleY = 200;
    g.lImageWidth = 4800;
    g.lImageHeight = 6300;
    ls_.lTileX = 2400;
    ls_.lTileY = 3150;
    ASSERT_EQ(AdjustClippingForNUP(&dev_, &c, nullptr), 1);
    EXPECT_EQ(LayRect(c), "(2400,3150,4800,6300)");
    const RECTL r = {3000, 3000, 5000, 4000};
    ASSERT_EQ(AdjustClippingForNUP(&dev_, &c, &r), 1);
    EXPECT_EQ(LayRect(c), "(3000,3150,4800,4000)");
    const RECTL away = {100, 100, 200, 200};
    ASSERT_EQ(AdjustClippingForNUP(&dev_, &c, &away), 1);
    EXPECT_EQ(LayRect(c), "(0,0,0,0)") << "nothing of it shows";
    EXPECT_TRUE(ClipRectNotOnPage(&dev_, &away));
    EXPECT_FALSE(ClipRectNotOnPage(&dev_, &r));
    const RECTL touching = {4800, 6300, 4900, 6400};
    EXPECT_FALSE(ClipRectNotOnPage(&dev_, &touching)) << "touching edges overlap";
    // Centred pages take no tile move.
    ls_.Info.lCentring = 1;
    ASSERT_EQ(AdjustClippingForNUP(&dev_, &c, nullptr), 1);
    EXPECT_EQ(LayRect(c), "(0,0,2400,3150)");
    // A quarter turn exchanges the sides.
    ls_.lQuadrant = 1;
    ASSERT_EQ(AdjustClippingForNUP(&dev_, &c, nullptr), 1);
    EXPECT_EQ(LayRect(c), "(0,0,3150,2400)");
    // No N-up, or no scale: no clip.
    g.lScaleX = 0;
    EXPECT_EQ(AdjustClippingForNUP(&dev_, &c, nullptr), 0);
    g.lScaleX = 200;
    ls_.lPagesPerSheet = -1;
    EXPECT_EQ(AdjustClippingForNUP(&dev_, &c, nullptr), 0);
    EXPECT_FALSE(ClipRectNotOnPage(&dev_, &away));
}

TEST_F(LayScale, SubPageFrame)
{
    InitLayout(&ls_, 4);
    ls_.Info.lFrame = 1;
    SubPageGeometry &g = ls_.Geometry;
    g.lScaleX = g.lScaleY = 500;
    g.lFullX = 30;
    g.lFullY = 40;
    g.lImageX = 100;
    g.lImageY = 120;
    g.lImageWidth = 2000;
    g.lImageHeight = 2900;
    g.lFullWidth = 2352;
    g.lFullHeight = 3087;
    // Growth: (2352 x 1000 / 980 - 2352) / 4 = 12 and (3150 - 3087) / 4 = 15.
    flags_ = LAYPF_DOCPAGE;
    LAYFRAME f;
    ASSERT_TRUE(OutlineSubPage(&dev_, &f));
    EXPECT_EQ(LayRect(f.rcFrame), "(-82,-95,2294,3022)");
    EXPECT_EQ(LayRect(f.rcShadowRight), "(2294,-83,2306,3034)");
    EXPECT_EQ(LayRect(f.rcShadowBottom), "(-70,3022,2306,3034)");
    EXPECT_EQ(f.lRotation, 0);
    EXPECT_EQ(f.lScaleX, 500);
    EXPECT_EQ(f.lScaleBase, 1000);
    EXPECT_EQ(flags_, LAYPF_DOCPAGE | LAYPF_FRAMEDONE);
    EXPECT_FALSE(OutlineSubPage(&dev_, &f)) << "drawn once a sub-page";

    // Turned a quarter, with a tile point: the corner is the other one, moved by the tile.
    g.lRotation = 90;
    ls_.lTileX = 200;
    ls_.lTileY = 400;
    flags_ = LAYPF_DOCPAGE;
    ASSERT_TRUE(OutlineSubPage(&dev_, &f));
    // (-1,-1) turned back a quarter is (-1,1): y0 = 40 - 120 - 2900 - 15; the tile (200,400)
    // turned back is (400,-200), at half scale (200,-100).
    EXPECT_EQ(LayRect(f.rcFrame), "(118,-3095,2494,22)");
    EXPECT_EQ(f.lRotation, -90);

    const struct {
        const char *name;
        LONG frame, onMarks;
        BYTE flags;
        BOOL want;
    } rows[] = {
        {"no frame asked", 0, 0, LAYPF_DOCPAGE | LAYPF_MARKS, FALSE},
        {"no page started", 1, 0, LAYPF_MARKS, FALSE},
        {"already drawn", 1, 0, LAYPF_DOCPAGE | LAYPF_FRAMEDONE, FALSE},
        {"on every page", 1, 0, LAYPF_DOCPAGE, TRUE},
        {"on pages with marks: none", 1, 1, LAYPF_DOCPAGE, FALSE},
        {"on pages with marks: marked", 1, 1, LAYPF_DOCPAGE | LAYPF_MARKS, TRUE},
    };
    for (const auto &r : rows) {
        ls_.Info.lFrame = r.frame;
        ls_.Info.lFrameMarkedOnly = r.onMarks;
        flags_ = r.flags;
        EXPECT_EQ(OutlineSubPage(&dev_, &f), r.want) << r.name;
        EXPECT_EQ(flags_, r.want ? (BYTE)(r.flags | LAYPF_FRAMEDONE) : r.flags) << r.name;
    }
    dev_.pbPageFlags = nullptr;
    ls_.Info.lFrame = 1;
    EXPECT_FALSE(OutlineSubPage(&dev_, &f)) << "no page flags";
}

}  // namespace
