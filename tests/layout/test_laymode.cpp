// The layout state and the layout of a page: start values and copies of the record, the
// overrides of every layout mode and 1-up feature, the sheet options they shape, the layout
// word with its stapling, stacking and back-cover bits, and front covers.
#include "layout/laycover.h"
#include "layout/laymode.h"
#include "layout/layover.h"
#include "layout/laypaper.h"
#include "layout/laypsi.h"
#include "tests/layout/layfixture.h"

#include <functional>

namespace {

class LayMode : public LayTest {};

TEST(LayState, StartValues)
{
    const struct {
        LONG n, want;
    } rows[] = {{0, 1}, {1, 1}, {5, 5}, {16, 16}, {-3, -1}, {63, 63}};
    for (const auto &r : rows) {
        LayoutState ls;
        memset(&ls, 0x5A, sizeof ls);
        EXPECT_EQ(InitLayout(&ls, r.n), 1000);
        EXPECT_EQ(LayVal(ls.lPagesPerSheet), r.want) << r.n;
        EXPECT_EQ(LayVal(ls.lScaleBase), 1000);
        EXPECT_EQ(LayVal(ls.lDefaultScaleX), 1000);
        EXPECT_EQ(LayVal(ls.lDefaultScaleY), 1000);
        EXPECT_EQ(LayVal(ls.pGeometry), &ls.Geometry);
        // Everything else is zero.
        LayoutState z;
        memset(&z, 0, sizeof z);
        z.pGeometry = &ls.Geometry;
        z.lPagesPerSheet = r.want;
        z.lScaleBase = z.lDefaultScaleX = z.lDefaultScaleY = 1000;
        EXPECT_EQ(memcmp(&ls, &z, sizeof ls), 0) << r.n;
    }
}

TEST(LayState, CopyAimsTheGeometryPointerAtTheCopy)
{
    LayoutState a, b;
    InitLayout(&a, 4);
    for (size_t i = 0; i < sizeof a.Psi.aOrigin / sizeof a.Psi.aOrigin[0]; i++)
        a.Psi.aOrigin[i] = {(LONG)i, (LONG)(2 * i)};
    a.dwLayout = 0x8C01;
    a.lTileY = 77;
    memset(&b, 0, sizeof b);
    CopyLayout(&b, &a);
    EXPECT_EQ(LayVal(b.pGeometry), &b.Geometry);
    b.pGeometry = a.pGeometry;
    EXPECT_EQ(memcmp(&a, &b, sizeof a), 0);
    CopyLayout(&a, &a);
    EXPECT_EQ(LayVal(a.pGeometry), &a.Geometry);
}

struct OverrideRow {
    const char *name;
    std::function<void(PrivateDevmode &)> setup;
    LONG cPagesSent;
    BOOL ok;
    LONG mode, reverse, interleave, pages, forcedDuplex, zoom;
    DWORD lockA, lockB;
    const char *flags;  // the flags that are set: P paper-free, O force order, F clear frame,
                        // S stapling reversal, C keep creep, G keep gutter, X keep spine,
                        // A spine applies, 9 keep centering, T poster, I image shift,
                        // R fit printable, K keep orientation, V keep reversal, W cover paper,
                        // Q front cover, B back cover allowed
};

std::string Flags(const LayoutOverrides &v)
{
    std::string s;
    const struct {
        LONG f;
        char c;
    } f[] = {{v.fPaperFree, 'P'},  {v.fForceOrder, 'O'},  {v.fClearFrame, 'F'},   {v.fStaplingReversal, 'S'},
             {v.fKeepCreep, 'C'},  {v.fKeepGutter, 'G'},  {v.fKeepSpine, 'X'},    {v.fSpineApplies, 'A'},
             {v.fKeepCentering, '9'}, {v.fPoster, 'T'},   {v.fImageShift, 'I'},   {v.fFitPrintable, 'R'},
             {v.fKeepOrient, 'K'}, {v.fKeepReversal, 'V'}, {v.fCoverOwnPaper, 'W'}, {v.fFrontCover, 'Q'},
             {v.fBackCoverAllowed, 'B'}};
    for (const auto &x : f)
        if (x.f)
            s += x.c;
    return s;
}

void Mode(PrivateDevmode &d, WORD m)
{
    d.wBooklet = m;
}

TEST_F(LayMode, OverridesOfEveryModeAndFeature)
{
    auto mode = [](WORD m) { return [m](PrivateDevmode &d) { Mode(d, m); }; };
    auto nup = [](BYTE n) { return [n](PrivateDevmode &d) { d.bNup = n; }; };
    auto flag = [](DWORD f) { return [f](PrivateDevmode &d) { d.dwFlags |= f; }; };
    auto frontCover = [](PrivateDevmode &d) {
        d.wFrontCover = DMCOVER_ON | 0x0100;
        d.dwFrontCoverSize = 1;
    };
    const OverrideRow rows[] = {
        {"booklet", mode(1), 0, TRUE, 1, 0, 0, 2, 2, 0, 0, 0x400, "OFSCG9RKV"},
        {"reversed booklet", mode(5), 0, TRUE, 1, 1, 0, 2, 2, 0, 0, 0x400, "OFSCG9RKV"},
        {"booklet of 4", mode(4), 0, TRUE, 4, 0, 0, 2, 2, 0, 0, 0x400, "OFCG9RKV"},
        {"reversed booklet of 4", mode(6), 0, TRUE, 4, 1, 0, 2, 2, 0, 0, 0x400, "OFCG9RKV"},
        {"mode 2", mode(2), 0, TRUE, 2, 0, 0, 2, 0, 0, 0, 0x400, "OFRKV"},
        {"mode 3", mode(3), 0, TRUE, 3, 0, 0, 2, 0, 0, 0, 0x400, "OFRKV"},
        {"interleave", mode(8), 0, TRUE, 8, 0, 1, 2, 0, 0, 0, 0x400, "OFRKV"},
        {"binder", mode(9), 0, TRUE, 9, 0, 0, 1, 4, 0, 0, 0x400, "OFGA9RKV"},
        {"binder with its back cover",
         [](PrivateDevmode &d) {
             Mode(d, 9);
             d.wBackCover = DMCOVER_ON;
         },
         0, TRUE, 9, 0, 0, 1, 4, 0, 0, 0x400, "OFGA9RKVB"},
        {"binder with a cover of content",
         [](PrivateDevmode &d) {
             Mode(d, 9);
             d.wContentInput = 2;
             d.wBackCover = DMCOVER_ON;
         },
         0, TRUE, 11, 0, 0, 1, 4, 0, 0, 0x400, "OFGA9RKV"},
        {"reversed binder", mode(10), 0, TRUE, 9, 1, 0, 1, 4, 0, 0, 0x400, "OFGA9RKV"},
        {"mode 11 as it is", mode(11), 0, TRUE, 11, 0, 0, 2, 0, 0, 0, 0x400, "OFRKV"},
        {"zoom kept in a booklet",
         [](PrivateDevmode &d) {
             Mode(d, 1);
             d.dwFlags |= DMF_ZOOM;
         },
         0, TRUE, 1, 0, 0, 2, 2, -1, 0, 0x400, "OFSCG9RKV"},
        {"mode 12 asks for nothing", mode(12), 0, FALSE, 0, 0, 0, 0, 0, 0, 0, 0, ""},
        {"mode 255 asks for nothing", mode(255), 0, FALSE, 0, 0, 0, 0, 0, 0, 0, 0, ""},
        {"high byte of the mode word ignored", mode(0x0101), 0, TRUE, 1, 0, 0, 2, 2, 0, 0, 0x400, "OFSCG9RKV"},
        {"interleave mode 7 with 4-up",
         [](PrivateDevmode &d) {
             Mode(d, 7);
             d.bNup = 4;
         },
         0, TRUE, 7, 0, 0, 4, 0, 0, 0x4000, 0x4000, ""},
        {"4-up", nup(4), 0, TRUE, 0, 0, 0, 4, 0, 0, 0x4000, 0x4000, ""},
        {"4-up with a page border", nup(4 | DMNUP_BORDER), 0, TRUE, 0, 0, 0, 4, 0, 0, 0x4000, 0x4000, ""},
        {"poster", flag(DMF_POSTER), 0, TRUE, 0, 0, 0, 1, 1, -1, 0, 0, "PFT"},
        {"poster beats 4-up",
         [](PrivateDevmode &d) {
             d.dwFlags |= DMF_POSTER;
             d.bNup = 4;
         },
         0, TRUE, 0, 0, 0, 1, 1, -1, 0, 0, "PFT"},
        {"plain page: no layout", nullptr, 0, FALSE, 0, 0, 0, 0, 0, 0, 0, 0, ""},
        {"zoom", flag(DMF_ZOOM), 0, TRUE, 0, 0, 0, 1, 0, -1, 0x800, 0x800, "F"},
        {"zoom without a placement ends 4-up",
         [](PrivateDevmode &d) {
             d.dwFlags |= DMF_ZOOM;
             d.bNup = 4;
         },
         0, TRUE, 0, 0, 0, 1, 0, -1, 0x800, 0x800, "F"},
        {"zoom with a placement keeps 4-up",
         [](PrivateDevmode &d) {
             d.dwFlags |= DMF_ZOOM;
             d.bNup = 4;
             d.bZoomPlaceA = 5;
         },
         0, TRUE, 0, 0, 0, 4, 0, -1, 0x4000, 0x4000, ""},
        {"fit to a paper", flag(0x80), 0, TRUE, 0, 0, 0, 1, 0, 0, 0, 0x1000, "F"},
        {"margins", [](PrivateDevmode &d) { d.wNupBottom = 72; }, 0, TRUE, 0, 0, 0, 1, 0, 100, 0x2000, 0x2000, "F"},
        {"margins with the binding lock",
         [](PrivateDevmode &d) {
             d.wNupLeft = 72;
             d.dwFlags |= DMF_LOCK_BINDING;
         },
         0, TRUE, 0, 0, 0, 1, 0, 0, 0x2000, 0x2000, "F"},
        {"image shift", flag(DMF_IMAGE_SHIFT), 0, TRUE, 0, 0, 0, 1, 0, 100, 0, 0, "PFIK"},
        {"front cover on the first page", frontCover, 0, TRUE, 0, 0, 0, 2, 0, 0, 0, 0, "PFRKQ"},
        {"front cover's settings on a later page", frontCover, 3, TRUE, 0, 0, 0, 1, 0, 100, 0, 0, "FR"},
        {"cover on but no cover size", [](PrivateDevmode &d) { d.wFrontCover = DMCOVER_ON; }, 0, FALSE,
         0, 0, 0, 0, 0, 0, 0, 0, ""},
    };
    PrivateDevmode base;
    memcpy(&base, dm_, sizeof base);
    for (const OverrideRow &r : rows) {
        memcpy(dm_, &base, sizeof base);
        dm_->bNup = 1;
        if (r.setup)
            r.setup(*dm_);
        dev_.cPagesSent = r.cPagesSent;
        LayoutOverrides ov;
        InitOverrides(&dev_, &ov);
        const BOOL ok = UpdateOverrides(&dev_, &ov);
        EXPECT_EQ(ok, r.ok) << r.name;
        if (!ok || !r.ok)
            continue;
        EXPECT_EQ(ov.lLayoutMode, r.mode) << r.name;
        EXPECT_EQ(ov.fReverseOrder, r.reverse) << r.name;
        EXPECT_EQ(ov.fInterleave, r.interleave) << r.name;
        EXPECT_EQ(ov.cPagesPerSheet, r.pages) << r.name;
        EXPECT_EQ(ov.lForcedDuplex, r.forcedDuplex) << r.name;
        EXPECT_EQ(ov.lZoom, r.zoom) << r.name;
        EXPECT_EQ(ov.dwLockA, r.lockA) << r.name;
        EXPECT_EQ(ov.dwLockB, r.lockB) << r.name;
        EXPECT_EQ(Flags(ov), r.flags) << r.name;
    }
}

TEST_F(LayMode, OverridesTakeTheSettingsValues)
{
    dm_->bNup = 4 | DMNUP_BORDER;
    dm_->bZoomPlaceB = 9;
    dm_->bLayout = DMLAY_USE270ROT;
    dm_->dmPublic.dmOrientation = 2;
    dm_->bOrientFlags = DMORF_ROTATED180;
    dm_->wNupCentre = 36;
    dm_->wNupLeft = 1;
    dm_->wNupTop = 2;
    dm_->wNupRight = 3;
    dm_->wNupBottom = 4;
    LayoutOverrides ov;
    InitOverrides(&dev_, &ov);
    EXPECT_EQ(ov.cPagesPerSheet, 4);
    EXPECT_EQ(ov.lPlaceFront, 0);
    EXPECT_EQ(ov.lPlaceBack, 9);
    EXPECT_EQ(ov.fNoPlacement, 0);
    EXPECT_EQ(ov.fOrientOverride, 0);
    EXPECT_EQ(ov.lOrientation, 2);
    EXPECT_EQ(ov.fReversal, 1);
    EXPECT_EQ(ov.lGap, 36);
    EXPECT_EQ(ov.lMarginLeft, 1);
    EXPECT_EQ(ov.lMarginTop, 2);
    EXPECT_EQ(ov.lMarginRight, 3);
    EXPECT_EQ(ov.lMarginBottom, 4);
    EXPECT_EQ(ov.lZoom, 0) << "fit unless a rule keeps the settings' zoom";

    // The layout orientation forces an orientation of its own; 3 forces none.
    dm_->bLayout = 1 << 6;
    InitOverrides(&dev_, &ov);
    ASSERT_TRUE(UpdateOverrides(&dev_, &ov));
    EXPECT_EQ(ov.lOrientation, 1);
    dm_->bLayout = 3 << 6;
    InitOverrides(&dev_, &ov);
    ASSERT_TRUE(UpdateOverrides(&dev_, &ov));
    EXPECT_EQ(ov.lOrientation, 2);
}

TEST_F(LayMode, SheetOptionsFromTheSettings)
{
    dm_->dmPublic.dmYResolution = 300;
    dm_->dwFlags = DMF_SUBPAGE_ADVANCE | 0x20 | DMF_IMAGE_SHIFT;
    dm_->bNup = 2 | DMNUP_BORDER;
    dm_->bLayout = DMLAY_USEBESTFIT;
    dm_->wNupLeft = 720;
    dm_->wNupTop = 360;
    dm_->wNupRight = 144;
    dm_->wNupBottom = 72;
    dm_->wNupCentre = 72;
    dm_->wSubPageOptions = DMSPO_SCALEDOWNTOFIT;
    dm_->wZoom = 150;
    dm_->sCreep = -36;
    dm_->wCentreGutter = 720;
    dm_->lSpineWidth = 0x00480010;
    dm_->sCentering = 1;
    dm_->sPosterOverlapX = 720;
    dm_->sPosterOverlapY = 720;
    dm_->dwPosterTiles = 0x9;
    dm_->wBackCover = DMCOVER_ON;
    dm_->asImageShift[0] = 72;
    dm_->asImageShift[1] = 144;
    dm_->asImageShift[2] = -72;
    dm_->asImageShift[3] = -144;
    LayoutInfo li;
    memset(&li, 0x5A, sizeof li);
    InitLayoutInfo(&dev_, &li);
    EXPECT_EQ(li.lRowsFirst, 0);
    EXPECT_EQ(li.lTopToBottom, 0);
    EXPECT_EQ(li.lLeftToRight, 1);
    EXPECT_EQ(li.lFrame, 1);
    EXPECT_EQ(li.lBestOrientation, 1);
    EXPECT_EQ(li.lMarginLeft, 600);
    EXPECT_EQ(li.lMarginTop, 150) << "y lengths in y pixels";
    EXPECT_EQ(li.lMarginRight, 120);
    EXPECT_EQ(li.lMarginBottom, 30);
    EXPECT_EQ(li.lNoEnlarge, 1);
    EXPECT_EQ(li.lZoom, 150);
    EXPECT_EQ(li.lCellGap, 60);
    EXPECT_EQ(li.lCreep, -30);
    EXPECT_EQ(li.lGutter, 600);
    EXPECT_EQ(li.lSpine, 0x00480010) << "unconverted";
    EXPECT_EQ(li.lCentring, 1);
    EXPECT_EQ(li.lPosterOverlapX, 600);
    EXPECT_EQ(li.lPosterOverlapY, 300);
    EXPECT_EQ(li.dwPosterMask, 9u);
    EXPECT_EQ(li.lImageShiftOn, 1);
    EXPECT_EQ(li.lBackCoverAllowed, 1);
    EXPECT_EQ(LayPt(li.aImageShift[LAYSHIFT_FRONT]), "(60,60)");
    EXPECT_EQ(LayPt(li.aImageShift[LAYSHIFT_BACK]), "(-60,-60)");
    EXPECT_EQ(LayPt(li.aImageShift[LAYSHIFT_FRONTCOVER]), "(0,0)");
    EXPECT_EQ(li.lFrontCover + li.lCoverPrintedPages + li.lCoverOwnPaper + li.lKeepPaper + li.lKeepOrientation +
                  li.lKeepReversal + li.lFrameMarkedOnly + li.lReserved92 + li.lSpineApplies + li.lFitPrintable,
              0);

    // The overrides clear what their features do not keep.
    LayoutOverrides ov = {};
    ov.cPagesPerSheet = 1;
    LayoutInfo u = li;
    UpdateLayoutInfo(&dev_, &u, &ov);
    EXPECT_EQ(u.lCreep + u.lGutter + u.lSpine + u.lCentring + u.lPosterOverlapX + u.lPosterOverlapY, 0);
    EXPECT_EQ(u.dwPosterMask, 0u);
    EXPECT_EQ(u.lImageShiftOn, 0);
    EXPECT_EQ(LayPt(u.aImageShift[LAYSHIFT_FRONT]) + LayPt(u.aImageShift[LAYSHIFT_BACK]), "(0,0)(0,0)");
    EXPECT_EQ(u.lZoom, 0) << "fit";
    EXPECT_EQ(u.lFitPrintable, 0) << "1-up with a frame fits the whole page";
    EXPECT_EQ(u.lFrame, 1);
    EXPECT_EQ(u.lKeepPaper, 1) << "no lock masks";

    ov = {};
    ov.fKeepCreep = ov.fKeepGutter = ov.fKeepSpine = ov.fKeepCentering = ov.fPoster = ov.fImageShift = 1;
    ov.fClearFrame = ov.fForceOrder = ov.fKeepOrient = ov.fKeepReversal = 1;
    ov.fFrontCover = ov.fSpineApplies = ov.fBackCoverAllowed = 1;
    ov.cPagesPerSheet = 1;
    ov.lZoom = -1;
    u = li;
    dm_->wFrontCover = DMCOVER_ON;
    dm_->dwFlags |= DMF_IMAGE_SHIFT_ALIGN;
    UpdateLayoutInfo(&dev_, &u, &ov);
    EXPECT_EQ(u.lCreep, -30);
    EXPECT_EQ(u.lGutter, 600);
    EXPECT_EQ(u.lPosterOverlapY, 300);
    EXPECT_EQ(u.dwPosterMask, 9u);
    EXPECT_EQ(u.lZoom, 150) << "the settings' zoom kept";
    EXPECT_EQ(u.lFrame, 0);
    EXPECT_EQ(u.lRowsFirst + u.lTopToBottom + u.lLeftToRight, 3);
    EXPECT_EQ(u.lKeepOrientation + u.lKeepReversal + u.lFrontCover + u.lSpineApplies + u.lBackCoverAllowed, 5);
    EXPECT_EQ(u.lFitPrintable, 1) << "1-up without a frame fits the printable area";
    EXPECT_EQ(LayPt(u.aImageShift[LAYSHIFT_BACK]), "(60,60)") << "the same shift on both sides";
}

TEST_F(LayMode, KeepingTheSheetsPaper)
{
    const struct {
        const char *name;
        LONG paperFree;
        DWORD lockA, lockB, flags;
        LONG want;
    } rows[] = {
        {"paper free", 1, 0, 0, 0, 0},
        {"no lock masks", 0, 0, 0, 0, 1},
        {"one lock mask", 0, 0, 0x400, 0, 1},
        {"N-up lock not set", 0, 0x4000, 0x4000, 0, 0},
        {"N-up lock set", 0, 0x4000, 0x4000, DMF_LOCK_NUP, 1},
        {"paper free beats the lock", 1, 0x4000, 0x4000, DMF_LOCK_NUP, 0},
        {"two masks, one set", 0, 0x800, 0x1000, DMF_LOCK_ZOOM, 0},
    };
    for (const auto &r : rows) {
        dm_->dwFlags = r.flags;
        LayoutInfo li;
        InitLayoutInfo(&dev_, &li);
        LayoutOverrides ov = {};
        ov.fPaperFree = r.paperFree;
        ov.dwLockA = r.lockA;
        ov.dwLockB = r.lockB;
        UpdateLayoutInfo(&dev_, &li, &ov);
        EXPECT_EQ(li.lKeepPaper, r.want) << r.name;
    }
}

TEST_F(LayMode, MarginsAndGap)
{
    LayoutInfo li = {};
    li.lMarginLeft = 1;
    li.lMarginTop = 2;
    li.lMarginRight = 3;
    li.lMarginBottom = 4;
    li.lCellGap = 9;
    LAYMARGINS m;
    EXPECT_EQ(InitMargins(&li, &m), 9);
    EXPECT_EQ(m.lLeft + 10 * m.lTop + 100 * m.lRight + 1000 * m.lBottom, 4321);
    EXPECT_TRUE(IsMarginOn(&m));
    for (LONG i = 0; i < 4; i++) {
        LAYMARGINS z = {0, 0, 0, 0};
        (&z.lLeft)[i] = 1;
        EXPECT_TRUE(IsMarginOn(&z)) << i;
    }
    const LAYMARGINS none = {0, 0, 0, 0};
    EXPECT_FALSE(IsMarginOn(&none));
}

TEST_F(LayMode, StaplingReversalOfEachBin)
{
    // Bins by (staple direction, stack order): (0,0), (0,1), (1,0), (1,1).
    const LONG want[4] = {3, 2, 0, 1};
    for (LONG bin = 0; bin < 4; bin++)
        EXPECT_EQ(DoJobReversalWithStapling(dm_, bin), want[bin]) << bin;
}

struct WordRow {
    const char *name;
    std::function<void(PrivateDevmode &)> setup;
    DWORD before;
    LONG n;        // InitLayoutMode's result
    DWORD word;
    LONG nup;      // N-up afterwards: unchanged (99 stands for InitLayout's value) or -1
};

TEST_F(LayMode, LayoutWord)
{
    auto booklet = [](WORD bin) {
        return [bin](PrivateDevmode &d) {
            d.wBooklet = 1;
            d.iOutputBin = bin;
        };
    };
    const WordRow rows[] = {
        {"booklet into bin 0", booklet(0), 0, 2, 0xC01, 99},
        {"booklet into bin 1", booklet(1), 0, 2, 0x801, 99},
        {"booklet into bin 2", booklet(2), 0, 2, 0x001, 99},
        {"booklet into bin 3", booklet(3), 0, 2, 0x401, 99},
        {"booklet into bin 2 clears old bits", booklet(2), 0xC00, 2, 0x001, 99},
        {"reversed booklet", [](PrivateDevmode &d) { d.wBooklet = 5; }, 0, 2, 0xC01, 99},
        {"4-up into a reverse-stacking bin",
         [](PrivateDevmode &d) {
             d.bNup = 4;
             d.iOutputBin = 1;
         },
         0x400, 4, 0x800, 99},
        {"4-up into a plain bin keeps the word", [](PrivateDevmode &d) { d.bNup = 4; }, 0x400, 4, 0x400, 99},
        {"back cover asked",
         [](PrivateDevmode &d) {
             d.bNup = 4;
             d.wBackCover = DMCOVER_ON | 0x0200;
         },
         0, 4, 0x8000, 99},
        {"back cover on without printing", [](PrivateDevmode &d) {
             d.bNup = 4;
             d.wBackCover = DMCOVER_ON;
         },
         0x8000, 4, 0, 99},
        {"back cover printing while not on", [](PrivateDevmode &d) {
             d.bNup = 4;
             d.wBackCover = 0x0200;
         },
         0x8000, 4, 0x8000, 99},
        {"binder", [](PrivateDevmode &d) { d.wBooklet = 9; }, 0, 1, 0x009, 99},
        // A booklet whose sheet is missing prints its pages as they are: no reordering, but
        // the bin's reversal still applies.
        {"booklet of A5 has no sheet",
         [](PrivateDevmode &d) {
             d.wBooklet = 1;
             d.iOutputBin = 0;
             d.iPaper = LP_A5;
             d.dmPublic.dmPaperSize = 11;
             d.dwFlags |= 0x40;
         },
         0, 0, 0xC00, -1},
        {"plain page", nullptr, 0, 0, 0, -1},
        {"no resolution", [](PrivateDevmode &d) {
             d.bNup = 4;
             d.dmPublic.dmPrintQuality = 0;
         },
         0, 0, 0, -1},
    };
    PrivateDevmode base;
    memcpy(&base, dm_, sizeof base);
    for (const WordRow &r : rows) {
        memcpy(dm_, &base, sizeof base);
        if (r.setup)
            r.setup(*dm_);
        InitLayout(&ls_, dm_->bNup & DMNUP_PAGES);
        const LONG nBefore = ls_.lPagesPerSheet;
        ls_.dwLayout = r.before;
        EXPECT_EQ(InitLayoutMode(&dev_, &ls_.Psi, &ls_.Info), r.n) << r.name;
        EXPECT_EQ(LayVal(ls_.dwLayout), r.word) << r.name;
        EXPECT_EQ(LayVal(ls_.lPagesPerSheet), r.nup == 99 ? nBefore : r.nup) << r.name;
        if (r.n > 0) {
            // The sheet's format is that of the page's paper in the page's orientation.
            PaperFormat f;
            ASSERT_TRUE(FillPaperFormat(dm_, &f, ls_.Psi.Input.lPaperIndex, ls_.Psi.Orient.lPage,
                                        ls_.Psi.Input.lCustomSlot)) << r.name;
            EXPECT_EQ(LayFmt(ls_.SheetFormat), LayFmt(f)) << r.name;
        }
    }
    // A reversed booklet also sets the reverse-order override; an interleave the other.
    memcpy(dm_, &base, sizeof base);
    dm_->wBooklet = 5;
    dm_->dwFlags |= 0x40;  // on the booklet sheet of the page
    InitLayout(&ls_, 1);
    InitLayoutMode(&dev_, &ls_.Psi, &ls_.Info);
    EXPECT_EQ(LayVal(ls_.lReverseOverride), 1);
    EXPECT_EQ(LayVal(ls_.lInterleaveOverride), 0);
    EXPECT_EQ(LayVal(ls_.Psi.Output.lPaperId), 3) << "the booklet sheet";
    dm_->wBooklet = 8;
    InitLayoutMode(&dev_, &ls_.Psi, &ls_.Info);
    EXPECT_EQ(LayVal(ls_.lReverseOverride), 0);
    EXPECT_EQ(LayVal(ls_.lInterleaveOverride), 1);
}

struct CoverRow {
    const char *name;
    WORD frontCover, backCover;
    LONG mode, reversal, duplex, pages;
    LONG onSheet, printed, printedWithBack;
};

TEST_F(LayMode, PagesOfCoverSheets)
{
    const WORD on = DMCOVER_ON;
    const CoverRow rows[] = {
        {"no cover, simplex", 0, 0, 0, 0, 1, 2, 2, 0, 0},
        {"no cover, duplex", 0, 0, 0, 0, 2, 2, 4, 0, 0},
        {"no cover, duplex 1-up", 0, 0, 0, 0, 3, 1, 2, 0, 0},
        // Category 0: codes 0 to 5 give methods 1, 2, 6, 4, 5, 3.
        {"blank cover", on, 0, 0, 0, 2, 2, 1, 0, 0},
        {"printed front", on | 0x100, 0, 0, 0, 1, 2, 2, 1, 1},
        {"printed both sides", on | 0x200, 0, 0, 0, 1, 2, 4, 2, 2},
        {"code 3", on | 0x300, 0, 0, 0, 1, 2, 3, 1, 1},
        {"code 5", on | 0x500, 0, 0, 0, 1, 1, 0, 0, 0},
        {"reversal remaps code 0 to 5", on, 0, 0, 1, 1, 2, 2, 0, 0},
        // Category 1: a back cover of code 1 after the blank front (method 7): simplex, 8.
        {"booklet of 4 with back cover", on, on | 0x100, 4, 0, 2, 2, 1, 0, 1},
        {"mode 0 never counts the back cover", on | 0x100, on | 0x100, 0, 0, 1, 2, 2, 1, 1},
    };
    for (const CoverRow &r : rows) {
        dm_->wFrontCover = r.frontCover;
        dm_->wBackCover = r.backCover;
        EXPECT_EQ(PrintedPagesOnCoverSheet(&dev_, r.mode, r.reversal, r.duplex, r.pages), r.onSheet) << r.name;
        EXPECT_EQ(PrintedCoverPages(&dev_, r.mode, r.reversal, r.duplex, FALSE), r.printed) << r.name;
        EXPECT_EQ(PrintedCoverPages(&dev_, r.mode, r.reversal, r.duplex, TRUE), r.printedWithBack) << r.name;
    }
}

// A paper selection for the first page with its overrides, as the layout mode builds it.
LONG Structs(const LAYDEV *dev, tagPAPERSELINFO *psi, LayoutInfo *li, LayoutOverrides *ov)
{
    return InitLayoutStructs(dev, psi, li, ov);
}

TEST_F(LayMode, OpenedCoverOfTwoPrintableAreas)
{
    const struct {
        const char *name;
        LONG paper, orientation;
        BYTE layout;
        WORD gap;
        WORD width, length;  // slot 3 afterwards
        LONG gapPixels;
    } rows[] = {
        // Letter is fed long edge first: portrait pages side by side across the width.
        {"Letter portrait", LP_LETTER, 1, 0, 0, 11880, 7560, 300},
        // A4 is fed short edge first: portrait pages one above the other.
        {"A4 portrait", LP_A4, 1, 0, 0, 16558, 5733, 233},
        {"A4 portrait, gap 72", LP_A4, 1, 0, 72, 16630, 5733, 293},
        // A landscape 2-up page is laid portrait unless the override is locked out.
        {"A4 landscape laid portrait", LP_A4, 2, 0, 0, 16558, 5733, 233},
        {"A4 landscape", LP_A4, 2, DMLAY_USE270ROT, 0, 16638, 5713, 166},
    };
    for (const auto &r : rows) {
        Paper(r.paper);
        dm_->dmPublic.dmOrientation = (SHORT)r.orientation;
        dm_->bLayout = r.layout;
        dm_->wNupCentre = r.gap;
        dm_->wFrontCover = DMCOVER_ON | 0x0100;
        dm_->dwFrontCoverSize = 3;  // the page's own paper
        dm_->awCustWidth[3] = dm_->awCustLength[3] = 0;
        InitLayout(&ls_, 1);
        tagPAPERSELINFO psi;
        LayoutInfo li;
        LayoutOverrides ov;
        ASSERT_EQ(Structs(&dev_, &psi, &li, &ov), 2) << r.name;
        ov.fCoverOwnPaper = 1;
        ASSERT_TRUE(InitFrontCover(&dev_, &psi, &li, &ov)) << r.name;
        EXPECT_EQ(dm_->awCustWidth[3], r.width) << r.name;
        EXPECT_EQ(dm_->awCustLength[3], r.length) << r.name;
        EXPECT_EQ(li.lCellGap, r.gapPixels) << r.name;
        EXPECT_EQ(li.lCoverOwnPaper, 1);
        EXPECT_EQ(li.lCoverPrintedPages, 2) << r.name << ": 2-up simplex, the cover method needs no page";
        EXPECT_EQ(LayVal(psi.Output.lPaperId), 256) << r.name;
        EXPECT_EQ(LayVal(psi.Output.lCustomSlot), 3) << r.name;
        EXPECT_EQ(LayVal(psi.Output.lWidth), r.length * 254 / 720) << r.name;
        EXPECT_EQ(LayVal(psi.Input.lCustomSlot), 0) << r.name << ": the page's own paper";
    }
    // A cover too large for a 16-bit custom size is refused, and slot 3 stays.
    Paper(LP_CUSTOM);
    dm_->bLayout = 0;
    dm_->wCustomWidth = 60000;
    dm_->wCustomLength = 50000;
    dm_->awCustWidth[3] = 7;
    InitLayout(&ls_, 1);
    tagPAPERSELINFO psi;
    LayoutInfo li;
    LayoutOverrides ov;
    ASSERT_EQ(Structs(&dev_, &psi, &li, &ov), 2);
    ov.fCoverOwnPaper = 1;
    EXPECT_FALSE(InitFrontCover(&dev_, &psi, &li, &ov));
    EXPECT_EQ(dm_->awCustWidth[3], 7);
}

TEST_F(LayMode, CoverPaperOfItsOwnSizeMode)
{
    dm_->wFrontCover = DMCOVER_ON | 0x0100;
    dm_->dwFrontCoverSize = 1 | (LP_TABLOID << 8);  // fit to Tabloid
    dm_->dmPublic.dmDuplex = 2;
    InitLayout(&ls_, 1);
    tagPAPERSELINFO psi;
    LayoutInfo li;
    LayoutOverrides ov;
    ASSERT_EQ(Structs(&dev_, &psi, &li, &ov), 2);
    ASSERT_TRUE(InitFrontCover(&dev_, &psi, &li, &ov));
    EXPECT_EQ(LayVal(psi.Input.lPaperId), 3) << "the cover's paper";
    EXPECT_EQ(LayVal(psi.Input.lCustomSlot), 2);
    EXPECT_EQ(LayVal(psi.Output.lPaperId), 3) << "pages printed on it: the sheet's paper too";
    EXPECT_EQ(li.lCoverPrintedPages, 2);
}

TEST_F(LayMode, CoverShiftsOfAnOpenedCover)
{
    dm_->awCustWidth[3] = 11880;
    dm_->awCustLength[3] = 7560;
    tagPAPERSELINFO psi = {};
    psi.Input = {1, LP_LETTER, 2794, 2159, 0};
    psi.Output = {256, LP_CUSTOM, 4191, 2667, 3};
    psi.Orient.lPage = 1;
    psi.lDuplexMode = 2;
    LayoutInfo li = {};
    li.lFrontCover = li.lCoverOwnPaper = 1;
    li.aImageShift[LAYSHIFT_BACKCOVER] = {5, 6};
    AdjustFrontCover(&dev_, &psi, &li);
    EXPECT_EQ(LayVal(psi.lDuplexMode), 2) << "Letter is fed long edge first";
    EXPECT_EQ(LayPt(li.aImageShift[LAYSHIFT_FRONTCOVER]), "(0,0)");
    // Back cover: (5, 6) + (0, 11880 - 7560 in pixels = 3600), reflected.
    EXPECT_EQ(LayPt(li.aImageShift[LAYSHIFT_BACKCOVER]), "(5,-3606)");
    EXPECT_EQ(li.lImageShiftOn, 1);

    dm_->wBinder = DMBND_COVERALIGNMENT;
    li.aImageShift[LAYSHIFT_BACKCOVER] = {0, 0};
    psi.Input = {9, LP_A4, 2970, 2100, 0};
    AdjustFrontCover(&dev_, &psi, &li);
    EXPECT_EQ(LayVal(psi.lDuplexMode), 3) << "A4 is fed short edge first";
    // Back: (0, 11880 - 8139 = 3741 in pixels 3117), reflected; then the two swap.
    EXPECT_EQ(LayPt(li.aImageShift[LAYSHIFT_FRONTCOVER]), "(0,-3117)");
    EXPECT_EQ(LayPt(li.aImageShift[LAYSHIFT_BACKCOVER]), "(0,0)");

    LayoutInfo none = {};
    psi.lDuplexMode = 1;
    AdjustFrontCover(&dev_, &psi, &none);
    EXPECT_EQ(none.lImageShiftOn, 0) << "no cover on the sheet";
    none.lFrontCover = 1;
    AdjustFrontCover(&dev_, &psi, &none);
    EXPECT_EQ(LayVal(psi.lDuplexMode), 1) << "simplex stays";
    EXPECT_EQ(none.lImageShiftOn, 0) << "no shift without the cover's own paper";
}

}  // namespace
