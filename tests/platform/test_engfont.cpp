// Fonts and strings: TrueType faces from the machine's fonts folder (metrics, the file image,
// glyph bits through the font's transform), device faces through the driver's font hooks,
// and strings of positioned glyphs enumerated in batches.
#include "tests/platform/engfixture.h"
#include "tests/testmachine.h"

#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kDejaVuMono[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

std::u16string IfiString(const IFIMETRICS *pifi, PTRDIFF dp)
{
    return std::u16string((const WCHAR *)((const BYTE *)pifi + dp));
}

class EngineFont : public ::testing::Test {
protected:
    void SetUp() override
    {
        sans_ = machine_.Install(kDejaVu, u"C:\\WINDOWS\\Fonts\\DejaVuSans.ttf");
        mono_ = machine_.Install(kDejaVuMono, u"C:\\WINDOWS\\Fonts\\dejavusansmono.ttf");
        live_ = PLAT_EngLiveObjects();
    }
    void TearDown() override { EXPECT_EQ(PLAT_EngLiveObjects(), live_); }

    FONTOBJ *Font(const std::u16string &file, LONG height, LONG escapement = 0, FLONG fl = 0)
    {
        PLAT_FONTDESC d = {};
        d.flFontType = FO_TYPE_TRUETYPE | fl;
        d.pwszFile = file.c_str();
        d.lHeight = height;
        d.lEscapement = escapement;
        FONTOBJ *pfo = PLAT_EngCreateFont(&d);
        EXPECT_NE(pfo, nullptr) << GetLastError();
        return pfo;
    }

    TestMachine machine_;
    std::u16string sans_, mono_;
    LONG live_ = 0;
};

TEST_F(EngineFont, TrueTypeFaceMetricsAndNames)
{
    FONTOBJ *pfo = Font(sans_, 100);
    ASSERT_NE(pfo, nullptr);
    EXPECT_EQ(pfo->flFontType & 7, FO_TYPE_TRUETYPE);
    EXPECT_NE(pfo->iUniq, 0u);
    IFIMETRICS *pifi = FONTOBJ_pifi(pfo);
    ASSERT_NE(pifi, nullptr);
    EXPECT_EQ(FONTOBJ_pifi(pfo), pifi) << "kept";
    EXPECT_EQ(pifi->cjThis % 4, 0u);
    EXPECT_GT(pifi->cjThis, sizeof(IFIMETRICS));
    EXPECT_EQ(pifi->dpwszFamilyName, (PTRDIFF)sizeof(IFIMETRICS)) << "the names follow the fixed part";
    EXPECT_EQ(IfiString(pifi, pifi->dpwszFamilyName), u"DejaVu Sans");
    EXPECT_EQ(IfiString(pifi, pifi->dpwszFaceName), u"DejaVu Sans");
    EXPECT_EQ(IfiString(pifi, pifi->dpwszStyleName), u"Book");
    EXPECT_LT((ULONG)pifi->dpwszUniqueName, pifi->cjThis);
    EXPECT_EQ(pifi->fwdUnitsPerEm, 2048);
    EXPECT_EQ(pifi->usWinWeight, 400);
    EXPECT_EQ(pifi->jWinCharSet, ANSI_CHARSET);
    EXPECT_EQ(pifi->jWinPitchAndFamily & 0x0F, VARIABLE_PITCH);
    EXPECT_EQ(pifi->jWinPitchAndFamily & 0xF0, FF_SWISS);
    EXPECT_EQ(pifi->flInfo & FM_INFO_TECH_TRUETYPE, FM_INFO_TECH_TRUETYPE);
    EXPECT_GT(pifi->fwdCapHeight, 1000);
    EXPECT_GT(pifi->fwdAveCharWidth, 0);
    EXPECT_GE(pifi->fwdMaxCharInc, pifi->fwdAveCharWidth);
    EXPECT_EQ(pifi->chFirstChar, 0x20);
    EXPECT_GT(pfo->cxMax, 50u);
    PLAT_EngDeleteFont(pfo);

    FONTOBJ *mono = Font(mono_, 50);
    pifi = FONTOBJ_pifi(mono);
    EXPECT_EQ(pifi->jWinPitchAndFamily & 0x0F, FIXED_PITCH);
    EXPECT_EQ(pifi->flInfo & FM_INFO_CONSTANT_WIDTH, FM_INFO_CONSTANT_WIDTH);
    EXPECT_EQ(IfiString(pifi, pifi->dpwszFamilyName), u"DejaVu Sans Mono") << "found without regard to case";
    PLAT_EngDeleteFont(mono);
}

