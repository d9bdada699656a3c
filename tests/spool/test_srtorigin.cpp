// The regenerated writers: a sub-page origin from its record, position and marks (creep,
// spine, gutter, centring, the layout's own printable offset), the spine thickness, and the
// page header with its page type.
#include "platform/kernel/platform.h"
#include "spool/srtorigin.h"
#include "spool/srtrec.h"
#include "tests/spool/srtrig.h"

#include <gtest/gtest.h>

namespace {

class SortOrigin : public SortRig {
public:
    void SetUp() override
    {
        SortRig::SetUp();
        psi_.lPagesPerSheet = 2;
        psi_.aOrigin[1].x = 3300;
        psi_.aOrigin[3].x = 3300;
        psi_.lSheetPrintableX = 50;
        psi_.lSheetPrintableY = 40;
        psi_.Orient.lCell = PSI_ORIENT_PORTRAIT;
        layout_.Info.lCentring = 1;
        layout_.Info.lCreep = 6;
        layout_.Info.lGutter = 40;
        tagSUBPAGEORIGIN rec = {1, 2, 100, 60, 3, 4, 10, 20};
        ASSERT_TRUE(SORTStartJob(&dev_));
        ASSERT_TRUE(SORTWriteTags(&dev_, TAG_JOB_HEADER));
        ASSERT_TRUE(SORTWriteData(&dev_, &rec, sizeof rec));
        sort_.wFlags = SORT_REPLAY | SORT_ENDED;
        out_.pfnNupOffsetRegist = [](void *pCtx, LONG x, LONG y) -> BOOL {
            static_cast<SortOrigin *>(pCtx)->got_.push_back({x, y});
            return TRUE;
        };
    }
    tagPAPERSELINFO psi_ = {};
    std::vector<std::pair<LONG, LONG>> got_;
};

TEST_F(SortOrigin, Table)
{
    struct Row {
        const char *name;
        void (*change)(SortOrigin *);
        LONG position, sideMark, sheetMark, pageMark;
        LONG x, y;
    } rows[] = {
        {"right half, outward", nullptr, 2, 1, 2, 0, 3272, -20},
        {"left half, inward", nullptr, 1, -1, 2, 0, -72, -20},
        {"back side's first cell", nullptr, 3, 1, 2, 0, -28, -20},
        {"simplex: the fourth sub-page takes the second cell",
         [](SortOrigin *t) { t->layout_.Psi.lDuplexMode = 1; }, 4, 1, 2, 0, 3272, -20},
        {"landscape cell: the shift moves y",
         [](SortOrigin *t) { t->psi_.Orient.lCell = PSI_ORIENT_LANDSCAPE; }, 2, 1, 2, 0, 3250, -8},
        {"spine on a spine-bound cover: no gutter",
         [](SortOrigin *t) {
             t->layout_.Info.lSpine = 0x0000FFF6;  // 10/720 inch a sheet
             t->layout_.Info.lSpineApplies = 1;
         }, 2, 1, 2, 1, 3285, -20},
        {"spine and gutter",
         [](SortOrigin *t) { t->layout_.Info.lSpine = 0x0000FFF6; }, 2, 1, 2, 1, 3305, -20},
        {"spine subtracted on the left",
         [](SortOrigin *t) { t->layout_.Info.lSpine = 0x0000FFF6; }, 1, -1, 2, 1, -105, -20},
        {"side mark 2: spine bound, neither added",
         [](SortOrigin *t) {
             t->layout_.Info.lSpine = 0x0000FFF6;
             t->layout_.Info.lSpineApplies = 1;
         }, 2, 2, 2, 1, 3252, -20},
        {"odd gutter halves down", [](SortOrigin *t) { t->layout_.Info.lGutter = 41; }, 2, 1, 2, 0,
         3272, -20},
        {"kept paper and orientation: the layout's own offsets",
         [](SortOrigin *t) {
             t->layout_.Info.lKeepPaper = 1;
             t->layout_.Info.lKeepOrientation = 1;
             t->layout_.Psi.lSheetPrintableX = 500;
             t->layout_.Psi.lSheetPrintableY = 400;
         }, 2, 1, 2, 0, 3722, 340},
        {"no centring", [](SortOrigin *t) { t->layout_.Info.lCentring = 0; }, 2, 1, 2, 0, 3282, -20},
        {"image shift", [](SortOrigin *t) { t->psi_.ImageShift = PSIPoint{-5, 9}; }, 2, 1, 2, 0,
         3267, -11},
    };
    for (const Row &r : rows) {
        LayoutState layout = layout_;
        tagPAPERSELINFO psi = psi_;
        layout_.Psi.lDuplexMode = 2;
        if (r.change)
            r.change(this);
        got_.clear();
        ASSERT_TRUE(WriteOffset(&dev_, sort_.hData, 0, sizeof(tagSUBPAGEORIGIN), r.position, 5,
                                r.pageMark, r.sheetMark, r.sideMark, &psi_))
            << r.name;
        ASSERT_EQ(got_.size(), 1u) << r.name;
        EXPECT_EQ(got_[0], std::make_pair(r.x, r.y)) << r.name;
        layout_ = layout;
        psi_ = psi;
    }
}

TEST_F(SortOrigin, RecordsThatMakeNoSenseFail)
{
    layout_.Psi.lDuplexMode = 2;
    struct Row {
        const char *name;
        LONG n;
        DWORD cb;
        LONG position;
        LONG shiftX;
    } rows[] = {
        {"no pages per sheet", 0, 32, 1, 0},
        {"more than 16 pages per sheet", 17, 32, 1, 0},
        {"record cut short", 2, 31, 1, 0},
        {"no position", 2, 32, 0, 0},
        {"origin past 32 bits", 2, 32, 2, 0x7FFFFFF0},
    };
    for (const Row &r : rows) {
        psi_.lPagesPerSheet = r.n;
        psi_.ImageShift.x = r.shiftX;
        got_.clear();
        EXPECT_FALSE(WriteOffset(&dev_, sort_.hData, 0, r.cb, r.position, 5, 0, 2, 1, &psi_))
            << r.name;
        EXPECT_TRUE(got_.empty()) << r.name;
    }
    // A record past the end of the data file cannot be read.
    psi_.lPagesPerSheet = 2;
    psi_.ImageShift.x = 0;
    EXPECT_FALSE(WriteOffset(&dev_, sort_.hData, 8, 32, 1, 5, 0, 2, 1, &psi_));
}

TEST_F(SortOrigin, SpineThickness)
{
    struct Row {
        LONG packed, sheets, dpi, dots;
    } rows[] = {
        {0x0000FFF6, 5, 600, 33},            // 10/720 inch a sheet: 10 x 4 x 600 / 720
        {(300 << 16) | 25, 5, 600, 50},      // 25/300 inch for the whole spine
        {(300 << 16) | 25, 1, 600, 50},
        {0, 5, 600, 0},
        {0x0000FFF6, 1, 600, 0},
        {0x0000FFF6, 0, 600, 0},             // no sheet counts as one
        {0x00008000, 100000, 2400, 0x7FFFFFFF},  // saturates
    };
    for (const Row &r : rows)
        EXPECT_EQ(CalcSpineThickness(r.packed, r.sheets, r.dpi), r.dots)
            << std::hex << r.packed << std::dec << " " << r.sheets;
}

TEST_F(SortOrigin, PageHeaderThenPageType)
{
    tagPAPERSELINFO psi = {};
    psi.Input.lPaperId = 9;
    EXPECT_TRUE(SORTWritePSI(&dev_, &psi, 5, TRUE));
    EXPECT_TRUE(SORTWritePSI(&dev_, nullptr, 0, FALSE));
    ASSERT_EQ(headers_.size(), 1u);
    EXPECT_EQ(headers_[0].lPaperId, 9);
    EXPECT_TRUE(headers_[0].fFront);
    EXPECT_EQ(pageTypes_, (std::vector<LONG>{5, 0}));
    EXPECT_EQ(Comments(), "KTVPAGESET Insertion = 5");
    failPrinterAt_ = printerWrites_ + 1;
    EXPECT_FALSE(SORTWritePSI(&dev_, &psi, 0, TRUE));
}

}  // namespace
