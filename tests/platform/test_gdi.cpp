// The GDI over FreeType: which face a font takes, its metrics against the face's own tables,
// glyph bitmaps and advances under rotation and a caller's matrix, enumeration, printer DCs,
// coordinates, and the handles' rules.
#include "platform/gdi/plat_gdi.h"
#include "platform/kernel/platform.h"
#include "tests/support/printer.h"
#include "tests/testmachine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <math.h>

#include <string>
#include <vector>

namespace {

#define FONTS "/usr/share/fonts/truetype/dejavu/"

const MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

class Gdi : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char16_t *f : {u"DejaVuSans.ttf", u"DejaVuSans-Bold.ttf", u"DejaVuSerif.ttf"}) {
            std::string host = FONTS;
            for (const char16_t *p = f; *p; p++)
                host += (char)*p;
            machine_.Install(host, std::u16string(PLAT_FONTS_DIR) + u"\\" + f);
        }
        hdc_ = GetDC(nullptr);
        ASSERT_NE(hdc_, nullptr);
    }
    void TearDown() override
    {
        if (hdc_) {
            EXPECT_TRUE(ReleaseDC(nullptr, hdc_));
        }
    }
    // Selects a new font (deleting the one selected before by this fixture).
    void Font(int height, int escapement, int weight, LPCWSTR face, int width = 0)
    {
        HFONT h = CreateFontW(height, width, escapement, escapement, weight, 0, 0, 0, DEFAULT_CHARSET,
                              OUT_OUTLINE_PRECIS, 0, 0, VARIABLE_PITCH, face);
        ASSERT_NE(h, nullptr);
        HGDIOBJ old = SelectObject(hdc_, h);
        ASSERT_NE(old, nullptr);
        if (font_)
            EXPECT_TRUE(DeleteObject(old));
        else
            first_ = old;
        font_ = h;
    }
    void Release()
    {
        if (font_) {
            SelectObject(hdc_, first_);
            EXPECT_TRUE(DeleteObject(font_));
            font_ = nullptr;
        }
    }
    TestMachine machine_;
    HDC hdc_ = nullptr;
    HFONT font_ = nullptr;
    HGDIOBJ first_ = nullptr;
};

TEST_F(Gdi, FaceChoiceAndMetrics)
{
    struct Row {
        const char *name;
        LPCWSTR face;
        int weight;
        const char *file;
    } rows[] = {
        {"family, normal weight", u"DejaVu Sans", 400, "DejaVuSans.ttf"},
        {"family, bold", u"dejavu sans", 700, "DejaVuSans-Bold.ttf"},
        {"full name of a face", u"DejaVu Sans Bold", 400, "DejaVuSans-Bold.ttf"},
        {"another family", u"DejaVu Serif", 400, "DejaVuSerif.ttf"},
        {"a face not installed", u"Arial", 400, "DejaVuSans.ttf"},
    };
    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    for (const Row &r : rows) {
        Font(-100, 0, r.weight, r.face);
        TEXTMETRICW tm;
        ASSERT_TRUE(GetTextMetricsW(hdc_, &tm)) << r.name;
        FT_Face face;
        ASSERT_EQ(FT_New_Face(lib, (std::string(FONTS) + r.file).c_str(), 0, &face), 0);
        const TT_OS2 *os2 = (const TT_OS2 *)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
        double k = 100.0 / face->units_per_EM;
        EXPECT_EQ(tm.tmAscent, lround(os2->usWinAscent * k)) << r.name;
        EXPECT_EQ(tm.tmDescent, lround(os2->usWinDescent * k)) << r.name;
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent) << r.name;
        EXPECT_EQ(tm.tmAveCharWidth, lround(os2->xAvgCharWidth * k)) << r.name;
        EXPECT_EQ(tm.tmWeight, os2->usWeightClass) << r.name;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);

    // A positive height is the cell; a width scales the average width to it.
    Font(-100, 0, 400, u"DejaVu Sans");
    TEXTMETRICW em;
    ASSERT_TRUE(GetTextMetricsW(hdc_, &em));
    Font(em.tmHeight, 0, 400, u"DejaVu Sans");
    TEXTMETRICW cell;
    ASSERT_TRUE(GetTextMetricsW(hdc_, &cell));
    EXPECT_NEAR(cell.tmHeight, em.tmHeight, 1);
    Font(-100, 0, 400, u"DejaVu Sans", em.tmAveCharWidth * 2);
    TEXTMETRICW wide;
    ASSERT_TRUE(GetTextMetricsW(hdc_, &wide));
    EXPECT_NEAR(wide.tmAveCharWidth, 2 * em.tmAveCharWidth, 1);
    EXPECT_EQ(wide.tmHeight, em.tmHeight);
    Release();
}

