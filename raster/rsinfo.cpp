// The raster call's description and its scales.
#include "raster/rsinfo.h"
#include "settings/drvlib.h"

#include <string.h>

StretchInfo *InitStretchInfo(PDEV *pdev)
{
    StretchInfo *psi = (StretchInfo *)pdev->pStretchInfo;
    if (!psi) {
        psi = (StretchInfo *)DRVLIB_AllocBlock(sizeof(StretchInfo));
        pdev->pStretchInfo = psi;
        return psi;
    }
    memset(psi, 0, sizeof *psi);
    return psi;
}

static void SetScale(LONG *pNum, LONG *pDen, LONG source, LONG dest)
{
    *pNum = source - 1;
    *pDen = dest <= 2 ? 1 : dest - 1;
}

void SetScaleX(StretchInfo *psi, LONG sourceWidth, LONG destWidth)
{
    SetScale(&psi->lXNum, &psi->lXDen, sourceWidth, destWidth);
}

void SetScaleY(StretchInfo *psi, LONG sourceHeight, LONG destHeight)
{
    SetScale(&psi->lYNum, &psi->lYDen, sourceHeight, destHeight);
}
