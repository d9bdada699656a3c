// The resident fonts' records and the face metrics built from their metric resources.
#include "fonts/fntntm.h"
#include "fonts/fntfaces.h"
#include "graphics/gdpdev.h"
#include "platform/kernel/plat_bndread.h"
#include "platform/kernel/platform.h"
#include "settings/drvlib.h"

#include <string.h>

namespace {

const PFMHEADER *Header(const BYTE *pPfm)
{
    return (const PFMHEADER *)pPfm;
}

// The number of width-table entries (one more than the codes).
DWORD WidthCount(const PFMHEADER *h)
{
    return (DWORD)(h->dfLastChar - h->dfFirstChar + 2);
}

WORD WidthAt(const BYTE *pPfm, DWORD i)
{
    const BYTE *p = pPfm + FNT_PFM_WIDTHS + 2 * i;
    return (WORD)(p[0] | p[1] << 8);
}

// An ASCII name widened from the ANSI code page into cch characters, terminator included;
// the number of characters written with it, 0 when it does not fit.
int Widen(const CHAR *psz, WCHAR *pwsz, int cch)
{
    return MultiByteToWideChar(CP_ACP, 0, psz, -1, pwsz, cch);
}

WCHAR WidenChar(BYTE b)
{
    WCHAR wc = 0;
    CHAR c = (CHAR)b;
    return MultiByteToWideChar(CP_ACP, 0, &c, 1, &wc, 1) == 1 ? wc : 0;
}

ULONG NameBytes(const CHAR *psz)
{
    return (ULONG)(strlen(psz) + 1) * sizeof(WCHAR);
}

// The rounded mean of the widths of the first to the last character.
FWORD MeanWidth(const BYTE *pPfm)
{
    const PFMHEADER *h = Header(pPfm);
    DWORD n = WidthCount(h) - 1;
    DWORD sum = 0;
    for (DWORD i = 0; i < n; i++)
        sum += WidthAt(pPfm, i);
    return (FWORD)((sum + n / 2) / n);
}

}  // namespace

BOOL FNT_CheckPfm(const void *pv, DWORD cb)
{
    BNDREAD r;
    BR_Init(&r, pv, cb);
    PFMHEADER h;
    if (!BR_Read(&r, &h, sizeof h) || h.dfSize < sizeof h || h.dfSize > cb ||
        h.dfFirstChar > h.dfLastChar)
        return FALSE;
    DWORD size = h.dfSize;

    // The widths, then the extension right after them.
    BR_Init(&r, pv, size);
    PFMEXTENSION x;
    if (!BR_Skip(&r, sizeof h) || !BR_Skip(&r, 2 * WidthCount(&h)) || !BR_Read(&r, &x, sizeof x))
        return FALSE;

    EXTTEXTMETRIC e;
    if (x.dfExtMetricsOffset > size || !BR_InitAt(&r, pv, size, (LONG)x.dfExtMetricsOffset) ||
        !BR_Read(&r, &e, sizeof e) || e.etmMasterUnits <= 0)
        return FALSE;

    DWORD cch = 0;
    if (h.dfFace >= size || !BR_InitAt(&r, pv, size, (LONG)h.dfFace))
        return FALSE;
    return BR_TextA(&r, size - h.dfFace, &cch) != nullptr;
}

BOOL FNT_PfmWidth(const PCLNTM *pntm, ULONG c, WORD *pw)
{
    const PFMHEADER *h = Header(pntm->pPfm);
    if (c < h->dfFirstChar || c > h->dfLastChar)
        return FALSE;
    *pw = WidthAt(pntm->pPfm, c - h->dfFirstChar);
    return TRUE;
}

BYTE WinwtToPanwt(USHORT usWeight)
{
    switch (usWeight) {
    case 100: return 4;
    case 200: return 2;
    case 300: return 3;
    case 400: return 6;
    case 500: return 6;
    case 600: return 7;
    case 700: return 8;
    case 800: return 9;
    case 900: return 10;
    default: return 0;
    }
}

USHORT fsSelectionFlags(const BYTE *pPfm)
{
    const PFMHEADER *h = Header(pPfm);
    USHORT fs = 0;
    if (h->dfItalic)
        fs |= FM_SEL_ITALIC;
    if (h->dfUnderline)
        fs |= FM_SEL_UNDERSCORE;
    if (h->dfStrikeOut)
        fs |= FM_SEL_STRIKEOUT;
    if (h->dfWeight == 400)
        fs |= FM_SEL_REGULAR;
    else if (h->dfWeight > 400)
        fs |= FM_SEL_BOLD;
    return fs;
}