// Every realization is its own (iUniq); the TrueType face it realizes is known by its file and
// index whatever the size (iTTUniq), the path compared without regard to case.
TEST_F(EngineFont, RealizationsAndTheirFace)
{
    FONTOBJ *a = Font(sans_, 40), *b = Font(sans_, 90, 300), *c = Font(u"C:\\windows\\fonts\\dejavusans.TTF", 40);
    FONTOBJ *m = Font(mono_, 40);
    ASSERT_TRUE(a && b && c && m);
    EXPECT_NE(a->iUniq, b->iUniq);
    EXPECT_NE(a->iUniq, c->iUniq);
    EXPECT_EQ(a->iTTUniq, b->iTTUniq);
    EXPECT_EQ(a->iTTUniq, c->iTTUniq);
    EXPECT_NE(a->iTTUniq, m->iTTUniq);
    for (FONTOBJ *f : {a, b, c, m})
        PLAT_EngDeleteFont(f);
}

TEST_F(EngineFont, FileImageIsTheWholeFile)
{
    FONTOBJ *pfo = Font(sans_, 40);
    ULONG cj = 0;
    const BYTE *pv = (const BYTE *)FONTOBJ_pvTrueTypeFontFile(pfo, &cj);
    ASSERT_NE(pv, nullptr);
    struct stat st;
    ASSERT_EQ(stat(kDejaVu, &st), 0);
    EXPECT_EQ(cj, (ULONG)st.st_size);
    EXPECT_EQ(memcmp(pv, "\x00\x01\x00\x00", 4), 0) << "a TrueType file starts with its version";
    EXPECT_EQ(FONTOBJ_pvTrueTypeFontFile(pfo, &cj), pv) << "the same image while the font lives";
    PLAT_EngDeleteFont(pfo);
}

TEST_F(EngineFont, GlyphBitsAndMetricsThroughTheTransform)
{
    FONTOBJ *pfo = Font(sans_, 2048);  // one pixel a font unit
    XFORMOBJ *pxo = FONTOBJ_pxoGetXform(pfo);
    XFORML m;
    EXPECT_EQ(XFORMOBJ_iGetXform(pxo, &m), GX_SCALE);
    EXPECT_FLOAT_EQ(m.eM11, 1.0f);
    EXPECT_FLOAT_EQ(m.eM22, -1.0f) << "notional y up, device y down";
    PLAT_EngDeleteFont(pfo);

    pfo = Font(sans_, 100);
    PLAT_STRINGDESC sd = {};
    sd.pwsz = u"H";
    sd.cwc = 1;
    STROBJ *pstro = PLAT_EngCreateString(pfo, &sd);
    HGLYPH hg = pstro->pgp[0].hg;
    EXPECT_NE(hg, 0u) << "the glyph index of H";
    GLYPHDATA *pgd = nullptr;
    ASSERT_EQ(FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, (PVOID *)&pgd), 1u);
    ASSERT_NE(pgd, nullptr);
    EXPECT_EQ(pgd->hg, hg);
    // DejaVu Sans's H advances 1542 units: 75.3 pixels at 100 per em.
    EXPECT_NEAR(pgd->fxD, 1542 * 100 * 16 / 2048, 2);
    EXPECT_EQ(pgd->ptqD.x.u.HighPart, pgd->fxD);
    EXPECT_EQ(pgd->ptqD.y.u.HighPart, 0);
    const GLYPHBITS *pgb = pgd->gdf.pgb;
    ASSERT_NE(pgb, nullptr);
    EXPECT_NEAR(pgb->ptlOrigin.y, -73, 1) << "the cap height above the baseline";
    EXPECT_NEAR(pgb->sizlBitmap.cy, 73, 1);
    EXPECT_GT(pgb->sizlBitmap.cx, 40);
    EXPECT_EQ(pstro->pgp[0].pgdf->pgb, pgb) << "the string points at the same bits";
    LONG stride = (pgb->sizlBitmap.cx + 7) / 8;
    auto bit = [&](LONG x, LONG y) { return (pgb->aj[y * stride + x / 8] >> (7 - x % 8)) & 1; };
    LONG midRow = pgb->sizlBitmap.cy / 2;
    EXPECT_EQ(bit(1, 0), 1) << "the left stem";
    EXPECT_EQ(bit(pgb->sizlBitmap.cx - 2, 0), 1) << "the right stem";
    EXPECT_EQ(bit(pgb->sizlBitmap.cx / 2, 2), 0) << "open between the stems at the top";
    EXPECT_EQ(bit(pgb->sizlBitmap.cx / 2, midRow), 1) << "the bar";
    PLAT_EngDeleteString(pstro);

    HGLYPH none = 0xFFFFFF;
    EXPECT_EQ(FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &none, (PVOID *)&pgd), 0u) << "no such glyph";
    EXPECT_EQ(FONTOBJ_cGetGlyphs(pfo, FO_PATHOBJ, 1, &hg, (PVOID *)&pgd), 0u);
    EXPECT_GT(FONTOBJ_cGetAllGlyphHandles(pfo, nullptr), 1000u);
    PLAT_EngDeleteFont(pfo);
}

