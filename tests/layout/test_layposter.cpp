// Poster tiles, zoomed pages and image shift: the tile grids of magnifications with and
// without overlaps, the walk over tiles a mask selects, the property that the tiles of any
// magnification and overlap follow each other without a gap and reach the end of the page,
// zoomed pages at each keypad position on front and back sides, booklet sub-pages, and image
// shifts kept on the sheet or recorded for the spool side.
#include "layout/laymode.h"
#include "layout/laynup.h"
#include "layout/layposter.h"
#include "layout/laysub.h"
#include "tests/layout/layfixture.h"

#include <vector>

namespace {

class LayPoster : public LayTest {
protected:
    // Sets the layout up for the settings and opens the first sub-page.
    void Start()
    {
        InitLayout(&ls_, dm_->bNup & DMNUP_PAGES);
        dev_.cPagesSent = dev_.lSequence = 0;
        ASSERT_TRUE(InitSubPages(&dev_));
        NewSubPage(&dev_);
    }
    // A poster of Letter at a zoom, with overlaps in 1/720 inch.
    void Poster(WORD zoom, SHORT overlapX = 0, SHORT overlapY = 0, DWORD mask = 0)
    {
        dm_->dwFlags |= DMF_POSTER;
        dm_->wZoom = zoom;
        dm_->sPosterOverlapX = overlapX;
        dm_->sPosterOverlapY = overlapY;
        dm_->dwPosterTiles = mask;
        Start();
    }
    // The points of the tiles the walk visits, in order.
    std::string Walk()
    {
        std::string s;
        ResetPosterPage(&ls_.Poster);
        for (int i = 0; i < 100; i++) {
            GetNextPosterPage(&ls_);
            POINTL pt;
            GetPosterCoordinates(&dev_, &pt);
            if (pt.x == -1 && pt.y == -1)
                return s;
            s += LayPt(pt);
        }
        return s + "...";
    }
    std::string Offsets() const
    {
        return LayXY(ls_.Geometry.lImageX, ls_.Geometry.lImageY);
    }
    std::string Size() const
    {
        return LayXY(ls_.Geometry.lImageWidth, ls_.Geometry.lImageHeight);
    }
};

TEST_F(LayPoster, GridsOfMagnifications)
{
    const struct {
        const char *name;
        WORD zoom;
        SHORT overlapX, overlapY;
        LONG columns, rows, scale;
        const char *tiles;  // the first row, then the first column
    } rows[] = {
        {"200 %", 200, 0, 0, 2, 2, 200, "(0,0)(2400,0)|(0,0)(0,3150)"},
        {"400 %: one cell wide needs four", 400, 0, 0, 4, 4, 400,
         "(0,0)(1200,0)(2400,0)(3600,0)|(0,0)(0,1575)(0,3150)(0,4725)"},
        // 240 pixels of overlap: four tiles hold 4 x 4800 - 3 x 240 = 18480 pixels, 385 %;
        // at 385 % the truncated steps end 1.25 pixels short of the page, so 384 %.
        {"400 % with overlap", 400, 288, 0, 4, 4, 384,
         "(0,0)(1181,0)(2369,0)(3557,0)|(0,0)(0,1509)(0,3149)(0,4789)"},
        // 150 %: two tiles of 4800 for 7200 pixels, the image centred on them.
        {"150 %", 150, 0, 0, 2, 2, 150, "(0,0)(2400,0)|(0,0)(0,3150)"},
        {"100 %: one tile", 100, 0, 0, 1, 1, 100, "(0,0)|(0,0)"},
        // An overlap wider than a tile is cut to one pixel less than the tile.
        {"overlap wider than a tile", 200, 7200, 0, 1, 1, 100, "(0,0)|(0,0)"},
        {"negative overlap counts as none", 200, -500, -500, 2, 2, 200, "(0,0)(2400,0)|(0,0)(0,3150)"},
    };
    PrivateDevmode base;
    memcpy(&base, dm_, sizeof base);
    for (const auto &r : rows) {
        memcpy(dm_, &base, sizeof base);
        Poster(r.zoom, r.overlapX, r.overlapY);
        const PosterSettings &p = ls_.Poster;
        EXPECT_EQ(p.lColumns, r.columns) << r.name;
        EXPECT_EQ(p.lRows, r.rows) << r.name;
        EXPECT_EQ(ls_.Geometry.lScaleX, r.scale) << r.name;
        EXPECT_EQ(ls_.Geometry.lScaleY, r.scale) << r.name;
        EXPECT_EQ(ls_.lScaleBase, 100) << r.name;
        EXPECT_EQ(p.lColumn + p.lRow, 0) << r.name << ": no tile current";
        EXPECT_EQ(ls_.lTileX + ls_.lTileY + ls_.lTranslationX + ls_.lTranslationY, 0) << r.name << ": printed in bands";
        // The first row and the first column of tile points.
        std::string firstRow, firstColumn;
        ResetPosterPage(&ls_.Poster);
        for (LONG k = 0; k < p.lColumns * p.lRows; k++) {
            GetNextPosterPage(&ls_);
            POINTL pt;
            GetPosterCoordinates(&dev_, &pt);
            if (k < p.lColumns)
                firstRow += LayPt(pt);
            if (k % p.lColumns == 0)
                firstColumn += LayPt(pt);
        }
        EXPECT_EQ(firstRow + "|" + firstColumn, r.tiles) << r.name;
    }
}

TEST_F(LayPoster, CentringOnTheFirstSheets)
{
    Poster(150);
    // 7200 x 9450 pixels on two sheets each way: 1200 and 1575 pixels to spare each side.
    EXPECT_EQ(ls_.Poster.lFirstColumnX, 1200);
    EXPECT_EQ(ls_.Poster.lFirstRowY, 1575);
    ResetPosterPage(&ls_.Poster);
    GetNextPosterPage(&ls_);
    GetPosterCoordinates(&dev_, nullptr);
    EXPECT_EQ(Offsets(), "(1200,1575)") << "the first tile starts after the spare room";
    GetNextPosterPage(&ls_);
    GetPosterCoordinates(&dev_, nullptr);
    EXPECT_EQ(Offsets(), "(0,1575)") << "later columns start at the sheet's edge";
    GetNextPosterPage(&ls_);
    GetPosterCoordinates(&dev_, nullptr);
    EXPECT_EQ(Offsets(), "(1200,0)");
}

TEST_F(LayPoster, TileMaskSelectsTiles)
{
    const struct {
        const char *name;
        DWORD mask;
        const char *tiles;
    } rows[] = {
        {"all tiles", 0, "(0,0)(2400,0)(0,3150)(2400,3150)"},
        {"tiles 0 and 3", 0x9, "(0,0)(2400,3150)"},
        {"tile 2 alone", 0x4, "(0,3150)"},
        {"a mask of no existing tile prints none", 0x20, ""},
    };
    PrivateDevmode base;
    memcpy(&base, dm_, sizeof base);
    for (const auto &r : rows) {
        memcpy(dm_, &base, sizeof base);
        Poster(200, 0, 0, r.mask);
        EXPECT_EQ(Walk(), r.tiles) << r.name;
    }
    // Past 32 tiles the mask repeats: a 6 x 6 grid with bit 0 walks tiles 0 and 32.
    InitLayout(&ls_, 1);
    ls_.Poster.lColumns = ls_.Poster.lRows = 6;
    ls_.Info.dwPosterMask = 1;
    ResetPosterPage(&ls_.Poster);
    std::string s;
    for (int i = 0; i < 3; i++) {
        GetNextPosterPage(&ls_);
        s += LayXY(ls_.Poster.lColumn, ls_.Poster.lRow);
    }
    EXPECT_EQ(s, "(1,1)(3,6)(1,7)");
    ls_.Poster.lColumns = 0;
    GetNextPosterPage(&ls_);
    EXPECT_GT(ls_.Poster.lRow, ls_.Poster.lRows) << "no columns: no tile";
}

// For any magnification and overlap the tiles begin at the page's start, each begins no later
// than the one before ends, and the last reaches the page's end; the magnification never grows.
TEST_F(LayPoster, TilesCoverThePageWithoutGaps)
{
    const WORD zooms[] = {101, 149, 150, 199, 200, 250, 333, 400, 555, 800, 1000, 2500};
    const SHORT overlaps[] = {0, 12, 72, 288, 1200, 5000};
    PrivateDevmode base;
    memcpy(&base, dm_, sizeof base);
    for (WORD zoom : zooms)
        for (SHORT ox : overlaps) {
            memcpy(dm_, &base, sizeof base);
            Poster(zoom, ox, (SHORT)(ox / 2));
            const PosterSettings &p = ls_.Poster;
            const LONGLONG m = ls_.Geometry.lScaleX, b = ls_.lScaleBase;
            const std::string name = std::to_string(zoom) + " % overlap " + std::to_string(ox);
            EXPECT_LE(m, zoom) << name;
            EXPECT_GT(m, 0) << name;
            // Per axis: the cell, the page's length in page units, the tile points.
            const struct {
                LONGLONG cell, page, n, centring, first, step, pitch;
            } axes[2] = {{4800, 4800, p.lColumns, p.lFirstColumnX, p.lFirstX, p.lSecondXStep, p.lPitchX},
                         {6300, 6300, p.lRows, p.lFirstRowY, p.lFirstY, p.lSecondYStep, p.lPitchY}};
            for (const auto &a : axes) {
                ASSERT_GE(a.n, 1) << name;
                EXPECT_EQ(a.first, 0) << name;
                EXPECT_GE(a.centring, 0) << name;
                // Tile k shows cell x b / m page units from its point; the first one
                // (cell - centring) x b / m.
                std::vector<LONGLONG> x(1, 0);
                for (LONGLONG k = 1; k < a.n; k++)
                    x.push_back(k == 1 ? a.step : x.back() + a.pitch);
                for (LONGLONG k = 1; k < a.n; k++) {
                    EXPECT_GT(x[k], x[k - 1]) << name;
                    const LONGLONG shown = k == 1 ? a.cell - a.centring : a.cell;
                    EXPECT_LE((x[k] - x[k - 1]) * m, shown * b) << name << ": a gap before tile " << k;
                }
                const LONGLONG shownLast = a.n == 1 ? a.cell - a.centring : a.cell;
                EXPECT_GE(x.back() * m + shownLast * b, a.page * m) << name << ": the page's end is not printed";
            }
        }
}

TEST_F(LayPoster, ZoomedPageAtEachPlacement)
{
    const struct {
        const char *name;
        WORD zoom;
        BYTE place;
        const char *offsets, *size, *tile;
        LONG centringX;
    } rows[] = {
        // 50 %: the page is 2400 x 3150 in a cell of 4800 x 6300.
        {"50 % top-left", 50, 1, "(0,0)", "(2400,3150)", "(0,0)", 0},
        {"50 % top-right", 50, 3, "(2400,0)", "(2400,3150)", "(0,0)", 2400},
        {"50 % centre", 50, 5, "(1200,1575)", "(2400,3150)", "(0,0)", 1200},
        {"50 % bottom-left", 50, 7, "(0,3150)", "(2400,3150)", "(0,0)", 0},
        {"50 % bottom-right", 50, 9, "(2400,3150)", "(2400,3150)", "(0,0)", 2400},
        {"50 %, a placement off the keypad counts as the centre", 50, 12, "(1200,1575)", "(2400,3150)", "(0,0)", 1200},
        // 200 %: the cell shows a quarter of the page; the placement picks which.
        {"200 % top-left", 200, 1, "(0,0)", "(4800,6300)", "(0,0)", 0},
        {"200 % centre", 200, 5, "(0,0)", "(4800,6300)", "(1200,1575)", -2400},
        {"200 % bottom-right", 200, 9, "(0,0)", "(4800,6300)", "(2400,3150)", -4800},
        {"100 % fills the cell", 100, 9, "(0,0)", "(4800,6300)", "(0,0)", 0},
    };
    PrivateDevmode base;
    memcpy(&base, dm_, sizeof base);
    for (const auto &r : rows) {
        memcpy(dm_, &base, sizeof base);
        dm_->dwFlags |= DMF_ZOOM;
        dm_->wZoom = r.zoom;
        dm_->bZoomPlaceA = r.place;
        Start();
        EXPECT_EQ(Offsets(), r.offsets) << r.name;
        EXPECT_EQ(Size(), r.size) << r.name;
        EXPECT_EQ(LayXY(ls_.lTileX, ls_.lTileY), r.tile) << r.name;
        EXPECT_EQ(ls_.Geometry.lCentreX, r.centringX) << r.name;
        EXPECT_EQ(ls_.Geometry.lScaleX, r.zoom) << r.name;
        EXPECT_EQ(ls_.lScaleBase, 100) << r.name;
        // Without the driver's scaling the tile point moves the page unscaled.
        EXPECT_EQ(LayXY(ls_.lTranslationX, ls_.lTranslationY), LayXY(-ls_.lTileX, -ls_.lTileY)) << r.name;
    }
    // With it, the tile point is scaled by the zoom.
    memcpy(dm_, &base, sizeof base);
    dm_->dwFlags |= DMF_ZOOM | DMF_DEVICE_SCALING;
    dm_->wZoom = 200;
    dm_->bZoomPlaceA = 9;
    Start();
    EXPECT_EQ(LayXY(ls_.lTranslationX, ls_.lTranslationY), "(-4800,-6300)");
}

// A landscape page laid portrait by the layout orientation and turned a quarter: its keypad
// positions turn with it.
TEST_F(LayPoster, PlacementTurnsWithThePage)
{
    const struct {
        BYTE place;
        const char *offsets;
    } rows[] = {{3, "(0,0)"}, {9, "(2400,0)"}, {1, "(0,3150)"}, {5, "(1200,1575)"}};
    PrivateDevmode base;
    memcpy(&base, dm_, sizeof base);
    for (const auto &r : rows) {
        memcpy(dm_, &base, sizeof base);
        dm_->dmPublic.dmOrientation = 2;
        dm_->bLayout = DMLAY_AUTOROTATE | (1 << 6);
        dm_->dwFlags |= DMF_ZOOM;
        dm_->wZoom = 50;
        dm_->bZoomPlaceA = r.place;
        Start();
        EXPECT_EQ(ls_.Geometry.lRotation, 90) << (int)r.place;
        EXPECT_EQ(ls_.lQuadrant, 1);
        EXPECT_EQ(ls_.lQuadrantDegrees, 90);
        EXPECT_EQ(Offsets(), r.offsets) << (int)r.place;
        EXPECT_EQ(Size(), "(2400,3150)") << (int)r.place;
    }
}

TEST_F(LayPoster, FrontAndBackSidesTakeTheirOwnPlacement)
{
    dm_->dwFlags |= DMF_ZOOM;
    dm_->wZoom = 50;
    dm_->bZoomPlaceA = 7;
    dm_->bZoomPlaceB = 3;
    dm_->dmPublic.dmDuplex = 2;
    dm_->wSubPageOptions = DMSPO_BINDING;
    Start();
    EXPECT_EQ(Offsets(), "(0,3150)") << "front: bottom-left";
    EndSubPage(&dev_);
    dev_.lSequence = dev_.cPagesSent = 1;
    NewSubPage(&dev_);
    EXPECT_EQ(Offsets(), "(2400,0)") << "back: top-right";
    EndSubPage(&dev_);
    dm_->bZoomPlaceB = 0;
    dev_.lSequence = dev_.cPagesSent = 3;
    NewSubPage(&dev_);
    EXPECT_EQ(Offsets(), "(0,3150)") << "no back placement: the front's";
}

TEST_F(LayPoster, LargerPageLessEnlarged)
{
    // Letter fitted to Tabloid: 1312 / 1000 of its size, or its own size when enlarging is
    // refused; placed top-left inside the fitted area, which is centred in the cell.
    dm_->dwFlags |= 0x80;
    dm_->iOutputPaper = LP_TABLOID;
    Start();
    EXPECT_EQ(ls_.Geometry.lScaleX, 1312);
    EXPECT_EQ(Offsets(), "(1,817)");
    EXPECT_EQ(Size(), "(6297,8265)");
    dm_->wSubPageOptions = DMSPO_SCALEDOWNTOFIT;
    Start();
    EXPECT_EQ(ls_.Geometry.lScaleX, 1000);
    EXPECT_EQ(ls_.lScaleBase, 1000);
    EXPECT_EQ(Offsets(), "(1,817)");
    EXPECT_EQ(Size(), "(4800,6300)");
}

TEST_F(LayPoster, BindingMarginsMoveThePage)
{
    // A 1-inch left margin at 100 %: the page moves right and its right edge is cut.
    dm_->wNupLeft = 720;
    Start();
    EXPECT_EQ(LayPt(ls_.Psi.aOrigin[0]), "(600,0)");
    EXPECT_EQ(ls_.Geometry.lScaleX, 100);
    EXPECT_EQ(Offsets(), "(600,0)");
    EXPECT_EQ(Size(), "(4200,6300)");
    EXPECT_EQ(LayXY(ls_.lTileX, ls_.lTileY), "(0,0)");
    // A right margin alone: the page keeps its right edge and loses its left one.
    dm_->wNupLeft = 0;
    dm_->wNupRight = 720;
    Start();
    EXPECT_EQ(Offsets(), "(0,0)");
    EXPECT_EQ(LayXY(ls_.lTileX, ls_.lTileY), "(600,0)");
    EXPECT_EQ(ls_.lTranslationX, -600);
}

TEST_F(LayPoster, BookletSubPages)
{
    // A booklet of Letter pages on Tabloid sheets: two cells of 4950 x 6300 on a landscape
    // sheet, each page at its own size centred in its cell.
    dm_->wBooklet = 1;
    dm_->dwFlags |= 0x40;
    Start();
    EXPECT_EQ(LayVal(ls_.dwLayout) & 0xFF, 1u);
    EXPECT_EQ(LayVal(ls_.Psi.Output.lPaperId), 3);
    EXPECT_EQ(LayVal(ls_.Psi.Orient.lSheet), 2);
    EXPECT_EQ(LayVal(ls_.Psi.lDuplexMode), 3);
    EXPECT_EQ(ls_.lContentWidth, 4950);
    const char *g0 = "1000 1000 75 0 4799 6300 -154 -150 5258 6600 75 0 0";
    auto geometry = [&] { return LayGeomText(ls_.Geometry); };
    EXPECT_EQ(geometry(), g0);
    EndSubPage(&dev_);
    dev_.lSequence = dev_.cPagesSent = 1;
    NewSubPage(&dev_);
    EXPECT_EQ(geometry(), "1000 1000 5025 0 4799 6300 4796 -150 5258 6600 75 0 0");

    // With the settings' centering the page keeps its whole printable size.
    dm_->sCentering = 1;
    Start();
    EXPECT_EQ(Size(), "(4800,6300)");
    EXPECT_EQ(Offsets(), "(75,0)");
}

TEST_F(LayPoster, ImageShiftOfBookletSides)
{
    dm_->wBooklet = 1;
    dm_->dwFlags |= 0x40 | DMF_IMAGE_SHIFT | DMF_IMAGE_SHIFT_ALIGN;
    dm_->asImageShift[0] = 72;  // 60 pixels to the right
    Start();
    EXPECT_EQ(Offsets(), "(135,0)");
    EXPECT_EQ(LayPt(ls_.Psi.ImageShift), "(60,0)") << "recorded for the spool side";
    EXPECT_EQ(LayXY(ls_.lRegistrationX, ls_.lRegistrationY), "(60,0)");
    EXPECT_EQ(ls_.Geometry.lFullX, -94);
    EXPECT_EQ(ls_.Geometry.lCentreX, 135) << "added once";
    // The back side (a landscape sheet bound on the short edge) mirrors it.
    EndSubPage(&dev_);
    dev_.lSequence = dev_.cPagesSent = 2;
    NewSubPage(&dev_);
    EXPECT_EQ(Offsets(), "(15,0)");
    EXPECT_EQ(LayPt(ls_.Psi.ImageShift), "(-60,0)");
}

TEST_F(LayPoster, BackSideMirrorsTheFrontShift)
{
    const struct {
        const char *name;
        LONG page, duplex, seq;
        BOOL align;
        const char *want;
    } rows[] = {
        {"portrait, long edge", 1, 2, 1, TRUE, "(-10,20)"},
        {"portrait, short edge", 1, 3, 1, TRUE, "(10,-20)"},
        {"landscape, long edge", 2, 2, 1, TRUE, "(10,20)"},
        {"landscape, short edge", 2, 3, 1, TRUE, "(-10,20)"},
        {"back side without the option: its own shift", 1, 2, 1, FALSE, "(77,-77)"},
        {"front side", 1, 2, 0, TRUE, "(11,22)"},
    };
    for (const auto &r : rows) {
        InitLayout(&ls_, 1);
        ls_.dwLayout = 1;
        ls_.Psi.Orient.lPage = r.page;
        ls_.Psi.lDuplexMode = r.duplex;
        ls_.Info.aImageShift[LAYSHIFT_FRONT] = {10, 20};
        ls_.Info.aImageShift[LAYSHIFT_BACK] = {77, -77};
        ls_.Info.aImageShift[LAYSHIFT_FRONTCOVER] = {1, 2};
        dm_->dwFlags = r.align ? DMF_IMAGE_SHIFT_ALIGN : 0;
        dev_.lSequence = r.seq;
        AddImageShift(&dev_, nullptr);
        EXPECT_EQ(LayPt(ls_.Psi.ImageShift), r.want) << r.name;
    }
}

TEST_F(LayPoster, ShiftKeptOnTheSheet)
{
    const struct {
        const char *name;
        PSIPoint shift;
        const char *offsets, *size, *point;
    } rows[] = {
        {"inside the sheet", {50, 60}, "(150,160)", "(1000,2000)", "(5,7)"},
        // 200 pixels past the left edge: cut from the image, the page point moves 400 page
        // units at half scale.
        {"past the left edge", {-300, 50}, "(0,150)", "(800,2000)", "(405,7)"},
        {"past the top edge", {0, -200}, "(100,0)", "(1000,1900)", "(5,207)"},
        {"past both", {-1500, -3000}, "(0,0)", "(0,0)", "(2805,5807)"},
    };
    for (const auto &r : rows) {
        InitLayout(&ls_, 1);
        ls_.SheetFormat = {6120, 7920, 5760, 7560, 180, 180, 5100, 6600};
        ls_.Psi.lDuplexMode = 1;
        ls_.Info.aImageShift[LAYSHIFT_FRONT] = r.shift;
        SubPageGeometry &g = ls_.Geometry;
        g.lImageX = g.lImageY = 100;
        g.lImageWidth = 1000;
        g.lImageHeight = 2000;
        g.lScaleX = g.lScaleY = 500;
        POINTL pt = {5, 7};
        AddImageShift(&dev_, &pt);
        EXPECT_EQ(Offsets(), r.offsets) << r.name;
        EXPECT_EQ(Size(), r.size) << r.name;
        EXPECT_EQ(LayPt(pt), r.point) << r.name;
        EXPECT_EQ(LayXY(ls_.lRegistrationX, ls_.lRegistrationY), LayPt(r.shift)) << r.name;
        EXPECT_EQ(LayXY(g.lFullX, g.lFullY), LayPt(r.shift)) << r.name;
        EXPECT_EQ(LayPt(ls_.Psi.ImageShift), "(0,0)") << r.name << ": recorded only for the spool side";
    }
}

}  // namespace
