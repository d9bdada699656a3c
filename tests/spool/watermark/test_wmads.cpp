// The GDI-emulation watermark as object records: the colour record's bytes, one glyph record
// per glyph with a bitmap, the placements, the rotated start point, one scaling under N-up,
// the sort tags, and a printer without a DC.
#include "spool/watermark/wmads.h"
#include "spool/watermark/wmdraw.h"
#include "spool/watermark/wmflow.h"
#include "tests/spool/watermark/wmtest.h"
#include "tests/support/printer.h"

#include <string>
#include <utility>

namespace {

struct Record {
    WORD type;
    Bytes payload;
};
std::vector<Record> g_records;
std::vector<std::pair<DWORD, DWORD>> g_tags;

BOOL Collect(void *, WORD type, LPCVOID pv, DWORD cb)
{
    g_records.push_back({type, Bytes((const BYTE *)pv, (const BYTE *)pv + cb)});
    return FALSE;  // no sink takes them
}
BOOL Tag(void *, DWORD type, DWORD value)
{
    g_tags.push_back({type, value});
    return TRUE;
}
LONG HalfHeight(void *, LONG v)
{
    return v / 2;
}
LONG Same(void *, LONG v)
{
    return v;
}

uint32_t Le32(const Bytes &b, size_t off)
{
    return (uint32_t)b.at(off) | (uint32_t)b.at(off + 1) << 8 | (uint32_t)b.at(off + 2) << 16 |
           (uint32_t)b.at(off + 3) << 24;
}
uint32_t Le16(const Bytes &b, size_t off)
{
    return (uint32_t)b.at(off) | (uint32_t)b.at(off + 1) << 8;
}

class WmAds : public WmPageTest {
protected:
    void SetUp() override
    {
        WmPageTest::SetUp();
        ASSERT_TRUE(AddTestPrinter({}));
        ASSERT_TRUE(WriteProfileStringW(u"devices", u"KTQ Laser 5100", u"winspool,KTQ1:"));
        PrivateDevmode *pdm = Dm();
        lstrcpynW(pdm->dmPublic.dmDeviceName, u"KTQ Laser 5100", CCHDEVICENAME);
        pdm->wEmulation = DMEMU_GDI;
        pdm->iWatermark = 1;
        hooks_.pfnWriteObject = Collect;
        hooks_.pfnWriteTag = Tag;
        dev_.pHooks = &hooks_;
        g_records.clear();
        g_tags.clear();
    }
    // Downloads and draws with a definition of KTWMARK.INI (the printer has no INI of its own).
    BOOL Draw(const std::string &fields)
    {
        HostWrite(HostOf(PLAT_WINDOWS_DIR u"\\KTWMARK.INI"), "[Watermarks]\nw=" + fields + "\n");
        tagWMOBJECT *wm = WM_CreateWMObject();
        dev_.pWm = wm;
        g_records.clear();
        BOOL ok = DownloadWaterMarkFont(&dev_, wm) && DrawWaterMark(&dev_, wm);
        DeleteWMObject(wm);
        dev_.pWm = &wm_;
        return ok;
    }
    std::vector<const Record *> Of(WORD type)
    {
        std::vector<const Record *> r;
        for (const Record &rec : g_records)
            if (rec.type == type)
                r.push_back(&rec);
        return r;
    }
    WMHOOKS hooks_ = {};
};

TEST_F(WmAds, RecordsOfATextWithASpace)
{
    ASSERT_TRUE(Draw("0,0,0,240,50,0,0,400,0,24,DejaVu Sans,A B"));
    ASSERT_EQ(g_records.size(), 4u);
    EXPECT_EQ(g_records[0].type, ADS_WM_COLOR);
    // The colour: flags 0x8800, 0, blue as 0x00BBGGRR, then zeros.
    Bytes colour(88, 0);
    colour[1] = 0x88;
    colour[10] = 0xFF;
    EXPECT_EQ(g_records[0].payload, colour);

    std::vector<const Record *> glyphs = Of(ADS_WM_GLYPH);
    ASSERT_EQ(glyphs.size(), 2u) << "the space has no bitmap";
    const char codes[] = "AB";
    for (uint32_t i = 0; i < 2; i++) {
        const Bytes &g = glyphs[i]->payload;
        uint32_t w = Le32(g, 18), h = Le32(g, 22), n = Le32(g, 4);
        EXPECT_EQ(Le32(g, 0), 0u);
        EXPECT_EQ(Le32(g, 8), 0u);
        EXPECT_EQ(Le16(g, 12), (uint32_t)codes[i]);
        EXPECT_EQ(Le16(g, 14), i) << "glyph numbers over the glyphs with a bitmap";
        EXPECT_EQ(Le16(g, 16), 0u);
        EXPECT_GT(w, 0u);
        EXPECT_GT(h, 0u);
        EXPECT_EQ(n, (w + 7) / 8 * h);
        EXPECT_EQ(g.size(), 26 + n);
    }
    const Bytes &p = Of(ADS_WM_PLACEMENT)[0]->payload;
    ASSERT_EQ(p.size(), 12u + 2 * 12);
    EXPECT_EQ(Le32(p, 8), 2u) << "the count";
    EXPECT_EQ(Le32(p, 12 + 8), 0u);
    EXPECT_EQ(Le32(p, 24 + 8), 1u);
    // Level text: B to the right of A on the same baseline, with the space between; the start
    // left of the centre (2550 at 600 dpi) by half the text.
    LONG sx = (LONG)Le32(p, 0), ax = (LONG)Le32(p, 12), bx = (LONG)Le32(p, 24);
    EXPECT_LT(sx, 2550);
    EXPECT_GT(bx, ax);
    EXPECT_EQ(g_tags.size(), 0u) << "not a sorted job";
}

// Object records come from the GDI-emulation kind alone, with or without its colour and
// renderer bits; the PCL XL kinds draw with operators instead, PostScript draws nothing and
// succeeds, the PCL 5 family and unknown kinds fail without output. The definition's colour
// and the glyphs with a bitmap fill the records.
TEST_F(WmAds, ObjectRecordsForATableOfKinds)
{
    const char *kBlueAB = "0,0,0,240,50,0,0,400,0,24,DejaVu Sans,AB";
    struct Row {
        const char *name;
        WORD emulation;
        const char *fields;
        bool ok;
        int glyphs;        // -1: no object records at all
        DWORD colour;      // of the colour record, 0x00BBGGRR
        bool xl;           // PCL XL output
    } rows[] = {
        {"GDI emulation", DMEMU_GDI, kBlueAB, true, 2, 0xFF0000, false},
        {"GDI emulation in colour", DMEMU_GDI | DMEMU_COLOR, kBlueAB, true, 2, 0xFF0000, false},
        {"GDI emulation with a renderer", DMEMU_GDI | DMEMU_RENDERER, kBlueAB, true, 2, 0xFF0000, false},
        {"GDI emulation, red", DMEMU_GDI, "0,0,0,0,50,0,0,400,0,24,DejaVu Sans,AB", true, 2, 0x0000FF, false},
        {"GDI emulation, grey", DMEMU_GDI, "0,0,0,0,-50,0,0,400,0,24,DejaVu Sans,AB", true, 2, 0x7F7F7F, false},
        {"GDI emulation, a text of blanks (the INI value's are trimmed) is none", DMEMU_GDI,
         "0,0,0,240,50,0,0,400,0,24,DejaVu Sans,   ", false, -1, 0, false},
        {"GDI emulation, repeated characters each placed", DMEMU_GDI, "0,0,0,240,50,0,0,400,0,24,DejaVu Sans,AAA",
         true, 3, 0xFF0000, false},
        {"PCL XL", DMEMU_PCLXL, kBlueAB, true, -1, 0, true},
        {"PCL XL in colour", DMEMU_PCLXL | DMEMU_COLOR, kBlueAB, true, -1, 0, true},
        {"PostScript", DMEMU_POSTSCRIPT, kBlueAB, true, -1, 0, false},
        {"PostScript in colour", DMEMU_POSTSCRIPT | DMEMU_COLOR, kBlueAB, true, -1, 0, false},
        {"PCL 5", 1, kBlueAB, false, -1, 0, false},
        {"PCL 5e", 2, kBlueAB, false, -1, 0, false},
        {"no kind", 0, kBlueAB, false, -1, 0, false},
        {"an unknown kind", 0x0020, kBlueAB, false, -1, 0, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        Dm()->wEmulation = r.emulation;
        mem_.writes.clear();
        EXPECT_EQ(Draw(r.fields), r.ok);
        EXPECT_EQ(!mem_.writes.empty(), r.xl);
        if (r.glyphs < 0) {
            EXPECT_TRUE(g_records.empty());
            continue;
        }
        ASSERT_EQ(g_records.size(), (size_t)r.glyphs + 2);
        EXPECT_EQ(g_records.front().type, ADS_WM_COLOR);
        ASSERT_EQ(g_records.front().payload.size(), (size_t)ADS_WM_COLOR_SIZE);
        EXPECT_EQ(Le32(g_records.front().payload, 0), ADS_WM_COLOR_FLAGS);
        EXPECT_EQ(Le32(g_records.front().payload, 8), r.colour);
        for (int i = 0; i < r.glyphs; i++) {
            EXPECT_EQ(g_records[1 + i].type, ADS_WM_GLYPH);
            EXPECT_EQ(Le16(g_records[1 + i].payload, 14), (uint32_t)i) << "glyph number";
        }
        const Record &p = g_records.back();
        EXPECT_EQ(p.type, ADS_WM_PLACEMENT);
        ASSERT_EQ(p.payload.size(), 12u + 12 * r.glyphs);
        EXPECT_EQ(Le32(p.payload, 8), (uint32_t)r.glyphs);
        for (int i = 0; i < r.glyphs; i++)
            EXPECT_EQ(Le32(p.payload, 12 + 12 * i + 8), (uint32_t)i) << "placement of glyph " << i;
    }
}

TEST_F(WmAds, RotatedQuarterTurn)
{
    ASSERT_TRUE(Draw("0,0,0,240,50,0,0,400,0,24,DejaVu Sans,HH"));
    const Bytes level = Of(ADS_WM_GLYPH)[0]->payload;
    ASSERT_TRUE(Draw("0,0,0,240,50,0,900,400,0,24,DejaVu Sans,HH"));
    const Bytes up = Of(ADS_WM_GLYPH)[0]->payload;
    EXPECT_NEAR(Le32(up, 18), Le32(level, 22), 2) << "the box turns";
    EXPECT_NEAR(Le32(up, 22), Le32(level, 18), 2);
    const Bytes &p = Of(ADS_WM_PLACEMENT)[0]->payload;
    EXPECT_EQ((LONG)Le32(p, 0), 2550) << "on the vertical through the centre";
    EXPECT_GT((LONG)Le32(p, 4), 3300) << "below it, the text going up";
    EXPECT_LT((LONG)Le32(p, 24 + 4), (LONG)Le32(p, 12 + 4));
}

TEST_F(WmAds, SizeScaledOnceUnderNup)
{
    ASSERT_TRUE(Draw("0,0,0,240,50,0,0,400,0,48,DejaVu Sans,H"));
    uint32_t full = Le32(Of(ADS_WM_GLYPH)[0]->payload, 22);
    hooks_.pfnScaleNupHt = HalfHeight;
    hooks_.pfnScaleNupPosX = hooks_.pfnScaleNupPosY = Same;
    dev_.fNup = TRUE;
    ASSERT_TRUE(Draw("0,0,0,240,50,0,0,400,0,48,DejaVu Sans,H"));
    uint32_t half = Le32(Of(ADS_WM_GLYPH)[0]->payload, 22);
    EXPECT_NEAR(half, full / 2.0, 2) << "half, not a quarter";
}

TEST_F(WmAds, SortTagsAndNoPrinterDc)
{
    dev_.fRecording = TRUE;
    ASSERT_TRUE(Draw("0,0,0,240,50,0,0,400,0,24,DejaVu Sans,AB"));
    EXPECT_EQ(g_tags, (std::vector<std::pair<DWORD, DWORD>>{{8, 0}, {0, 0}}));
    EXPECT_EQ(g_records.size(), 4u);

    // Without the printer's "devices" entry there is no DC: no records, still the tags.
    g_tags.clear();
    ASSERT_TRUE(WriteProfileStringW(u"devices", u"KTQ Laser 5100", nullptr));
    EXPECT_TRUE(Draw("0,0,0,240,50,0,0,400,0,24,DejaVu Sans,AB"));
    EXPECT_TRUE(g_records.empty());
    EXPECT_EQ(g_tags, (std::vector<std::pair<DWORD, DWORD>>{{8, 0}, {0, 0}}));
    EXPECT_TRUE(mem_.writes.empty()) << "no PCL XL for this kind";

    struct Row {
        const char *entry;
        bool dc;
    } rows[] = {{"winspool,KTQ1:", true}, {"winspool,KTQ1:,15,45", true}, {"winspool KTQ1:", false},
                {",KTQ1:", false}, {"winspool,", false}};
    for (const Row &r : rows) {
        std::u16string e;
        for (const char *p = r.entry; *p; p++)
            e += (WCHAR)*p;
        ASSERT_TRUE(WriteProfileStringW(u"devices", u"KTQ Laser 5100", e.c_str()));
        HDC hdc = CreatePrinterDC(u"KTQ Laser 5100");
        EXPECT_EQ(hdc != nullptr, r.dc) << r.entry;
        if (hdc) {
            DeleteDC(hdc);
        }
    }
    EXPECT_EQ(CreatePrinterDC(u"No Such Printer"), nullptr);
}

TEST_F(WmAds, FixedPoint)
{
    struct Row {
        double x;
        SHORT value;
        WORD fract;
    } rows[] = {{1.0, 1, 0}, {0.5, 0, 0x8000}, {-1.0, -1, 0}, {-0.5, -1, 0x8000}, {0.70710678, 0, 0xB504}};
    for (const Row &r : rows) {
        FIXED f = FixedFromDouble(r.x);
        EXPECT_EQ(f.value, r.value) << r.x;
        EXPECT_EQ(f.fract, r.fract) << r.x;
    }
}

}  // namespace
