// The resident fonts' records: the face metrics the device reports for a face, made from its
// resource; resources with unusual or damaged values; and GetFont's numbers and failures.
#include "fonts/fntfaces.h"
#include "tests/fonts/fntfixture.h"
#include "tests/support/allocsweep.h"
#include "tests/support/leakcheck.h"

#include <string.h>

#include <functional>
#include <vector>

namespace {

// A UTF-16 string of the metrics block, as ASCII.
std::string At(const IFIMETRICS *pifi, PTRDIFF off)
{
    std::string s;
    for (const WCHAR *p = (const WCHAR *)((const BYTE *)pifi + off); *p; p++)
        s += (char)*p;
    return s;
}

// The family list: with family equivalence the names up to the empty one, else one name.
std::vector<std::string> Family(const IFIMETRICS *pifi)
{
    std::vector<std::string> v;
    PTRDIFF off = pifi->dpwszFamilyName;
    for (std::string s = At(pifi, off); !s.empty(); s = At(pifi, off)) {
        v.push_back(s);
        if (!(pifi->flInfo & FM_INFO_FAMILY_EQUIV))
            break;
        off += (PTRDIFF)(s.size() + 1) * 2;
    }
    return v;
}

const ULONG kFlBase = 0x82832, kFlFixed = 0x401000, kFlFamily = 0x8000000;

class FontRecord : public GlobalBlockTest {};

TEST_F(FontRecord, FaceMetricsOfTheFaces)
{
    struct Case {
        ULONG id;
        ULONG cjThis;
        ULONG flInfo;
        BYTE bPitchFamily, bCharSet;
        USHORT fsSelection;
        BYTE bSerif, bWeight, bProportion;
        std::vector<std::string> family;
        const char *pszStyle;
    } cases[] = {
        {1, 304, kFlBase | kFlFixed | kFlFamily, 0x31, 0, 0x40, 0, 6, 9,
         {"Courier", "Courier (WN)", "Courier (W1)"}, "Regular"},
        {9, 392, kFlBase | kFlFamily, 0x22, 0, 0x40, 11, 6, 0,
         {"Univers", "Univers (WN)", "Univers (W1)", "Swiss", "MS Sans Serif", "Universe"}, "Regular"},
        {40, 276, kFlBase | kFlFamily, 0x12, 2, 0x40, 0, 6, 0, {"Symbol", "M Symbol (UD)"}, "Regular"},
        {60, 372, kFlBase | kFlFamily, 0x22, 0, 0x20, 11, 7, 0, {"ITC Avant Garde Gothic Demi"}, "Regular"},
        {62, 312, kFlBase | kFlFamily, 0x12, 0, 0x00, 0, 3, 0, {"ITC Bookman Light"}, "Regular"},
        {74, 408, kFlBase | kFlFamily, 0x42, 0, 0x41, 0, 6, 0, {"ITC Zapf Chancery", "ZapfChancery"},
         "Medium Italic"},
        {77, 264, kFlBase | kFlFixed | kFlFamily, 0x31, 0, 0x40, 0, 6, 9, {"CourierPS"}, "Regular"},
    };
    FontPdev pdev(80);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const PCLNTM *pntm = pdev.Font(c.id);
        ASSERT_NE(pntm, nullptr);
        const IFIMETRICS *pifi = pntm->pIfi;
        ASSERT_NE(pifi, nullptr);
        EXPECT_EQ(pntm->pPfm, FontResource(c.id).p) << "the record points into the module";
        EXPECT_EQ((const BYTE *)pntm->pExt, pntm->pPfm + 631);
        EXPECT_EQ((const BYTE *)pntm->pEtm, pntm->pPfm + 743);
        EXPECT_EQ(pntm->pKernPairs, nullptr);
        EXPECT_EQ(pifi->cjThis, c.cjThis);
        EXPECT_EQ(GlobalSize(GlobalHandle(pifi)), c.cjThis) << "one block of that size";
        EXPECT_EQ(pifi->flInfo, c.flInfo);
        EXPECT_EQ(pifi->jWinPitchAndFamily, c.bPitchFamily);
        EXPECT_EQ(pifi->jWinCharSet, c.bCharSet);
        EXPECT_EQ(pifi->fsSelection, c.fsSelection);
        EXPECT_EQ(pifi->panose.bSerifStyle, c.bSerif);
        EXPECT_EQ(pifi->panose.bWeight, c.bWeight);
        EXPECT_EQ(pifi->panose.bProportion, c.bProportion);
        EXPECT_EQ(pifi->panose.bFamilyType, 0);
        EXPECT_EQ(pifi->dpwszFamilyName, 184);
        EXPECT_EQ(Family(pifi), c.family);
        EXPECT_EQ(At(pifi, pifi->dpwszFaceName), DeviceFaceNames[c.id - 1]);
        EXPECT_EQ(At(pifi, pifi->dpwszUniqueName), DeviceFaceNames[c.id - 1]);
        EXPECT_EQ(At(pifi, pifi->dpwszStyleName), c.pszStyle);
        EXPECT_EQ(pifi->fsType, 2);
        EXPECT_EQ(pifi->fwdUnitsPerEm, 2048);
        EXPECT_EQ(0, memcmp(pifi->achVendId, "Unkn", 4));
        EXPECT_EQ(pifi->chFirstChar, 0);
        EXPECT_EQ(pifi->chLastChar, 255);
        EXPECT_EQ(pifi->chDefaultChar, 0x20);
        EXPECT_EQ(pifi->chBreakChar, 0x20);
        EXPECT_EQ(pifi->wcDefaultChar, 0x20);
        EXPECT_EQ(pifi->wcBreakChar, 0x20);
        EXPECT_EQ(pifi->wcFirstChar, 0);
        EXPECT_EQ(pifi->wcLastChar, 0x2122) << "the trade mark sign at 0x99";
        EXPECT_EQ(pifi->ptlAspect.x, 600);
        EXPECT_EQ(pifi->ptlAspect.y, 600);
        EXPECT_EQ(pifi->ptlBaseline.x, 1);
        EXPECT_EQ(pifi->ptlBaseline.y, 0);
        if (pifi->lItalicAngle == 0)
            EXPECT_TRUE(pifi->ptlCaret.x == 0 && pifi->ptlCaret.y == 1);
        else
            EXPECT_TRUE(pifi->ptlCaret.x == 1 && pifi->ptlCaret.y == 2);
        EXPECT_EQ(pifi->cKerningPairs, 0u);
        EXPECT_GE(pifi->fwdMaxCharInc, pifi->fwdAveCharWidth);
        EXPECT_EQ(pifi->rclFontBox.left, 0);
        EXPECT_EQ(pifi->rclFontBox.top, pifi->fwdWinAscender);
        EXPECT_EQ(pifi->rclFontBox.right, pifi->fwdMaxCharInc);
        EXPECT_EQ(pifi->rclFontBox.bottom, pifi->fwdWinDescender);
    }
    // The Zapf Chancery face leans.
    EXPECT_LT(pdev.Font(74)->pIfi->lItalicAngle, 0);
}