ULONG cjGetFamilyAliases(IFIMETRICS *pifi, const CHAR *pszFace)
{
    const CHAR *const *ppszNames = FNT_FindAliases(pszFace);
    if (!ppszNames) {
        ULONG cb = NameBytes(pszFace);
        if (pifi) {
            Widen(pszFace, (WCHAR *)((BYTE *)pifi + pifi->dpwszFamilyName), (int)(cb / sizeof(WCHAR)));
            pifi->flInfo &= ~FM_INFO_FAMILY_EQUIV;
        }
        return cb;
    }
    ULONG cb = 0;
    for (const CHAR *const *pp = ppszNames; *pp; pp++) {
        if (pifi)
            Widen(*pp, (WCHAR *)((BYTE *)pifi + pifi->dpwszFamilyName + cb), (int)(NameBytes(*pp) / 2));
        cb += NameBytes(*pp);
    }
    // The block is zero-filled, so the two NULs that end the list are there already.
    if (pifi)
        pifi->flInfo |= FM_INFO_FAMILY_EQUIV;
    return cb + 2 * sizeof(WCHAR);
}

void GetFirstLastChar(IFIMETRICS *pifi)
{
    WCHAR lo = 0xFFFF, hi = 0;
    for (int b = 0; b < 256; b++) {
        WCHAR wc = WidenChar((BYTE)b);
        lo = wc < lo ? wc : lo;
        hi = wc > hi ? wc : hi;
    }
    pifi->wcFirstChar = lo;
    pifi->wcLastChar = hi;
}

IFIMETRICS *PCLFillIfimetrics(PDEV *pdev, const PCLNTM *pntm, ULONG n)
{
    if (!pdev || !pdev->pdm || !pntm || n < 1 || n > FNT_RESIDENT_MAX) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BYTE *pPfm = pntm->pPfm;
    const PFMHEADER *h = Header(pPfm);
    const EXTTEXTMETRIC *e = pntm->pEtm;
    const CHAR *pszName = DeviceFaceNames[n - 1];
    const CHAR *pszStyle = Styles[n - 1];
    const CHAR *pszFace = (const CHAR *)pPfm + h->dfFace;

    ULONG cbFamily = cjGetFamilyAliases(nullptr, pszFace);
    ULONG cbName = NameBytes(pszName), cbStyle = NameBytes(pszStyle);
    if (cbFamily == 0)
        return nullptr;
    ULONG cb = (sizeof(IFIMETRICS) + cbFamily + 2 * cbName + cbStyle + 3) & ~3u;
    IFIMETRICS *pifi = (IFIMETRICS *)DRVLIB_AllocBlock(cb);
    if (!pifi) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    BYTE *pb = (BYTE *)pifi;
    BOOL fFixed = (h->dfPitchAndFamily & 0x0F) == 0;

    pifi->cjThis = cb;
    pifi->dpwszFamilyName = sizeof(IFIMETRICS);
    pifi->dpwszFaceName = (PTRDIFF)(sizeof(IFIMETRICS) + cbFamily);
    pifi->dpwszUniqueName = pifi->dpwszFaceName + (PTRDIFF)cbName;
    pifi->dpwszStyleName = pifi->dpwszUniqueName + (PTRDIFF)cbName;
    Widen(pszName, (WCHAR *)(pb + pifi->dpwszFaceName), (int)(cbName / 2));
    Widen(pszName, (WCHAR *)(pb + pifi->dpwszUniqueName), (int)(cbName / 2));
    Widen(pszStyle, (WCHAR *)(pb + pifi->dpwszStyleName), (int)(cbStyle / 2));

    pifi->lItalicAngle = e->etmSlant;
    pifi->jWinCharSet = h->dfCharSet == 200 ? 0 : h->dfCharSet;
    pifi->jWinPitchAndFamily = (BYTE)((h->dfPitchAndFamily & 0xF0) | (fFixed ? FIXED_PITCH : VARIABLE_PITCH));
    pifi->usWinWeight = h->dfWeight < 100 || h->dfWeight > 900 ? 400 : h->dfWeight;
    pifi->flInfo = FNT_FLINFO | (fFixed ? FNT_FLINFO_FIXED : 0);
    cjGetFamilyAliases(pifi, pszFace);
    pifi->fsSelection = fsSelectionFlags(pPfm);
    pifi->fsType = FM_TYPE_LICENSED;
    pifi->fwdUnitsPerEm = e->etmMasterUnits;
    pifi->fwdLowestPPEm = e->etmMinScale;
    pifi->fwdWinAscender = (FWORD)(h->dfAscent + h->dfExternalLeading);
    pifi->fwdWinDescender = (FWORD)-e->etmLowerCaseDescent;
    pifi->fwdMacAscender = pifi->fwdTypoAscender = pifi->fwdWinAscender;
    pifi->fwdMacDescender = pifi->fwdTypoDescender = (FWORD)-pifi->fwdWinDescender;
    pifi->fwdAveCharWidth = h->dfAvgWidth ? (FWORD)h->dfAvgWidth : MeanWidth(pPfm);
    pifi->fwdMaxCharInc = (FWORD)h->dfMaxWidth < pifi->fwdAveCharWidth ? pifi->fwdAveCharWidth
                                                                       : (FWORD)h->dfMaxWidth;
    pifi->fwdCapHeight = e->etmCapHeight;
    pifi->fwdXHeight = e->etmXHeight;
    pifi->fwdSubscriptYSize = e->etmSubScriptSize;
    pifi->fwdSubscriptYOffset = e->etmSubScript;
    pifi->fwdSuperscriptYSize = e->etmSuperScriptSize;
    pifi->fwdSuperscriptYOffset = e->etmSuperScript;
    pifi->fwdUnderscoreSize = e->etmUnderlineWidth;
    pifi->fwdUnderscorePosition = (FWORD)(e->etmDoubleLowerUnderlineOffset + e->etmUnderlineWidth);
    pifi->fwdStrikeoutSize = e->etmStrikeOutWidth;
    pifi->fwdStrikeoutPosition = e->etmStrikeOutOffset;
    pifi->chFirstChar = h->dfFirstChar;
    pifi->chLastChar = h->dfLastChar;
    pifi->chDefaultChar = 0x20;
    pifi->chBreakChar = (BYTE)(h->dfBreakChar + h->dfFirstChar);
    pifi->wcDefaultChar = WidenChar(pifi->chDefaultChar);
    pifi->wcBreakChar = WidenChar(pifi->chBreakChar);
    GetFirstLastChar(pifi);
    pifi->ptlBaseline = POINTL{1, 0};
    pifi->ptlAspect = POINTL{pdev->pdm->dmPublic.dmPrintQuality, pdev->pdm->dmPublic.dmYResolution};
    pifi->ptlCaret = e->etmSlant == 0 ? POINTL{0, 1} : POINTL{1, 2};
    pifi->rclFontBox = RECTL{0, pifi->fwdWinAscender, pifi->fwdMaxCharInc, pifi->fwdWinDescender};
    memcpy(pifi->achVendId, "Unkn", 4);
    pifi->cKerningPairs = e->etmKernPairs;
    pifi->panose.bSerifStyle = (pifi->jWinPitchAndFamily & 0xF0) == FF_SWISS ? 11 : 0;
    pifi->panose.bWeight = WinwtToPanwt(pifi->usWinWeight);
    pifi->panose.bProportion = (pifi->jWinPitchAndFamily & FIXED_PITCH) ? 9 : 0;
    return pifi;
}

