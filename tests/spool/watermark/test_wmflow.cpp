// The watermark's page flow and drawing, read back with the stream reader: placements for a
// table of layouts, fonts and angles; downloads once per key with ids and sort tags; the first
// page only; colours and the pattern; one-at-a-time characters; a header whose characters
// failed; and the TrueType file lookup through the installed-fonts key.
#include "spool/watermark/wmdraw.h"
#include "spool/watermark/wmfind.h"
#include "spool/watermark/wmflow.h"
#include "tests/spool/watermark/wmtest.h"

#include "platform/kernel/plat_setup.h"

#include <math.h>

#include <functional>
#include <string>
#include <utility>

namespace {

// The tags a sorted job's watermark wrote.
std::vector<std::pair<DWORD, DWORD>> g_tags;
// Returns TRUE so that the writer goes on. The tags go into a global because the context pointer
// is ignored and the tests read them back without it.
BOOL RecordTag(void *, DWORD type, DWORD value)
{
    g_tags.push_back({type, value});
    return TRUE;
}

// One watermark object per test, attached to the device the base class provides. The helpers below
// turn the bytes written into operators that can be asked for by protocol name.
class WmFlow : public WmPageTest {
protected:
    void SetUp() override
    {
        WmPageTest::SetUp();
        // The other hooks stay null from the member's initialiser. The device keeps a pointer to
        // hooks_, which is a member and so lives as long as the test.
        hooks_.pfnWriteTag = RecordTag;
        dev_.pHooks = &hooks_;
        // The global outlives a fixture, so tags of an earlier test would otherwise be compared
        // with this one's.
        g_tags.clear();
        pWm_ = WM_CreateWMObject();
        ASSERT_NE(pWm_, nullptr);
        // The device and pWm_ hold the same object. A test that replaces it must assign both, as
        // the loops below do, or the device keeps a pointer to a deleted object.
        dev_.pWm = pWm_;
        Dm()->iWatermark = 1;
        Dm()->bTTDownload = 1;
    }
    void TearDown() override
    {
        // The object goes before the base class takes down what it was used with. pWm_ is
        // whichever object the test attached last, since each replacement deletes the one before
        // it.
        DeleteWMObject(pWm_);
        WmPageTest::TearDown();
    }
    // KTWMARK.INI with one watermark: x, y, hue, saturation, lightness, angle, weight, size,
    // face and text (the DEVMODE names no printer, so that file is read).
    void Define(const std::string &fields)
    {
        // The whole file is written anew with a single entry, so watermark 1 is defined and a
        // request for watermark 2 finds nothing. The fields go in verbatim, in the order the INI
        // holds them.
        HostWrite(HostOf(PLAT_WINDOWS_DIR u"\\KTWMARK.INI"), "[Watermarks]\nw=" + fields + "\n");
    }
    BOOL Page(LONG n)
    {
        // The count is set before the page end is run, so n is 1 for the first page. The
        // first-page-only test depends on this.
        dev_.cPagesSent = n;
        return WM_PageEnd(&dev_);
    }
    // The attribute of an operator by its protocol name.
    static const PxlAttr *Named(const PxlItem &op, const char *name)
    {
        // The name lookup is tested for null before a std::string is built from it, as an unknown
        // id may have no name. The result points into op and is valid only as long as op is.
        for (const PxlAttr &a : op.attrs)
            if (PxlAttributeName(a.id) && std::string(PxlAttributeName(a.id)) == name)
                return &a;
        return nullptr;
    }
    static double V(const PxlItem &op, const char *name, size_t i = 0)
    {
        // A missing attribute or index gives -1e9, which none of the expected values come near. A
        // comparison then fails instead of reading through null, and a test can also expect -1e9
        // to show that an attribute is absent.
        const PxlAttr *a = Named(op, name);
        return a && i < a->values.size() ? a->values[i] : -1e9;
    }
    static std::vector<const PxlItem *> Of(const std::vector<PxlItem> &ops, const char *name)
    {
        // The pointers refer to elements of ops, so the caller must keep that vector in a variable
        // while using them. Count may be given a temporary because it takes only the size.
        std::vector<const PxlItem *> r;
        for (const PxlItem &op : ops)
            if (PxlOperatorName(op.tag) && std::string(PxlOperatorName(op.tag)) == name)
                r.push_back(&op);
        return r;
    }
    static int Count(const std::vector<PxlItem> &ops, const char *name) { return (int)Of(ops, name).size(); }