TEST_F(Gdi, GlyphsUnderRotation)
{
    Font(-200, 0, 400, u"DejaVu Sans");
    GLYPHMETRICS g0;
    DWORD cb0 = GetGlyphOutlineW(hdc_, u'L', GGO_BITMAP, &g0, 0, nullptr, &kIdentity);
    ASSERT_NE(cb0, GDI_ERROR);
    EXPECT_EQ(cb0, (g0.gmBlackBoxX + 31) / 32 * 4 * g0.gmBlackBoxY);
    EXPECT_GT(g0.gmCellIncX, 0);
    EXPECT_EQ(g0.gmCellIncY, 0);
    std::vector<BYTE> bits(cb0);
    ASSERT_EQ(GetGlyphOutlineW(hdc_, u'L', GGO_BITMAP, &g0, cb0, bits.data(), &kIdentity), cb0);
    // An L: its stem at the left of the top row, its foot along the bottom row; the top
    // row's right end is clear. Rows top first, most significant bit first.
    size_t pitch = (g0.gmBlackBoxX + 31) / 32 * 4;
    auto pixel = [&](const std::vector<BYTE> &b, UINT x, UINT y) {
        return (b[y * pitch + x / 8] & (0x80 >> (x % 8))) != 0;
    };
    EXPECT_TRUE(pixel(bits, 0, 0));
    EXPECT_FALSE(pixel(bits, g0.gmBlackBoxX - 1, 0));
    EXPECT_TRUE(pixel(bits, g0.gmBlackBoxX - 1, g0.gmBlackBoxY - 1));

    // A quarter turn counter-clockwise, by the font or by the matrix: the box turns, the
    // advance points up (y down in device space).
    Font(-200, 900, 400, u"DejaVu Sans");
    GLYPHMETRICS g90;
    ASSERT_NE(GetGlyphOutlineW(hdc_, u'L', GGO_BITMAP, &g90, 0, nullptr, &kIdentity), GDI_ERROR);
    EXPECT_NEAR(g90.gmBlackBoxX, g0.gmBlackBoxY, 2);
    EXPECT_NEAR(g90.gmBlackBoxY, g0.gmBlackBoxX, 2);
    EXPECT_EQ(g90.gmCellIncX, 0);
    EXPECT_EQ(g90.gmCellIncY, -g0.gmCellIncX);
    Font(-200, 0, 400, u"DejaVu Sans");
    const MAT2 quarter = {{0, 0}, {0, 1}, {0, -1}, {0, 0}};
    GLYPHMETRICS gm;
    ASSERT_NE(GetGlyphOutlineW(hdc_, u'L', GGO_BITMAP, &gm, 0, nullptr, &quarter), GDI_ERROR);
    EXPECT_NEAR(gm.gmBlackBoxX, g90.gmBlackBoxX, 1);
    EXPECT_NEAR(gm.gmBlackBoxY, g90.gmBlackBoxY, 1);
    EXPECT_EQ(gm.gmCellIncY, g90.gmCellIncY);

    // A space has no pixels; the size asked with a buffer too small, another format and no
    // matrix fail.
    EXPECT_EQ(GetGlyphOutlineW(hdc_, u' ', GGO_BITMAP, &gm, 0, nullptr, &kIdentity), 0u);
    EXPECT_EQ(gm.gmBlackBoxX, 1u);
    EXPECT_EQ(gm.gmBlackBoxY, 1u);
    EXPECT_GT(gm.gmCellIncX, 0);
    EXPECT_EQ(GetGlyphOutlineW(hdc_, u'L', GGO_BITMAP, &gm, cb0 - 1, bits.data(), &kIdentity), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineW(hdc_, u'L', 2, &gm, 0, nullptr, &kIdentity), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineW(hdc_, u'L', GGO_BITMAP, &gm, 0, nullptr, nullptr), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineW(hdc_, u'L', GGO_METRICS, &gm, 0, nullptr, &kIdentity), 0u);
    Release();
}

