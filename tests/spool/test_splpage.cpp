// The page framing: sheet sides and sub-pages of N-up sheets, blanks that complete a sheet,
// a sheet change forced by a new tray, layout mode 2's half sheets, covers, inserted and
// interleaved sheets, the back cover, each read back with the stream reader. A job whose
// layout word asks for reordering is recorded by the framing and printed by the job sorter
// at its end, in the sorter's order, with the watermark fonts its printed order needs.
#include "pclxl/xlattrid.h"
#include "pclxl/xlops.h"
#include "platform/kernel/plat_setup.h"
#include "tests/spool/splfixture.h"

#include <math.h>

#include <functional>
#include <set>

namespace {

using Change = std::function<void(PrivateDevmode &)>;

void NoChange(PrivateDevmode &) {}

struct FrameRow {
    FrameRow(const char *n, Change s, int c, std::vector<std::string> e, Change l = NoChange,
             int from = 0, std::vector<LONG> i = {}, std::vector<LONG> k = {})
        : name(n), settings(s), cPages(c), events(e), later(l), laterFrom(from), inserts(i), codes(k)
    {
    }
    const char *name;
    Change settings;             // the job's settings
    int cPages;
    std::vector<std::string> events;
    Change later;                // settings from the page laterFrom on
    int laterFrom;
    std::vector<LONG> inserts;   // pages the plug-in inserts before (settings must ask)
    std::vector<LONG> codes;     // and their codes
};

const char *kFront = "BeginPage src=1 dst=1 simplex size=0";
const char *kNext = "BeginPage dst=1 simplex size=0";
const char *kEnd = "EndPage 1";

class SplPageTest : public SplTest {
protected:
    // The sheet events of a job: PushGS and PopGS are left out.
    std::vector<std::string> Sheets(const FrameRow &r)
    {
        TP_Reset();
        if (!r.inserts.empty()) {
            TP_SetAnswers("OEM_GetIPPInfo.page", r.inserts.data(), (int)r.inserts.size());
            TP_SetAnswers("OEM_GetIPPInfo.code", r.codes.data(), (int)r.codes.size());
            // Each insert tells how many follow it and hands on to the next.
            std::vector<LONG> after, handles;
            for (size_t i = 0; i < r.inserts.size(); i++) {
                after.push_back((LONG)(r.inserts.size() - 1 - i));
                handles.push_back(i + 1 < r.inserts.size() ? (LONG)(i + 1) : 0);
            }
            TP_SetAnswers("OEM_GetIPPInfo.after", after.data(), (int)after.size());
            TP_SetAnswers("OEM_GetIPPInfo", handles.data(), (int)handles.size());
        }
        SplSettings s = Defaults();
        r.settings(s.Dm());
        SplJob job(this, s);
        EXPECT_TRUE(job.Start()) << r.name;
        // Settings sent with a page reach the header of the page after it.
        for (int i = 1; i <= r.cPages; i++) {
            if (i == r.laterFrom - 1)
                r.later(job.Set().Dm());
            EXPECT_TRUE(job.Page()) << r.name << ", page " << i;
        }
        EXPECT_TRUE(job.End()) << r.name;
        std::vector<std::string> v;
        for (const std::string &e : PageEvents(Read(Output())))
            if (e != "PushGS" && e != "PopGS")
                v.push_back(e);
        return v;
    }
};

TEST_F(SplPageTest, SheetsOfATableOfSettings)
{
    const FrameRow rows[] = {
        {"1-up simplex: a side a page", NoChange, 2,
         {kFront, "page 1", kEnd, kNext, "page 2", kEnd}},
        {"2-up simplex: the last side ends at the document's end", [](PrivateDevmode &d) { d.bNup = 2; }, 3,
         {"BeginPage src=1 dst=1 simplex size=0", "page 1", "page 2", kEnd, kNext, "page 3", kEnd}},
        {"4-up duplex: sides start before pages 1, 5, 9; the last is left unfilled",
         [](PrivateDevmode &d) {
             d.bNup = 4;
             d.dmPublic.dmDuplex = DMDUP_VERTICAL;
         },
         9,
         {"BeginPage src=1 dst=1 duplex=1 size=0", "page 1", "page 2", "page 3", "page 4", kEnd,
          "BeginPage dst=1 duplex=1 size=0", "page 5", "page 6", "page 7", "page 8", kEnd,
          "BeginPage dst=1 duplex=1 size=0", "page 9", kEnd}},
        {"4-up duplex into a bin that stacks in reverse: the last sheet gets its blank back side, "
         "and the sheets come out last first",
         [](PrivateDevmode &d) {
             d.bNup = 4;
             d.dmPublic.dmDuplex = DMDUP_VERTICAL;
             d.iOutputBin = SPLTEST_BIN_REAR;
         },
         9,
         {"BeginPage src=1 dst=2 duplex=1 size=0", "page 9", kEnd,
          "BeginPage dst=2 duplex=1 size=0", "Comment CORVAN SHEET E1", kEnd,
          "BeginPage dst=2 duplex=1 size=0", "page 1", "page 2", "page 3", "page 4", kEnd,
          "BeginPage dst=2 duplex=1 size=0", "page 5", "page 6", "page 7", "page 8", kEnd}},
        {"a new tray for a back side: the sheet is completed with a blank back",
         [](PrivateDevmode &d) { d.dmPublic.dmDuplex = DMDUP_VERTICAL; }, 3,
         {"BeginPage src=1 dst=1 duplex=1 size=0", "page 1", kEnd,
          "BeginPage dst=1 duplex=1 size=0", "Comment CORVAN SHEET E1", kEnd,
          "BeginPage src=4 dst=1 duplex=1 size=0", "page 2", kEnd,
          "BeginPage dst=1 duplex=1 size=0", "page 3", kEnd},
         [](PrivateDevmode &d) { d.iTray = SPLTEST_TRAY_UPPER; }, 2},
        {"layout mode 2: every page on a side of its own, whose blank half the reordering "
         "fills with the page again",
         [](PrivateDevmode &d) { d.wBooklet = 2; }, 3,
         {kFront, "page 1", "page 1", kEnd, kNext, "page 2", "page 2", kEnd, kNext, "page 3", "page 3", kEnd}},
        {"booklet: the last side is completed with a blank, and the reordering folds the sheet",
         [](PrivateDevmode &d) { d.wBooklet = 1; }, 3,
         {"BeginPage src=1 dst=1 duplex=1 size=0", "page 2", "page 3", kEnd,
          "BeginPage dst=1 duplex=1 size=0", "page 1", kEnd}},
        {"a front cover that prints the first page",
         [](PrivateDevmode &d) { d.wFrontCover = DMCOVER_ON | 0x0100 | SPLTEST_TRAY_UPPER; }, 2,
         {"BeginPage src=4 dst=1 simplex size=0", "Comment CORVAN SHEET SFC", "page 1", kEnd,
          kFront, "page 2", kEnd}},
        {"a blank front cover",
         [](PrivateDevmode &d) { d.wFrontCover = DMCOVER_ON | SPLTEST_TRAY_UPPER; }, 1,
         {"BeginPage src=4 dst=1 simplex size=0", "Comment CORVAN SHEET 01", kEnd,
          kFront, "page 1", kEnd}},
        {"a blank back cover",
         [](PrivateDevmode &d) { d.wBackCover = DMCOVER_ON | SPLTEST_TRAY_LOWER; }, 1,
         {kFront, "page 1", kEnd, "BeginPage src=5 dst=1 simplex size=0", "Comment CORVAN SHEET 02", kEnd}},
        {"a blank sheet inserted before page 2",
         [](PrivateDevmode &d) { d.dwFlags |= DMF_SHEET_INSERT; }, 3,
         {kFront, "page 1", kEnd, "BeginPage src=4 dst=1 simplex size=0", "Comment CORVAN SHEET 03", kEnd,
          kFront, "page 2", kEnd, kNext, "page 3", kEnd},
         NoChange, 0, {2}, {0}},
        {"page 2 printed on an inserted sheet",
         [](PrivateDevmode &d) { d.dwFlags |= DMF_SHEET_INSERT; }, 3,
         {kFront, "page 1", kEnd, "BeginPage src=4 dst=1 simplex size=0", "Comment CORVAN SHEET 13",
          "page 2", kEnd, kFront, "page 3", kEnd},
         NoChange, 0, {2}, {1}},
        {"two inserts before one page: the blank one first",
         [](PrivateDevmode &d) { d.dwFlags |= DMF_SHEET_INSERT; }, 2,
         {kFront, "page 1", kEnd, "BeginPage src=4 dst=1 simplex size=0", "Comment CORVAN SHEET 03", kEnd,
          "BeginPage dst=1 simplex size=0", "Comment CORVAN SHEET 13", "page 2", kEnd},
         NoChange, 0, {2, 2}, {1, 0}},
        {"an insert inside a duplex 2-up sheet starts a new sheet",
         [](PrivateDevmode &d) {
             d.bNup = 2;
             d.dmPublic.dmDuplex = DMDUP_VERTICAL;
             d.dwFlags |= DMF_SHEET_INSERT;
         },
         5,
         {"BeginPage src=1 dst=1 duplex=0 size=0", "page 1", "page 2", kEnd,
          "BeginPage dst=1 duplex=0 size=0", "Comment CORVAN SHEET E1", kEnd,
          "BeginPage src=4 dst=1 simplex size=0", "Comment CORVAN SHEET 03", kEnd,
          "BeginPage src=1 dst=1 duplex=0 size=0", "page 3", "page 4", kEnd,
          "BeginPage dst=1 duplex=0 size=0", "page 5", kEnd},
         NoChange, 0, {3}, {0}},
        // The page types of this method's sides come from its side mode in the print-method
        // table (front printed), not from what its command prints (the back).
        {"an insert of one blank side before page 2: page 2 on its back",
         [](PrivateDevmode &d) {
             d.dmPublic.dmDuplex = DMDUP_VERTICAL;
             d.dwFlags |= DMF_SHEET_INSERT;
         },
         3,
         {"BeginPage src=1 dst=1 duplex=1 size=0", "page 1", kEnd,
          "BeginPage dst=1 duplex=1 size=0", "Comment CORVAN SHEET E1", kEnd,
          "BeginPage src=4 dst=1 duplex=1 size=0", "Comment CORVAN SHEET 23", kEnd,
          "BeginPage dst=1 duplex=1 size=0", "Comment CORVAN SHEET 03", "page 2", kEnd,
          "BeginPage src=1 dst=1 duplex=1 size=0", "page 3", kEnd},
         NoChange, 0, {2}, {3}},
        {"interleaving: a sheet from the interleave tray before each sheet",
         [](PrivateDevmode &d) {
             d.wBooklet = 7;
             d.bNup = 2;
             d.iInterleaveTray = SPLTEST_TRAY_LOWER;
         },
         3,
         {"BeginPage src=5 dst=1 simplex size=0", "Comment CORVAN SHEET 03", kEnd,
          kFront, "page 1", "page 2", kEnd,
          "BeginPage src=5 dst=1 simplex size=0", "Comment CORVAN SHEET 03", kEnd,
          kFront, "page 3", kEnd}},
    };
    for (const FrameRow &r : rows) {
        std::vector<std::string> v = Sheets(r);
        EXPECT_EQ(v, r.events) << r.name;
        if (v != r.events)
            for (const std::string &e : v)
                printf("    %s\n", e.c_str());
    }
}

// Each sub-page of an N-up sheet is a graphics state of its own: the printable corner of the
// sheet and the cell, the fitted scale, no turn.
TEST_F(SplPageTest, SubPageTransforms)
{
    SplSettings s = Defaults();
    s.Dm().bNup = 2;
    SplJob job(this, s);
    ASSERT_TRUE(job.Print(2));
    PxlJob pxl = Read(Output());
    std::vector<std::string> seq;
    std::vector<std::vector<double>> origins, scales, angles;
    for (const PxlItem &it : pxl.items) {
        if (it.kind != PXL_OPERATOR)
            continue;
        if (it.tag == XL_OP_PUSHGS || it.tag == XL_OP_POPGS || it.tag == XL_OP_SETPENWIDTH)
            seq.push_back(PxlOperatorName(it.tag));
        if (it.tag == XL_OP_SETPAGEORIGIN)
            origins.push_back(it.Find(XL_ATTR_PAGEORIGIN)->values);
        if (it.tag == XL_OP_SETPAGESCALE)
            scales.push_back(it.Find(XL_ATTR_PAGESCALE)->values);
        if (it.tag == XL_OP_SETPAGEROTATION)
            angles.push_back(it.Find(XL_ATTR_PAGEANGLE)->values);
    }
    EXPECT_EQ(seq, (std::vector<std::string>{"PushGS", "SetPenWidth", "PopGS", "PushGS", "SetPenWidth", "PopGS"}));
    // Two origins a sub-page: the cell's content corner, then the registration of the cell.
    ASSERT_EQ(origins.size(), 4u);
    EXPECT_EQ(origins[0], origins[2]);
    EXPECT_EQ(origins[1], (std::vector<double>{0, 0}));
    // The landscape sheet's printable width, 6300 pixels, holds two cells.
    EXPECT_EQ(origins[3], (std::vector<double>{3150, 0}));
    // The whole portrait page (5100 x 6600) fits a cell of 3150 x 4800 at 3150 / 5100.
    ASSERT_EQ(scales.size(), 2u);
    EXPECT_NEAR(scales[0][0], 0.617, 1e-6);
    EXPECT_EQ(scales[0], scales[1]);
    EXPECT_EQ(scales[0][0], scales[0][1]);
    EXPECT_EQ(angles, (std::vector<std::vector<double>>{{0}, {0}}));
}

}  // namespace

