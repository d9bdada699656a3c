// Paper formats and the paper selection of a page: configured papers in both orientations,
// custom sizes of every slot with their margins, refusals (unknown papers, slots outside the
// table, sizes smaller than their margins, resolutions that are not positive), and the
// selection's papers, trays, bin, duplex and orientations.
#include "layout/laypaper.h"
#include "layout/laypsi.h"
#include "tests/layout/layfixture.h"

#include <functional>

namespace {

class LayPaper : public LayTest {};

struct FormatRow {
    const char *name;
    std::function<void(PrivateDevmode &)> setup;
    LONG iPaper, paperId, orientation, slot;
    const char *want;  // width length printable-width printable-length left top, then pixels; "" refused
};

TEST_F(LayPaper, FormatsOfPapersAndCustomSizes)
{
    auto custom = [](WORD w, WORD l) {
        return [w, l](PrivateDevmode &d) {
            d.wCustomWidth = w;
            d.wCustomLength = l;
        };
    };
    auto slot = [](LONG s, WORD w, WORD l) {
        return [s, w, l](PrivateDevmode &d) {
            d.awCustWidth[s] = w;
            d.awCustLength[s] = l;
        };
    };
    const FormatRow rows[] = {
        {"Letter by index", nullptr, LP_LETTER, 0, 1, 0, "6120 7920 5760 7560 180 180 5100 6600"},
        {"Letter by id", nullptr, 2, 1, 1, 0, "6120 7920 5760 7560 180 180 5100 6600"},
        {"Letter landscape", nullptr, LP_LETTER, 0, 2, 0, "7920 6120 7560 5760 180 180 6600 5100"},
        {"A4 portrait", nullptr, LP_A4, 0, 1, 0, "5953 8419 5733 8139 100 140 4960 7015"},
        // The landscape record's area, given in portrait terms, turned.
        {"A4 landscape", nullptr, LP_A4, 0, 2, 0, "8419 5953 8219 5713 100 140 7015 4960"},
        {"A4 landscape, 300 by 600 dpi",
         [](PrivateDevmode &d) { d.dmPublic.dmPrintQuality = 300; }, 0, 9, 2, 0,
         "8419 5953 8219 5713 100 140 3507 4960"},
        {"custom size, the shorter side is the width", custom(8000, 5000), LP_CUSTOM, 0, 1, 0,
         "5000 8000 4700 7300 100 300 4166 6666"},
        {"custom size landscape: margins turn too", custom(5000, 8000), 0, 256, 2, 0,
         "8000 5000 7300 4700 300 100 6666 4166"},
        {"print size of the table", slot(1, 4000, 6000), LP_CUSTOM, 0, 1, 1,
         "4000 6000 3880 5860 50 60 3333 5000"},
        {"cover size of the table", slot(2, 7000, 3000), LP_CUSTOM, 0, 1, 2,
         "3000 7000 2980 6980 10 10 2500 5833"},
        {"opened cover: no margins", slot(3, 15480, 5760), LP_CUSTOM, 0, 1, 3,
         "5760 15480 5760 15480 0 0 4800 12900"},
        {"slot 4 takes the custom paper's margins", slot(4, 1000, 2000), LP_CUSTOM, 0, 1, 4,
         "1000 2000 700 1300 100 300 833 1666"},
        {"a standard paper ignores the slot", nullptr, LP_LETTER, 0, 1, 3, "6120 7920 5760 7560 180 180 5100 6600"},
        {"slot 5 lies outside the table", slot(4, 1000, 2000), LP_CUSTOM, 0, 1, 5, ""},
        {"negative slot", nullptr, LP_CUSTOM, 0, 1, -1, ""},
        {"custom size no wider than its margins", custom(300, 8000), LP_CUSTOM, 0, 1, 0, ""},
        {"empty custom size", nullptr, LP_CUSTOM, 0, 1, 0, ""},
        {"unknown paper id", nullptr, 0, 77, 1, 0, ""},
        {"index past the papers", nullptr, 5, 0, 1, 0, ""},
        {"x resolution 0", [](PrivateDevmode &d) { d.dmPublic.dmPrintQuality = 0; }, 0, 0, 1, 0, ""},
        {"negative y resolution", [](PrivateDevmode &d) { d.dmPublic.dmYResolution = -2; }, 0, 0, 1, 0, ""},
    };
    PrivateDevmode base;
    memcpy(&base, dm_, sizeof base);
    for (const FormatRow &r : rows) {
        memcpy(dm_, &base, sizeof base);
        if (r.setup)
            r.setup(*dm_);
        PaperFormat f;
        memset(&f, 0x5A, sizeof f);
        const PaperFormat untouched = f;
        const BOOL ok = GetPaperFormatEx(dm_, &f, r.iPaper, r.paperId, r.orientation, r.slot);
        if (!*r.want) {
            EXPECT_FALSE(ok) << r.name;
            EXPECT_EQ(memcmp(&f, &untouched, sizeof f), 0) << r.name << ": refused but written";
        } else {
            EXPECT_TRUE(ok) << r.name;
            EXPECT_EQ(LayFmt(f), r.want) << r.name;
        }
        if (r.slot == 0) {
            PaperFormat g;
            memset(&g, 0x5A, sizeof g);
            EXPECT_EQ(GetPaperFormat(dm_, &g, r.iPaper, r.paperId, r.orientation), ok) << r.name;
            if (ok) {
                EXPECT_EQ(LayFmt(g), r.want) << r.name;
            }
        }
    }
}

TEST_F(LayPaper, OpenedCoverIsTheCustomPapersWhateverTheIndex)
{
    dm_->awCustWidth[3] = 15480;
    dm_->awCustLength[3] = 5760;
    PaperFormat f;
    ASSERT_TRUE(FillPaperFormat(dm_, &f, LP_LETTER, 2, 3));
    EXPECT_EQ(LayFmt(f), "15480 5760 15480 5760 0 0 12900 4800");
    ASSERT_TRUE(FillPaperFormat(dm_, &f, LP_A4, 1, 0));
    EXPECT_EQ(LayFmt(f), "5953 8419 5733 8139 100 140 4960 7015");
    PaperFormat r = {1, 2, 3, 4, 5, 6, 7, 8};
    RotatePaperFormat(&r);
    EXPECT_EQ(LayFmt(r), "2 1 4 3 6 5 7 8") << "the pixel size is not turned";
}

TEST_F(LayPaper, CustomAndCurrentPaper)
{
    EXPECT_TRUE(IsCustomSize(dm_, LP_CUSTOM, 0));
    EXPECT_TRUE(IsCustomSize(dm_, 0, 256)) << "index 0 goes by the id";
    EXPECT_FALSE(IsCustomSize(dm_, 0, 1));
    EXPECT_FALSE(IsCustomSize(dm_, LP_A4, 256)) << "a non-zero index goes by itself";
    EXPECT_FALSE(IsCustomSize(dm_, -1, 0));

    EXPECT_EQ(LayPaperIndex(dm_, 9), LP_A4);
    EXPECT_EQ(LayPaperIndex(dm_, 1), LP_LETTER);
    EXPECT_EQ(LayPaperIndex(dm_, 77), -1) << "not the first paper";
    EXPECT_EQ(LayPaperIndex(dm_, 0), -1);

    const struct {
        const char *name;
        WORD iPaper;
        SHORT id;
        LONG want;
    } rows[] = {
        {"index of the paper", LP_A4, 9, LP_A4},
        {"index of another paper", LP_LETTER, 9, LP_A4},
        {"index past the papers", 40, 3, LP_TABLOID},
        {"paper not configured", LP_LETTER, 77, -1},
    };
    for (const auto &r : rows) {
        dm_->iPaper = r.iPaper;
        dm_->dmPublic.dmPaperSize = r.id;
        EXPECT_EQ(ValidateCurrPaperIndex(dm_), r.want) << r.name;
    }
}

TEST_F(LayPaper, DuplexModeOfAForcedDuplex)
{
    const struct {
        LONG forced, feed, want;
    } rows[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 2}, {3, 0, 3}, {4, 0, 3}, {4, 1, 2}, {4, -1, 2}};
    for (const auto &r : rows)
        EXPECT_EQ(CalcDuplexMode(r.forced, r.feed), r.want) << r.forced << " feed " << r.feed;
}

