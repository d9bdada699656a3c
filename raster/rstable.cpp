// The three stretcher tables and the choice of a stretcher.
#include "raster/rstable.h"
#include "raster/rsout.h"
#include "raster/rsstretch.h"
#include "settings/drvlib.h"

namespace {

const StretcherRow kGray[] = {
    {1, 0, TRUE, BitStretch1, BitSet1, NULL},
    {1, 0, FALSE, BitStretch1, BitSet1, NULL},
    {4, 0, FALSE, ColorStretch4, NULL, NULL},
    {8, 0, FALSE, ColorStretch8, NULL, NULL},
    {24, 0, FALSE, GrayStretch24, NULL, MonoStretch24Wide},
    {16, 0, FALSE, GrayStretch16, NULL, NULL},
    {32, 0, FALSE, MonoStretch32, NULL, NULL},
};

const StretcherRow kMono[] = {
    {1, 0, TRUE, BitStretch1, BitSet1, NULL},
    {1, 0, FALSE, DitherStretch1, NULL, NULL},
    {4, 0, FALSE, MonoStretch4, NULL, MonoStretch4Wide},
    {8, 0, FALSE, MonoStretch8, NULL, MonoStretch8Wide},
    {8, 1, FALSE, MonoStretchRLE8, NULL, MonoStretchRLE8Wide},
    {24, 0, FALSE, MonoStretch24, NULL, MonoStretch24Wide},
    {16, 0, FALSE, MonoStretch16, NULL, NULL},
    {32, 0, FALSE, MonoStretch32, NULL, NULL},
};

const StretcherRow kColor[] = {
    {1, 0, TRUE, BitStretch1, BitSet1, NULL},
    {1, 0, FALSE, BitStretch1, BitSet1, NULL},
    {4, 0, FALSE, ColorStretch4, NULL, NULL},
    {8, 0, FALSE, ColorStretch8, NULL, NULL},
    {8, 1, FALSE, ColorStretch8, NULL, NULL},
    {24, 0, FALSE, ColorStretch24, NULL, NULL},
    {32, 0, FALSE, ColorStretch32, NULL, NULL},
};

#define ROWS(t) (sizeof(t) / sizeof((t)[0]))

}  // namespace

LONG RsFormatDepth(ULONG iBitmapFormat)
{
    static const LONG BMF2Depth[] = {0, 1, 4, 8, 16, 24, 32, 4, 8};
    return iBitmapFormat < ROWS(BMF2Depth) ? BMF2Depth[iBitmapFormat] : 0;
}

LONG RsFormatCompression(ULONG iBitmapFormat)
{
    static const LONG BMF2Comp[] = {0, 0, 0, 0, 0, 0, 0, 2, 1};
    return iBitmapFormat < ROWS(BMF2Comp) ? BMF2Comp[iBitmapFormat] : 0;
}

BOOL DIBFUNC_InitTable(PDEV *pdev)
{
    DIBFUNC_FreeTable(pdev);
    WORD kind = RsPdlKind(pdev);
    const StretcherRow *rows;
    DWORD n;
    if (kind == DMEMU_PCLXL && RsOutputOf(pdev) == RS_OUT_GRAY) {
        rows = kGray;
        n = ROWS(kGray);
    } else if (kind == 1 || kind == 2 || kind == DMEMU_GDI || kind == DMEMU_PCLXL) {
        rows = kMono;
        n = ROWS(kMono);
    } else if (kind == (DMEMU_COLOR | 1) || kind == (DMEMU_COLOR | 2) ||
               kind == (DMEMU_COLOR | DMEMU_PCLXL) || kind == (DMEMU_COLOR | DMEMU_GDI)) {
        rows = kColor;
        n = ROWS(kColor);
    } else {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    StretcherTable *t = (StretcherTable *)DRVLIB_AllocBlock(
        (DWORD)(sizeof(StretcherTable) + (n - 1) * sizeof(StretcherRow)));
    if (!t) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    t->cRows = n;
    for (DWORD i = 0; i < n; i++) {
        t->aRows[i] = rows[i];
        if (!t->aRows[i].pfnSameSize)
            t->aRows[i].pfnSameSize = rows[i].pfnStretch;
        if (!t->aRows[i].pfnWide)
            t->aRows[i].pfnWide = rows[i].pfnStretch;
    }
    pdev->pStretcherTable = t;
    return TRUE;
}

void DIBFUNC_FreeTable(PDEV *pdev)
{
    DRVLIB_FreeBlock(pdev->pStretcherTable);
    pdev->pStretcherTable = NULL;
}

BOOL IsBlackAndWhite(const StretchInfo *psi)
{
    const XLATEOBJ *x = psi->pxlo;
    if (!x || !(x->flXlate & XO_TABLE) || !x->pulXlate)
        return TRUE;
    for (ULONG i = 0; i < 2; i++) {
        ULONG c = i < x->cEntries ? x->pulXlate[i] & 0xFFFFFF : 0;
        if (c != 0 && c != 0xFFFFFF)
            return FALSE;
    }
    return TRUE;
}

BOOL GetStretcher(PDEV *pdev, StretchInfo *psi)
{
    const StretcherTable *t = (const StretcherTable *)pdev->pStretcherTable;
    pdev->pStretcher = (PVOID)NullStretcher;
    if (!t || !psi->pso)
        return FALSE;
    LONG bpp = RsFormatDepth(psi->pso->iBitmapFormat);
    LONG comp = RsFormatCompression(psi->pso->iBitmapFormat);
    BOOL bw = bpp == 1 && IsBlackAndWhite(psi);
    for (DWORD i = 0; i < t->cRows; i++) {
        const StretcherRow &row = t->aRows[i];
        if (row.lBpp != bpp || row.lCompression != comp || (bpp == 1 && row.fBlackWhite != bw))
            continue;
        PFN_STRETCHER pfn;
        if (psi->lXDen > 0 && (LONGLONG)psi->lXNum * 1000 / psi->lXDen < 300)
            pfn = row.pfnWide;
        else if (psi->lSrcCx == psi->lDstCx && psi->lSrcCy == psi->lDstCy && psi->lReqSrcX == 0)
            pfn = row.pfnSameSize;
        else
            pfn = row.pfnStretch;
        pdev->pStretcher = (PVOID)pfn;
        return TRUE;
    }
    return FALSE;
}
