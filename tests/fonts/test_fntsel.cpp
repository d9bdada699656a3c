// Font selection and substitution: symbol sets, resident codes, text orientation, the faces
// the three substitutions choose, and whole text calls read back from the printer's stream.
#include "fonts/fntfaces.h"
#include "fonts/fntseam.h"
#include "layout/laymode.h"
#include "tests/fonts/fnttext.h"
#include "tests/support/hostfile.h"
#include "tests/support/ttbuild.h"

#include <limits.h>
#include <math.h>

namespace {

// A copy of a font file whose Windows names (family, full name) are all the given name.
std::string Renamed(const std::string &font, const std::u16string &name)
{
    std::string f = font;
    size_t e;
    uint32_t off, len;
    if (!TtFindEntry(f, 0, "name", &e, &off, &len))
        return "";
    auto u16 = [&](size_t at) { return (unsigned)((uint8_t)f[at] << 8 | (uint8_t)f[at + 1]); };
    unsigned count = u16(off + 2), storage = u16(off + 4);
    for (unsigned i = 0; i < count; i++) {
        size_t r = off + 6 + 12 * i;
        unsigned id = u16(r + 6), cb = u16(r + 8), at = u16(r + 10);
        if (u16(r) != 3 || (id != 1 && id != 4 && id != 16) || cb < 2 * name.size())
            continue;
        TtPut16(&f, r + 8, (unsigned)(2 * name.size()));
        for (size_t k = 0; k < name.size(); k++)
            TtPut16(&f, off + storage + at + 2 * k, name[k]);
    }
    return f;
}

// A face's metrics as a TrueType face would report them: a resident face's, under a family name.
struct TtMetrics {
    std::vector<BYTE> block;
    IFIMETRICS *Get() { return (IFIMETRICS *)block.data(); }
};

TtMetrics Metrics(const IFIMETRICS *pFrom, const std::u16string &family)
{
    TtMetrics m;
    m.block.assign(sizeof(IFIMETRICS) + 2 * (family.size() + 1), 0);
    memcpy(m.block.data(), pFrom, sizeof(IFIMETRICS));
    IFIMETRICS *pifi = m.Get();
    pifi->dpwszFamilyName = pifi->dpwszFaceName = pifi->dpwszStyleName = pifi->dpwszUniqueName =
        sizeof(IFIMETRICS);
    memcpy(m.block.data() + sizeof(IFIMETRICS), family.c_str(), 2 * family.size());
    pifi->flInfo = FM_INFO_TECH_TRUETYPE;
    return m;
}

class SelectTest : public TextPrinting {
protected:
    const IFIMETRICS *ResidentIfi(ULONG iFace) { return ((const PCLNTM *)p()->ppDevFonts[iFace - 1])->pIfi; }
    // The face SubstituteIFace chooses for metrics in a code page.
    ULONG Choose(ULONG mode, IFIMETRICS *pifi, DWORD cp = 1252, FLONG flSim = 0, FONTOBJ *pfo = nullptr)
    {
        if (!pfo)
            pfo = tt_ ? tt_ : (tt_ = TrueType("DejaVuSans.ttf", 50));
        NTFONTINFO fi = {};
        fi.pifi = pifi;
        fi.flSim = flSim;
        return SubstituteIFace(p(), pfo, String(pfo, u"x", 0, 0, 0, cp), mode, &fi);
    }
    FONTOBJ *tt_ = nullptr;
};

TEST(FontSymbolSets, ResidentFaces)
{
    const struct {
        ULONG face;
        WORD value;
        CHAR letter;
    } rows[] = {{40, 621, 'M'}, {75, 621, 'M'}, {45, 18540, 'L'},
                {76, 460, 'L'}, {1, 629, 'U'},  {36, 629, 'U'}};
    for (const auto &r : rows) {
        WORD v = 0;
        CHAR l = 0;
        EXPECT_EQ(PCLGetSymbolSet(r.face, &v, &l), r.value) << r.face;
        EXPECT_EQ(v, r.value);
        EXPECT_EQ(l, r.letter);
    }
}

// Resident codes of characters by the string's code page; and whole strings.
TEST_F(SelectTest, ResidentCodes)
{
    FONTOBJ *pfo = TrueType("DejaVuSans.ttf", 50);
    const struct {
        const char *name;
        DWORD cp;
        WORD ch, code;
    } rows[] = {
        {"ASCII", 1252, 'A', 'A'},         {"Latin-1", 1252, 0xE9, 0xE9},
        {"euro", 1252, 0x20AC, 0x80},      {"trade mark", 1252, 0x2122, 0x99},
        {"unassigned 0x81", 1252, 0x81, 0x81}, {"a control of 0x80-0x9F", 1252, 0x85, 0xFFFF},
        {"outside the code page", 1252, 0x0101, 0xFFFF}, {"code page 0", 0, 0x20AC, 0x80},
        {"symbol page", 42, 0xF041, 0x41}, {"symbol page in 1252", 1252, 0xF041, 0xFFFF},
        {"another code page", 1250, 'A', 0xFFFF},
    };
    for (const auto &r : rows) {
        STROBJ *s = String(pfo, u"x", 0, 0, 0, r.cp);
        EXPECT_EQ(ValidateDeviceChar(s, r.ch, 0xFFFF), r.code) << r.name;
    }
    EXPECT_TRUE(SubStringIsDevice(String(pfo, u"caf\u00E9 \u20AC5")));
    EXPECT_FALSE(SubStringIsDevice(String(pfo, u"\u0101")));
    STROBJ *none = String(pfo, u"abc", 0, 0, 0, 1252, [](PLAT_STRINGDESC *d) { d->fNoText = TRUE; });
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(SubStringIsDevice(none)) << "no text to look at";
}

// Text on an N-up sub-page turns against the sub-page's rotation: the quadrant of the negated
// angle, a quarter turn when it is odd; the scale base is the layout state's.
TEST(FontNup, QuadrantOfTheNegatedRotation)
{
    const struct {
        const char *name;
        LONG degrees;
        WORD quadrant;
    } rows[] = {
        {"upright", 0, 0},        {"a quarter", 90, 3},         {"half", 180, 2},
        {"three quarters", 270, 1}, {"a quarter back", -90, 1}, {"a full turn", 360, 0},
        {"less than a quarter", 45, 0}, {"less than a quarter back", -45, 0},
        {"past a turn", 450, 3},  {"the most negative angle", LONG_MIN, 1},
    };
    TestPdev pdev;
    InitLayout(&pdev->Layout, 4);
    for (const auto &r : rows) {
        pdev->Layout.Geometry.lRotation = r.degrees;
        EXPECT_EQ(FntNupQuadrant(pdev.get()), r.quadrant) << r.name;
        EXPECT_EQ(FntNupRotated(pdev.get()), (BOOL)(r.quadrant & 1)) << r.name;
    }
    EXPECT_EQ(FntScaleBase(pdev.get()), LAY_SCALE_BASE);
    pdev->Layout.lScaleBase = LAY_ZOOM_BASE;
    EXPECT_EQ(FntScaleBase(pdev.get()), LAY_ZOOM_BASE);
}

// The orientation of a font's baseline, from exact transforms.
TEST_F(SelectTest, TextOrientation)
{
    const struct {
        const char *name;
        FLOATL m11, m12;  // the baseline's direction on the device (y down)
        LONG degrees;
    } rows[] = {
        {"upright", 1, 0, 0},          {"90", 0, -1, 90},           {"180", -1, 0, 180},
        {"270", 0, 1, 270},            {"30", 0.866f, -0.5f, 30},   {"135", -0.7071f, -0.7071f, 135},
        {"225", -0.7071f, 0.7071f, 225}, {"315", 0.7071f, 0.7071f, 315}, {"a little below", 1, 0.006f, 360},
    };
    for (const auto &r : rows) {
        XFORML xf = {r.m11, r.m12, 0, -1, 0, 0};
        PLAT_FONTDESC d = {};
        std::u16string path = FntTestFontPath("DejaVuSans.ttf");
        d.flFontType = FO_TYPE_TRUETYPE;
        d.pwszFile = path.c_str();
        d.pxform = &xf;
        FONTOBJ *pfo = PLAT_EngCreateFont(&d);
        ASSERT_NE(pfo, nullptr);
        fonts_.push_back(pfo);
        EXPECT_EQ(GetCharOrient(p(), pfo), r.degrees) << r.name;
    }
}

// The faces the scores choose: exact metrics win, a TrueType name that begins with a resident
// one agrees, ties go to the lower face, and the family match takes only names of a face's
// family list (code page 42 only the symbol families).
TEST_F(SelectTest, ScoredSubstitutes)
{
    Open(GdSettings(), 80);
    TtMetrics none = Metrics(ResidentIfi(1), u"Foo");
    IFIMETRICS *pn = none.Get();
    pn->fwdAveCharWidth = pn->fwdMaxCharInc = pn->fwdCapHeight = pn->fwdXHeight = 0;
    pn->usWinWeight = 0;
    const struct {
        const char *name;
        ULONG mode;
        ULONG from;  // the resident face whose metrics the TrueType face has
        std::u16string family;
        DWORD cp;
        ULONG face;
    } rows[] = {
        {"Arial", FNT_SUBST_SCORE, 36, u"Arial", 1252, 36},
        {"Arial Bold", FNT_SUBST_SCORE, 38, u"Arial", 1252, 38},
        {"Times New Roman Bold Italic", FNT_SUBST_SCORE, 44, u"Times New Roman", 0, 44},
        {"a longer name", FNT_SUBST_SCORE, 2, u"Courier New", 1252, 2},
        {"a symbol code page", FNT_SUBST_SCORE, 40, u"Symbol", 42, 40},
        {"another code page", FNT_SUBST_SCORE, 36, u"Arial", 1250, 0},
        {"an alias", FNT_SUBST_MATCH, 37, u"M Arial (WN)", 1252, 37},
        {"Helv bold", FNT_SUBST_MATCH, 48, u"helv", 1252, 48},
        {"no family of that name", FNT_SUBST_MATCH, 36, u"Arial Black", 1252, 0},
        {"Symbol in code page 42", FNT_SUBST_MATCH, 40, u"Symbol", 42, 40},
        {"Arial in code page 42", FNT_SUBST_MATCH, 36, u"Arial", 42, 0},
    };
    for (const auto &r : rows) {
        TtMetrics m = Metrics(ResidentIfi(r.from), r.family);
        EXPECT_EQ(Choose(r.mode, m.Get(), r.cp), r.face) << r.name;
    }
    EXPECT_EQ(Choose(FNT_SUBST_SCORE, pn), 1u) << "ties keep the lowest face";
    EXPECT_EQ(Choose(FNT_SUBST_MATCH, pn), 0u);
    TtMetrics arial = Metrics(ResidentIfi(36), u"Arial");
    EXPECT_EQ(Choose(FNT_SUBST_SCORE, arial.Get(), 1252, 0, Device(1, 50)), 0u) << "not for a device font";
    EXPECT_EQ(Choose(FNT_MAP_FORCEHOST, arial.Get()), 0u);
    EXPECT_EQ(Choose(FNT_MAP_AUTOMATCHHOST, arial.Get()), 0u);
    Open(GdSettings(), 0);
    EXPECT_EQ(Choose(FNT_SUBST_SCORE, arial.Get()), 9u) << "no resident faces";
}

// The printer's substitution table names a device family; its face of the text's style is
// taken, else its first face. The table's records are read whole, with no terminator.
TEST_F(SelectTest, TableSubstitutes)
{
    Open(GdSettings(), 80);
    auto record = [](const std::u16string &tt, const std::u16string &dev) {
        std::string r(128, '\0');
        memcpy(&r[0], tt.data(), 2 * tt.size());
        memcpy(&r[64], dev.data(), 2 * dev.size());
        return r;
    };
    std::string table = record(u"Arial", u"Helvetica") + record(u"Georgia", u"Times New Roman") +
                        record(u"Comic", u"Coronet");
    const struct {
        const char *name;
        std::string value;
        ULONG from;  // the metrics (style) of the TrueType face
        std::u16string family;
        FLONG flSim;
        DWORD cp;
        ULONG face;
    } rows[] = {
        {"bold", table, 38, u"Arial", 0, 1252, 48},
        {"simulated bold italic", table, 41, u"Georgia", FO_SIM_BOLD | FO_SIM_ITALIC, 1252, 44},
        {"a family of one face", table, 44, u"Comic", 0, 0, 23},
        {"not in the table", table, 36, u"Verdana", 0, 1252, 0},
        {"code page 42", table, 36, u"Arial", 0, 42, 0},
        {"the last record cut short", table.substr(0, 256 + 100), 36, u"Comic", 0, 1252, 0},
        {"an empty table", std::string(), 36, u"Arial", 0, 1252, 0},
    };
    PRINTER_DEFAULTSW admin = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE hAdmin = nullptr;
    ASSERT_TRUE(OpenPrinterW((LPWSTR)GD_PRINTER, &hAdmin, &admin));
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(SetPrinterDataW(hAdmin, (LPWSTR)u"TTSubstTable", REG_BINARY, (LPBYTE)r.value.data(),
                                  (DWORD)r.value.size()),
                  0u);
        TtMetrics m = Metrics(ResidentIfi(r.from), r.family);
        EXPECT_EQ(Choose(FNT_SUBST_TABLE, m.Get(), r.cp, r.flSim), r.face);
    }
    ClosePrinter(hAdmin);
}