int CALLBACK Collect(const LOGFONTW *plf, const TEXTMETRICW *, DWORD type, LPARAM lp)
{
    const ENUMLOGFONTW *e = (const ENUMLOGFONTW *)plf;
    auto *out = (std::vector<std::pair<std::u16string, LONG>> *)lp;
    EXPECT_EQ(type, (DWORD)TRUETYPE_FONTTYPE);
    out->push_back({e->elfFullName, plf->lfWeight});
    return out->size() < 5;
}

TEST_F(Gdi, EnumeratesAFamilysFaces)
{
    std::vector<std::pair<std::u16string, LONG>> faces;
    EXPECT_EQ(EnumFontFamiliesW(hdc_, u"DejaVu Sans", Collect, (LPARAM)&faces), 1);
    // In the folder's order: "DejaVuSans-Bold.ttf" comes before "DejaVuSans.ttf".
    EXPECT_EQ(faces, (std::vector<std::pair<std::u16string, LONG>>{{u"DejaVu Sans Bold", 700},
                                                                   {u"DejaVu Sans", 400}}));
    faces.clear();
    EnumFontFamiliesW(hdc_, nullptr, Collect, (LPARAM)&faces);
    EXPECT_EQ(faces.size(), 2u) << "one face a family";
    faces.clear();
    EXPECT_EQ(EnumFontFamiliesW(hdc_, u"No Such Family", Collect, (LPARAM)&faces), 1);
    EXPECT_TRUE(faces.empty());
}

TEST_F(Gdi, PrinterDcsCoordinatesAndHandles)
{
    EXPECT_EQ(GetDeviceCaps(hdc_, LOGPIXELSY), 96);
    EXPECT_EQ(CreateDCW(u"KTQLGa3", u"No Such Printer", u"LPT1:", nullptr), nullptr);
    ASSERT_TRUE(AddTestPrinter({}));
    HDC p = CreateDCW(u"KTQLGa3", u"KTQ Laser 5100", u"KTQ1:", nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(GetDeviceCaps(p, LOGPIXELSY), 600) << "no default DEVMODE";
    EXPECT_EQ(SetGraphicsMode(p, GM_ADVANCED), GM_COMPATIBLE);
    XFORM scale = {2, 0, 0, 2, 10, 0};
    ASSERT_TRUE(SetWorldTransform(p, &scale));
    ASSERT_TRUE(SetViewportOrgEx(p, 100, 50, nullptr));
    POINT pt[2] = {{100, 50}, {130, 70}};
    ASSERT_TRUE(DPtoLP(p, pt, 2));
    EXPECT_EQ(pt[0].x, -5);
    EXPECT_EQ(pt[0].y, 0);
    EXPECT_EQ(pt[1].x, 10);
    EXPECT_EQ(pt[1].y, 10);
    EXPECT_TRUE(DeleteDC(p));
    EXPECT_FALSE(DeleteDC(p)) << "gone";

    HFONT f = CreateFontW(-20, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, u"DejaVu Sans");
    HGDIOBJ old = SelectObject(hdc_, f);
    EXPECT_FALSE(DeleteObject(f)) << "selected";
    EXPECT_FALSE(DeleteObject(old)) << "the DC's own";
    EXPECT_EQ(SelectObject(hdc_, old), f);
    EXPECT_TRUE(DeleteObject(f));
    EXPECT_EQ(SelectObject(hdc_, f), nullptr) << "deleted";
    EXPECT_EQ(SelectObject((HDC)f, old), nullptr) << "not a DC";
}

}  // namespace
