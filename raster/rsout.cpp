// The grey of raster colours through the transfer tables.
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