TEST_F(LayPaper, UnknownSelection)
{
    tagPAPERSELINFO psi = {};
    psi.lDuplexAllowed = 7;
    SetPaperInfoToUnknown(&psi);
    EXPECT_EQ(LayVal(psi.Output.lPaperId), -1);
    EXPECT_EQ(LayVal(psi.Output.lCustomSlot), -1);
    EXPECT_EQ(LayVal(psi.Input.lPaperIndex), -1);
    EXPECT_EQ(LayVal(psi.Input.lWidth), -1);
    EXPECT_EQ(LayVal(psi.Orient.lSheet), -1);
    EXPECT_EQ(LayVal(psi.Orient.lCell), -1);
    EXPECT_EQ(LayVal(psi.Orient.lRotation), 0) << "only the first four orientations";
    EXPECT_EQ(LayVal(psi.lDuplexMode), -1);
    EXPECT_EQ(LayVal(psi.lMediaSource), -1);
    EXPECT_EQ(LayVal(psi.lMediaDest), -1);
    EXPECT_EQ(LayVal(psi.lInsertSource), 0);
    EXPECT_EQ(LayVal(psi.lDuplexAllowed), 7);
}

// The detail as text: id index length width slot.
std::string Detail(const tagPAPERDETAIL &d)
{
    return LayJoin({d.lPaperId, d.lPaperIndex, d.lLength, d.lWidth, d.lCustomSlot}, "", " ", "");
}

