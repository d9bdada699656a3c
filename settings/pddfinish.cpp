// The finishing passes over a parsed description.
#include "settings/pddfinish.h"
#include "settings/drvlib.h"
#include "settings/pddread.h"
#include "settings/pddread2.h"

#include <string.h>

static BOOL AllSet(const LONG *pl, int n)
{
    for (int i = 0; i < n; i++)
        if (!pl[i])
            return FALSE;
    return TRUE;
}

// Corner pairs to {x, y, cx, cy}; FALSE (nothing changed) when an extent leaves 32 bits.
static BOOL ToExtents(LONG rc[4][4])
{
    LONG out[4][4];
    for (int r = 0; r < 4; r++) {
        LONGLONG cx = (LONGLONG)rc[r][2] - rc[r][0], cy = (LONGLONG)rc[r][3] - rc[r][1];
        if (cx != (LONG)cx || cy != (LONG)cy)
            return FALSE;
        out[r][0] = rc[r][0];
        out[r][1] = rc[r][1];
        out[r][2] = (LONG)cx;
        out[r][3] = (LONG)cy;
    }
    memcpy(rc, out, sizeof out);
    return TRUE;
}

static BOOL FinishPaper(PDDPAPER *p)
{
    if (!p->width || !p->height)
        return FALSE;
    LONG *port = p->rc[PDD_RC_PORT], *land = p->rc[PDD_RC_LAND];
    if (land[0]) {
        if (port[0]) {
            if (!AllSet(port, 4) || !AllSet(land, 4))
                return FALSE;
        } else {
            if (!AllSet(land, 4))
                return FALSE;
            memcpy(port, land, 4 * sizeof(LONG));
        }
    } else {
        if (!AllSet(port, 4))
            return FALSE;
        memcpy(land, port, 4 * sizeof(LONG));
    }
    return ToExtents(p->rc);
}

BOOL PDD_CalcPapers(PDDDATA *pdd)
{
    // Each paper is finished on its own: one paper without an area must not leave the papers
    // after it with corner pairs that would later read as extents.
    BOOL fAll = TRUE;
    for (PDDPAPER *p = pdd->papers.pHead; p; p = p->next) {
        if (p->fFinished)
            continue;
        p->fFinished = FinishPaper(p);
        if (!p->fFinished) {
            fAll = FALSE;
            PDD_HandleError(pdd, PDDERR_STATEMENT, p->name.text, __LINE__);
        }
    }
    return fAll;
}

PAGEPIXELS *PDD_FindPagePixels(PDDDATA *pdd, const PDDPAPER *pPaper, const PDDITEM *pRes)
{
    for (PDDITEM *e = pdd->pagePixels.pHead; e; e = e->next) {
        PAGEPIXELS *pp = (PAGEPIXELS *)e->pExtra;
        if (pp && pp->pPaper == pPaper && pp->pRes == pRes)
            return pp;
    }
    return nullptr;
}

PAGEPIXELS *AddPagePixels(PDDDATA *pdd, PDDITEM *pRes, PDDPAPER *pPaper, int orient, LONG a,
                          LONG b)
{
    PAGEPIXELS *pp = PDD_FindPagePixels(pdd, pPaper, pRes);
    if (!pp) {
        // Found by paper and resolution, not by the joined name, which two pairs may share.
        char name[2 * PDD_TXTMAX + 1];
        lstrcpynA(name, pPaper->name.text, (int)sizeof name);
        StringCchCatA(name, sizeof name, pRes->name.text);
        pp = (PAGEPIXELS *)DRVLIB_AllocBlock(sizeof(PAGEPIXELS));
        if (!pp) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        PDDITEM *e = PDD_AppendItem(name, &pdd->pagePixels.pHead, &pdd->pagePixels.count);
        if (!e) {
            DWORD err = GetLastError();
            DRVLIB_FreeBlock(pp);
            SetLastError(err);
            return nullptr;
        }
        pp->pPaper = pPaper;
        pp->pRes = pRes;
        e->pExtra = pp;
    }
    if (orient == 0 || orient == 1) {
        pp->portX = a;
        pp->portY = b;
    }
    if (orient == 0) {
        pp->landX = b;
        pp->landY = a;
    }
    if (orient == 2) {
        pp->landX = a;
        pp->landY = b;
    }
    return pp;
}

// A length in 1/720 inch as device pixels at dpi, truncated, kept within 32 bits.
static LONG Pixels(LONG length, LONG dpi)
{
    LONGLONG v = (LONGLONG)length * dpi / 720;
    if (v > 0x7FFFFFFF)
        return 0x7FFFFFFF;
    if (v < -0x7FFFFFFF)
        return -0x7FFFFFFF;
    return (LONG)v;
}

BOOL PDD_CheckAndFixPagePixels(PDDDATA *pdd)
{
    if (!pdd->pagePixels.count)
        return TRUE;
    for (PDDPAPER *p = pdd->papers.pHead; p; p = p->next) {
        if (!p->fFinished)
            continue;
        const LONG *port = p->rc[PDD_RC_PORT], *land = p->rc[PDD_RC_LAND];
        for (PDDITEM *r = pdd->resolutions.pHead; r; r = r->next) {
            // Landscape pixels are the landscape area turned: its height across, its width
            // down. The same rule serves a record that lacks values and a missing one.
            LONG px = Pixels(port[2], r->xdpi), py = Pixels(port[3], r->ydpi);
            LONG lx = Pixels(land[3], r->ydpi), ly = Pixels(land[2], r->xdpi);
            PAGEPIXELS *pp = PDD_FindPagePixels(pdd, p, r);
            if (pp) {
                if (pp->portX <= 0)
                    pp->portX = px;
                if (pp->portY <= 0)
                    pp->portY = py;
                if (pp->landX <= 0)
                    pp->landX = lx;
                if (pp->landY <= 0)
                    pp->landY = ly;
                continue;
            }
            if (!AddPagePixels(pdd, r, p, 1, px, py) || !AddPagePixels(pdd, r, p, 2, lx, ly)) {
                if (PDD_AddError() == PDDERR_MEMORY)
                    pdd->fNoMemory = TRUE;
                else
                    PDD_HandleError(pdd, PDDERR_STATEMENT, p->name.text, __LINE__);
                return FALSE;
            }
        }
    }
    return TRUE;
}
