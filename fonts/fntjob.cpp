// The job font records: the per-PDEV record, its job fonts (found, inserted, grown and
// regenerated), their names, and the reusable glyph record array of text output.
#include "fonts/fntdl.h"
#include "fonts/fntjob.h"
#include "fonts/fntseam.h"
#include "graphics/gdcfg.h"
#include "graphics/gdpdev.h"
#include "platform/kernel/platform.h"
#include "settings/drvlib.h"

#include <stdio.h>
#include <string.h>

#define FNT_MAXJOBFONTSBLOCK 8192
static_assert(FNT_JOBFONT_MAX * sizeof(JOBFONT) <= FNT_MAXJOBFONTSBLOCK, "the array's limit");
static_assert((FNT_JOBFONT_MAX + FNT_JOBFONT_GROWTH) * sizeof(JOBFONT) > FNT_MAXJOBFONTSBLOCK ||
                  FNT_JOBFONT_MAX == 30,
              "capacities run 5 to 30");

namespace {

void *AllocLocked(DWORD cb, HGLOBAL *ph)
{
    *ph = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cb);
    void *p = *ph ? GlobalLock(*ph) : nullptr;
    if (*ph && !p) {
        GlobalFree(*ph);
        *ph = nullptr;
    }
    return p;
}

void FreeLocked(HGLOBAL h)
{
    if (h) {
        GlobalUnlock(h);
        GlobalFree(h);
    }
}

BOOL SameFace(const JOBFONT &jf, const NTFONTINFO *pfi)
{
    return lstrcmpiA(jf.fi.szFace, pfi->szFace) == 0;
}

BOOL CurrentMethod(PDEV *pdev, const JOBFONT &jf)
{
    return pdev->pdm && jf.fi.bDLMethod == pdev->pdm->bTTDownload;
}

// The criteria of a bitmap job font (and, without the quadrant, of a soft font).
BOOL BitmapMatches(PDEV *pdev, const JOBFONT &jf, const NTFONTINFO *pfi, BOOL bQuadrant)
{
    const NTFONTINFO &a = jf.fi;
    return a.wPointSize == pfi->wPointSize && a.bItalicAngle == pfi->bItalicAngle &&
           a.wWeight == pfi->wWeight && a.bCharSet == pfi->bCharSet && a.wPointSize2 == pfi->wPointSize2 &&
           a.wZero == pfi->wZero && a.sAveWidth == pfi->sAveWidth && a.sMaxWidth == pfi->sMaxWidth &&
           SameFace(jf, pfi) && a.iUniq == pfi->iUniq && a.iTTUniq == pfi->iTTUniq &&
           a.lHeightUsed == pfi->lHeightUsed && a.flSim == pfi->flSim &&
           (!bQuadrant || a.wQuadrant == pfi->wQuadrant) && CurrentMethod(pdev, jf);
}

// The criteria of an outline job font: the face, not its size. The realization's iUniq
// differs for every size of a face, so the face is known by its TrueType identity alone.
BOOL OutlineMatches(PDEV *pdev, const JOBFONT &jf, const NTFONTINFO *pfi)
{
    const NTFONTINFO &a = jf.fi;
    return a.bItalicAngle == pfi->bItalicAngle && a.wWeight == pfi->wWeight && a.bCharSet == pfi->bCharSet &&
           SameFace(jf, pfi) && a.iTTUniq == pfi->iTTUniq && a.flSim == pfi->flSim && CurrentMethod(pdev, jf);
}

BOOL Matches(PDEV *pdev, JOBFONT &jf, const NTFONTINFO *pfi, DWORD dwKind)
{
    switch (dwKind) {
    case FNT_KIND_BITMAP:
        return jf.dwKind == FNT_KIND_BITMAP && !jf.fFromOutline && BitmapMatches(pdev, jf, pfi, TRUE);
    case FNT_KIND_OUTLINE:
        // A face whose outline header could not be sent went on as a bitmap font of one
        // realization; it stays that realization's job font, so the header is not tried
        // again for every text of it.
        if (jf.fFromOutline)
            return BitmapMatches(pdev, jf, pfi, TRUE);
        return jf.dwKind == FNT_KIND_OUTLINE && OutlineMatches(pdev, jf, pfi);
    default:
        return jf.dwKind == FNT_KIND_SOFT && BitmapMatches(pdev, jf, pfi, FALSE);
    }
}