TEST_F(EngineFont, RotatedTextAdvancesUpTheDevice)
{
    FONTOBJ *pfo = Font(sans_, 100, 900);
    PLAT_STRINGDESC sd = {};
    sd.pwsz = u"HH";
    sd.cwc = 2;
    sd.ptlOrigin = POINTL{500, 500};
    STROBJ *pstro = PLAT_EngCreateString(pfo, &sd);
    ASSERT_NE(pstro, nullptr);
    EXPECT_EQ(pstro->pgp[1].ptl.x, 500);
    EXPECT_NEAR(pstro->pgp[1].ptl.y, 500 - 75, 1) << "a quarter turn counter-clockwise";
    EXPECT_EQ(pstro->flAccel & SO_HORIZONTAL, 0u);
    PLAT_EngDeleteString(pstro);
    PLAT_EngDeleteFont(pfo);
}

TEST_F(EngineFont, StringsEnumerateInBatches)
{
    FONTOBJ *pfo = Font(sans_, 50);
    PLAT_STRINGDESC sd = {};
    sd.pwsz = u"Hello";
    sd.cwc = 5;
    sd.ptlOrigin = POINTL{100, 200};
    sd.cBatch = 2;
    sd.fNoPositions = TRUE;
    sd.dwCodePage = 1252;
    sd.flAccel = SO_DO_NOT_SUBSTITUTE_DEVICE_FONT;
    STROBJ *pstro = PLAT_EngCreateString(pfo, &sd);
    ASSERT_NE(pstro, nullptr);
    EXPECT_EQ(pstro->cGlyphs, 5u);
    EXPECT_EQ(pstro->pgp, nullptr) << "the driver must enumerate";
    EXPECT_EQ(std::u16string(pstro->pwszOrg, 5), u"Hello");
    EXPECT_EQ(pstro->flAccel & (SO_HORIZONTAL | SO_FLAG_DEFAULT_PLACEMENT | SO_DO_NOT_SUBSTITUTE_DEVICE_FONT),
              SO_HORIZONTAL | SO_FLAG_DEFAULT_PLACEMENT | SO_DO_NOT_SUBSTITUTE_DEVICE_FONT);
    EXPECT_EQ(STROBJ_dwGetCodePage(pstro), 1252u);
    EXPECT_LE(pstro->rclBkGround.left, 100);
    EXPECT_LT(pstro->rclBkGround.top, 200);

    STROBJ_vEnumStart(pstro);
    std::vector<ULONG> counts;
    std::vector<BOOL> more;
    std::vector<GLYPHPOS> all;
    for (int guard = 0; guard < 10; guard++) {
        ULONG c = 0;
        GLYPHPOS *pgp = nullptr;
        BOOL m = STROBJ_bEnum(pstro, &c, &pgp);
        counts.push_back(c);
        more.push_back(m);
        all.insert(all.end(), pgp, pgp + c);
        if (!m)
            break;
    }
    EXPECT_EQ(counts, (std::vector<ULONG>{2, 2, 1}));
    EXPECT_EQ(more, (std::vector<BOOL>{TRUE, TRUE, FALSE}));
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].ptl.x, 100);
    for (size_t i = 0; i < all.size(); i++) {
        EXPECT_EQ(all[i].ptl.y, 200) << i;
        EXPECT_TRUE(i == 0 || all[i].ptl.x > all[i - 1].ptl.x) << i;
        EXPECT_NE(all[i].pgdf, nullptr) << i;
    }
    EXPECT_EQ(all[2].hg, all[3].hg) << "the two l's";
    PLAT_EngDeleteString(pstro);

    sd.fNoText = TRUE;
    sd.fNoPositions = FALSE;
    sd.cBatch = 0;
    sd.flAccel = SO_GLYPHINDEX_TEXTOUT;
    const WCHAR indices[] = {43, 72};
    sd.pwsz = indices;
    sd.cwc = 2;
    pstro = PLAT_EngCreateString(pfo, &sd);
    EXPECT_EQ(pstro->pwszOrg, nullptr);
    EXPECT_EQ(pstro->pgp[1].hg, 72u) << "glyph-index text keeps the indices";
    STROBJ_vEnumStart(pstro);
    ULONG c = 0;
    GLYPHPOS *pgp = nullptr;
    EXPECT_FALSE(STROBJ_bEnum(pstro, &c, &pgp)) << "one batch";
    EXPECT_EQ(c, 2u);
    EXPECT_EQ(pgp, pstro->pgp);
    PLAT_EngDeleteString(pstro);
    PLAT_EngDeleteFont(pfo);

    STROBJ foreign = {};
    EXPECT_EQ(STROBJ_bEnum(&foreign, &c, &pgp), (BOOL)DDI_ERROR);
}