namespace {

// A job with a watermark: its font is downloaded once, each page draws the plug-in's text
// ("FULL Ex", a character at a time) with it, and the font goes before the session ends.
TEST_F(SplPageTest, WatermarkOnEveryPage)
{
    machine_.Install("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", PLAT_FONTS_DIR u"\\DejaVuSans.ttf");
    ASSERT_TRUE(PLAT_RegSetFontValue(u"Arial (TrueType)", u"DejaVuSans.ttf"));
    SplSettings s = Defaults();
    s.Dm().iWatermark = 1;
    SplJob job(this, s);
    ASSERT_TRUE(job.Print(2)) << GetLastError();
    std::vector<std::string> seq;
    for (const std::string &op : Operators(Read(Output())))
        if (op == "BeginPage" || op == "EndPage" || op == "BeginFontHeader" || op == "SetFont" ||
            op == "RemoveFont" || op == "EndSession")
            seq.push_back(op);
    EXPECT_EQ(seq, (std::vector<std::string>{"BeginPage", "BeginFontHeader", "SetFont", "EndPage", "BeginPage",
                                             "SetFont", "EndPage", "RemoveFont", "EndSession"}));
    EXPECT_EQ(TP_CountOf("OEM_GetWmarkParamsEx"), 1) << "the definition is read once a job";
}

// A job whose sub-pages change their scale part way (its third and fourth pages are landscape,
// which takes another share of the sheet): each key gets its own font, and in a sorted job the
// replay in the new order has the right font in the printer at every drawing, removing one and
// downloading the other wherever the order switches between them. The key of a drawing is the
// scale it undoes for its bitmap font.
TEST_F(SplPageTest, WatermarkFontsFollowTheReplay)
{
    machine_.Install("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", PLAT_FONTS_DIR u"\\DejaVuSans.ttf");
    ASSERT_TRUE(PLAT_RegSetFontValue(u"Arial (TrueType)", u"DejaVuSans.ttf"));
    struct Row {
        const char *name;
        Change settings;
        std::vector<int> order;  // the pages as printed
        int downloads;
    } rows[] = {
        {"2-up, as it comes", [](PrivateDevmode &d) { d.bNup = 2; }, {1, 2, 3, 4, 5, 6}, 3},
        {"2-up into the reversing bin", [](PrivateDevmode &d) {
             d.bNup = 2;
             d.iOutputBin = SPLTEST_BIN_REAR;
         }, {5, 6, 3, 4, 1, 2}, 3},
        {"booklet: the landscape pages come apart", [](PrivateDevmode &d) { d.wBooklet = 1; }, {4, 5, 6, 3, 2, 1}, 4},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TP_Reset();
        SplSettings s = Defaults();
        r.settings(s.Dm());
        s.Dm().iWatermark = 1;
        SplJob job(this, s);
        ASSERT_TRUE(job.Start());
        for (int i = 1; i <= (int)r.order.size(); i++) {
            // Settings sent with a page reach the header of the page after it.
            if (i == 3 || i == 5)
                job.Set().Dm().dmPublic.dmOrientation = i == 3 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
            ASSERT_TRUE(job.Page()) << i;
        }
        ASSERT_TRUE(job.End());
        PxlJob pxl = Read(Output());  // the checker refuses a font defined twice or used removed

        std::vector<int> pages;
        std::vector<double> keys;      // each drawing's, in order
        double key = 0, fontKey = 0;   // the last scale undone; the font's key, 0 none
        bool defined = false, fresh = false;
        int downloads = 0, removals = 0;
        for (const PxlItem *op : PxlOperators(pxl)) {
            const std::string n = PxlOperatorName(op->tag) ? PxlOperatorName(op->tag) : "?";
            const PxlAttr *font = op->Find(XL_ATTR_FONTNAME);
            const bool wm = font && font->values.size() == 16 && font->values[0] == 'W';
            if (n == "SetPenWidth") {
                pages.push_back((int)op->Find(XL_ATTR_PENWIDTH)->values[0]);
            } else if (n == "SetPageScale" && op->Find(XL_ATTR_PAGESCALE)->values[0] > 1) {
                key = op->Find(XL_ATTR_PAGESCALE)->values[0];
            } else if (n == "BeginFontHeader" && wm) {
                downloads++;
                defined = fresh = true;
            } else if (n == "RemoveFont" && wm) {
                removals++;
                defined = false;
            } else if (n == "SetFont" && wm) {
                ASSERT_TRUE(defined) << "drawing " << keys.size() << " without its font";
                if (fresh)
                    fontKey = key;
                fresh = false;
                EXPECT_NEAR(key, fontKey, 1e-4) << "drawing " << keys.size() << " with another key's font";
                keys.push_back(key);
            }
        }
        EXPECT_EQ(pages, r.order);
        ASSERT_EQ(keys.size(), r.order.size()) << "a drawing a page";
        std::set<long> distinct;
        int switches = 0;
        for (size_t i = 0; i < keys.size(); i++) {
            distinct.insert(lround(keys[i] * 1000));
            switches += i > 0 && fabs(keys[i] - keys[i - 1]) > 1e-4;
        }
        EXPECT_EQ(distinct.size(), 2u) << "two keys";
        EXPECT_EQ(downloads, r.downloads);
        EXPECT_EQ(downloads, switches + 1) << "a download where the key changes";
        EXPECT_EQ(removals, downloads);
    }
}

}  // namespace