// Resident text: SetFont of the face's name at the text's size in its symbol set, once until
// the page ends; a bad face number is refused.
TEST_F(SelectTest, ResidentText)
{
    Open(GdSettings(600, 300), 45);
    const struct {
        ULONG face;
        const char *name;
        double symset;
    } rows[] = {{1, "Courier         ", 629}, {40, "Symbol          ", 621}, {45, "Wingdings       ", 18540}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.face);
        FONTOBJ *pfo = Device(r.face, 25);  // 25 pixels at 300 dpi: 6 points
        ASSERT_TRUE(Print(pfo, String(pfo, u"ab")));
        std::vector<TxOp> ops = Sent();
        std::vector<const TxOp *> fonts = Only(ops, "SetFont");
        ASSERT_EQ(fonts.size(), 1u);
        EXPECT_EQ(fonts[0]->Text(XL_ATTR_FONTNAME), r.name);
        EXPECT_FLOAT_EQ(fonts[0]->At(XL_ATTR_CHARSIZE), 600 * 300 / 7200.0f);
        EXPECT_EQ(fonts[0]->At(XL_ATTR_SYMBOLSET), r.symset);
        ASSERT_TRUE(Print(pfo, String(pfo, u"cd")));
        EXPECT_TRUE(Only(Sent(), "SetFont").empty()) << "the same face, size and symbol set";
        PCL6InitializePageGS(p());
        ASSERT_TRUE(Print(pfo, String(pfo, u"ef")));
        EXPECT_EQ(Only(Sent(), "SetFont").size(), 1u) << "a new page";
    }
    FONTOBJ *pfo = Device(1, 25);
    ULONG keep = pfo->iFace;
    pfo->iFace = 46;
    SetLastError(0);
    EXPECT_FALSE(Print(pfo, String(pfo, u"x")));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    pfo->iFace = keep;
    EXPECT_TRUE(Print(pfo, String(pfo, u"")));
}