TEST_F(EngineFont, DamagedOrMissingFilesAreRefused)
{
    std::u16string junk = machine_.Install("/proc/self/cmdline", u"C:\\WINDOWS\\Fonts\\junk.ttf");
    PLAT_FONTDESC d = {};
    d.flFontType = FO_TYPE_TRUETYPE;
    d.pwszFile = junk.c_str();
    d.lHeight = 10;
    EXPECT_EQ(PLAT_EngCreateFont(&d), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_BAD_FORMAT);
    d.pwszFile = u"C:\\WINDOWS\\Fonts\\none.ttf";
    EXPECT_EQ(PLAT_EngCreateFont(&d), nullptr);
    d.pwszFile = sans_.c_str();
    d.lHeight = 0;
    EXPECT_EQ(PLAT_EngCreateFont(&d), nullptr) << "no size";
}

// A driver that knows one device face of 1000 units an em, every glyph 600 wide.
IFIMETRICS gDeviceIfi;
ULONG gQueried;

PIFIMETRICS WINAPI TestQueryFont(DHPDEV, ULONG_PTR, ULONG iFace, ULONG_PTR *pid)
{
    gQueried = iFace;
    *pid = 0;
    return iFace == 3 ? &gDeviceIfi : nullptr;
}

BOOL WINAPI TestAdvanceWidths(DHPDEV, FONTOBJ *, ULONG, HGLYPH *, PVOID pvWidths, ULONG cGlyphs)
{
    for (ULONG i = 0; i < cGlyphs; i++)
        ((USHORT *)pvWidths)[i] = 30 * 16;  // 30 pixels in 28.4
    return TRUE;
}

LONG WINAPI TestQueryFontData(DHPDEV, FONTOBJ *, ULONG, HGLYPH hg, GLYPHDATA *pgd, PVOID, ULONG)
{
    if (pgd)
        pgd->fxD = (FIX)(hg * 16);
    return 0;
}

TEST_F(EngineFont, DeviceFacesComeFromTheDriver)
{
    gDeviceIfi = IFIMETRICS{};
    gDeviceIfi.cjThis = sizeof gDeviceIfi;
    gDeviceIfi.fwdUnitsPerEm = 1000;
    gDeviceIfi.fwdMaxCharInc = 600;
    TestDevice dev({{INDEX_DrvQueryFont, PLAT_HookPfn(&TestQueryFont)},
                    {INDEX_DrvQueryAdvanceWidths, PLAT_HookPfn(&TestAdvanceWidths)},
                    {INDEX_DrvQueryFontData, PLAT_HookPfn(&TestQueryFontData)}});
    PLAT_FONTDESC d = {};
    d.flFontType = FO_TYPE_DEVICE;
    d.iFace = 3;
    d.hdev = dev.hdev();
    d.lHeight = 50;
    FONTOBJ *pfo = PLAT_EngCreateFont(&d);
    ASSERT_NE(pfo, nullptr);
    EXPECT_EQ(gQueried, 3u);
    EXPECT_EQ(pfo->flFontType & 7, FO_TYPE_DEVICE);
    EXPECT_EQ(pfo->iFace, 3u);
    EXPECT_EQ(FONTOBJ_pifi(pfo), &gDeviceIfi) << "the driver's own record";
    EXPECT_EQ(FONTOBJ_pvTrueTypeFontFile(pfo, nullptr), nullptr);
    PLAT_STRINGDESC sd = {};
    sd.pwsz = u"A\u00e9";
    sd.cwc = 2;
    sd.ptlOrigin = POINTL{10, 10};
    STROBJ *pstro = PLAT_EngCreateString(pfo, &sd);
    ASSERT_NE(pstro, nullptr);
    EXPECT_EQ(pstro->pgp[0].hg, 0x41u);
    EXPECT_EQ(pstro->pgp[1].hg, 0xE9u) << "the code in the ANSI code page";
    EXPECT_EQ(pstro->pgp[1].ptl.x, 40) << "advanced by the driver's width";
    EXPECT_EQ(pstro->pgp[0].pgdf, nullptr) << "a device draws its own glyphs";
    HGLYPH hg = 0x41;
    GLYPHDATA *pgd = nullptr;
    ASSERT_EQ(FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, (PVOID *)&pgd), 1u);
    EXPECT_EQ(pgd->fxD, 0x41 * 16);
    PLAT_EngDeleteString(pstro);
    PLAT_EngDeleteFont(pfo);

    d.iFace = 4;
    EXPECT_EQ(PLAT_EngCreateFont(&d), nullptr) << "a face the driver does not know";
}

}  // namespace
