// The font queries through the module's hooks, on fonts the engine realizes from the device's
// faces: the four Courier faces the device reports and Arial, reached by substitution, with
// their widths against the public fonts their metrics come from.
#include "fonts/fntglyph.h"
#include "fonts/fntsize.h"
#include "tests/fonts/fntfixture.h"
#include "tests/support/leakcheck.h"

#include <math.h>
#include <string.h>

namespace {

class FontQuery : public GlobalBlockTest {
protected:
    void SetUp() override
    {
        FontModule();
        GlobalBlockTest::SetUp();
        ASSERT_TRUE(ComputePCLGlyphSet());
    }
    void TearDown() override
    {
        FreePCLGlyphSet();
        GlobalBlockTest::TearDown();
    }
};

// The faces the PDEV has are answered; any other number is refused.
TEST_F(FontQuery, FacesAndTheirNumbers)
{
    FontPdev pdev(4);
    for (ULONG iFace = 1; iFace <= 4; iFace++) {
        ULONG_PTR id = 7;
        PIFIMETRICS pifi = DrvQueryFont(pdev.dhpdev(), 0, iFace, &id);
        EXPECT_EQ(pifi, pdev.Font(iFace)->pIfi) << iFace;
        EXPECT_EQ(id, 0u);
        EXPECT_EQ(DrvQueryFontTree(pdev.dhpdev(), 0, iFace, QFT_GLYPHSET, &id), gpGlyphSet);
        SetLastError(0);
        EXPECT_EQ(DrvQueryFontTree(pdev.dhpdev(), 0, iFace, QFT_KERNPAIRS, &id), nullptr);
        EXPECT_EQ(GetLastError(), 0u) << "no pairs is not an error";
        EXPECT_EQ(DrvQueryFontTree(pdev.dhpdev(), 0, iFace, QFT_LIGATURES, &id), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    for (ULONG iFace : {0u, 5u, 80u}) {
        SCOPED_TRACE(iFace);
        ULONG_PTR id = 7;
        SetLastError(0);
        EXPECT_EQ(DrvQueryFont(pdev.dhpdev(), 0, iFace, &id), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(id, 0u) << "cleared before the check";
        id = 7;
        EXPECT_EQ(DrvQueryFontTree(pdev.dhpdev(), 0, iFace, QFT_GLYPHSET, &id), nullptr);
        EXPECT_EQ(id, 0u);
    }
    FontPdev none(0);
    EXPECT_EQ(DrvQueryFont(none.dhpdev(), 0, 1, nullptr), nullptr) << "no resident fonts";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // The one glyph set: the 256 ANSI codes, each its own handle.
    ASSERT_NE(gpGlyphSet, nullptr);
    EXPECT_EQ(gpGlyphSet->cGlyphsSupported, 256u);
    FD_GLYPHSET *pgs = gpGlyphSet;
    EXPECT_TRUE(ComputePCLGlyphSet());
    EXPECT_EQ(gpGlyphSet, pgs) << "made once";
}

// Widths of the faces at an em of 2048 device pixels (one pixel a font unit) are the source
// font's advances in 28.4, for every code; at 12 points on 600 dots per inch each is rounded
// to a whole pixel.
TEST_F(FontQuery, AdvanceWidthsAgainstTheSourceFonts)
{
    struct Case {
        ULONG iFace;
        const char *pszFile;  // NULL: Courier, every advance 1229
    } cases[] = {
        {1, nullptr}, {2, nullptr}, {3, nullptr}, {4, nullptr},
        {36, "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"},
        {38, "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"},
    };
    FontPdev pdev(45);
    FontDevice dev(pdev);
    HGLYPH ahg[256];
    for (int c = 0; c < 256; c++)
        ahg[c] = (HGLYPH)c;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.iFace);
        std::vector<long> adv(256, 1229);
        int upem = 2048;
        if (c.pszFile)
            adv = SourceAdvances(c.pszFile, &upem);
        ASSERT_EQ(adv.size(), 256u);
        ASSERT_EQ(upem, 2048);
        FONTOBJ *pfo = dev.Font(c.iFace, 2048);
        ASSERT_NE(pfo, nullptr);
        for (ULONG mode : {QAW_GETWIDTHS, QAW_GETEASYWIDTHS}) {
            USHORT aw[256] = {};
            ASSERT_TRUE(DrvQueryAdvanceWidths(pdev.dhpdev(), pfo, mode, ahg, aw, 256));
            for (int code = 0; code < 256; code++) {
                long a = adv[code] >= 0 ? adv[code] : adv[0x20];
                ASSERT_EQ(aw[code], a * 16) << "code " << code;
            }
        }
        // 12 points at 600 dpi: an em of 100 pixels.
        FONTOBJ *pfo12 = dev.Font(c.iFace, 100);
        USHORT aw[256] = {};
        ASSERT_TRUE(DrvQueryAdvanceWidths(pdev.dhpdev(), pfo12, QAW_GETWIDTHS, ahg, aw, 256));
        for (int code = 0; code < 256; code++) {
            long a = adv[code] >= 0 ? adv[code] : adv[0x20];
            long px = (long)floor(a * 100.0 / 2048 + 0.5);
            ASSERT_EQ(aw[code], px * 16) << "code " << code;
        }
    }
}

TEST_F(FontQuery, AdvanceWidthRefusals)
{
    FontPdev pdev(4);
    FontDevice dev(pdev);
    FONTOBJ *pfo = dev.Font(1, 100);
    HGLYPH ahg[3] = {65, 256, 66};
    USHORT aw[3] = {1, 2, 3};
    SetLastError(0);
    EXPECT_FALSE(DrvQueryAdvanceWidths(pdev.dhpdev(), pfo, 2, ahg, aw, 0)) << "a bad mode, even for none";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(DrvQueryAdvanceWidths(pdev.dhpdev(), pfo, QAW_GETWIDTHS, nullptr, nullptr, 0));
    EXPECT_FALSE(DrvQueryAdvanceWidths(pdev.dhpdev(), pfo, QAW_GETWIDTHS, ahg, aw, 3));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "handle 256 is past the width table";
    EXPECT_TRUE(aw[0] == 1 && aw[1] == 2 && aw[2] == 3) << "nothing written";
    FONTOBJ fo = *pfo;
    fo.iFace = 5;
    SetLastError(0);
    EXPECT_FALSE(DrvQueryAdvanceWidths(pdev.dhpdev(), &fo, QAW_GETWIDTHS, ahg, aw, 1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "a face the PDEV has not";
    fo.iFace = 1;
    EXPECT_FALSE(DrvQueryAdvanceWidths(pdev.dhpdev(), &fo, QAW_GETWIDTHS, ahg, aw, 1))
        << "a font object the engine did not make has no transform";
}

TEST_F(FontQuery, GlyphData)
{
    FontPdev pdev(45);
    FontDevice dev(pdev);
    FONTOBJ *pfo = dev.Font(36, 2048);
    const PCLNTM *pntm = pdev.Font(36);
    GLYPHDATA gd = {};
    EXPECT_EQ(DrvQueryFontData(pdev.dhpdev(), pfo, QFD_GLYPHANDBITMAP, 'W', nullptr, nullptr, 0), 0)
        << "no glyph data asked for";
    ASSERT_EQ(DrvQueryFontData(pdev.dhpdev(), pfo, QFD_GLYPHANDBITMAP, 'W', &gd, nullptr, 0), 0);
    WORD w = U16At(pntm->pPfm, 117 + 2 * 'W');
    EXPECT_EQ(gd.hg, (HGLYPH)'W');
    EXPECT_EQ(gd.fxD, w * 16);
    EXPECT_EQ(gd.fxA, 0);
    EXPECT_EQ(gd.fxAB, gd.fxD);
    EXPECT_EQ(gd.ptqD.x.u.HighPart, w * 16);
    EXPECT_EQ(gd.ptqD.y.u.HighPart, 0);
    EXPECT_EQ(gd.fxInkTop, pntm->pIfi->rclFontBox.top * 16);
    EXPECT_EQ(gd.fxInkBottom, pntm->pIfi->rclFontBox.bottom * 16);
    EXPECT_EQ(gd.gdf.pgb, nullptr) << "no bits";

    // The engine asks the device for a glyph's metrics itself.
    HGLYPH hg = 'W';
    GLYPHDATA *pgd = nullptr;
    ASSERT_EQ(FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, (PVOID *)&pgd), 1u);
    EXPECT_EQ(pgd->fxD, w * 16);

    SetLastError(0);
    EXPECT_EQ(DrvQueryFontData(pdev.dhpdev(), pfo, QFD_GLYPHANDBITMAP, 256, &gd, nullptr, 0), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "past the width table";
    EXPECT_EQ(DrvQueryFontData(pdev.dhpdev(), pfo, QFD_GLYPHANDOUTLINE, 'W', &gd, nullptr, 0), -1);
    EXPECT_EQ(DrvQueryFontData(pdev.dhpdev(), nullptr, QFD_MAXEXTENTS, 0, nullptr, nullptr, 0), -1);
}

TEST_F(FontQuery, MaxExtents)
{
    FontPdev pdev(12);
    FontDevice dev(pdev);
    FONTOBJ *pfo = dev.Font(1, 100);
    EXPECT_EQ(DrvQueryFontData(pdev.dhpdev(), pfo, QFD_MAXEXTENTS, 0, nullptr, nullptr, 0), 124)
        << "the size, without a buffer";
    FD_DEVICEMETRICS dm;
    memset(&dm, 0x5A, sizeof dm);
    EXPECT_EQ(DrvQueryFontData(pdev.dhpdev(), pfo, QFD_MAXEXTENTS, 0, nullptr, &dm, 100), -1)
        << "a buffer too small for it";
    EXPECT_EQ(dm.lD, 0x5A5A5A5A) << "and untouched";

    GLYPHDATA gd = {};
    ASSERT_EQ(DrvQueryFontData(pdev.dhpdev(), pfo, QFD_MAXEXTENTS, 0, &gd, &dm, sizeof dm), 124);
    EXPECT_EQ(dm.flRealizedType, 0u);
    EXPECT_EQ(dm.pteBase.x, 1.0f);
    EXPECT_EQ(dm.pteBase.y, 0.0f);
    EXPECT_EQ(dm.pteSide.x, 0.0f);
    EXPECT_EQ(fabsf(dm.pteSide.y), 1.0f);
    // Courier is fixed pitch: 1229 of 2048 at 100 pixels, 60 pixels, and no leading.
    EXPECT_EQ(dm.cxMax, 60u);
    EXPECT_EQ(dm.lD, 60);
    EXPECT_EQ(dm.lNonLinearExtLeading, 0);
    EXPECT_EQ(dm.lNonLinearIntLeading, 0);
    EXPECT_EQ(dm.fxMaxAscender & 15, 0) << "whole pixels";
    EXPECT_EQ(dm.fxMaxAscender, 76 * 16) << "1561 of 2048 at 100 pixels";
    EXPECT_EQ(dm.fxMaxDescender, 20 * 16) << "399 of 2048: 19.5 pixels in 28.4, rounded up";
    EXPECT_EQ(abs(dm.ptlULThickness.y), 6) << "132 of 2048";
    EXPECT_EQ(dm.ptlSOThickness.y, dm.ptlULThickness.y);
    EXPECT_EQ(abs(dm.ptlStrikeOut.y), 22) << "444 of 2048";

    // Univers (a sans family): a small size has the leading of 2 points over its body, a
    // large one none.
    FONTOBJ *small = dev.Font(9, 6), *large = dev.Font(9, 100);
    ASSERT_EQ(DrvQueryFontData(pdev.dhpdev(), small, QFD_MAXEXTENTS, 0, &gd, &dm, sizeof dm), 124);
    EXPECT_GT(dm.lNonLinearExtLeading, 0);
    EXPECT_EQ(dm.lNonLinearExtLeading % 16, 0);
    EXPECT_EQ(dm.lD, 0) << "variable pitch";
    ASSERT_EQ(DrvQueryFontData(pdev.dhpdev(), large, QFD_MAXEXTENTS, 0, &gd, &dm, sizeof dm), 124);
    EXPECT_EQ(dm.lNonLinearExtLeading, 0);
}

TEST_F(FontQuery, FontManagement)
{
    FontPdev pdev(4);
    FontDevice dev(pdev);
    FONTOBJ *pfo = dev.Font(2, 100);
    struct Esc {
        DWORD dwEsc;
        ULONG ulWant;
    } escs[] = {{QUERYESCSUPPORT, 1}, {GETEXTENDEDTEXTMETRICS, 1}, {7, 0}};
    for (const Esc &e : escs) {
        EXPECT_EQ(DrvFontManagement(pdev.Surface(), pfo, QUERYESCSUPPORT, 4, (PVOID)&e.dwEsc, 0, nullptr),
                  e.ulWant)
            << e.dwEsc;
        EXPECT_EQ(DrvFontManagement(nullptr, nullptr, QUERYESCSUPPORT, 4, (PVOID)&e.dwEsc, 0, nullptr),
                  e.ulWant)
            << "without a surface";
    }
    WORD wEsc = QUERYESCSUPPORT;
    EXPECT_EQ(DrvFontManagement(nullptr, nullptr, QUERYESCSUPPORT, 2, &wEsc, 0, nullptr), 0u)
        << "fewer bytes than the question";

    BYTE etm[60];
    memset(etm, 0xEE, sizeof etm);
    EXPECT_EQ(DrvFontManagement(pdev.Surface(), pfo, GETEXTENDEDTEXTMETRICS, 0, nullptr, sizeof etm, etm), 1u);
    EXPECT_EQ(0, memcmp(etm, pdev.Font(2)->pPfm + 743, 52)) << "the resource's 52 bytes";
    EXPECT_EQ(etm[52], 0xEE) << "and nothing more";
    SetLastError(0);
    EXPECT_EQ(DrvFontManagement(pdev.Surface(), pfo, GETEXTENDEDTEXTMETRICS, 0, nullptr, 51, etm), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(DrvFontManagement(nullptr, pfo, GETEXTENDEDTEXTMETRICS, 0, nullptr, sizeof etm, etm), 0u)
        << "no PDEV without a surface";
    EXPECT_EQ(DrvFontManagement(pdev.Surface(), pfo, 9, 0, nullptr, 0, nullptr), 0u);
}

// The point size of a text call: the exact height and the quarter point, the character width
// and the anisotropy flag it leaves in the PDEV.
TEST_F(FontQuery, PointSize)
{
    struct Case {
        const char *name;
        LONG lHeight, lWidth;
        LONG lSize, lExact, lCharWidth;
        DWORD fAniso;
    } cases[] = {
        {"12 points", 100, 0, 1200, 1200, 1200, 0},
        {"a narrow 12 points", 100, 50, 1200, 1200, 600, 1},
        {"12.12 points to 12", 101, 0, 1200, 1212, 1212, 0},
        {"12.36 points to 12.25", 103, 0, 1225, 1236, 1236, 0},
        {"12.84 points to 12.75", 107, 0, 1275, 1284, 1284, 0},
    };
    FontPdev pdev(4);
    FontDevice dev(pdev);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FONTOBJ *pfo = dev.Font(1, c.lHeight, c.lWidth);
        LONG lExact = 0;
        EXPECT_EQ(GetPointSize(pdev.get(), pfo, &lExact), c.lSize);
        EXPECT_EQ(lExact, c.lExact);
        EXPECT_EQ((LONG)pdev->dwCharWidth, c.lCharWidth);
        EXPECT_EQ(pdev->fAnisotropic, c.fAniso);
    }
    LONG l;
    FONTOBJ *pfo = dev.Font(1, 100);
    EXPECT_EQ(GetPointSize(nullptr, pfo, &l), -1);
    EXPECT_EQ(GetPointSize(pdev.get(), nullptr, &l), -1);
    EXPECT_EQ(GetPointSize(pdev.get(), pfo, nullptr), -1);
    FONTOBJ fo = *pfo;
    EXPECT_EQ(GetPointSize(pdev.get(), &fo, &l), -1) << "no transform";
}

TEST(FontSizes, Hipot)
{
    struct Case {
        LONG a, b, want;
    } cases[] = {
        {3, 4, 5}, {1, 1, 2}, {0, -7, 7}, {-7, 0, 7}, {0, 0, 0}, {-3, -4, 5},
        {46341, 46341, 65537},              // squares past 32 bits: 65536.0005 rounded up
        {0x7FFFFFFF, 1, 0x7FFFFFFF},        // just above the largest value: kept at it
        {INT32_MIN, 0, 0x7FFFFFFF},
        {INT32_MIN, INT32_MIN, 0x7FFFFFFF},
        {30000, 40000, 50000},
        {30000, 40001, 50001},              // 50000.8: up
    };
    for (const Case &c : cases)
        EXPECT_EQ(iHipot(c.a, c.b), c.want) << c.a << ", " << c.b;
}

TEST(FontSizes, QuarterPoints)
{
    const LONG in[] = {1012, 1013, 1037, 1038, 1062, 1063, 1087, 1088, 1099, 99, 0, -30, -1012};
    const LONG out[] = {1000, 1025, 1025, 1050, 1050, 1075, 1075, 1100, 1100, 100, 0, -30, -1012};
    for (size_t i = 0; i < sizeof in / sizeof in[0]; i++)
        EXPECT_EQ(RndToQtrPt(in[i]), out[i]) << in[i];
}

}  // namespace
