// N-up grids and the placement of pages in their cells: the grid of every count, the sheet
// orientation that suits a grid, turned margins, shifts and fill orders, the cells and
// origins of both sides with margins, gaps, bindings and frames, fit scaling, whole jobs of
// 2-up and 4-up through the set-up and the sub-page walk, grids rebuilt for new settings, and
// the property that every sub-page lies inside its sheet's printable area.
#include "layout/laymode.h"
#include "layout/laynup.h"
#include "layout/laypaper.h"
#include "layout/laysub.h"
#include "tests/layout/layfixture.h"

#include <functional>

namespace {

class LayNup : public LayTest {
protected:
    // A selection of Letter for the sheet, both orientations portrait.
    void LetterSheet(LONG duplex = 1)
    {
        InitLayout(&ls_, 4);
        ls_.Psi.Output = ls_.Psi.Input = {1, LP_LETTER, 2794, 2159, 0};
        ls_.Psi.Orient = {1, 1, 1, 0, 0, 0};
        ls_.Psi.lDuplexMode = duplex;
        ls_.Info.lRowsFirst = ls_.Info.lLeftToRight = ls_.Info.lTopToBottom = 1;
    }
    std::string Origins(LONG first, LONG count) const
    {
        std::string s;
        for (LONG k = first; k < first + count; k++)
            s += LayPt(ls_.Psi.aOrigin[k]);
        return s;
    }
    std::string Geometry() const
    {
        return LayGeomText(ls_.Geometry);
    }
};

TEST_F(LayNup, GridOfEveryCount)
{
    const char *want[18] = {"", "1x1", "2x1", "3x1", "2x2", "5x1", "3x2", "", "4x2",
                            "3x3", "5x2", "", "4x3", "", "", "5x3", "4x4", ""};
    for (LONG n = 0; n <= 17; n++) {
        LONG r = -9, c = -9;
        const LONG got = GetRowsAndColsPerSheet(n, 1, &r, &c);
        if (!*want[n]) {
            EXPECT_EQ(got, -1) << n;
            EXPECT_EQ(r, -9) << n;
            continue;
        }
        EXPECT_EQ(got, n);
        EXPECT_EQ(std::to_string(r) + "x" + std::to_string(c), want[n]) << n;
        LONG lr, lc;
        GetRowsAndColsPerSheet(n, 2, &lr, &lc);
        EXPECT_EQ(lr, c) << "landscape exchanges rows and columns: " << n;
        EXPECT_EQ(lc, r) << n;
    }
    LONG r, c;
    EXPECT_EQ(GetRowsAndColsPerSheet(-2, 1, &r, &c), -1);
    EXPECT_EQ(GetRowsAndColsPerSheet(64, 1, &r, &c), -1);
}

TEST_F(LayNup, SheetOrientationForTheGrid)
{
    const struct {
        const char *name;
        LONG n, orientation, paper;
        BOOL bestFit;
        LONG want;
    } rows[] = {
        // Letter portrait: two cells 5760 x 3780 are landscape, unlike the sheet.
        {"2-up, best fit", 2, 1, LP_LETTER, TRUE, 2},
        {"2-up without best fit", 2, 1, LP_LETTER, FALSE, 2},
        {"2-up from landscape, best fit", 2, 2, LP_LETTER, TRUE, 1},
        {"2-up from landscape without", 2, 2, LP_LETTER, FALSE, 1},
        {"4-up keeps portrait", 4, 1, LP_LETTER, TRUE, 1},
        {"4-up without best fit", 4, 1, LP_LETTER, FALSE, 1},
        {"4-up keeps landscape without best fit", 4, 2, LP_LETTER, FALSE, 2},
        {"6-up without best fit turns", 6, 1, LP_LETTER, FALSE, 2},
        // Six cells of 2880 x 2520 on a portrait sheet are landscape.
        {"6-up with best fit turns too", 6, 1, LP_LETTER, TRUE, 2},
        // Eight cells of A4 (2 x 4) are landscape.
        {"8-up turns A4", 8, 1, LP_A4, TRUE, 2},
        {"8-up without best fit keeps A4", 8, 1, LP_A4, FALSE, 1},
        {"1-up", 1, 1, LP_TABLOID, TRUE, 1},
        {"7 has no grid", 7, 1, LP_LETTER, TRUE, -1},
    };
    for (const auto &r : rows)
        EXPECT_EQ(ChooseBestOrientation(&dev_, r.n, r.bestFit, r.orientation, r.paper, 0), r.want) << r.name;

    LONG rr = 2, cc = 1;
    EXPECT_EQ(FigureOutBestFit(&dev_, 1, LP_LETTER, 0, &rr, &cc, FALSE), 2);
    EXPECT_EQ(rr, 1) << "the turned grid";
    EXPECT_EQ(cc, 2);
    EXPECT_TRUE(IsBestFit(100, 200, 50, 60));
    EXPECT_FALSE(IsBestFit(100, 200, 60, 50));

    // Cells of a portrait sheet: 2-up landscape, 4-up portrait.
    EXPECT_EQ(MatchOrientation(&dev_, 2, 2, LP_LETTER, 0), 1);
    EXPECT_EQ(MatchOrientation(&dev_, 2, 1, LP_LETTER, 0), 2);
    EXPECT_EQ(MatchOrientation(&dev_, 4, 1, LP_LETTER, 0), 1);
    EXPECT_EQ(MatchOrientation(&dev_, 7, 2, LP_LETTER, 0), 1) << "no grid";
}

TEST_F(LayNup, MarginsShiftsOrientationsAndOrderTurn)
{
    const struct {
        LONG degrees;
        LAYMARGINS want;
        POINTL shift;
    } rows[] = {
        {0, {10, 20, 30, 40}, {7, 9}},
        {90, {20, 30, 40, 10}, {9, -7}},
        {180, {30, 40, 10, 20}, {-7, -9}},
        {270, {40, 10, 20, 30}, {-9, 7}},
        {-90, {40, 10, 20, 30}, {-9, 7}},
    };
    for (const auto &r : rows) {
        LAYMARGINS m = {10, 20, 30, 40};
        RotateMargins(&m, r.degrees);
        EXPECT_EQ(m.lLeft, r.want.lLeft) << r.degrees;
        EXPECT_EQ(m.lTop, r.want.lTop) << r.degrees;
        EXPECT_EQ(m.lRight, r.want.lRight) << r.degrees;
        EXPECT_EQ(m.lBottom, r.want.lBottom) << r.degrees;
        PSIPoint s = {7, 9};
        RotateISExtents(&s, r.degrees);
        EXPECT_EQ(LayPt(s), LayPt(r.shift)) << r.degrees;
    }
    // Margins wider than any box still only move from edge to edge.
    LAYMARGINS big = {20000, 0, 0, 0};
    RotateMargins(&big, 90);
    EXPECT_EQ(big.lBottom, 20000);
    EXPECT_EQ(big.lLeft + big.lTop + big.lRight, 0);

    PSIOrientation o = {1, 2, 2, 1, 0, 1};
    RotateOrientInfo(&o, 90);
    EXPECT_EQ(o.lSheet, 2);
    EXPECT_EQ(o.lPage, 1);
    EXPECT_EQ(o.lOverride, 2) << "the asked orientation stays";
    EXPECT_EQ(o.lCell, 2);
    RotateOrientInfo(&o, 180);
    EXPECT_EQ(o.lSheet, 2) << "a half turn changes no orientation";

    // (rows first, left to right, top to bottom) after a turn.
    const struct {
        LONG from[3];
        LONG degrees;
        LONG want[3];
    } orders[] = {
        {{1, 1, 1}, 90, {0, 1, 0}},  {{1, 1, 1}, 180, {1, 0, 0}}, {{1, 1, 1}, 270, {0, 0, 1}},
        {{1, 1, 1}, 0, {1, 1, 1}},   {{0, 0, 1}, 90, {1, 1, 1}},
    };
    for (const auto &r : orders) {
        LayoutInfo li = {};
        li.lRowsFirst = r.from[0];
        li.lLeftToRight = r.from[1];
        li.lTopToBottom = r.from[2];
        RotateSubpageOrdering(&li, r.degrees);
        EXPECT_EQ(li.lRowsFirst, r.want[0]) << r.degrees;
        EXPECT_EQ(li.lLeftToRight, r.want[1]) << r.degrees;
        EXPECT_EQ(li.lTopToBottom, r.want[2]) << r.degrees;
    }
}

// Letter's printable area at 600 dpi is 4800 x 6300 pixels: 2 x 2 cells of 2400 x 3150.
TEST_F(LayNup, FillOrderOfFourCells)
{
    const char *TL = "(0,0)", *TR = "(2400,0)", *BL = "(0,3150)", *BR = "(2400,3150)";
    const struct {
        LONG rowsFirst, leftToRight, topToBottom;
        const char *cells[4];
    } rows[] = {
        {1, 1, 1, {TL, TR, BL, BR}}, {1, 0, 1, {TR, TL, BR, BL}}, {1, 1, 0, {BL, BR, TL, TR}},
        {1, 0, 0, {BR, BL, TR, TL}}, {0, 1, 1, {TL, BL, TR, BR}}, {0, 0, 1, {TR, BR, TL, BL}},
        {0, 1, 0, {BL, TL, BR, TR}}, {0, 0, 0, {BR, TR, BL, TL}},
    };
    for (const auto &r : rows) {
        LetterSheet();
        ls_.Info.lRowsFirst = r.rowsFirst;
        ls_.Info.lLeftToRight = r.leftToRight;
        ls_.Info.lTopToBottom = r.topToBottom;
        ASSERT_TRUE(InitNUPSubPages(&dev_, 2, 2, 1000));
        const std::string want = std::string(r.cells[0]) + r.cells[1] + r.cells[2] + r.cells[3];
        EXPECT_EQ(Origins(0, 4), want) << r.rowsFirst << r.leftToRight << r.topToBottom;
        EXPECT_EQ(Origins(4, 4), want) << "no margins: the back side is the same";
    }
    EXPECT_EQ(ls_.lContentWidth, 2400);
    EXPECT_EQ(ls_.lContentHeight, 3150);
    EXPECT_EQ(ls_.lCentreX + ls_.lCentreY, 0);
    EXPECT_EQ(LayVal(ls_.Psi.Orient.lCell), 1);
    EXPECT_EQ(LayVal(ls_.Psi.lPagesPerSheet), 4);
}

TEST_F(LayNup, CellsWithMarginsGapsBindingsAndFrames)
{
    const struct {
        const char *name;
        LONG duplex, page, frame;
        LONG margins[4];  // left, top, right, bottom in pixels
        LONG gap;
        const char *front, *back;
        LONG content[2], centring[2];
    } rows[] = {
        {"margins and gap, long-edge binding", 2, 1, 0, {100, 200, 300, 400}, 50,
         "(100,200)(2325,200)(100,3075)(2325,3075)", "(300,200)(2525,200)(300,3075)(2525,3075)",
         {2175, 2825}, {0, 0}},
        {"margins and gap, short-edge binding", 3, 1, 0, {100, 200, 300, 400}, 50,
         "(100,200)(2325,200)(100,3075)(2325,3075)", "(100,400)(2325,400)(100,3275)(2325,3275)",
         {2175, 2825}, {0, 0}},
        // A framed sub-page fills 98 % of its cell, centred.
        {"frame", 1, 1, 1, {0, 0, 0, 0}, 0, "(24,31)(2424,31)(24,3181)(2424,3181)",
         "(24,31)(2424,31)(24,3181)(2424,3181)", {2352, 3087}, {24, 31}},
    };
    for (const auto &r : rows) {
        LetterSheet(r.duplex);
        ls_.Psi.Orient.lPage = ls_.Psi.Orient.lSheet = r.page;
        ls_.Info.lFrame = r.frame;
        ls_.Info.lMarginLeft = r.margins[0];
        ls_.Info.lMarginTop = r.margins[1];
        ls_.Info.lMarginRight = r.margins[2];
        ls_.Info.lMarginBottom = r.margins[3];
        ls_.Info.lCellGap = r.gap;
        ASSERT_TRUE(InitNUPSubPages(&dev_, 2, 2, r.frame ? 980 : 1000)) << r.name;
        EXPECT_EQ(Origins(0, 4), r.front) << r.name;
        EXPECT_EQ(Origins(4, 4), r.back) << r.name;
        EXPECT_EQ(ls_.lContentWidth, r.content[0]) << r.name;
        EXPECT_EQ(ls_.lContentHeight, r.content[1]) << r.name;
        EXPECT_EQ(ls_.lCentreX, r.centring[0]) << r.name;
        EXPECT_EQ(ls_.lCentreY, r.centring[1]) << r.name;
    }
    // Margins and gaps that leave no room give no cells.
    LetterSheet();
    ls_.Info.lMarginLeft = 3000;
    ls_.Info.lMarginRight = 1800;
    EXPECT_FALSE(InitNUPSubPages(&dev_, 2, 2, 1000));
    LetterSheet();
    ls_.Info.lCellGap = 70000;
    EXPECT_FALSE(InitNUPSubPages(&dev_, 2, 2, 1000));
    LetterSheet();
    ls_.Info.lMarginTop = LONG_MAX;
    ls_.Info.lMarginBottom = LONG_MAX;
    EXPECT_FALSE(InitNUPSubPages(&dev_, 2, 2, 1000)) << "margins whose sum passes 32 bits";
}

TEST_F(LayNup, FitScaling)
{
    const struct {
        const char *name;
        LONG content[2], reg[2];
        BOOL whole, uniform;
        const char *geometry;
    } rows[] = {
        // Letter 5100 x 6600 pixels, printable 4800 x 6300, into cells of 2400 x 3150.
        {"4-up whole page uniform", {2400, 3150}, {0, 0}, TRUE, TRUE,
         "470 470 72 94 2256 2961 1 24 2397 3102 1 24 0"},
        {"4-up printable uniform", {2400, 3150}, {0, 0}, FALSE, TRUE,
         "500 500 0 0 2400 3150 -75 -75 2550 3300 0 0 0"},
        {"2-up whole page uniform", {3150, 4800}, {3150, 0}, TRUE, TRUE,
         "617 617 3244 456 2961 3887 3152 364 3146 4072 2 364 0"},
        {"2-up whole page, one scale each", {3150, 4800}, {0, 0}, TRUE, FALSE,
         "617 727 94 110 2961 4580 2 1 3146 4798 2 1 0"},
    };
    for (const auto &r : rows) {
        InitLayout(&ls_, 4);
        ls_.lContentWidth = r.content[0];
        ls_.lContentHeight = r.content[1];
        ls_.lRegistrationX = r.reg[0];
        ls_.lRegistrationY = r.reg[1];
        PaperFormat f;
        ASSERT_TRUE(GetPaperFormat(dm_, &f, LP_LETTER, 0, 1));
        ASSERT_TRUE(RecalcNUPScaling(&dev_, &f, r.whole, r.uniform)) << r.name;
        EXPECT_EQ(Geometry(), r.geometry) << r.name;
    }
    InitLayout(&ls_, 4);
    PaperFormat f;
    ASSERT_TRUE(GetPaperFormat(dm_, &f, LP_LETTER, 0, 1));
    EXPECT_FALSE(RecalcNUPScaling(&dev_, &f, TRUE, TRUE)) << "no cell";
    ls_.lContentWidth = ls_.lContentHeight = 100;
    PaperFormat empty = f;
    empty.lPaperWidth = 0;
    EXPECT_FALSE(RecalcNUPScaling(&dev_, &empty, TRUE, TRUE)) << "a page of no width";
    ls_.lScaleBase = 0;
    EXPECT_FALSE(RecalcNUPScaling(&dev_, &f, TRUE, TRUE)) << "no scale base";
}

TEST_F(LayNup, CellOfAPageSequence)
{
    InitLayout(&ls_, 4);
    ls_.Psi.lDuplexMode = 2;
    for (LONG seq = 0; seq < 10; seq++)
        EXPECT_EQ(GetSubPage(&ls_, &dm_->dmPublic, seq, 4), seq % 8) << "both sides: " << seq;
    ls_.Psi.lDuplexMode = 1;
    for (LONG seq = 0; seq < 10; seq++)
        EXPECT_EQ(GetSubPage(&ls_, &dm_->dmPublic, seq, 4), seq % 4) << "one side: " << seq;
    ls_.Psi.lDuplexMode = 3;
    EXPECT_EQ(GetSubPage(&ls_, &dm_->dmPublic, 13, 16), 13);
    EXPECT_EQ(GetSubPage(&ls_, &dm_->dmPublic, 31, 16), 31);
    EXPECT_EQ(GetSubPage(&ls_, &dm_->dmPublic, 32, 16), 0);
    EXPECT_EQ(GetSubPage(&ls_, &dm_->dmPublic, 5, 0), 0) << "no grid";
    EXPECT_EQ(GetSubPage(&ls_, &dm_->dmPublic, 5, 17), 0) << "more than the origins hold";
    EXPECT_EQ(GetSubPage(&ls_, &dm_->dmPublic, 5, -1), 0);
    EXPECT_EQ(GetSubPage(&ls_, &dm_->dmPublic, -5, 4), 0);
    // Without N-up the settings' duplex decides.
    ls_.lPagesPerSheet = -1;
    dm_->dmPublic.dmDuplex = 2;
    EXPECT_EQ(GetSubPage(&ls_, &dm_->dmPublic, 6, 4), 6);
    dm_->dmPublic.dmDuplex = 1;
    EXPECT_EQ(GetSubPage(&ls_, &dm_->dmPublic, 6, 4), 2);
}

TEST_F(LayNup, NewPageSettingsForceANewGrid)
{
    tagPAPERSELINFO a = {}, b = {};
    a.Input = b.Input = {1, LP_LETTER, 2794, 2159, 0};
    a.Orient.lPage = b.Orient.lPage = 1;
    EXPECT_FALSE(ForcedPageInit(&dev_, &a, &b)) << "same paper, orientation and reversal";
    b.Orient.lPage = 2;
    EXPECT_TRUE(ForcedPageInit(&dev_, &a, &b)) << "another page orientation";
    b.Orient.lPage = 1;
    b.Orient.lReversal = 1;
    EXPECT_TRUE(ForcedPageInit(&dev_, &a, &b)) << "another reversal";
    b = a;
    b.Input.lPaperId = 9;
    EXPECT_TRUE(ForcedPageInit(&dev_, &a, &b)) << "another paper";
    b = a;
    b.Input.lCustomSlot = 1;
    EXPECT_TRUE(ForcedPageInit(&dev_, &a, &b)) << "another custom slot";
    b = a;
    b.Input.lLength = 1000;
    EXPECT_FALSE(ForcedPageInit(&dev_, &a, &b)) << "a standard paper's size is not compared";
    a.Input = b.Input = {256, LP_CUSTOM, 2000, 1000, 0};
    b.Input.lLength = 2001;
    b.Orient.lPage = 2;
    EXPECT_TRUE(ForcedPageInit(&dev_, &a, &b)) << "a custom paper of another size";
    b.Input.lLength = 2000;
    EXPECT_FALSE(ForcedPageInit(&dev_, &a, &b)) << "a custom paper goes by its size alone";
}

// A 2-up job on Letter, portrait pages, long-edge duplex: the grid turns the sheet, the
// pages do not turn, the binding follows the sheet.
TEST_F(LayNup, TwoUpJob)
{
    dm_->bNup = 2;
    dm_->dmPublic.dmDuplex = 2;
    dm_->wSubPageOptions = DMSPO_BINDING;
    InitLayout(&ls_, 2);
    ASSERT_TRUE(InitSubPages(&dev_));
    const tagPAPERSELINFO &psi = ls_.Psi;
    EXPECT_EQ(LayVal(ls_.lPagesPerSheet), 2);
    EXPECT_EQ(LayVal(psi.Orient.lSheet), 2);
    EXPECT_EQ(LayVal(psi.Orient.lPage), 2);
    EXPECT_EQ(LayVal(psi.Orient.lOverride), 1);
    EXPECT_EQ(LayVal(psi.Orient.lCell), 1);
    EXPECT_EQ(LayVal(psi.Orient.lRotation), 0);
    EXPECT_EQ(LayVal(psi.lDuplexMode), 3) << "landscape sheet of portrait cells";
    EXPECT_EQ(Origins(0, 4), "(0,0)(3150,0)(0,0)(3150,0)");
    EXPECT_EQ(ls_.lContentWidth, 3150);
    EXPECT_EQ(ls_.lContentHeight, 4800);
    EXPECT_EQ(LayVal(psi.lSheetPrintableX), 150);
    EXPECT_EQ(LayVal(psi.lSheetPrintableY), 150);
    EXPECT_EQ(LayFmt(ls_.SheetFormat), "7920 6120 7560 5760 180 180 6600 5100");
    EXPECT_EQ(LayVal(ls_.FirstOrient.lCell), 1);
    EXPECT_EQ(LayVal(ls_.dwLayout), 0u);

    const struct {
        LONG seq;
        const char *geometry;
        LONG reg[2];
    } pages[] = {
        {0, "617 617 94 456 2961 3887 2 364 3146 4072 2 364 0", {0, 0}},
        {1, "617 617 3244 456 2961 3887 3152 364 3146 4072 2 364 0", {3150, 0}},
        {2, "617 617 94 456 2961 3887 2 364 3146 4072 2 364 0", {0, 0}},
        {5, "617 617 3244 456 2961 3887 3152 364 3146 4072 2 364 0", {3150, 0}},
    };
    for (const auto &p : pages) {
        dev_.lSequence = p.seq;
        dev_.cPagesSent = p.seq;
        flags_ = LAYPF_FRAMEDONE;
        NewSubPage(&dev_);
        EXPECT_EQ(LayVal(ls_.lSubPageOpen), 1);
        EXPECT_EQ(Geometry(), p.geometry) << p.seq;
        EXPECT_EQ(ls_.lRegistrationX, p.reg[0]) << p.seq;
        EXPECT_EQ(ls_.lRegistrationY, p.reg[1]) << p.seq;
        EXPECT_EQ(ls_.lScaleBase, 1000);
        EXPECT_EQ(ls_.lQuadrant, 0);
        EXPECT_EQ(ls_.lTranslationX + ls_.lTranslationY + ls_.lTileX + ls_.lTileY, 0);
        EXPECT_EQ(flags_, 0) << "the frame is due again";
        EXPECT_EQ(LayVal(ls_.lPagesPerSheet), 2) << "the grid stays";
        EndSubPage(&dev_);
        EXPECT_EQ(LayVal(ls_.lSubPageOpen), 0);
    }
    EXPECT_EQ(ls_.lSubPagesStarted, 4);
    // A sub-page that is open is not opened again.
    NewSubPage(&dev_);
    NewSubPage(&dev_);
    EXPECT_EQ(ls_.lSubPagesStarted, 5);
}

// Settings that change between pages change the grid only where a sheet starts.
TEST_F(LayNup, GridRebuiltWhereASheetStarts)
{
    dm_->bNup = 4;
    InitLayout(&ls_, 4);
    ASSERT_TRUE(InitSubPages(&dev_));
    ASSERT_EQ(LayVal(ls_.lPagesPerSheet), 4);
    NewSubPage(&dev_);
    EndSubPage(&dev_);
    dm_->bNup = 2;
    dev_.lSequence = dev_.cPagesSent = 1;
    NewSubPage(&dev_);
    EndSubPage(&dev_);
    EXPECT_EQ(LayVal(ls_.lPagesPerSheet), 4) << "mid-sheet";
    EXPECT_EQ(LayPt(ls_.Psi.aOrigin[1]), "(2400,0)");
    dev_.lSequence = dev_.cPagesSent = 4;
    NewSubPage(&dev_);
    EndSubPage(&dev_);
    EXPECT_EQ(LayVal(ls_.lPagesPerSheet), 2) << "a new sheet";
    EXPECT_EQ(LayVal(ls_.Psi.Orient.lSheet), 2);
    EXPECT_EQ(LayPt(ls_.Psi.aOrigin[1]), "(3150,0)");
    // Settings without a layout end N-up at the next sheet.
    dm_->bNup = 1;
    dev_.lSequence = dev_.cPagesSent = 6;
    NewSubPage(&dev_);
    EXPECT_EQ(LayVal(ls_.lPagesPerSheet), -1);
}

// Every sub-page of every grid, paper, orientation, resolution and margin lies inside its
// sheet's printable area.
TEST_F(LayNup, EverySubPageLiesInsideThePrintableArea)
{
    const LONG counts[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 15, 16};
    const LONG papers[] = {LP_LETTER, LP_TABLOID, LP_A4, LP_A5};
    const SHORT res[][2] = {{600, 600}, {300, 300}, {1200, 600}, {300, 1200}};
    const WORD margins[][5] = {{0, 0, 0, 0, 0}, {360, 0, 0, 0, 36}, {72, 144, 216, 288, 72}};
    int checked = 0;
    for (LONG n : counts)
        for (LONG paper : papers)
            for (SHORT orient : {1, 2})
                for (const auto &r : res)
                    for (const auto &m : margins)
                        for (BYTE border : {0, DMNUP_BORDER}) {
                            Paper(paper);
                            dm_->dmPublic.dmOrientation = orient;
                            dm_->dmPublic.dmPrintQuality = r[0];
                            dm_->dmPublic.dmYResolution = r[1];
                            dm_->dmPublic.dmDuplex = 2;
                            dm_->wSubPageOptions = DMSPO_BINDING;
                            dm_->bNup = (BYTE)(n | border);
                            dm_->wNupLeft = m[0];
                            dm_->wNupTop = m[1];
                            dm_->wNupRight = m[2];
                            dm_->wNupBottom = m[3];
                            dm_->wNupCentre = m[4];
                            InitLayout(&ls_, n);
                            dev_.cPagesSent = dev_.lSequence = 0;
                            const std::string name = std::to_string(n) + "-up paper " + std::to_string(paper) +
                                                     " orientation " + std::to_string(orient) + " at " +
                                                     std::to_string(r[0]) + "x" + std::to_string(r[1]) +
                                                     " margins " + std::to_string(m[0]) +
                                                     (border ? " framed" : "");
                            if (n == 1 && !m[0] && !m[1]) {
                                EXPECT_FALSE(InitSubPages(&dev_)) << name << ": 1-up asks for no layout";
                                continue;
                            }
                            ASSERT_TRUE(InitSubPages(&dev_)) << name;
                            PaperFormat f;
                            ASSERT_TRUE(FillPaperFormat(dm_, &f, ls_.Psi.Output.lPaperIndex, ls_.Psi.Orient.lPage,
                                                        ls_.Psi.Output.lCustomSlot));
                            const LONG pw = f.lPrintableWidth * r[0] / 720, ph = f.lPrintableLength * r[1] / 720;
                            for (LONG seq = 0; seq < 2 * n; seq++) {
                                dev_.lSequence = dev_.cPagesSent = seq;
                                NewSubPage(&dev_);
                                EndSubPage(&dev_);
                                const SubPageGeometry &g = ls_.Geometry;
                                const LONG x = g.lImageX, y = g.lImageY, w = g.lImageWidth, h = g.lImageHeight;
                                const bool inside = x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= pw && y + h <= ph;
                                EXPECT_TRUE(inside) << name << " page " << seq << ": (" << x << "," << y << ") "
                                                    << w << "x" << h << " on " << pw << "x" << ph;
                                checked++;
                            }
                        }
    EXPECT_GT(checked, 5000);
}

}  // namespace