    WMHOOKS hooks_ = {};
    tagWMOBJECT *pWm_ = nullptr;
};

// Each row runs a whole job of one page and checks the stream it leaves. The numbers are pixels at
// 600 dpi on a 5100 by 6600 page, whose centre is 2550, 3300. An offset of 720 moves the centre
// 600 pixels, so the second row expects 2550 + 600 = 3150 across and 3300 + 300 = 3600 down.
TEST_F(WmFlow, PlacementsForATableOfLayouts)
{
    struct Row {
        const char *name;
        BOOL nup;
        LONG scale, rotation;
        BYTE ttDownload;   // 1 outline, 0 bitmap
        LONG angle, x, y;
        // With a bitmap font scaled to the sub-page the centre is scaled as well: 2550 * 0.707 is
        // about 1802 and 3300 * 0.707 about 2333. An outline under N-up keeps the full page's
        // centre.
        double cx, cy;     // the centre the text is drawn about
        int charAngle;     // -1: none sent
        bool vertical;     // the characters on a vertical line, else a horizontal one
        // 3605 tenths is half a degree after a full turn. The character angle is sent as 0, but
        // the steps still follow the half degree: sin 0.5 is about 0.0087, so a step of 300 pixels
        // drifts by some 2.6, within the 3 allowed.
        double slope = 0;  // pixels a step off that line: the font keeps the angle's tenths
    } rows[] = {
        {"N-up off, outline, level", FALSE, 1000, 0, 1, 0, 0, 0, 2550, 3300, 0, false},
        {"offsets to the right and down", FALSE, 1000, 0, 1, 0, 720, 360, 3150, 3600, 0, false},
        {"outline at 90 degrees", FALSE, 1000, 0, 1, 900, 0, 0, 2550, 3300, 90, true},
        {"3605 tenths is 0 degrees", FALSE, 1000, 0, 1, 3605, 0, 0, 2550, 3300, 0, false, 3},
        {"bitmap, level", FALSE, 1000, 0, 0, 0, 0, 0, 2550, 3300, 0, false},
        {"bitmap at 90 degrees", FALSE, 1000, 0, 0, 900, 0, 0, 2550, 3300, 0, true},
        {"bitmap, 2-up turned 90, scaled to the sub-page", TRUE, 707, 90, 0, 0, 0, 0, 1802, 2333, 0, false},
        {"outline, 4-up, not scaled", TRUE, 500, 0, 1, 0, 0, 0, 2550, 3300, 0, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        mem_.writes.clear();
        mem_.pdev = {};  // the printer's defaults again
        // A new object makes the row a new job. With the old one, a font still downloaded from the
        // row before could be used again and no header would appear in the stream.
        DeleteWMObject(pWm_);
        pWm_ = dev_.pWm = WM_CreateWMObject();
        dev_.fNup = r.nup;
        dev_.lScaleX = dev_.lScaleY = r.scale;
        dev_.lRotation = r.rotation;
        Dm()->bTTDownload = r.ttDownload;
        // Four equal letters have equal advances, which is what allows the exact comparison of
        // steps further down.
        Define(std::to_string(r.x) + "," + std::to_string(r.y) + ",0,0,-50,-50," + std::to_string(r.angle) +
               ",400,0,48,DejaVu Sans,HHHH");
        ASSERT_TRUE(Page(1));
        // The font is removed at the document's end, so this must run before the operators are
        // read for RemoveFont to be the last of them.
        ASSERT_TRUE(WM_DocumentEnd(&dev_));
        std::vector<PxlItem> ops = Ops();
        // Font, drawing, removal.
        EXPECT_EQ(Count(ops, "BeginFontHeader"), 1);
        EXPECT_EQ(Count(ops, "RemoveFont"), 1);
        EXPECT_EQ(Names(ops).back(), "RemoveFont");
        const PxlItem *font = Of(ops, "ReadFontHeader")[0];
        EXPECT_EQ(font->data[4], r.ttDownload ? 1 : 254) << "TrueType or bitmap";
        if (!r.ttDownload) {
            // The bitmap font is turned against the sub-page: a rotation of 90 gives (360 - 90) %
            // 360 / 90 = 3, and a rotation of 0 gives 360 % 360 / 90 = 0.
            EXPECT_EQ(font->data[1], r.nup ? (360 - r.rotation) % 360 / 90 : 0) << "orientation";
        }
        // The clip: the page without N-up, the printable area with it.
        EXPECT_EQ(Count(ops, "SetClipToPage"), r.nup ? 1 : 1);
        EXPECT_EQ(Count(ops, "SetClipRectangle"), r.nup ? 1 : 0);
        if (r.nup) {
            const PxlItem *clip = Of(ops, "SetClipRectangle")[0];
            // The printable area starts 150 pixels in from the sheet's edge, a quarter inch at 600
            // dpi. The lower edge is 6600 - 150 = 6450, in the full sheet's pixels and not the
            // sub-page's.
            EXPECT_EQ(V(*clip, "BoundingBox", 0), 150);
            EXPECT_EQ(V(*clip, "BoundingBox", 3), 3300 * 2 - 150);
        }
        // A bitmap font under N-up is already made at the sub-page's size, so the page scale has
        // to be lifted while it is drawn or it would shrink twice. At 707 the first scale sent is
        // 1000 / 707, about 1.414, and the last is 0.707 again.
        bool scaled = r.nup && !r.ttDownload;
        EXPECT_EQ(Count(ops, "SetPageScale"), scaled ? 3 : 0) << "undone (twice) and put back";
        if (scaled) {
            EXPECT_NEAR(V(*Of(ops, "SetPageScale")[0], "PageScale"), 1000.0 / r.scale, 1e-4);
            EXPECT_NEAR(V(*Of(ops, "SetPageScale")[2], "PageScale"), r.scale / 1000.0, 1e-4);
        }
        // Only the outline row at 90 degrees expects a turned character angle. The bitmap row at
        // 90 expects 0 although its text runs vertically, since its characters are already turned
        // in the font.
        std::vector<const PxlItem *> angles = Of(ops, "SetCharAngle");
        ASSERT_EQ(angles.size(), r.charAngle < 0 ? 0u : 1u);
        if (!angles.empty()) {
            EXPECT_EQ(V(*angles[0], "CharAngle"), r.charAngle);
        }
        const PxlItem *setFont = Of(ops, "SetFont")[0];
        EXPECT_EQ(Text(*setFont, 168), "WaterMarkFnt0000");
        // 48 / 72 inch * 600 dpi = 400 pixels.
        EXPECT_NEAR(V(*setFont, "CharSize"), 400, 1e-3) << "48 points at 600 dpi";
        EXPECT_EQ(V(*setFont, "SymbolSet"), 629);
        EXPECT_EQ(V(*Of(ops, "SetROP")[0], "ROP3"), 236);

        // Four equal characters at equal steps, centred about the centre along the text.
        std::vector<const PxlItem *> at = Of(ops, "SetCursor");
        ASSERT_EQ(at.size(), 4u);
        ASSERT_EQ(Count(ops, "Text"), 4);
        // The step is taken from the first two cursors, and the later ones must repeat it exactly,
        // with no rounding that creeps from character to character.
        double sx = V(*at[1], "Point", 0) - V(*at[0], "Point", 0);
        double sy = V(*at[1], "Point", 1) - V(*at[0], "Point", 1);
        for (int i = 2; i < 4; i++) {
            EXPECT_EQ(V(*at[i], "Point", 0) - V(*at[i - 1], "Point", 0), sx);
            EXPECT_EQ(V(*at[i], "Point", 1) - V(*at[i - 1], "Point", 1), sy);
        }
        // The text starts at the first cursor and is four steps long, so its middle lies two steps
        // on. A level text with steps of 300 about x 2550 starts at 1950, and 1950 + 600 is the
        // centre again.
        double mx = V(*at[0], "Point", 0) + 2 * sx, my = V(*at[0], "Point", 1) + 2 * sy;
        // Y grows down the page, so text turned to 90 degrees advances with negative steps. The
        // tops of its letters then point left and the baseline lies to the right of the centre, by
        // less than half the 400 pixel size.
        if (r.vertical) {
            EXPECT_NEAR(sx, 0, r.slope);
            EXPECT_LT(sy, 0) << "upwards";
            EXPECT_NEAR(my, r.cy, 2);
            EXPECT_GT(mx, r.cx) << "the baseline right of the centre";
            EXPECT_LT(mx, r.cx + 200);
        } else {
            EXPECT_NEAR(sy, 0, r.slope);
            EXPECT_GT(sx, 0);
            EXPECT_NEAR(mx, r.cx, 2);
            // The midpoint includes two steps of drift, so the lower bound is eased by twice the
            // row's slope. For the rows without one it is the centre itself.
            EXPECT_GT(my, r.cy - 2 * r.slope) << "the baseline below the centre";
            EXPECT_LT(my, r.cy + 200);
        }
    }
}

// Follows one object through changes of the sub-page's scale and rotation. In the expected pairs,
// 8 with an id opens the part that draws with that font, 9 with an id the part that removes it,
// and 0, 0 closes either.
TEST_F(WmFlow, OneDownloadPerKeyWithIdsAndSortTags)
{
    Define("0,0,0,0,-50,-50,0,400,0,24,DejaVu Sans,AB");
    dev_.fNup = TRUE;
    // The tags are expected for a job being recorded. Every page gets its own pair, even where the
    // font is already down and no header is sent.
    dev_.fRecording = TRUE;
    dev_.lScaleX = dev_.lScaleY = 500;
    ASSERT_TRUE(Page(1));
    ASSERT_TRUE(Page(2));
    ASSERT_TRUE(Page(3));
    EXPECT_EQ(g_tags, (std::vector<std::pair<DWORD, DWORD>>{{8, 1}, {0, 0}, {8, 1}, {0, 0}, {8, 1}, {0, 0}}));
    std::vector<PxlItem> ops = Ops();
    EXPECT_EQ(Count(ops, "BeginFontHeader"), 1);
    // Two letters on each of three pages, all drawn with the one font downloaded at page 1.
    EXPECT_EQ(Count(ops, "Text"), 6) << "three drawings";

    // Another sub-page scale: the font goes, and comes back under id 2.
    g_tags.clear();
    mem_.writes.clear();
    dev_.lScaleX = dev_.lScaleY = 707;
    dev_.lRotation = 90;
    // The old font is removed under its own id before the new one is sent, so 9, 1 comes before 8,
    // 2. The writes were cleared above, so this stream starts in the middle of the job with the
    // removal of a font whose header is not in it.
    ASSERT_TRUE(Page(4));
    EXPECT_EQ(g_tags, (std::vector<std::pair<DWORD, DWORD>>{{9, 1}, {0, 0}, {8, 2}, {0, 0}}));
    ops = Ops(false);
    EXPECT_EQ(Names(ops).front(), "RemoveFont");
    EXPECT_EQ(Count(ops, "BeginFontHeader"), 1);
    // The first key again has its first id.
    g_tags.clear();
    dev_.lScaleX = dev_.lScaleY = 500;
    dev_.lRotation = 0;
    // The list of ids outlives the fonts: removing font 1 did not forget its key, so the key is
    // found again and keeps its number instead of becoming 3.
    ASSERT_TRUE(Page(5));
    EXPECT_EQ(g_tags, (std::vector<std::pair<DWORD, DWORD>>{{9, 2}, {0, 0}, {8, 1}, {0, 0}}));
    g_tags.clear();
    ASSERT_TRUE(WM_DocumentEnd(&dev_));
    EXPECT_EQ(g_tags, (std::vector<std::pair<DWORD, DWORD>>{{9, 1}, {0, 0}}));
    // The font counts as gone after the first call, so a second one succeeds and writes no tag.
    // The count stays at the two tags of the first.
    ASSERT_TRUE(WM_DocumentEnd(&dev_)) << "nothing left to delete";
    EXPECT_EQ(g_tags.size(), 2u);

    // The same numbering without a page. The list starts as null, ids count from 1, and a and b
    // differ only in their last number, so the whole key must be compared.
    WMIDENTRY *list = nullptr;
    WMKEY a = {1, 2, 3}, b = {1, 2, 4};
    EXPECT_EQ(WM_GetID(&list, &a), 1);
    EXPECT_EQ(WM_GetID(&list, &b), 2);
    EXPECT_EQ(WM_GetID(&list, &a), 1);
    // Only a key not yet in the list needs memory, so the failure is tried with a new one. The
    // setting is put back to 0 before the next object is created, since that has to allocate too.
    PLAT_FailAllocation(1);
    WMKEY c = {9, 9, 9};
    EXPECT_EQ(WM_GetID(&list, &c), 0) << "no memory: no id";
    PLAT_FailAllocation(0);
    tagWMOBJECT *o = WM_CreateWMObject();
    // The list is handed to an object so that deleting the object frees its entries.
    o->pIds = list;
    DeleteWMObject(o);
}

TEST_F(WmFlow, FirstPageOnlyAndNoWatermark)
{
    Define("0,0,0,0,-50,-50,0,400,0,24,DejaVu Sans,AB");
    Dm()->bWatermarkFirstOnly = 1;
    ASSERT_TRUE(Page(1));
    // The size is kept because equal sizes show that page 2 sent nothing at all, not merely no
    // text.
    size_t after1 = mem_.Bytes().size();
    ASSERT_TRUE(Page(2));
    EXPECT_EQ(Count(Ops(), "Text"), 2) << "page 2 draws nothing";
    EXPECT_EQ(mem_.Bytes().size(), after1);

    struct Row {
        const char *name;
        std::function<void()> setup;
    } rows[] = {
        {"watermark 0", [&] { Dm()->iWatermark = 0; }},
        {"no definition", [&] { Dm()->iWatermark = 2; }},
        {"empty INI", [&] { HostWrite(HostOf(PLAT_WINDOWS_DIR u"\\KTWMARK.INI"), ""); }},
        {"PostScript prints none", [&] { Dm()->wEmulation = 16; }},
        {"the PCL 5 family has no writer here", [&] { Dm()->wEmulation = 2; }},
    };
    // Each row starts from settings that would draw a watermark and then spoils one of them.
    // bWatermarkFirstOnly is still set from above, so page 1 is used, where that flag does not
    // hold the watermark back.
    for (const Row &r : rows) {
        DeleteWMObject(pWm_);
        pWm_ = dev_.pWm = WM_CreateWMObject();
        Define("0,0,0,0,-50,-50,0,400,0,24,DejaVu Sans,AB");
        Dm()->iWatermark = 1;
        Dm()->wEmulation = DMEMU_PCLXL;
        mem_.writes.clear();
        // Runs after the defaults, or they would undo it. The results of the page and document
        // calls are left unchecked, as the rows ask only that nothing is written.
        r.setup();
        Page(1);
        WM_DocumentEnd(&dev_);
        EXPECT_TRUE(mem_.writes.empty()) << r.name;
    }
}

TEST_F(WmFlow, ColoursAndThePattern)
{
    BYTE tables[3][256];
    // Each colour has a different divisor, so a table used for the wrong colour changes the grey.
    // The grey is the sum of the three: 100, 100, 100 gives 25 + 50 + 12 = 87, and pure blue gives
    // 31. White would come to 63 + 127 + 31 = 221, so the 255 its row expects shows that it passes
    // the tables by.
    for (int i = 0; i < 256; i++) {
        tables[0][i] = (BYTE)(i / 4);
        tables[1][i] = (BYTE)(i / 2);
        tables[2][i] = (BYTE)(i / 8);
    }
    // Sixteen rows of four bytes: 16 pixels at one bit each take two, and two zero bytes pad the
    // row to a multiple of four.
    const Bytes pattern = {0xF0, 0xF0, 0, 0, 0xE0, 0xE0, 0, 0, 0x0E, 0x0F, 0, 0, 0x0F, 0x0F, 0, 0,
                           0x0F, 0x0F, 0, 0, 0x0E, 0x0E, 0, 0, 0xF0, 0xF0, 0, 0, 0xF0, 0xF0, 0, 0,
                           0xF0, 0xF0, 0, 0, 0xE0, 0xE0, 0, 0, 0x0F, 0x0F, 0, 0, 0x0F, 0x0F, 0, 0,
                           0x0F, 0x0F, 0, 0, 0x0E, 0x0E, 0, 0, 0xF0, 0xF0, 0, 0, 0xF0, 0xF0, 0, 0};
    struct Row {
        const char *name;
        WORD emulation;
        std::vector<LONG> colour;  // red, green, blue, set after the INI definition (else its own)
        DWORD mode;       // the plug-in's drawing mode, likewise
        int gray;         // the grey level sent, -1 none
        int rop;
        bool patterned;
        std::vector<int> rgb;
    } rows[] = {
        {"monochrome white", DMEMU_PCLXL, {255, 255, 255}, 0, 255, 236, false, {}},
        {"monochrome black", DMEMU_PCLXL, {0, 0, 0}, 0, 0, 236, false, {}},
        {"monochrome blue through the tables", DMEMU_PCLXL, {}, 0, 255 / 8, 236, false, {}},
        {"monochrome grey through the tables", DMEMU_PCLXL, {100, 100, 100}, 0, 25 + 50 + 12, 236, false, {}},
        {"monochrome, solid mode", DMEMU_PCLXL, {}, 1, 31, 252, false, {}},
        {"colour, patterned", DMEMU_PCLXL | DMEMU_COLOR, {}, 0, -1, 252, true, {}},
        {"colour, solid", DMEMU_PCLXL | DMEMU_COLOR, {}, 1, -1, 252, false, {0, 0, 255}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        mem_.writes.clear();
        DeleteWMObject(pWm_);
        pWm_ = dev_.pWm = WM_CreateWMObject();
        for (int i = 0; i < 3; i++)
            dev_.apXfer[i] = tables[i];
        Dm()->wEmulation = r.emulation;
        Define("0,0,0,240,50,0,0,400,0,24,DejaVu Sans,AB");  // blue
        // The two halves of a page's work are called one by one so that the row's colour and mode
        // can be set between them. Set before the download, they would be replaced when it reads
        // the definition.
        ASSERT_TRUE(DownloadWaterMarkFont(&dev_, pWm_));
        pWm_->dwWMFlags = r.mode;
        if (!r.colour.empty()) {
            pWm_->WM.lRed = r.colour[0];
            pWm_->WM.lGreen = r.colour[1];
            pWm_->WM.lBlue = r.colour[2];
        }
        ASSERT_TRUE(DrawWaterMark(&dev_, pWm_));
        std::vector<PxlItem> ops = Ops();
        std::vector<const PxlItem *> brushes = Of(ops, "SetBrushSource");
        ASSERT_FALSE(brushes.empty());
        if (r.gray >= 0) {
            EXPECT_EQ(V(*brushes[0], "GrayLevel"), r.gray);
        }
        // Red and blue are enough to tell the INI's blue from a colour with its ends swapped.
        if (!r.rgb.empty()) {
            EXPECT_EQ(V(*brushes[0], "RGBColor", 0), r.rgb[0]);
            EXPECT_EQ(V(*brushes[0], "RGBColor", 2), r.rgb[2]);
        }
        EXPECT_EQ(V(*Of(ops, "SetROP")[0], "ROP3"), r.rop);
        EXPECT_EQ(Count(ops, "BeginRastPattern"), r.patterned ? 1 : 0);
        if (r.patterned) {
            const PxlItem *begin = Of(ops, "BeginRastPattern")[0];
            EXPECT_EQ(V(*begin, "SourceWidth"), 16);
            EXPECT_EQ(V(*begin, "PatternDefineID"), 2);
            EXPECT_EQ(V(*begin, "PatternPersistence"), 0);
            const PxlItem *rows16 = Of(ops, "ReadRastPattern")[0];
            EXPECT_EQ(Bytes(rows16->data.begin(), rows16->data.end()), pattern);
            // The first brush selects pattern 2, the id it was defined under. The last must carry
            // no pattern id, so nothing drawn later is filled with the pattern.
            EXPECT_EQ(V(*brushes.back(), "PatternSelectID"), -1e9);
            EXPECT_EQ(V(*brushes[0], "PatternSelectID"), 2);
            EXPECT_EQ(Count(ops, "SetPaintTxMode"), 1);
            EXPECT_EQ(Count(ops, "SetSourceTxMode"), 1);
            const PxlItem *space = Of(ops, "SetColorSpace")[0];
            // Two palette entries of three bytes, blue and then white, so a 0 bit of the pattern
            // takes the watermark's colour and a 1 bit white.
            EXPECT_EQ(Named(*space, "PaletteData")->values, (std::vector<double>{0, 0, 255, 255, 255, 255}));
        }
    }
}

// The frame each part of a colour watermark is drawn in, as a scale of the sheet's: the pattern
// is always defined unscaled, the text in the sub-page's frame unless the bitmap font comes
// scaled to it, and the sub-page's frame is back at the end.
TEST_F(WmFlow, FramesOfThePatternAndTheText)
{
    struct Row {
        const char *name;
        BOOL nup;
        BYTE ttDownload;  // 1 outline, 0 bitmap (scaled to the sub-page under N-up)
        double text;      // the text's frame
    } rows[] = {
        {"N-up off, outline", FALSE, 1, 1},
        {"N-up off, bitmap", FALSE, 0, 1},
        {"N-up, outline", TRUE, 1, 0.5},
        {"N-up, bitmap scaled to the sub-page", TRUE, 0, 1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        mem_.writes.clear();
        DeleteWMObject(pWm_);
        pWm_ = dev_.pWm = WM_CreateWMObject();
        Dm()->wEmulation = DMEMU_PCLXL | DMEMU_COLOR;
        Dm()->bTTDownload = r.ttDownload;
        dev_.fNup = r.nup;
        dev_.lScaleX = dev_.lScaleY = r.nup ? 500 : 1000;
        Define("0,0,0,240,50,0,0,400,0,24,DejaVu Sans,AB");
        ASSERT_TRUE(Page(1));
        // The sub-page's scale is in force before the watermark starts, so the product begins
        // there and not at 1. For the N-up outline it goes 0.5 * 2 = 1 at the pattern and 1 * 0.5
        // = 0.5 at the text. The -1 values remain, and fail, if no pattern or text is met.
        double frame = r.nup ? 0.5 : 1, atPattern = -1, atText = -1;
        for (const PxlItem &op : Ops()) {
            const std::string n = PxlOperatorName(op.tag);
            if (n == "SetPageScale")
                frame *= V(op, "PageScale");
            else if (n == "BeginRastPattern")
                atPattern = frame;
            else if (n == "Text" && atText < 0)
                atText = frame;
        }
        EXPECT_NEAR(atPattern, 1, 1e-4) << "the pattern's frame";
        EXPECT_NEAR(atText, r.text, 1e-4) << "the text's frame";
        EXPECT_NEAR(frame, r.nup ? 0.5 : 1, 1e-4) << "the frame at the end";
    }
}

// A large bitmap watermark keeps one character in the printer at a time, each sent under the same
// code. All places of a letter must therefore be drawn before the next glyph replaces it, which is
// why both A's come before the B.
TEST_F(WmFlow, OneCharacterAtATime)
{
    Define("0,0,0,0,-50,-50,0,400,0,24,DejaVu Sans,A AB");
    Dm()->bTTDownload = 0;
    Dm()->dwFlags |= DMF_LARGE_WATERMARK;
    ASSERT_TRUE(Page(1));
    std::vector<PxlItem> ops = Ops();
    // The header alone at the download; then for each distinct letter its glyph under 65 and
    // every occurrence of it; the space has no glyph and is not drawn; 65 emptied at the end.
    std::vector<std::string> want = {"BeginFontHeader", "ReadFontHeader", "EndFontHeader"};
    std::vector<std::string> names = Names(ops);
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3), want);
    std::vector<std::string> tail;
    // The first three operators are the header, checked above. Of the rest only glyphs, cursors
    // and texts are kept, as the setup between them does not matter to this order.
    for (size_t i = 3; i < names.size(); i++)
        if (names[i] == "BeginChar" || names[i] == "ReadChar" || names[i] == "EndChar" ||
            names[i] == "SetCursor" || names[i] == "Text")
            tail.push_back(names[i]);
    EXPECT_EQ(tail, (std::vector<std::string>{"BeginChar", "ReadChar", "EndChar", "SetCursor", "Text",
                                              "SetCursor", "Text", "BeginChar", "ReadChar", "EndChar",
                                              "SetCursor", "Text", "BeginChar", "ReadChar", "EndChar"}));
    // The B is printed as 65 too, because by then its glyph has taken that code.
    for (const PxlItem *t : Of(ops, "Text"))
        EXPECT_EQ(V(*t, "TextData"), 65);
    std::vector<const PxlItem *> reads = Of(ops, "ReadChar");
    EXPECT_EQ(V(*reads.back(), "CharDataSize"), 10) << "the empty character";
    // The two A's are drawn apart, at the first and third positions.
    std::vector<const PxlItem *> at = Of(ops, "SetCursor");
    // The cursors come in drawing order: first A, second A, then B. Here that is also their order
    // along the line.
    EXPECT_LT(V(*at[0], "Point"), V(*at[1], "Point"));
    EXPECT_GT(V(*at[2], "Point"), V(*at[1], "Point")) << "B after the second A";
}

TEST_F(WmFlow, HeaderWithoutCharactersIsRemovedBeforeTheNext)
{
    // No-break spaces only (the INI trims plain ones): the bitmap header goes down, no
    // character follows, and the next page's download must not define the font a second time.
    Define("0,0,0,0,-50,-50,0,400,0,24,DejaVu Sans,\xA0\xA0");
    Dm()->bTTDownload = 0;
    // A header without a single character counts as a failed download, so the page reports failure
    // although bytes were sent.
    EXPECT_FALSE(Page(1));
    EXPECT_FALSE(Page(2));
    EXPECT_TRUE(WM_DocumentEnd(&dev_));
    std::vector<PxlItem> ops = Ops();  // the checker refuses a font defined twice
    // The first RemoveFont comes from page 2, clearing the leftover header before its own, and the
    // second from the document's end. A failed download must therefore still remember that its
    // header is in the printer.
    EXPECT_EQ(Names(ops), (std::vector<std::string>{"BeginFontHeader", "ReadFontHeader", "EndFontHeader",
                                                     "RemoveFont", "BeginFontHeader", "ReadFontHeader",
                                                     "EndFontHeader", "RemoveFont"}));
}

TEST_F(WmFlow, PositionsBeyondThePointTypeAreLeftOut)
{
    // 100 inches right: every character falls outside what a point holds.
    Define("72000,0,0,0,-50,-50,0,400,0,24,DejaVu Sans,AB");
    // An offset of 72000 is 60000 pixels, which puts the text near x 62550. Characters out of
    // range are skipped one by one and the page still succeeds, with the font selected but no
    // cursor or text sent.
    ASSERT_TRUE(Page(1));
    std::vector<PxlItem> ops = Ops();
    EXPECT_EQ(Count(ops, "SetCursor"), 0);
    EXPECT_EQ(Count(ops, "Text"), 0);
    EXPECT_EQ(Count(ops, "SetFont"), 1);
}

// The lookup of the watermark's TrueType file, in a machine whose fonts folder holds only
// DejaVu Sans, with files outside it named by the key's values.
class WmFind : public WmFlow {
protected:
    void SetUp() override
    {
        WmFlow::SetUp();
        // The results are ignored, as a font that is already absent serves just as well. With
        // these two gone, the bold and serif faces can be found only through the values a row
        // adds.
        DeleteFileW(PLAT_FONTS_DIR u"\\DejaVuSans-Bold.ttf");
        DeleteFileW(PLAT_FONTS_DIR u"\\DejaVuSerif.ttf");
        HostMakeFolders(HostOf(u"C:\\MORE\\x"));
        PutFile(u"C:\\MORE\\serif.ttf", HostFont("DejaVuSerif.ttf"));
        PutFile(u"C:\\MORE\\pair.ttc", MakeCollection({HostFont("DejaVuSans.ttf"), HostFont("DejaVuSans-Bold.ttf")}));
    }
};

TEST_F(WmFind, TrueTypeFileLookup)
{
    // Built from the same fonts as the pair.ttc of SetUp, so offsets read from it hold for that
    // file. A collection's face offsets start at byte 12, four bytes each, so the second face's is
    // at 16.
    Bytes pair = MakeCollection({HostFont("DejaVuSans.ttf"), HostFont("DejaVuSans-Bold.ttf")});
    struct Row {
        const char *name;
        std::vector<std::pair<std::u16string, std::u16string>> values;  // added to the key
        std::u16string face;
        LONG weight;
        bool found;
        std::u16string path;
        DWORD offset;
        // The lookup may change the definition: when it falls back to Arial's file it also writes
        // Arial into szFace, so that name and file agree.
        std::u16string faceAfter;
    } rows[] = {
        {"the face's value", {}, u"DejaVu Sans", 400, true, PLAT_FONTS_DIR u"\\DejaVuSans.ttf", 0, u"DejaVu Sans"},
        {"without regard to case", {}, u"dejavu sans", 400, true, PLAT_FONTS_DIR u"\\DejaVuSans.ttf", 0, u"dejavu sans"},
        {"by the name table of a file under another name", {{u"Other (TrueType)", u"C:\\MORE\\serif.ttf"}},
         u"DejaVu Serif", 400, true, u"C:\\MORE\\serif.ttf", 0, u"DejaVu Serif"},
        {"a face of a collection", {{u"Pair (TrueType)", u"C:\\MORE\\pair.ttc"}}, u"DejaVu Sans Bold", 700,
         true, u"C:\\MORE\\pair.ttc", Get32(pair, 16), u"DejaVu Sans Bold"},
        {"not installed: Arial's file", {{u"Arial (TrueType)", u"DejaVuSans.ttf"}}, u"Nonesuch", 400, true,
         PLAT_FONTS_DIR u"\\DejaVuSans.ttf", 0, u"Arial"},
        {"not installed, no Arial", {}, u"Nonesuch", 400, false, u"", 0, u"Nonesuch"},
        {"Marlett", {}, u"marlett", 400, true, PLAT_FONTS_DIR u"\\Marlett.ttf", 0, u"marlett"},
        {"a value too long to read is passed over", {{u"Nonesuch (TrueType)", std::u16string(300, u'x') + u".ttf"},
                                                     {u"Arial (TrueType)", u"DejaVuSerif.ttf"}},
         u"Nonesuch", 400, true, PLAT_FONTS_DIR u"\\DejaVuSerif.ttf", 0, u"Arial"},
        {"a damaged collection", {{u"Broken (TrueType)", u"C:\\MORE\\broken.ttc"}}, u"DejaVu Sans Bold", 700,
         false, u"", 0, u"DejaVu Sans Bold"},
    };
    // Keeps only 64 bytes and claims 0x7FFFFFFF faces, so the count must be held against the
    // file's size before any offsets are read.
    Bytes broken(pair.begin(), pair.begin() + 64);
    Put32(broken, 8, 0x7FFFFFFF);
    PutFile(u"C:\\MORE\\broken.ttc", broken);
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        for (const auto &v : r.values)
            ASSERT_TRUE(PLAT_RegSetFontValue(v.first.c_str(), v.second.c_str()));
        tagWMDEF def = {};
        lstrcpynW(def.szFace, r.face.c_str(), WM_FACE_SIZE);
        def.lWeight = r.weight;
        WCHAR path[WM_PATH_SIZE];
        WMTTLOOKUP info = {};
        // The Marlett row expects a path although the fonts folder holds no such file, so a TRUE
        // result does not promise that the file can be opened.
        EXPECT_EQ(PCLGetWmarkNameFromRegistry(&dev_, path, &def, &info), r.found);
        // path has no initial value, so it is read only when the lookup reports success.
        if (r.found) {
            EXPECT_EQ(lstrcmpiW(path, r.path.c_str()), 0) << std::string(path, path + lstrlenW(path));
            EXPECT_EQ(info.dwOffset, r.offset);
        }
        EXPECT_EQ(std::u16string(def.szFace), r.faceAfter);
        // A null value takes the entry out again. The Arial entry of one row would otherwise be
        // found by the next, which expects that there is none.
        for (const auto &v : r.values)
            PLAT_RegSetFontValue(v.first.c_str(), nullptr);
    }
}

TEST_F(WmFind, FaceNamesInFiles)
{
    const Bytes pair = MakeCollection({HostFont("DejaVuSans.ttf"), HostFont("DejaVuSans-Bold.ttf")});
    const Bytes serif = HostFont("DejaVuSerif.ttf");
    // entry is where the table's record in the font's directory starts: its tag is at 0 and its
    // file offset at 8. offset is where the table itself starts, with the position of its strings
    // at byte 4.
    const TableRef name = FindTable(serif, "name");
    // Takes the bytes by value, so the damage is done to a copy and serif and pair stay whole for
    // the other rows.
    auto Damaged = [](Bytes b, const std::function<void(Bytes &)> &damage) {
        damage(b);
        return b;
    };
    struct Row {
        const char *name;
        Bytes file;
        std::u16string face;
        bool match;
        DWORD offset;
    } rows[] = {
        {"a plain font", HostFont("DejaVuSerif.ttf"), u"DejaVu Serif", true, 0},
        {"without regard to case, the at sign skipped", HostFont("DejaVuSerif.ttf"), u"@DEJAVU SERIF", true, 0},
        {"the family is not the full name", HostFont("DejaVuSans-Bold.ttf"), u"DejaVu Sans", false, 0},
        {"the second face of a collection", pair, u"DejaVu Sans Bold", true, Get32(pair, 16)},
        {"a file cut in its directory", Bytes(pair.begin(), pair.begin() + 40), u"DejaVu Sans", false, 0},
        {"empty", Bytes(), u"DejaVu Sans", false, 0},
        {"no name table", Damaged(serif, [&](Bytes &b) { memcpy(&b[name.entry], "xame", 4); }), u"DejaVu Serif", false, 0},
        {"a name table past the file", Damaged(serif, [&](Bytes &b) { Put32(b, name.entry + 8, 0xFFFFFFF0u); }),
         u"DejaVu Serif", false, 0},
        {"name strings past the file", Damaged(serif, [&](Bytes &b) { Put16(b, name.offset + 4, 0xFFFF); }),
         u"DejaVu Serif", false, 0},
        // Four bytes an offset: this count wraps to 4 bytes in 32 bits.
        {"a collection of more faces than its file holds is refused",
         Damaged(pair, [](Bytes &b) { Put32(b, 8, 0x40000001u); }), u"DejaVu Sans Bold", false, 0},
        {"a collection whose face offset is past the file", Damaged(pair, [](Bytes &b) { Put32(b, 16, 0xFFFFFFF0u); }),
         u"DejaVu Sans Bold", false, 0},
    };
    for (const Row &r : rows) {
        PutFile(u"C:\\MORE\\face.ttf", r.file);
        HANDLE h = CreateFileW(u"C:\\MORE\\face.ttf", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        // 99 is no row's offset, so a match that leaves the value unwritten fails even where 0 is
        // expected.
        DWORD offset = 99;
        EXPECT_EQ(TTF_CheckFaceName(h, (DWORD)r.file.size(), r.face.c_str(), &offset), r.match) << r.name;
        if (r.match) {
            EXPECT_EQ(offset, r.offset) << r.name;
        }
        // Closed before the next row writes the same path again.
        CloseHandle(h);
    }
}

// The installed font file as outside input: missing, empty, cut short or pointing past itself,
// the page prints without a watermark and sends nothing of one; the next page, with the file
// mended, gets it.
TEST_F(WmFind, DamagedFontFilesLeaveThePageWithoutAWatermark)
{
    const Bytes f = HostFont("DejaVuSans.ttf");
    // Byte 8 of the table's record is its offset. 0xFFFFFFF0 plus a length of 16 or more wraps
    // around in 32 bits, so a check that adds the two first would take the table as inside the
    // file.
    const TableRef cmap = FindTable(f, "cmap");
    struct Row {
        const char *name;
        bool file;
        std::function<void(Bytes &)> damage;
    } rows[] = {
        {"no file behind the value", false, [](Bytes &) {}},
        {"an empty file", true, [](Bytes &b) { b.clear(); }},
        {"cut inside its directory", true, [](Bytes &b) { b.resize(40); }},
        {"cut inside its last table", true, [](Bytes &b) { b.resize(b.size() - 1); }},
        {"a table past the file", true, [&](Bytes &b) { Put32(b, cmap.entry + 8, 0xFFFFFFF0u); }},
        {"more tables than the file holds", true, [](Bytes &b) { Put16(b, 4, 0xFFFF); }},
    };
    // The value's name leads to the file, whose own name table says DejaVu Sans. The lookup thus
    // reaches the file even when its contents cannot be read.
    ASSERT_TRUE(PLAT_RegSetFontValue(u"Broken Sans (TrueType)", u"C:\\MORE\\broken.ttf"));
    Define("0,0,0,0,-50,-50,0,400,0,24,Broken Sans,AB");
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        DeleteWMObject(pWm_);
        pWm_ = dev_.pWm = WM_CreateWMObject();
        mem_.writes.clear();
        // The row before left the mended font here, and the first row needs the path to be empty.
        DeleteFileW(u"C:\\MORE\\broken.ttf");
        if (r.file) {
            Bytes b = f;
            r.damage(b);
            PutFile(u"C:\\MORE\\broken.ttf", b);
        }
        EXPECT_FALSE(Page(1));
        // The damage must be noticed before the first byte goes out, or the printer would be left
        // with part of a font.
        EXPECT_TRUE(mem_.writes.empty()) << "nothing of a watermark sent";
        PutFile(u"C:\\MORE\\broken.ttf", f);
        // The same object is used again on purpose: a failed page must leave it able to look up
        // and load the font afresh. Page 1 sent nothing, so the counts below are those of a normal
        // one-page job.
        ASSERT_TRUE(Page(2));
        ASSERT_TRUE(WM_DocumentEnd(&dev_));
        std::vector<PxlItem> ops = Ops();
        EXPECT_EQ(Count(ops, "BeginFontHeader"), 1);
        EXPECT_EQ(Count(ops, "Text"), 2);
        EXPECT_EQ(Count(ops, "RemoveFont"), 1);
    }
    // Takes the test's value out of the installed-fonts key again, as the lookup test does after
    // each of its rows.
    PLAT_RegSetFontValue(u"Broken Sans (TrueType)", nullptr);
}

}  // namespace