// AutoMatchROM: a face of a resident family prints in the resident face while its text has
// resident codes, else downloaded; the match is scored once per job font. Glyph-index text
// and ForceHost are never substituted.
TEST_F(SelectTest, AutomaticMatch)
{
    std::string arial = Renamed(HostRead("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), u"Arial");
    ASSERT_FALSE(arial.empty());
    HostWrite(HostOf(FntTestFontPath("ArialTest.ttf")), arial);
    p()->pdm->bTTDownload = 1;
    p()->pdm->bFontMapping = FNT_MAP_AUTOMATCHROM;
    FONTOBJ *pfo = TrueType("ArialTest.ttf", 50);
    ASSERT_NE(pfo, nullptr);
    ASSERT_TRUE(Print(pfo, String(pfo, u"\u20AC5")));
    std::vector<TxOp> ops = Sent();
    ASSERT_EQ(Only(ops, "SetFont").size(), 1u);
    EXPECT_EQ(Only(ops, "SetFont")[0]->Text(XL_ATTR_FONTNAME), "Arial           ");
    EXPECT_EQ(printer_.texts.back().second, (std::vector<unsigned>{0x80, '5'}));
    EXPECT_TRUE(Only(ops, "BeginFontHeader").empty());

    ASSERT_TRUE(Print(pfo, String(pfo, u"\u0101")));
    ops = Sent();
    EXPECT_EQ(printer_.texts.back().first, "OTT100") << "not in the resident code page: downloaded";
    JOBFONT *pjf = &FNT_JobFonts(p())->pFonts[0];
    EXPECT_EQ(pjf->lMatch, 36);
    pjf->lMatch = 37;  // what was found is kept, not found again
    ASSERT_TRUE(Print(pfo, String(pfo, u"x")));
    ops = Sent();
    ASSERT_EQ(Only(ops, "SetFont").size(), 1u);
    EXPECT_EQ(Only(ops, "SetFont")[0]->Text(XL_ATTR_FONTNAME), "Arial         It");

    ASSERT_TRUE(Print(pfo, String(pfo, u"\x24", 100, 100, SO_GLYPHINDEX_TEXTOUT)));
    Sent();
    EXPECT_EQ(printer_.texts.back().first, "OTT100") << "glyph-index text";
    p()->pdm->bFontMapping = FNT_MAP_FORCEROM;
    ASSERT_TRUE(Print(pfo, String(pfo, u"\x24", 100, 100, SO_GLYPHINDEX_TEXTOUT)));
    Sent();
    EXPECT_EQ(printer_.texts.back().first, "OTT100") << "glyph-index text, ForceROM";
    p()->pdm->bFontMapping = FNT_MAP_FORCEHOST;
    ASSERT_TRUE(Print(pfo, String(pfo, u"5")));
    Sent();
    EXPECT_EQ(printer_.texts.back().first, "OTT100");
    EXPECT_EQ(Complaints(), "");
}

// ForceROM without resident fonts: face 9, held by the printer as a soft font named after the
// face and its job font's id (the text's own job font is 100); a name too long for the 16
// characters fails the text.
TEST_F(SelectTest, PrinterHeldSoftFonts)
{
    Open(GdSettings(), 0);
    p()->pdm->bFontMapping = FNT_MAP_FORCEROM;
    FONTOBJ *pfo = TrueType("DejaVuSans.ttf", 100);
    ASSERT_TRUE(Print(pfo, String(pfo, u"ab")));
    std::vector<TxOp> ops = Sent();
    std::vector<const TxOp *> fonts = Only(ops, "SetFont");
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0]->Text(XL_ATTR_FONTNAME), "DejaVu Sans10800");
    EXPECT_EQ(fonts[0]->At(XL_ATTR_SYMBOLSET), 629);
    EXPECT_FLOAT_EQ(fonts[0]->At(XL_ATTR_CHARSIZE), 1200 * 600 / 7200.0f);
    EXPECT_TRUE(Only(ops, "BeginFontHeader").empty());
    FONTOBJ *mono = TrueType("DejaVuSansMono.ttf", 100);
    EXPECT_FALSE(Print(mono, String(mono, u"ab"))) << "\"DejaVu Sans Mono\" and its id pass 16 characters";
}