// Courier's metrics are the printer's own numbers, so every derived value is known.
TEST_F(FontRecord, CourierValues)
{
    FontPdev pdev(4, GdSettings(600, 300));
    const IFIMETRICS *pifi = pdev.Font(1)->pIfi;
    EXPECT_EQ(pifi->dpwszFaceName, 256);
    EXPECT_EQ(pifi->dpwszUniqueName, 272);
    EXPECT_EQ(pifi->dpwszStyleName, 288);
    EXPECT_EQ(pifi->fwdWinAscender, 1561);
    EXPECT_EQ(pifi->fwdWinDescender, 399);
    EXPECT_EQ(pifi->fwdMacAscender, 1561);
    EXPECT_EQ(pifi->fwdTypoDescender, -399);
    EXPECT_EQ(pifi->fwdMacLineGap, 0);
    EXPECT_EQ(pifi->fwdAveCharWidth, 1229);
    EXPECT_EQ(pifi->fwdMaxCharInc, 1229);
    EXPECT_EQ(pifi->fwdCapHeight, 1147);
    EXPECT_EQ(pifi->fwdXHeight, 889);
    EXPECT_EQ(pifi->fwdUnderscoreSize, 132);
    EXPECT_EQ(pifi->fwdStrikeoutPosition, 444);
    EXPECT_EQ(pifi->usWinWeight, 400);
    EXPECT_EQ(pdev.Font(3)->pIfi->usWinWeight, 700);
    EXPECT_EQ(pdev.Font(3)->pIfi->fsSelection, 0x20);
    EXPECT_EQ(pdev.Font(2)->pIfi->fsSelection, 0x41);
    EXPECT_EQ(pifi->ptlAspect.x, 600);
    EXPECT_EQ(pifi->ptlAspect.y, 300) << "the PDEV's two resolutions";
}

