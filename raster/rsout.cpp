// The grey of raster colours through the transfer tables, and the check of a surface's rows.
#include "raster/rsout.h"
#include "raster/rsxfer.h"

namespace {

struct DefaultTables {
    BYTE r[XFER_TABLE_SIZE], g[XFER_TABLE_SIZE], b[XFER_TABLE_SIZE];
    DefaultTables() { SetDefaultXfers(r, g, b); }
};

const DefaultTables &Defaults()
{
    static const DefaultTables t;
    return t;
}

}  // namespace

BOOL RsRowsFit(const SURFOBJ *pso, LONG bpp, DWORD *pStride)
{
    LONGLONG delta = pso->lDelta < 0 ? -(LONGLONG)pso->lDelta : (LONGLONG)pso->lDelta;
    ULONGLONG minRow = ((ULONGLONG)bpp * (ULONGLONG)pso->sizlBitmap.cx + 7) / 8;
    if (!pso->pvBits || pso->sizlBitmap.cx <= 0 || pso->sizlBitmap.cy <= 0 ||
        (ULONGLONG)delta < minRow || (ULONGLONG)delta * (ULONGLONG)pso->sizlBitmap.cy > pso->cjBits)
        return FALSE;
    *pStride = (DWORD)delta;
    return TRUE;
}

void RsGrayTables(const PDEV *pdev, const BYTE **ppR, const BYTE **ppG, const BYTE **ppB)
{
    PVOID r = pdev->apXferTables[0], g = pdev->apXferTables[1], b = pdev->apXferTables[2];
    if (r && g && b) {
        *ppR = (const BYTE *)r;
        *ppG = (const BYTE *)g;
        *ppB = (const BYTE *)b;
        return;
    }
    const DefaultTables &t = Defaults();
    *ppR = t.r;
    *ppG = t.g;
    *ppB = t.b;
}

BYTE RsGrayOf(const PDEV *pdev, ULONG colour)
{
    const BYTE *r, *g, *b;
    RsGrayTables(pdev, &r, &g, &b);
    return XferGrayLevel(r, g, b, colour);
}
