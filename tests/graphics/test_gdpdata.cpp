// Printer-data values and the two tables the graphics module reads from them, the
// downloaded-font budget from the configuration, and the protocol class a job gets.
#include "graphics/gdclass.h"
#include "graphics/gdpdata.h"
#include "graphics/gdpdev.h"
#include "pclxl/xlclass.h"
#include "tests/graphics/gdcfgfix.h"
#include "tests/graphics/gdfixture.h"

#include <string.h>

namespace {

// A table of UTF-16 texts in fixed-size records, as a value holds it, exactly as long as asked.
std::vector<BYTE> Records(std::initializer_list<std::u16string> fields, size_t cbField)
{
    std::vector<BYTE> b;
    for (const std::u16string &f : fields) {
        std::vector<BYTE> r(cbField, 0);
        memcpy(r.data(), f.data(), std::min(cbField, f.size() * 2));
        b.insert(b.end(), r.begin(), r.end());
    }
    return b;
}

std::vector<BYTE> SubstTable(std::initializer_list<std::u16string> names)
{
    return Records(names, GD_TTSUBST_NAME * 2);
}

std::u16string Subst(const std::vector<BYTE> &t, const std::u16string &face)
{
    WCHAR dev[GD_TTSUBST_NAME + 1] = {};
    return FindTrueTypeSubst(t.data(), (DWORD)t.size(), face.c_str(), dev, GD_TTSUBST_NAME + 1)
               ? std::u16string(dev)
               : u"-";
}

TEST(GdTTSubst, FaceMatchesInItsFirst32Characters)
{
    const std::u16string longFace = u"Quite A Long TrueType Face Name Extended";  // 40 characters
    const std::vector<BYTE> t = SubstTable({u"Arial", u"Helvetica", u"Times New Roman", u"CG Times",
                                            longFace.substr(0, 32), u"Univers", u"", u""});
    struct Row {
        const char *name;
        std::u16string face, device;
    } rows[] = {
        {"5-letter name", u"Arial", u"Helvetica"},
        {"longer name that begins with it", u"Arial Black", u"-"},
        {"shorter name", u"Aria", u"-"},
        {"case matters", u"arial", u"-"},
        {"second record", u"Times New Roman", u"CG Times"},
        {"32 characters equal", longFace, u"Univers"},
        {"not listed", u"Verdana", u"-"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(Subst(t, r.face), r.device) << r.name;
}

// A table cut anywhere is read only up to its last whole record; nothing after an end record
// is read.
TEST(GdTTSubst, CutTableReadOnlyToItsLastWholeRecord)
{
    const std::vector<BYTE> whole = SubstTable({u"Arial", u"Helvetica", u"Courier New", u"Courier"});
    for (size_t len = 0; len <= whole.size(); len++) {
        std::vector<BYTE> cut(whole.begin(), whole.begin() + (ptrdiff_t)len);
        EXPECT_EQ(Subst(cut, u"Arial"), len >= GD_TTSUBST_RECORD ? u"Helvetica" : u"-") << len;
        EXPECT_EQ(Subst(cut, u"Courier New"), len == whole.size() ? u"Courier" : u"-") << len;
    }
    const std::vector<BYTE> ended = SubstTable({u"", u"", u"Arial", u"Helvetica"});
    EXPECT_EQ(Subst(ended, u"Arial"), u"-");
}

std::vector<BYTE> DLTable(std::initializer_list<std::u16string> entries)
{
    return Records(entries, GD_DLFONT_ENTRY);
}

std::u16string Text(const void *p)
{
    return p ? std::u16string((const WCHAR *)p) : u"-";
}

// Mode 3's name comes from the first token of the style; an entry without one gives way to
// the next entry of the face.
TEST(GdDLFonts, NamesStylesAndEntriesOfAFace)
{
    const std::vector<BYTE> t = DLTable({u"Other:1 Regular", u"F:2 Bold;4 Italic", u"F:1 Roman;4 Oblique",
                                         u"G:8 BoldItalic;4"});
    struct Row {
        const char *name;
        DWORD mode;
        std::u16string face;
        DWORD style;
        std::u16string want;
    } rows[] = {
        {"italic", DLFONT_NAME, u"F", 4, u"F Italic"},
        {"regular from the next entry", DLFONT_NAME, u"F", 1, u"F Roman"},
        {"bold or italic", DLFONT_NAME, u"F", 6, u"F Bold"},
        {"no token of the style", DLFONT_NAME, u"F", 8, u"-"},
        {"token of one character", DLFONT_NAME, u"G", 4, u"G "},
        {"entry", DLFONT_ENTRY, u"F", 0, u"F:2 Bold;4 Italic"},
        {"list", DLFONT_LIST, u"F", 0, u"2 Bold;4 Italic"},
        {"face is the text before the colon", DLFONT_NAME, u"F:2 Bold", 4, u"-"},
        {"no such face", DLFONT_NAME, u"H", 4, u"-"},
    };
    for (const Row &r : rows) {
        void *p = FindDLFont(t.data(), r.mode, r.face.c_str(), r.style, (DWORD)t.size());
        EXPECT_EQ(Text(p), r.want) << r.name;
        if (r.mode >= DLFONT_STYLES)
            DRVLIB_FreeBlock(p);
    }
    BYTE *styles = (BYTE *)FindDLFont(t.data(), DLFONT_STYLES, u"F", 0, (DWORD)t.size());
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ(*styles, 6);
    DRVLIB_FreeBlock(styles);
}

// An entry cut off by the end of the table, or one without a terminator, is never taken; a
// face too long for the 64-byte name is cut to 31 characters.
TEST(GdDLFonts, PartialEntriesAndLongFacesStayInBounds)
{
    std::vector<BYTE> t = DLTable({u"F:2 Bold", u"F:4 Italic"});
    t.resize(GD_DLFONT_ENTRY + 10);  // the second entry cut after 5 characters
    EXPECT_EQ(FindDLFont(t.data(), DLFONT_NAME, u"F", 4, (DWORD)t.size()), nullptr);
    std::vector<BYTE> full(GD_DLFONT_ENTRY, 0x41);  // 142 characters, no terminator
    EXPECT_EQ(FindDLFont(full.data(), DLFONT_ENTRY, u"\x4141", 0, (DWORD)full.size()), nullptr);
    const std::u16string face(120, u'W');
    std::vector<BYTE> lng = DLTable({face + u":4 Italic"});
    WCHAR *p = (WCHAR *)FindDLFont(lng.data(), DLFONT_NAME, face.c_str(), 4, (DWORD)lng.size());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::u16string(p), face.substr(0, 31));
    DRVLIB_FreeBlock(p);
}

class GdPrinterData : public GdStoredCfg {};

TEST_F(GdPrinterData, ValuesBySlot)
{
    const BYTE draft[] = {1, 9};
    ASSERT_TRUE(SavePrinterDataToRegistry(hAdmin_, draft, sizeof draft, REGKEY_DRAFTMODE));
    const std::vector<BYTE> t = SubstTable({u"Arial", u"Helvetica", u"", u""});
    ASSERT_TRUE(SavePrinterDataToRegistry(hAdmin_, t.data(), (DWORD)t.size(), REGKEY_TTSUBSTTABLE));
    DWORD cb = 7;
    void *p = CurrentTrueTypeSubstTable(hPrinter_, &cb);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(cb, t.size());
    EXPECT_EQ(memcmp(p, t.data(), cb), 0);
    DRVLIB_FreeBlock(p);
    EXPECT_EQ(GetDraftFlag(hPrinter_), 1);
    // Missing values: NULL and size 0, a first byte of 0; a slot that names nothing likewise.
    cb = 7;
    EXPECT_EQ(CurrentDLFontTable(hPrinter_, &cb), nullptr);
    EXPECT_EQ(cb, 0u);
    EXPECT_EQ(RegGetPortName(hPrinter_, &cb), nullptr);
    EXPECT_EQ(GetByteFromRegistry(hPrinter_, REGKEY_WRITEPDLCOMMENT), 0);
    EXPECT_EQ(GetPrinterDataFromRegistry(hPrinter_, 20, &cb), nullptr);
    EXPECT_EQ(GetPrinterDataFromRegistry(hPrinter_, REGKEY_COUNT, &cb), nullptr);
    const BYTE none[1] = {};
    ASSERT_TRUE(SavePrinterDataToRegistry(hAdmin_, none, 0, REGKEY_DLFONTS));
    EXPECT_EQ(CurrentDLFontTable(hPrinter_, &cb), nullptr) << "an empty value";
}

// A PDEV whose settings are of the printer, recorded on Windows XP, and whose description path
// is the printer's.
class GdCfgPdev : public GdStoredCfg {
protected:
    void SetUp() override
    {
        GdStoredCfg::SetUp();
        pdev_ = new TestPdev(Builder());
        (*pdev_)->pdm->hPrinter = hPrinter_;
        (*pdev_)->pwszDataFile = path_;
    }
    void TearDown() override
    {
        delete pdev_;
        GdStoredCfg::TearDown();
    }
    static DmBuilder Builder()
    {
        DmBuilder b = GdSettings();
        b.Model("KTQ LaserJet 4200");
        b.Dm().wWinVersion = WVC_WINXP;
        return b;
    }
    // A configuration with the required lists and an environment entry "PrinterMemory".
    static CfgBuilder WithMemory(const char16_t *value)
    {
        CfgBuilder b;
        b.RequiredLists(TRUE);
        if (value)
            b.Texts(CFGSECT_ENV_NAME, {u"PrinterMemory"}).Texts(CFGSECT_ENV_VALUE, {value});
        return b;
    }
    TestPdev *pdev_ = nullptr;
    WCHAR path_[64] = DRVLIBTEST_DATAFILE;
};

TEST_F(GdCfgPdev, DownloadedFontMemoryBudget)
{
    struct Row {
        const char *name;
        const char16_t *value;
        LONG want;
    } rows[] = {{"a number", u"8388608", 8388608},
                {"0", u"0", -1},
                {"missing", nullptr, -1},
                {"beyond 32 bits", u"99999999999", 0x7FFFFFFF},
                {"no digits", u"x", -1}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        StoreBuilt(WithMemory(r.value));
        EXPECT_EQ(CfgGetDLPrinterMemory(pdev_->get()), r.want);
        DiscardDeviceInfo(nullptr, TRUE);
    }
    // The sample printer's stored configuration.
    StoreAsInterface(false);
    EXPECT_EQ(CfgGetDLPrinterMemory(pdev_->get()), 8388608);
}

// The class from the configuration's colour-map codes and language-level word; without a
// configuration the call fails and the class stays.
TEST_F(GdCfgPdev, ProtocolClassFromTheConfiguration)
{
    struct Row {
        const char *name;
        LONG level;
        bool fColourMaps;
        LONG want;
    } rows[] = {{"plain", 0, false, XL_CLASS_20},
                {"colour maps", 0, true, XL_CLASS_21},
                {"level bit 0x2000", 0x2000, false, XL_CLASS_21},
                {"level bit 0x1000", 0x1000, false, XL_CLASS_30},
                {"0x1000 wins over colour maps and 0x2000", 0x3000, true, XL_CLASS_30},
                {"other level bits", 0x8FFF & ~0x1000, false, XL_CLASS_20}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        CfgBuilder b = WithMemory(nullptr);
        b.Head().CfgLanguageLevel = r.level;
        if (r.fColourMaps)
            b.Texts(CFGSECT_COLORMAP_CODE, {u"1", u"2"});
        StoreBuilt(b);
        (*pdev_)->XLClassLevel = 0;
        EXPECT_TRUE(InitXLClassLevel(pdev_->get()));
        EXPECT_EQ((*pdev_)->XLClassLevel, r.want);
        DiscardDeviceInfo(nullptr, TRUE);
    }
    PutRegData({1});
    (*pdev_)->XLClassLevel = XL_CLASS_21;
    EXPECT_FALSE(InitXLClassLevel(pdev_->get()));
    EXPECT_EQ((*pdev_)->XLClassLevel, XL_CLASS_21);
}

}  // namespace