// The page around the glyphs: an opaque box under them, the text colour; batches of glyphs
// without positions print with the text of each batch.
TEST_F(SelectTest, BoxColourAndBatches)
{
    FONTOBJ *pfo = Device(1, 50);
    RECTL box = {10, 20, 300, 80};
    ASSERT_TRUE(Print(pfo, String(pfo, u"boxed"), 0x000000FF, &box));
    std::vector<std::string> names = Names(Sent());
    auto at = [&](const char *n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_LT(at("Rectangle"), at("Text"));
    EXPECT_LT(at("SetPenSource"), at("Rectangle"));
    EXPECT_LT(at("SetBrushSource"), at("Text"));

    std::u16string text = u"batches of three";
    STROBJ *s = String(pfo, text, 100, 300, 0, 1252, [](PLAT_STRINGDESC *d) {
        d->cBatch = 3;
        d->fNoPositions = TRUE;
    });
    ASSERT_NE(s, nullptr);
    size_t from = printer_.texts.size();
    ASSERT_TRUE(Print(pfo, s));
    Sent();
    std::vector<unsigned> codes;
    for (size_t i = from; i < printer_.texts.size(); i++)
        codes.insert(codes.end(), printer_.texts[i].second.begin(), printer_.texts[i].second.end());
    EXPECT_EQ(codes, std::vector<unsigned>(text.begin(), text.end()));
    EXPECT_EQ(printer_.texts.size() - from, 6u) << "a batch of 3 is one run";
}

// A face that cannot be an outline font in the printer, rotated and in simulated bold italic:
// it goes as bitmaps, already rotated and slanted by the engine, with no character angle,
// scale or shear, which the checker would refuse; every glyph lands in its place.
TEST_F(SelectTest, OutlineFallbackIsBitmapText)
{
    machine_.Install("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",
                     FntTestFontPath("Nimbus.otf"));
    p()->pdm->bTTDownload = 1;
    FONTOBJ *pfo = TrueType("Nimbus.otf", 60, FO_SIM_BOLD | FO_SIM_ITALIC, 300, 90);
    ASSERT_NE(pfo, nullptr);
    STROBJ *s = String(pfo, u"Fallen back", 400, 900);
    ASSERT_TRUE(Print(pfo, s));
    std::vector<TxOp> ops = Sent();
    ExpectPlaced(s);
    for (const char *op : {"SetCharAngle", "SetCharScale", "SetCharShear", "SetCharBoldValue"})
        EXPECT_TRUE(Only(ops, op).empty()) << op;
    for (const TxOp *f : Only(ops, "SetFont"))
        EXPECT_EQ(f->Text(XL_ATTR_FONTNAME).substr(0, 3), "BTT");
    EXPECT_FALSE(printer_.fonts.empty());
    ASSERT_TRUE(Print(pfo, String(pfo, u"again", 400, 1000)));
    ops = Sent();
    EXPECT_TRUE(Only(ops, "BeginFontHeader").empty()) << "the face is not tried again";
    EXPECT_EQ(Complaints(), "");
}

}  // namespace
