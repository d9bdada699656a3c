// Paper sizes from the process configuration.
#include "settings/cfgcachepaper.h"

#include "platform/kernel/platform.h"
#include "settings/cfgblock.h"
#include "settings/cfgcache.h"
#include "settings/cfgcacheread.h"
#include "settings/cfglock.h"
#include "settings/cfgrecords.h"
#include "settings/devmode.h"

#include <string.h>

// Configurations of a version above this hold landscape records.
#define CFG_LANDSCAPE_VERSION 8

static void Set(LONG *p, LONG v)
{
    if (p)
        *p = v;
}

BOOL CfgReadPaperRecord(const CfgInfo *pCfg, LONG r, PaperRecord *pRec)
{
    const SectInfo &s = pCfg->CfgSections[CFGSECT_PAPER_RECORD];
    if (r < 0 || !s.hData || (ULONGLONG)(r + 1) * sizeof(PaperRecord) > (ULONG)s.nLength ||
        GlobalSize(s.hData) < (SIZE_T)s.nLength)
        return FALSE;
    const BYTE *p = (const BYTE *)GlobalLock(s.hData);
    if (!p)
        return FALSE;
    memcpy(pRec, p + (size_t)r * sizeof(PaperRecord), sizeof *pRec);
    GlobalUnlock(s.hData);
    return TRUE;
}

static BOOL FullBleed(const PrivateDevmode *pdm)
{
    return (pdm->dwFlags & DMF_FULL_BLEED) != 0;
}

BOOL CfgPaperDims(const CfgInfo *pCfg, PrivateDevmode *pdm, LONG i, LONG orientation,
                  CFGPAPERDIMS *pDims)
{
    const LONG n = pCfg->CfgSections[CFGSECT_PAPER_RECORD].nCount;
    PaperRecord rec;
    if (i < 0 || i >= n || !CfgReadPaperRecord(pCfg, i, &rec))
        return FALSE;
    if (CfgIsCustomPaperIndex(pCfg, i)) {
        if (!pdm->wCustomWidth)
            pdm->wCustomWidth = (WORD)rec.lWidth;
        if (!pdm->wCustomLength)
            pdm->wCustomLength = (WORD)rec.lHeight;
        const CfgMargins &m = FullBleed(pdm) ? pCfg->CfgCustomPaper.FullBleed
                                             : pCfg->CfgCustomPaper.Margins;
        LONG w = pdm->wCustomWidth, l = pdm->wCustomLength;
        *pDims = {w, l, w - m.lLeft - m.lRight, l - m.lTop - m.lBottom, m.lLeft, m.lTop, rec.lFeed};
        return TRUE;
    }
    if (pCfg->CfgVersion > CFG_LANDSCAPE_VERSION && orientation == 2 &&
        !CfgReadPaperRecord(pCfg, n + i, &rec))
        return FALSE;
    const CfgRect &a = FullBleed(pdm) ? rec.FullBleed : rec.Imageable;
    *pDims = {rec.lWidth, rec.lHeight, a.cx, a.cy, a.x, a.y, rec.lFeed};
    return TRUE;
}

BOOL GetPaperDimensionsEx(PrivateDevmode *pdm, LONG i, LONG *pWidth, LONG *pLength,
                          LONG *pPrintWidth, LONG *pPrintLength, LONG *pLeft, LONG *pTop,
                          LONG orientation)
{
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return FALSE;
    CFGPAPERDIMS d;
    BOOL ok = CfgPaperDims(p, pdm, i, orientation, &d);
    ReleaseCFGHandle(pdm->hCfg);
    if (ok) {
        Set(pWidth, d.lWidth);
        Set(pLength, d.lLength);
        Set(pPrintWidth, d.lPrintWidth);
        Set(pPrintLength, d.lPrintLength);
        Set(pLeft, d.lLeft);
        Set(pTop, d.lTop);
    }
    return ok;
}

// A pair of 32-bit values, entry e of a locked section.
static BOOL ReadPair(CfgInfo *pCfg, LONG k, LONG e, LONG *pA, LONG *pB)
{
    const SectInfo &s = pCfg->CfgSections[k];
    if (e < 0 || !s.hData || (ULONGLONG)(e + 1) * 8 > (ULONG)s.nLength ||
        GlobalSize(s.hData) < (SIZE_T)s.nLength)
        return FALSE;
    const BYTE *p = (const BYTE *)GlobalLock(s.hData);
    if (!p)
        return FALSE;
    memcpy(pA, p + (size_t)e * 8, 4);
    memcpy(pB, p + (size_t)e * 8 + 4, 4);
    GlobalUnlock(s.hData);
    return TRUE;
}