// The entry found for a lookup: sizes of an outline font follow the call, and its name is
// made current when it is not the font selected in the printer.
JOBFONT *Found(PDEV *pdev, JOBFONTSINFO *pjfi, SHORT i, const NTFONTINFO *pfi, DWORD dwKind)
{
    JOBFONT *pjf = &pjfi->pFonts[i];
    if (dwKind == FNT_KIND_OUTLINE && pjf->dwKind == FNT_KIND_OUTLINE) {
        NTFONTINFO &a = pjf->fi;
        if (a.wPointSize != pfi->wPointSize || a.wZero != pfi->wZero ||
            a.wPointSize2 != pfi->wPointSize2 || a.sMaxWidth != pfi->sMaxWidth) {
            a.wPointSize = pfi->wPointSize;
            a.wZero = pfi->wZero;
            a.wPointSize2 = pfi->wPointSize2;
            a.sMaxWidth = pfi->sMaxWidth;
            pjf->fNew = 1;
            pdev->lJobFontId = -1;
        }
    }
    if (dwKind != FNT_KIND_SOFT)
        pjfi->iLastHit = i;
    if ((LONG)pjf->wId != pdev->lJobFontId) {
        pdev->lLastFontUniq = -1;
        CombineFontName(pdev, pjf, pjf->wId);
    }
    return pjf;
}

JOBFONT *Lookup(PDEV *pdev, const NTFONTINFO *pfi, DWORD dwKind)
{
    JOBFONTSINFO *pjfi = FNT_JobFonts(pdev);
    if (!pjfi)
        return nullptr;
    if (dwKind != FNT_KIND_SOFT && pjfi->iLastHit >= 0 && pjfi->iLastHit < pjfi->cFonts &&
        Matches(pdev, pjfi->pFonts[pjfi->iLastHit], pfi, dwKind))
        return Found(pdev, pjfi, pjfi->iLastHit, pfi, dwKind);
    for (SHORT i = 0; i < pjfi->cFonts; i++)
        if (Matches(pdev, pjfi->pFonts[i], pfi, dwKind))
            return Found(pdev, pjfi, i, pfi, dwKind);
    return nullptr;
}

BOOL AllocMaps(JOBFONTSINFO *pjfi, WORD from, WORD to)
{
    for (WORD i = from; i < to; i++) {
        pjfi->pFonts[i].pMap = (FONTMAP *)DRVLIB_AllocBlock(sizeof(FONTMAP));
        if (!pjfi->pFonts[i].pMap)
            return FALSE;
    }
    return TRUE;
}

}  // namespace

JOBFONTSINFO *FNT_JobFonts(PDEV *pdev)
{
    return pdev ? (JOBFONTSINFO *)pdev->pJobFonts : nullptr;
}

DWORD PDL_MaxJobFontsBlock(PDEV *)
{
    return FNT_MAXJOBFONTSBLOCK;
}

JOBFONT *GetPclFontDownList(PDEV *pdev)
{
    JOBFONTSINFO *pjfi = FNT_JobFonts(pdev);
    return pjfi ? pjfi->pFonts : nullptr;
}

SHORT FNT_JobFontIndex(PDEV *pdev, const JOBFONT *pjf)
{
    JOBFONTSINFO *pjfi = FNT_JobFonts(pdev);
    if (!pjfi || !pjf || pjf < pjfi->pFonts || pjf >= pjfi->pFonts + FNT_JOBFONT_MAX)
        return -1;
    return (SHORT)(pjf - pjfi->pFonts);
}

void CombineFontName(PDEV *pdev, const JOBFONT *pjf, LONG id)
{
    snprintf(pdev->szFontName, sizeof pdev->szFontName, "%s%ld",
             pjf->dwKind == FNT_KIND_BITMAP ? "BTT" : "OTT", (long)id);
}

