// Device-font substitution: which resident face prints a TrueType text (by the printer's
// substitution table, by mismatch scores, or by its family), and whether its characters have
// resident codes.
#include "fonts/fntsel.h"
#include "fonts/fntseam.h"
#include "graphics/gdpdata.h"
#include "graphics/gdpdev.h"
#include "platform/kernel/platform.h"
#include "settings/drvlib.h"

#include <string.h>

#include <initializer_list>

#define FNT_FAMILY_MAX 33  // a device face name of the substitution table, and its terminator

namespace {

// The UTF-16 values of bytes 0x80 to 0x9F in code page 1252; the five bytes it leaves
// unassigned stand for themselves.
const WCHAR MyCodeTable[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

LPCWSTR IfiName(const IFIMETRICS *pifi, PTRDIFF dp)
{
    return pifi && dp ? (LPCWSTR)((const BYTE *)pifi + dp) : nullptr;
}

// A resident face's family name: the first name of its family list.
LPCWSTR ResidentFamily(const PCLNTM *pntm)
{
    return IfiName(pntm->pIfi, pntm->pIfi->dpwszFamilyName);
}

int PitchClass(BYTE b)
{
    return (b & 3) == 2 ? 2 : 1;
}

// The first three scores, which may end the scoring early; TRUE when they did.
BOOL CommonScore(const IFIMETRICS *pr, const IFIMETRICS *pt, ULONG best, ULONG *pScore)
{
    ULONG s = 0;
    if (pr->jWinCharSet != pt->jWinCharSet)
        s += 0x8000;
    if (s > best)
        return *pScore = s, TRUE;
    if (PitchClass(pr->jWinPitchAndFamily) != PitchClass(pt->jWinPitchAndFamily))
        s += 0x2000;
    if (s > best)
        return *pScore = s, TRUE;
    BYTE fr = pr->jWinPitchAndFamily & 0xF0, ft = pt->jWinPitchAndFamily & 0xF0;
    if (fr && ft && fr != ft)
        s += 0x1000;
    *pScore = s;
    return s > best;
}

BOOL BothAndDiffer(LONG a, LONG b)
{
    return a && b && a != b;
}

int StrCmpI(LPCWSTR a, LPCWSTR b)
{
    return lstrcmpiW(a ? a : u"", b ? b : u"");
}

BOOL InCodePage(DWORD cp, std::initializer_list<DWORD> cps)
{
    for (DWORD c : cps)
        if (c == cp)
            return TRUE;
    return FALSE;
}

ULONG UserSubstitute(PDEV *pdev, STROBJ *pstro, const IFIMETRICS *pifi, LPCWSTR pwszFamily,
                     const NTFONTINFO *pfi)
{
    if (!InCodePage(STROBJ_dwGetCodePage(pstro), {1252, 0}))
        return 0;
    WCHAR dev[FNT_FAMILY_MAX] = {};
    DWORD cbTable = 0;
    void *pTable = CurrentTrueTypeSubstTable(pdev->hPrinter, &cbTable);
    BOOL fSubst = pTable && FindTrueTypeSubst(pTable, cbTable, pwszFamily, dev, FNT_FAMILY_MAX);
    DRVLIB_FreeBlock(pTable);
    if (!fSubst)
        return 0;
    ULONG want = ((pifi->fsSelection & FM_SEL_ITALIC) || (pfi->flSim & FO_SIM_ITALIC) ? 1 : 0) |
                 ((pifi->fsSelection & FM_SEL_BOLD) || (pfi->flSim & FO_SIM_BOLD) ? 2 : 0);
    ULONG first = 0;
    for (ULONG f = 1; f <= pdev->cResidentFonts; f++) {
        const PCLNTM *pntm = pdev->ppDevFonts ? (const PCLNTM *)pdev->ppDevFonts[f - 1] : nullptr;
        if (!pntm)
            continue;
        if (lstrcmpW(ResidentFamily(pntm), dev) != 0) {
            if (first)
                break;  // past the family
            continue;
        }
        USHORT sel = pntm->pIfi->fsSelection;
        ULONG style = (sel & FM_SEL_ITALIC ? 1 : 0) | (sel & FM_SEL_BOLD ? 2 : 0);
        if (style == want)
            return f;
        if (!first)
            first = f;
    }
    return first;
}

}  // namespace

WORD ValidateDeviceChar(STROBJ *pstro, WORD wChar, WORD wDefault)
{
    DWORD cp = STROBJ_dwGetCodePage(pstro);
    if (!InCodePage(cp, {42, 1252, 0}))
        return wDefault;
    if (cp == 42 && wChar >= 0xF000 && wChar <= 0xF0FF)
        return wChar & 0xFF;
    if (wChar < 256 && (wChar < 0x80 || wChar > 0x9F))
        return wChar;
    for (WORD i = 0; i < 32; i++)
        if (MyCodeTable[i] == wChar)
            return (WORD)(0x80 + i);
    return wDefault;
}

BOOL SubStringIsDevice(STROBJ *pstro)
{
    if (!pstro || !pstro->pwszOrg)
        return FALSE;
    for (ULONG i = 0; i < pstro->cGlyphs; i++)
        if (ValidateDeviceChar(pstro, pstro->pwszOrg[i], 0xFFFF) == 0xFFFF)
            return FALSE;
    return TRUE;
}

ULONG PCLCompDeviceToTT(const PCLNTM *pntm, const IFIMETRICS *pifi, LPCWSTR pwszFamily, ULONG best)
{
    const IFIMETRICS *pr = pntm->pIfi;
    ULONG s;
    if (CommonScore(pr, pifi, best, &s))
        return s;
    LPCWSTR tt = pwszFamily ? pwszFamily : u"", dev = ResidentFamily(pntm);
    dev = dev ? dev : u"";
    BOOL agree;
    if (*tt && *dev) {
        int lt = lstrlenW(tt), ld = lstrlenW(dev);
        agree = StrCmpI(tt, dev) == 0 || (lt > ld && PLAT_StrCmpNIW(tt, dev, ld) == 0);
    } else {
        agree = StrCmpI(tt, u"Courier") == 0 && (pifi->jWinPitchAndFamily & 0xF3) == 1;
    }
    if (!agree)
        s += 0x4000;
    if (BothAndDiffer(pr->fwdAveCharWidth, pifi->fwdAveCharWidth))
        s += 0x80;
    if (BothAndDiffer(pr->fwdMaxCharInc, pifi->fwdMaxCharInc))
        s += 0x40;
    if ((pr->fsSelection & FM_SEL_ITALIC) != (pifi->fsSelection & FM_SEL_ITALIC))
        s += 0x200;
    if (BothAndDiffer(pr->usWinWeight, pifi->usWinWeight))
        s += 0x800;
    if (BothAndDiffer(pr->fwdCapHeight, pifi->fwdCapHeight))
        s += 0x20;
    if (BothAndDiffer(pr->fwdXHeight, pifi->fwdXHeight))
        s += 0x10;
    return s;
}

ULONG PCLMatchDeviceToTT(const PCLNTM *pntm, const IFIMETRICS *pifi, LPCWSTR pwszFamily, ULONG best,
                         DWORD dwCodePage)
{
    const IFIMETRICS *pr = pntm->pIfi;
    if (!pwszFamily || !*pwszFamily)
        return (ULONG)-1;
    // The names of the face's family list; a face without one has only its family name.
    BOOL named = FALSE;
    for (LPCWSTR n = ResidentFamily(pntm); n && *n && !named; n += lstrlenW(n) + 1) {
        named = StrCmpI(n, pwszFamily) == 0;
        if (!(pr->flInfo & FM_INFO_FAMILY_EQUIV))
            break;
    }
    if (!named)
        return (ULONG)-1;
    if (dwCodePage == 42) {
        LPCWSTR fam = ResidentFamily(pntm);
        if (StrCmpI(fam, u"Symbol") && StrCmpI(fam, u"Wingdings") && StrCmpI(fam, u"SymbolPS") &&
            StrCmpI(fam, u"ITC Zapf Dingbats"))
            return (ULONG)-1;
    } else if (dwCodePage != 0 && dwCodePage != 1252) {
        return (ULONG)-1;
    }
    ULONG s;
    if (CommonScore(pr, pifi, best, &s))
        return s;
    if ((pr->fsSelection & FM_SEL_ITALIC) != (pifi->fsSelection & FM_SEL_ITALIC))
        s += 0x200;
    if ((pr->fsSelection & FM_SEL_BOLD) != (pifi->fsSelection & FM_SEL_BOLD))
        s += 0x400;
    if (BothAndDiffer(pr->usWinWeight, pifi->usWinWeight))
        s += 0x800;
    return s;
}

ULONG SubstituteIFace(PDEV *pdev, FONTOBJ *pfo, STROBJ *pstro, ULONG iMode, const NTFONTINFO *pfi)
{
    const IFIMETRICS *pifi = pfi->pifi;
    LPCWSTR family = IfiName(pifi, pifi ? pifi->dpwszFamilyName : 0);
    if (!family)
        return 0;
    ULONG mode = iMode & 0xFF;
    if (mode == FNT_SUBST_TABLE)
        return UserSubstitute(pdev, pstro, pifi, family, pfi);
    if (mode != FNT_SUBST_SCORE && mode != FNT_SUBST_MATCH)
        return 0;
    DWORD cp = STROBJ_dwGetCodePage(pstro);
    if ((pfo->flFontType & FO_TYPE_DEVICE) || !InCodePage(cp, {1252, 0, 42}))
        return 0;
    ULONG result = mode == FNT_SUBST_SCORE ? 9 : 0;
    ULONG best = 0xFFFFFFFFu;
    for (ULONG f = 1; f <= pdev->cResidentFonts; f++) {
        const PCLNTM *pntm = pdev->ppDevFonts ? (const PCLNTM *)pdev->ppDevFonts[f - 1] : nullptr;
        if (!pntm)
            continue;
        ULONG s = mode == FNT_SUBST_MATCH ? PCLMatchDeviceToTT(pntm, pifi, family, best, cp)
                                           : PCLCompDeviceToTT(pntm, pifi, family, best);
        if (s < best) {
            best = s;
            result = f;
        }
        if (s == 0)
            break;
    }
    return result;
}