BOOL GetPaperPixels(PrivateDevmode *pdm, LONG i, LONG *pX, LONG *pY, LONG orientation)
{
    if ((!pX && !pY) || i < 0)
        return FALSE;
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return FALSE;
    const LONG n = p->CfgSections[CFGSECT_PAPER_RECORD].nCount;
    const LONG nRes = p->CfgSections[CFGSECT_RES_VALUE].nCount;
    const LONG res = pdm->iResolution;
    LONG xdpi = 0, ydpi = 0;
    BOOL ok = i < n && res < nRes && ReadPair(p, CFGSECT_RES_VALUE, res, &xdpi, &ydpi);
    LONG x = 0, y = 0;
    BOOL fDone = FALSE;
    const BOOL fCustom = ok && CfgIsCustomPaperIndex(p, i);
    const SectInfo &px = p->CfgSections[CFGSECT_PAGE_PIXELS];
    if (ok && !fCustom && px.nCount > 0) {
        // Pairs are written paper by paper, one per resolution; the landscape set follows
        // all portrait pairs.
        LONG e = i * nRes + res;
        if (e < px.nCount && ReadPair(p, CFGSECT_PAGE_PIXELS, orientation == 2 ? px.nCount + e : e,
                                      &x, &y))
            fDone = x != 0 && y != 0;
    }
    if (ok && !fDone) {
        LONG cx, cy;
        if (fCustom) {
            const CfgMargins &m = p->CfgCustomPaper.Margins;
            LONG w = pdm->wCustomWidth, l = pdm->wCustomLength;
            if (orientation == 2) {
                LONG t = w;
                w = l;
                l = t;
            }
            cx = w - m.lLeft - m.lRight;
            cy = l - m.lTop - m.lBottom;
        } else {
            PaperRecord rec = {};
            ok = CfgReadPaperRecord(p, orientation == 2 && p->CfgVersion > CFG_LANDSCAPE_VERSION ? n + i : i,
                            &rec);
            cx = rec.Imageable.cx;
            cy = rec.Imageable.cy;
        }
        x = (LONG)((LONGLONG)cx * xdpi / 720);
        y = (LONG)((LONGLONG)cy * ydpi / 720);
    }
    ReleaseCFGHandle(pdm->hCfg);
    if (ok) {
        Set(pX, x);
        Set(pY, y);
    }
    return ok;
}

LONG GetPaperIndexFromLengthAndWidthEx(PrivateDevmode *pdm, LONG width, LONG length,
                                       LONG tolerance)
{
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return -1;
    const LONG n = p->CfgSections[CFGSECT_PAPER_RECORD].nCount;
    ReleaseCFGHandle(pdm->hCfg);
    for (LONG i = 0; i < n; i++) {
        if (IsCustomPaperIndex(pdm, i))
            continue;
        LONG w = 0, l = 0;
        if (!GetPaperDimensionsEx(pdm, i, &w, &l, NULL, NULL, NULL, NULL,
                                  pdm->dmPublic.dmOrientation))
            continue;
        LONG cw = (LONG)((LONGLONG)w * 254 / 720), cl = (LONG)((LONGLONG)l * 254 / 720);
        if (width - tolerance <= cw && cw <= width + tolerance && length - tolerance <= cl &&
            cl <= length + tolerance)
            return i;
    }
    return -1;
}

BOOL GetCustPaperMargins(PrivateDevmode *pdm, LONG kind, LONG *pLeft, LONG *pTop, LONG *pRight,
                         LONG *pBottom)
{
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return FALSE;
    const CustomSizeRecord &r = kind == 1   ? p->CfgCustomPrint
                                : kind == 2 ? p->CfgCustomCover
                                            : p->CfgCustomPaper;
    const CfgMargins &m = FullBleed(pdm) ? r.FullBleed : r.Margins;
    Set(pLeft, m.lLeft);
    Set(pTop, m.lTop);
    Set(pRight, m.lRight);
    Set(pBottom, m.lBottom);
    ReleaseCFGHandle(pdm->hCfg);
    return TRUE;
}