struct PsiRow {
    const char *name;
    std::function<void(PrivateDevmode &)> setup;
    std::function<void(LayoutOverrides &)> overrides;
    BOOL ok;
    const char *input;  // the page's paper (the sheet's is the same)
    LONG duplexAllowed, duplex, page, override;
};

TEST_F(LayPaper, SelectionOfThePage)
{
    auto fit = [](DWORD bits, BYTE target) {
        return [bits, target](PrivateDevmode &d) {
            d.dwFlags |= bits;
            d.iOutputPaper = target;
        };
    };
    auto orient = [](LONG o, LONG n, LONG allowed) {
        return [o, n, allowed](LayoutOverrides &v) {
            v.lOrientation = o;
            v.cPagesPerSheet = n;
            v.fOrientOverride = allowed;
        };
    };
    const PsiRow rows[] = {
        {"Letter as it is", nullptr, orient(1, 1, 1), TRUE, "1 0 2794 2159 0", 0, 1, 1, 1},
        {"landscape 1-up keeps its orientation", nullptr, orient(2, 1, 1), TRUE, "1 0 2794 2159 0", 0, 1, 2, 2},
        {"landscape 2-up is laid portrait", nullptr, orient(2, 2, 1), TRUE, "1 0 2794 2159 0", 0, 1, 1, 2},
        {"landscape 2-up without the override", nullptr, orient(2, 2, 0), TRUE, "1 0 2794 2159 0", 0, 1, 2, 2},
        {"sub-page binding allows duplex",
         [](PrivateDevmode &d) {
             d.wSubPageOptions = DMSPO_BINDING;
             d.dmPublic.dmDuplex = 2;
         },
         orient(1, 1, 1), TRUE, "1 0 2794 2159 0", 1, 2, 1, 1},
        {"forced duplex by feed, long edge first",
         nullptr, [](LayoutOverrides &v) { v.lForcedDuplex = 4; }, TRUE, "1 0 2794 2159 0", 1, 2, 0, 0},
        {"forced duplex by feed, short edge first", [](PrivateDevmode &d) {
             d.iPaper = LP_A4;
             d.dmPublic.dmPaperSize = 9;
         },
         [](LayoutOverrides &v) { v.lForcedDuplex = 4; }, TRUE, "9 2 2970 2100 0", 1, 3, 0, 0},
        {"forced simplex", nullptr, [](LayoutOverrides &v) { v.lForcedDuplex = 1; }, TRUE, "1 0 2794 2159 0", 1, 1, 0, 0},
        {"fit to Tabloid (bit 7)", fit(0x80, LP_TABLOID), orient(1, 1, 1), TRUE, "3 1 4318 2794 1", 0, 1, 1, 1},
        {"fit to the print size", fit(0x80, LP_CUSTOM), orient(1, 1, 1), FALSE, "", 0, 0, 0, 0},
        {"fit to the print size of the table",
         [](PrivateDevmode &d) {
             d.dwFlags |= 0x80;
             d.iOutputPaper = LP_CUSTOM;
             d.awCustWidth[1] = 4000;
             d.awCustLength[1] = 6000;
         },
         orient(1, 1, 1), TRUE, "256 4 2116 1411 1", 0, 1, 1, 1},
        {"booklet sheet of Letter is Tabloid (bit 6)", fit(0x40, 0), orient(1, 2, 1), TRUE, "3 1 2794 2159 0", 0, 1, 1, 1},
        {"no booklet sheet for A5",
         [](PrivateDevmode &d) {
             d.dwFlags |= 0x40;
             d.iPaper = LP_A5;
             d.dmPublic.dmPaperSize = 11;
         },
         orient(1, 2, 1), FALSE, "", 0, 0, 0, 0},
        {"both bits: the page's own paper", fit(0xC0, LP_TABLOID), orient(1, 1, 1), TRUE, "1 0 2794 2159 0", 0, 1, 1, 1},
        {"page paper not configured", [](PrivateDevmode &d) { d.dmPublic.dmPaperSize = 77; }, nullptr, FALSE, "", 0, 0, 0, 0},
    };
    PrivateDevmode base;
    memcpy(&base, dm_, sizeof base);
    for (const PsiRow &r : rows) {
        memcpy(dm_, &base, sizeof base);
        dm_->iTray = 1;             // tray code "-1": not given
        dm_->iInterleaveTray = 2;   // code "4"
        dm_->iOutputBin = 2;        // code "3"
        if (r.setup)
            r.setup(*dm_);
        LayoutOverrides ov = {};
        if (r.overrides)
            r.overrides(ov);
        ls_.lPagesPerSheet = 4;
        tagPAPERSELINFO psi;
        memset(&psi, 0x5A, sizeof psi);
        const BOOL ok = InitPSI(&dev_, &psi, r.overrides ? &ov : nullptr);
        EXPECT_EQ(ok, r.ok) << r.name;
        if (!ok || !r.ok)
            continue;
        EXPECT_EQ(Detail(psi.Input), r.input) << r.name;
        EXPECT_EQ(Detail(psi.Output), r.input) << r.name;
        EXPECT_EQ(LayVal(psi.lDuplexAllowed), r.duplexAllowed) << r.name;
        EXPECT_EQ(LayVal(psi.lDuplexMode), r.duplex) << r.name;
        EXPECT_EQ(LayVal(psi.Orient.lPage), r.page) << r.name;
        EXPECT_EQ(LayVal(psi.Orient.lOverride), r.override) << r.name;
        EXPECT_EQ(LayVal(psi.Orient.lSheet), 0) << r.name;
        EXPECT_EQ(LayVal(psi.lMediaSource), 1) << r.name << ": a tray code not given reads as 1";
        EXPECT_EQ(LayVal(psi.lPaperSource), 1) << r.name;
        EXPECT_EQ(LayVal(psi.lMediaDest), 3) << r.name;
        EXPECT_EQ(LayVal(psi.lInsertSource), 4) << r.name;
        EXPECT_EQ(LayVal(psi.lPagesPerSheet), 4) << r.name;
        EXPECT_EQ(LayVal(psi.aOrigin[0].x), 0) << r.name;
        EXPECT_EQ(LayVal(psi.szMediaName[0]), 0) << r.name;
    }
}

}  // namespace