BOOL CreateJobFontsInfo(PDEV *pdev)
{
    if (!pdev)
        return FALSE;
    DestroyJobFontsInfo(pdev);
    HGLOBAL h;
    JOBFONTSINFO *pjfi = (JOBFONTSINFO *)AllocLocked(sizeof(JOBFONTSINFO), &h);
    if (!pjfi)
        return FALSE;
    pdev->hJobFonts = h;
    pdev->pJobFonts = pjfi;
    pjfi->pFonts = (JOBFONT *)AllocLocked(FNT_JOBFONT_MAX * sizeof(JOBFONT), &pjfi->hFonts);
    for (WORD k = 0; k < FNT_BLOCKS; k++) {
        CHARMIX &b = pjfi->aBlocks[k];
        b.wIndex = k;
        b.iOwner = -1;
        b.pNext = &pjfi->aBlocks[(k + 1) % FNT_BLOCKS];
        b.pPrev = &pjfi->aBlocks[(k + FNT_BLOCKS - 1) % FNT_BLOCKS];
    }
    pjfi->pHead = &pjfi->aBlocks[0];
    // -1, no budget, is the largest budget there is.
    pjfi->cbBudget = (DWORD)CfgGetDLPrinterMemory(pdev);
    pjfi->cCapacity = FNT_JOBFONT_FIRST;
    pjfi->cGrowth = FNT_JOBFONT_GROWTH;
    pjfi->iLastHit = -1;
    pjfi->iGlyphMapFont = -1;
    pdev->lLastFontUniq = -1;
    pdev->lJobFontId = -1;
    if (!pjfi->pFonts || !AllocMaps(pjfi, 0, pjfi->cCapacity)) {
        DestroyJobFontsInfo(pdev);
        return FALSE;
    }
    return TRUE;
}

void DestroyJobFontsInfo(PDEV *pdev)
{
    JOBFONTSINFO *pjfi = FNT_JobFonts(pdev);
    if (!pjfi)
        return;
    for (SHORT i = 0; pjfi->pFonts && i < FNT_JOBFONT_MAX; i++) {
        JOBFONT &jf = pjfi->pFonts[i];
        if (!jf.pMap)
            continue;
        if (i < pjfi->cFonts) {
            PDL_DestroyFontMap(pdev, &jf, jf.pMap);
            while (CHARMIX *pcm = jf.pMap->pBlocks)
                DeactivateCharMix(pdev, pcm, pjfi, FALSE);
        }
        DRVLIB_FreeBlock(jf.pMap);
        jf.pMap = nullptr;
    }
    FreeLocked(pjfi->hFonts);
    FreeLocked(pdev->hJobFonts);
    pdev->hJobFonts = nullptr;
    pdev->pJobFonts = nullptr;
    pdev->lLastFontUniq = -1;
    pdev->lJobFontId = -1;
}

void PCLClrFontDown(PDEV *pdev)
{
    if (FNT_JobFonts(pdev))
        DestroyJobFontsInfo(pdev);
}

BOOL ExpandJobFontsInfo(PDEV *pdev)
{
    JOBFONTSINFO *pjfi = FNT_JobFonts(pdev);
    if (!pjfi)
        return FALSE;
    WORD cap = (WORD)(pjfi->cCapacity + pjfi->cGrowth);
    // Past the array's limit a new generation starts: every font is removed and ids begin
    // at 100 again.
    if (cap > FNT_JOBFONT_MAX || cap * sizeof(JOBFONT) > PDL_MaxJobFontsBlock(pdev) ||
        !AllocMaps(pjfi, pjfi->cCapacity, cap)) {
        CreateJobFontsInfo(pdev);
        return FALSE;
    }
    pjfi->cCapacity = cap;
    return TRUE;
}

void InitializeJobFontStruct(PDEV *pdev, JOBFONT *pjf, const NTFONTINFO *pfi, DWORD dwKind)
{
    pjf->fi = *pfi;
    lstrcpynA(pjf->szFace, pfi->szFace, sizeof pjf->szFace);
    pjf->dwKind = dwKind;
    pjf->szLastName[0] = 0;
    pjf->fNew = 1;
    pjf->lMatch = -1;
    CombineFontName(pdev, pjf, pjf->wId);
}

