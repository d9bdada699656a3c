// Glyph runs read back from the printer's stream: where each glyph lands for a table of
// strings, sizes and rotations in resident, outline and bitmap fonts; the shape of runs and
// sub-runs; when SetFont is written; the attributes of simulated styles; resident advances.
#include "fonts/fntfaces.h"
#include "tests/fonts/fnttext.h"

#include <math.h>

namespace {

class RunTest : public TextPrinting {};

enum Kind { DEVICE, OUTLINE, BITMAP };

// Every glyph lands where the engine placed it; the spacing arrays follow the orientation:
// x only along 0 and 180 degrees, y only along 90 and 270, both otherwise.
TEST_F(RunTest, GlyphPositionsForStringsSizesAndRotations)
{
    const struct {
        const char *name;
        Kind kind;
        std::u16string text;
        LONG em;          // pixels
        LONG escapement;  // tenths of a degree
        bool x, y;        // spacing arrays written
    } rows[] = {
        {"Courier upright", DEVICE, u"Hello, world", 100, 0, true, false},
        {"Courier at 90", DEVICE, u"Up the page", 50, 900, false, true},
        {"outline upright", OUTLINE, u"Quartz glyph jived", 100, 0, true, false},
        {"outline small", OUTLINE, u"tiny text", 17, 0, true, false},
        {"outline at 30", OUTLINE, u"Slanted line", 80, 300, true, true},
        {"outline at 180", OUTLINE, u"upside down", 60, 1800, true, false},
        {"outline at 270", OUTLINE, u"Downwards", 60, 2700, false, true},
        {"bitmap upright", BITMAP, u"Bitmap text, accents: \u00E9\u00E8\u00FC", 42, 0, true, false},
        {"bitmap at 30", BITMAP, u"Rotated bitmaps", 42, 300, true, true},
        {"bitmap at 90", BITMAP, u"Sideways", 30, 900, false, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Open(GdSettings(), 4);
        p()->pdm->bTTDownload = row.kind == OUTLINE;
        FONTOBJ *pfo = row.kind == DEVICE ? Device(1, row.em, row.escapement)
                                          : TrueType("DejaVuSans.ttf", row.em, 0, row.escapement);
        ASSERT_NE(pfo, nullptr);
        STROBJ *s = String(pfo, row.text, 700, 900);
        ASSERT_TRUE(Print(pfo, s));
        std::vector<TxOp> ops = Sent();
        ExpectPlaced(s);
        for (const TxOp *t : Only(ops, "Text")) {
            if (t->attrs.at(XL_ATTR_TEXTDATA).size() == 1)
                continue;  // a sub-run of one glyph has no spacing
            EXPECT_EQ(t->Has(XL_ATTR_XSPACINGDATA), row.x);
            EXPECT_EQ(t->Has(XL_ATTR_YSPACINGDATA), row.y);
        }
        LONG angle = (row.escapement + 5) / 10;
        std::vector<const TxOp *> angles = Only(ops, "SetCharAngle");
        if (row.kind == BITMAP) {
            EXPECT_TRUE(angles.empty()) << "bitmaps come rotated: no character angle";
        } else {
            ASSERT_FALSE(angles.empty());
            EXPECT_EQ(angles[0]->At(XL_ATTR_CHARANGLE), angle);
        }
        if (row.kind == DEVICE) {
            std::vector<unsigned> want;
            for (char16_t c : row.text)
                want.push_back(c);
            EXPECT_EQ(printer_.texts.back().second, want) << "resident codes are the characters";
        }
    }
}

// One glyph is placed by SetCursor and written without spacing; a fixed increment is each
// glyph's step; escapement that does not orient the characters writes both arrays.
TEST_F(RunTest, RunShapes)
{
    FONTOBJ *pfo = Device(1, 100);
    STROBJ *one = String(pfo, u"X", 300, 400);
    ASSERT_TRUE(Print(pfo, one));
    std::vector<TxOp> ops = Sent();
    std::vector<const TxOp *> texts = Only(ops, "Text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_FALSE(texts[0]->Has(XL_ATTR_XSPACINGDATA));
    EXPECT_FALSE(texts[0]->Has(XL_ATTR_YSPACINGDATA));
    std::vector<const TxOp *> cursors = Only(ops, "SetCursor");
    ASSERT_EQ(cursors.size(), 1u);
    EXPECT_EQ(cursors[0]->At(XL_ATTR_POINT, 0), 300);
    EXPECT_EQ(cursors[0]->At(XL_ATTR_POINT, 1), 400);

    STROBJ *fixed = String(pfo, u"fixed", 100, 100, 0, 1252, [](PLAT_STRINGDESC *d) { d->ulCharInc = 37; });
    ASSERT_NE(fixed, nullptr);
    ASSERT_TRUE(Print(pfo, fixed));
    ops = Sent();
    texts = Only(ops, "Text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->attrs.at(XL_ATTR_XSPACINGDATA), std::vector<double>(5, 37));

    STROBJ *esc = String(pfo, u"ab", 100, 100, SO_ESC_NOT_ORIENT);
    ASSERT_TRUE(Print(pfo, esc));
    ops = Sent();
    texts = Only(ops, "Text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0]->Has(XL_ATTR_XSPACINGDATA));
    EXPECT_TRUE(texts[0]->Has(XL_ATTR_YSPACINGDATA));
}

// 300 glyphs are one Text; without memory for their spacing they go as 256 and 44, placed
// anew, and none is lost.
TEST_F(RunTest, LongRunsLoseNoGlyph)
{
    FONTOBJ *pfo = Device(1, 20);
    std::u16string text;
    for (int i = 0; i < 300; i++)
        text += (char16_t)(u'A' + i % 26);
    STROBJ *s = String(pfo, text, 50, 100);
    ASSERT_TRUE(Print(pfo, s));
    std::vector<TxOp> ops = Sent();
    ASSERT_EQ(Only(ops, "Text").size(), 1u);
    EXPECT_EQ(Only(ops, "Text")[0]->attrs.at(XL_ATTR_TEXTDATA).size(), 300u);
    ExpectPlaced(s);

    size_t from = printer_.placed.size();
    PLAT_FailAllocation(1);  // the record array is reused: the spacing block is the next
    ASSERT_TRUE(Print(pfo, s));
    PLAT_FailAllocation(0);
    ops = Sent();
    std::vector<const TxOp *> texts = Only(ops, "Text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->attrs.at(XL_ATTR_TEXTDATA).size(), 256u);
    EXPECT_EQ(texts[1]->attrs.at(XL_ATTR_TEXTDATA).size(), 44u);
    ExpectPlaced(s, from);
}

// A bitmap font's codes past 255 are another sub-font: the run splits there with a SetCursor
// and a SetFont; a sub-run of one glyph between two others leaves the next one in its place.
TEST_F(RunTest, SubFontsSplitRuns)
{
    p()->pdm->bTTDownload = 0;
    FONTOBJ *pfo = TrueType("DejaVuSans.ttf", 40);
    STROBJ *first = String(pfo, u"ABCDEFGHIJKLMNOPQ", 100, 300);  // 16 in block 0, Q in block 127
    ASSERT_TRUE(Print(pfo, first));
    std::vector<TxOp> ops = Sent();
    ExpectPlaced(first);
    std::vector<const TxOp *> texts = Only(ops, "Text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->attrs.at(XL_ATTR_TEXTDATA).size(), 16u);
    EXPECT_EQ(texts[1]->attrs.at(XL_ATTR_TEXTDATA), std::vector<double>{2032});
    std::vector<std::string> fonts;
    for (const TxOp *f : Only(ops, "SetFont"))
        fonts.push_back(f->Text(XL_ATTR_FONTNAME));
    EXPECT_EQ(fonts, (std::vector<std::string>{"BTT100", "BTT107"}));

    size_t from = printer_.placed.size();
    STROBJ *mixed = String(pfo, u"AQB", 100, 500);
    ASSERT_TRUE(Print(pfo, mixed));
    ops = Sent();
    EXPECT_EQ(Only(ops, "Text").size(), 3u);
    EXPECT_EQ(Only(ops, "SetCursor").size(), 3u);
    ExpectPlaced(mixed, from);
}

// SetFont of a job font goes when the printer may have another font set: first, after a
// resident font, after a page start, at a new size; not for the same font again.
TEST_F(RunTest, WhenSetFontIsWritten)
{
    p()->pdm->bTTDownload = 1;
    FONTOBJ *f6 = TrueType("DejaVuSans.ttf", 50), *f12 = TrueType("DejaVuSans.ttf", 100);
    FONTOBJ *courier = Device(1, 50);
    auto setFonts = [&](FONTOBJ *pfo, const std::u16string &t) {
        EXPECT_TRUE(Print(pfo, String(pfo, t)));
        std::vector<TxOp> ops = Sent();
        std::vector<std::string> v;
        for (const TxOp *f : Only(ops, "SetFont"))
            v.push_back(f->Text(XL_ATTR_FONTNAME) + "@" + std::to_string(f->At(XL_ATTR_CHARSIZE)));
        return v;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(setFonts(f6, u"first"), V{"OTT100@" + std::to_string(600 * 600 / 7200.0f)});
    EXPECT_EQ(setFonts(f6, u"again"), V{});
    EXPECT_EQ(setFonts(courier, u"resident"), V{"Courier         @" + std::to_string(600 * 600 / 7200.0f)});
    EXPECT_EQ(setFonts(courier, u"resident again"), V{});
    EXPECT_EQ(setFonts(f6, u"back"), V{"OTT100@" + std::to_string(600 * 600 / 7200.0f)});
    PCL6InitializePageGS(p());
    printer_.current.clear();  // the printer starts the page with no font
    EXPECT_EQ(setFonts(f6, u"new page"), V{"OTT100@" + std::to_string(600 * 600 / 7200.0f)});
    EXPECT_EQ(setFonts(courier, u"resident, new page"),
              V{"Courier         @" + std::to_string(600 * 600 / 7200.0f)});
    EXPECT_EQ(setFonts(f12, u"bigger"), V{"OTT100@" + std::to_string(1200 * 600 / 7200.0f)});
    EXPECT_EQ(Complaints(), "");
}

// Simulated bold and italic of outline and resident text are character attributes, set back
// after the text; a face wider than it is high is scaled; bitmap text takes none of them.
TEST_F(RunTest, SimulatedStylesAndScale)
{
    p()->pdm->bTTDownload = 1;
    FONTOBJ *bi = TrueType("DejaVuSans.ttf", 100, FO_SIM_BOLD | FO_SIM_ITALIC);
    ASSERT_TRUE(Print(bi, String(bi, u"bold italic")));
    std::vector<std::string> seq;
    for (const TxOp &o : Sent()) {
        if (o.name == "SetCharBoldValue")
            seq.push_back("bold " + std::to_string(o.At(XL_ATTR_CHARBOLDVALUE)));
        else if (o.name == "SetCharShear")
            seq.push_back("shear " + std::to_string(o.At(XL_ATTR_CHARSHEAR, 0)) + " " +
                          std::to_string(o.At(XL_ATTR_CHARSHEAR, 1)));
        else if (o.name == "Text" && (seq.empty() || seq.back() != "text"))
            seq.push_back("text");
    }
    EXPECT_EQ(seq, (std::vector<std::string>{"bold " + std::to_string(0.015f),
                                             "shear " + std::to_string(0.316f) + " 0.000000", "text",
                                             "bold 0.000000", "shear 0.000000 0.000000"}));

    FONTOBJ *wide = TrueType("DejaVuSans.ttf", 100, 0, 0, 150);
    ASSERT_TRUE(Print(wide, String(wide, u"wide")));
    std::vector<TxOp> ops = Sent();
    std::vector<const TxOp *> scales = Only(ops, "SetCharScale");
    ASSERT_EQ(scales.size(), 2u) << "the scale, then back to 1";
    EXPECT_NEAR(scales[0]->At(XL_ATTR_CHARSCALE, 0), 1.5, 0.02);
    EXPECT_EQ(scales[0]->At(XL_ATTR_CHARSCALE, 1), 1.0);
    EXPECT_EQ(scales[1]->At(XL_ATTR_CHARSCALE, 0), 1.0);

    p()->pdm->bTTDownload = 0;
    FONTOBJ *bmp = TrueType("DejaVuSans.ttf", 100, FO_SIM_BOLD | FO_SIM_ITALIC, 300, 150);
    ASSERT_TRUE(Print(bmp, String(bmp, u"bitmap bold italic")));
    ops = Sent();
    for (const char *op : {"SetCharBoldValue", "SetCharShear", "SetCharAngle", "SetCharScale"})
        EXPECT_TRUE(Only(ops, op).empty()) << op;
    EXPECT_EQ(Complaints(), "");
}

// A resident face's advance: the rounded pixel size for the faces that round it (Arial 10
// points at 600 dpi: 83 pixels an em), the exact one for others; resolutions it cannot divide
// by give 0.
TEST_F(RunTest, ResidentAdvances)
{
    Open(GdSettings(), 45);
    FONTOBJ *arial = Device(36, 83), *courier = Device(1, 83);
    const PCLNTM *pa = (const PCLNTM *)p()->ppDevFonts[35];
    for (HGLYPH c : {0x20u, 0x41u, 0x57u, 0x69u, 0xE9u}) {
        WORD w;
        ASSERT_TRUE(FNT_PfmWidth(pa, c, &w));
        EXPECT_EQ(GetDeviceFontAdvanceWidth(p(), arial, c, 1000), (LONG)floor(w * 83.0 / 2048 + 0.5)) << c;
    }
    EXPECT_EQ(GetDeviceFontAdvanceWidth(p(), courier, 0x41, 1000),
              (LONG)floor(1229 * 1000.0 / 12 / 2048 + 0.5));
    EXPECT_EQ(GetDeviceFontAdvanceWidth(p(), courier, 0x41, 1200), (LONG)floor(1229 * 100.0 / 2048 + 0.5));
    for (SHORT dpi : {7201, 0, -600}) {
        Open(GdSettings(dpi, 600), 4);
        EXPECT_EQ(GetDeviceFontAdvanceWidth(p(), courier, 0x41, 1000), 0) << dpi;
    }
}

}  // namespace