// A resource copied from the module, with fields changed.
class PfmCopy {
public:
    explicit PfmCopy(ULONG id)
    {
        FontRes r = FontResource(id);
        bytes_.assign(r.p, r.p + r.cb);
    }
    BYTE *p() { return bytes_.data(); }
    DWORD cb() const { return (DWORD)bytes_.size(); }
    void Put16(DWORD off, WORD v)
    {
        bytes_[off] = (BYTE)v;
        bytes_[off + 1] = (BYTE)(v >> 8);
    }
    void Put32(DWORD off, DWORD v)
    {
        Put16(off, (WORD)v);
        Put16(off + 2, (WORD)(v >> 16));
    }
    void Truncate(DWORD cb)
    {
        bytes_.resize(cb);
        Put32(2, cb);
    }

private:
    std::vector<BYTE> bytes_;
};

// Unusual values in a resource: the averages, weights and character sets the record repairs,
// the selection flags, and a face without an alias list.
TEST_F(FontRecord, UnusualResourceValues)
{
    struct Case {
        const char *name;
        std::function<void(PfmCopy &)> change;
        std::function<void(const IFIMETRICS *)> check;
    } cases[] = {
        {"no average: the rounded mean of the widths",
         [](PfmCopy &m) {
             for (int c = 0; c < 256; c++)
                 m.Put16(117 + 2 * c, (WORD)c);  // a mean of 127.5
             m.Put16(91, 0);
             m.Put16(93, 255);
         },
         [](const IFIMETRICS *pifi) {
             EXPECT_EQ(pifi->fwdAveCharWidth, 128);
             EXPECT_EQ(pifi->fwdMaxCharInc, 255);
         }},
        {"an average above the maximum raises it",
         [](PfmCopy &m) {
             m.Put16(91, 500);
             m.Put16(93, 300);
         },
         [](const IFIMETRICS *pifi) {
             EXPECT_EQ(pifi->fwdAveCharWidth, 500);
             EXPECT_EQ(pifi->fwdMaxCharInc, 500);
             EXPECT_EQ(pifi->rclFontBox.right, 500);
         }},
        {"weight 0", [](PfmCopy &m) { m.Put16(83, 0); },
         [](const IFIMETRICS *pifi) {
             EXPECT_EQ(pifi->usWinWeight, 400);
             EXPECT_EQ(pifi->fsSelection, 0);
             EXPECT_EQ(pifi->panose.bWeight, 6);
         }},
        {"weight 1000", [](PfmCopy &m) { m.Put16(83, 1000); },
         [](const IFIMETRICS *pifi) {
             EXPECT_EQ(pifi->usWinWeight, 400);
             EXPECT_EQ(pifi->fsSelection, 0x20);
         }},
        {"weight 500", [](PfmCopy &m) { m.Put16(83, 500); },
         [](const IFIMETRICS *pifi) {
             EXPECT_EQ(pifi->usWinWeight, 500);
             EXPECT_EQ(pifi->fsSelection, 0x20);
             EXPECT_EQ(pifi->panose.bWeight, 6);
         }},
        {"character set 200", [](PfmCopy &m) { m.p()[85] = 200; },
         [](const IFIMETRICS *pifi) { EXPECT_EQ(pifi->jWinCharSet, 0); }},
        {"italic, underlined and struck out",
         [](PfmCopy &m) { m.p()[80] = m.p()[81] = m.p()[82] = 1; },
         [](const IFIMETRICS *pifi) { EXPECT_EQ(pifi->fsSelection, 0x53); }},
        {"a face without aliases", [](PfmCopy &m) { strcpy((char *)m.p() + 661, "Foo Face"); },
         [](const IFIMETRICS *pifi) {
             EXPECT_EQ(Family(pifi), std::vector<std::string>{"Foo Face"});
             EXPECT_EQ(pifi->flInfo, kFlBase) << "no family equivalence";
             EXPECT_EQ(pifi->dpwszFaceName, 184 + 18);
             EXPECT_EQ(pifi->cjThis, 280u) << "184 + 18 + 2 x 30 + 16, rounded up to 4";
             EXPECT_EQ(At(pifi, pifi->dpwszFaceName), "Univers Medium");
         }},
    };
    FontPdev pdev(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PfmCopy m(9);
        c.change(m);
        ASSERT_TRUE(FNT_CheckPfm(m.p(), m.cb()));
        PCLNTM *pntm = PCLBuildNtmFromPfm(pdev.get(), m.p(), 9);
        ASSERT_NE(pntm, nullptr);
        c.check(pntm->pIfi);
        PCLFreeNtm(pntm);
    }
    EXPECT_EQ(PCLBuildNtmFromPfm(pdev.get(), PfmCopy(9).p(), 81), nullptr) << "no names for face 81";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// A resource is checked once, whole, before anything of it is used: every offset must lie
// inside it.
TEST_F(FontRecord, DamagedResourcesAreRefused)
{
    struct Case {
        const char *name;
        std::function<void(PfmCopy &)> damage;
        DWORD cbLess;  // bytes the reader is not shown
        BOOL fOk;
    } cases[] = {
        {"as built", [](PfmCopy &) {}, 0, TRUE},
        {"shorter than its header", [](PfmCopy &) {}, 817 - 116, FALSE},
        {"claims more bytes than it has", [](PfmCopy &m) { m.Put32(2, 818); }, 0, FALSE},
        {"claims fewer bytes than its header", [](PfmCopy &m) { m.Put32(2, 100); }, 0, FALSE},
        {"first character after the last", [](PfmCopy &m) { m.p()[95] = 10, m.p()[96] = 5; }, 0, FALSE},
        {"ends inside the extension", [](PfmCopy &m) { m.Truncate(650); }, 0, FALSE},
        {"metrics past the end", [](PfmCopy &m) { m.Put32(633, 800); }, 0, FALSE},
        {"metrics offset wraps", [](PfmCopy &m) { m.Put32(633, 0xFFFFFFF0u); }, 0, FALSE},
        {"face past the end", [](PfmCopy &m) { m.Put32(105, 817); }, 0, FALSE},
        {"face without a terminator",
         [](PfmCopy &m) {
             m.Put32(105, 810);
             memset(m.p() + 810, 'A', 7);
         },
         0, FALSE},
        {"no master units", [](PfmCopy &m) { m.Put16(743 + 12, 0); }, 0, FALSE},
        {"a shorter width table moves the extension", [](PfmCopy &m) { m.p()[95] = 1; }, 0, FALSE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PfmCopy m(1);
        c.damage(m);
        EXPECT_EQ(FNT_CheckPfm(m.p(), m.cb() - c.cbLess), c.fOk);
    }
    EXPECT_FALSE(FNT_CheckPfm(nullptr, 817));
}

// The widths are those of the face's codes: a code outside its first to last character has
// none.
TEST_F(FontRecord, WidthsOfCodes)
{
    PfmCopy m(36);
    m.p()[95] = 32;   // codes 32 to 126 only
    m.p()[96] = 126;
    FontPdev pdev(0);
    PCLNTM ntm = {};
    ntm.pPfm = m.p();
    WORD w = 0;
    EXPECT_TRUE(FNT_PfmWidth(&ntm, 32, &w));
    EXPECT_EQ(w, U16At(m.p(), 117)) << "the first entry is the first character's";
    EXPECT_TRUE(FNT_PfmWidth(&ntm, 126, &w));
    EXPECT_FALSE(FNT_PfmWidth(&ntm, 31, &w));
    EXPECT_FALSE(FNT_PfmWidth(&ntm, 127, &w));
    EXPECT_FALSE(FNT_PfmWidth(&ntm, 0x10020, &w));
}

TEST(FontRecordHelpers, PanoseWeights)
{
    const USHORT in[] = {100, 200, 300, 400, 500, 600, 700, 800, 900, 0, 450, 1000};
    const BYTE out[] = {4, 2, 3, 6, 6, 7, 8, 9, 10, 0, 0, 0};
    for (size_t i = 0; i < sizeof in / sizeof in[0]; i++)
        EXPECT_EQ(WinwtToPanwt(in[i]), out[i]) << in[i];
}

// GetFont's face numbers, and what fails it.
TEST_F(FontRecord, GetFontNumbersAndFailures)
{
    FontPdev pdev(0);
    pdev->cResidentFonts = 12;
    struct Case {
        const char *name;
        ULONG n;
        DWORD cExtra;
        BOOL fFound;
        DWORD dwError;  // 0: left as it was
    } cases[] = {
        {"first", 1, 0, TRUE, 0},
        {"last of 12", 12, 0, TRUE, 0},
        {"none", 0, 0, FALSE, ERROR_INVALID_PARAMETER},
        {"above the count", 13, 0, FALSE, ERROR_INVALID_PARAMETER},
        {"an installed font", 13, 1, FALSE, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pdev->cExtraFonts = c.cExtra;
        SetLastError(0);
        PCLNTM *pntm = GetFont(pdev.get(), c.n);
        EXPECT_EQ(pntm != nullptr, c.fFound);
        EXPECT_EQ(GetLastError(), c.dwError);
        if (pntm) {
            EXPECT_EQ(At(pntm->pIfi, pntm->pIfi->dpwszFaceName), DeviceFaceNames[c.n - 1]);
        }
        PCLFreeNtm(pntm);
    }
    pdev->cExtraFonts = 0;

    pdev->cResidentFonts = 81;
    EXPECT_EQ(GetFont(pdev.get(), 81), nullptr) << "no 81st resource";
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    HINSTANCE h = pdev->hModule;
    pdev->hModule = nullptr;
    EXPECT_EQ(GetFont(pdev.get(), 1), nullptr) << "no module";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    pdev->hModule = h;
    EXPECT_EQ(GetFont(nullptr, 1), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    AllocSweep sweep;
    while (sweep.Next()) {
        SCOPED_TRACE("allocation " + std::to_string(sweep.K()) + " fails");
        auto *pntm = sweep.Run([&] { return GetFont(pdev.get(), 5); });
        EXPECT_EQ(pntm != nullptr, !sweep.Failed());
        PCLFreeNtm(pntm);
    }
    EXPECT_EQ(sweep.Allocations(), 2);
    pdev->cResidentFonts = 0;
}

}  // namespace