JOBFONT *InsertFontIntoJobFontList(PDEV *pdev, const NTFONTINFO *pfi, DWORD dwKind)
{
    if (!FNT_JobFonts(pdev) && !CreateJobFontsInfo(pdev))
        return nullptr;
    JOBFONTSINFO *pjfi = FNT_JobFonts(pdev);
    if (pjfi->cFonts >= pjfi->cCapacity && !ExpandJobFontsInfo(pdev)) {
        pjfi = FNT_JobFonts(pdev);  // made anew, empty
        if (!pjfi)
            return nullptr;
    }
    SHORT n = pjfi->cFonts;
    JOBFONT *pjf = &pjfi->pFonts[n];
    FONTMAP *pMap = pjf->pMap;
    memset(pjf, 0, sizeof *pjf);
    pjf->pMap = pMap;
    pjf->wId = (WORD)(FNT_JOBFONT_ID0 + FNT_JOBFONT_IDSTEP * n);
    InitializeJobFontStruct(pdev, pjf, pfi, dwKind);
    pjfi->iLastHit = n;
    pjfi->cFonts = (SHORT)(n + 1);
    return pjf;
}

JOBFONT *InitTTBitmapFont(PDEV *pdev, const NTFONTINFO *pfi)
{
    JOBFONT *pjf = Lookup(pdev, pfi, FNT_KIND_BITMAP);
    return pjf ? pjf : InsertFontIntoJobFontList(pdev, pfi, FNT_KIND_BITMAP);
}

JOBFONT *InitTTOutlineFont(PDEV *pdev, const NTFONTINFO *pfi)
{
    JOBFONT *pjf = Lookup(pdev, pfi, FNT_KIND_OUTLINE);
    return pjf ? pjf : InsertFontIntoJobFontList(pdev, pfi, FNT_KIND_OUTLINE);
}

JOBFONT *InitTTSoftFont(PDEV *pdev, const NTFONTINFO *pfi)
{
    JOBFONT *pjf = Lookup(pdev, pfi, FNT_KIND_SOFT);
    if (pjf) {
        pjf->fJustMade = 0;
        return pjf;
    }
    pjf = InsertFontIntoJobFontList(pdev, pfi, FNT_KIND_SOFT);
    if (pjf)
        pjf->fJustMade = 1;
    return pjf;
}

// ---- the glyph records of a batch

CHARINFO *InitializeCharInfo(PDEV *pdev, LPCWSTR pwsz, const GLYPHPOS *pgp, ULONG cGlyphs)
{
    ULONG need = cGlyphs > FNT_CHARINFO_MIN ? cGlyphs : FNT_CHARINFO_MIN;
    if (!pgp || need > 0x7FFFFFFFu / sizeof(CHARINFO))
        return nullptr;
    CHARINFO *pci = pdev->hCharInfo ? (CHARINFO *)GlobalLock(pdev->hCharInfo) : nullptr;
    if (pci && pci->cCapacity < need) {
        GlobalUnlock(pdev->hCharInfo);
        GlobalFree(pdev->hCharInfo);
        pdev->hCharInfo = nullptr;
        pci = nullptr;
    }
    if (!pci) {
        pdev->hCharInfo = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, need * sizeof(CHARINFO));
        pci = pdev->hCharInfo ? (CHARINFO *)GlobalLock(pdev->hCharInfo) : nullptr;
        if (!pci) {
            if (pdev->hCharInfo)
                GlobalFree(pdev->hCharInfo);
            pdev->hCharInfo = nullptr;
            return nullptr;
        }
        pci->cCapacity = need;
    }
    for (ULONG i = 0; i < cGlyphs; i++) {
        CHARINFO &c = pci[i];
        c.wChar = pwsz ? pwsz[i] : (WORD)pgp[i].hg;
        c.wKey = (WORD)pgp[i].hg;
        c.sWidth = 0;
        c.wCode = c.wChar;
        c.pBlock = nullptr;
        c.pgp = nullptr;
    }
    return pci;
}

void FNT_UnlockCharInfo(PDEV *pdev)
{
    if (pdev->hCharInfo)
        GlobalUnlock(pdev->hCharInfo);
}

void FNT_FreeCharInfo(PDEV *pdev)
{
    if (pdev->hCharInfo)
        GlobalFree(pdev->hCharInfo);
    pdev->hCharInfo = nullptr;
}