PCLNTM *PCLBuildNtmFromPfm(PDEV *pdev, const BYTE *pPfm, ULONG n)
{
    PCLNTM *pntm = (PCLNTM *)DRVLIB_AllocBlock(sizeof(PCLNTM));
    if (!pntm) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    pntm->pPfm = pPfm;
    pntm->pExt = (const PFMEXTENSION *)(pPfm + FNT_PFM_WIDTHS + 2 * WidthCount(Header(pPfm)));
    pntm->pEtm = (const EXTTEXTMETRIC *)(pPfm + pntm->pExt->dfExtMetricsOffset);
    pntm->pIfi = PCLFillIfimetrics(pdev, pntm, n);
    if (!pntm->pIfi) {
        DWORD dwError = GetLastError();
        DRVLIB_FreeBlock(pntm);
        SetLastError(dwError);
        return nullptr;
    }
    return pntm;
}

void PCLFreeNtm(PCLNTM *pntm)
{
    if (!pntm)
        return;
    DRVLIB_FreeBlock(pntm->pIfi);
    DRVLIB_FreeBlock(pntm->pKernPairs);
    DRVLIB_FreeBlock(pntm);
}

PCLNTM *GetFont(PDEV *pdev, ULONG n)
{
    if (!pdev || n == 0 || n > pdev->cResidentFonts + pdev->cExtraFonts) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (n > pdev->cResidentFonts)
        return nullptr;
    HRSRC hrsrc = FindResourceW(pdev->hModule, MAKEINTRESOURCEW(n), MAKEINTRESOURCEW(FNT_PFM_RESTYPE));
    HGLOBAL hres = hrsrc ? LoadResource(pdev->hModule, hrsrc) : nullptr;
    const BYTE *pPfm = hres ? (const BYTE *)LockResource(hres) : nullptr;
    if (!pPfm)
        return nullptr;
    PCLNTM *pntm = nullptr;
    if (FNT_CheckPfm(pPfm, SizeofResource(pdev->hModule, hrsrc)))
        pntm = PCLBuildNtmFromPfm(pdev, pPfm, n);
    else
        SetLastError(ERROR_INVALID_DATA);
    FreeResource(hres);
    return pntm;
}
