// Vector lengths, quarter points and the point size of a text call.
#include "fonts/fntsize.h"
#include "graphics/gdpdev.h"
#include "graphics/gdlayout.h"
#include "platform/kernel/platform.h"

#include <math.h>

// The loop of adding odd numbers to reach a² + b² takes as many steps as the larger value and
// overflows 32 bits past 46340; this finds the same r from a square root in 64 bits.
LONG iHipot(LONG a, LONG b)
{
    ULONGLONG ua = a < 0 ? (ULONGLONG)-(LONGLONG)a : (ULONGLONG)a;
    ULONGLONG ub = b < 0 ? (ULONGLONG)-(LONGLONG)b : (ULONGLONG)b;
    ULONGLONG r;
    if (ua == 0 || ub == 0) {
        r = ua + ub;
    } else {
        ULONGLONG sum = ua * ua + ub * ub;  // below 2^63
        r = (ULONGLONG)sqrtl((long double)sum);
        while (r * r < sum)
            r++;
        while (r > 0 && (r - 1) * (r - 1) >= sum)
            r--;
    }
    return r > 0x7FFFFFFF ? 0x7FFFFFFF : (LONG)r;
}

LONG RndToQtrPt(LONG lSize)
{
    LONG r = lSize % 100;
    if (r >= 0)
        r = r <= 12 ? 0 : r <= 37 ? 25 : r <= 62 ? 50 : r <= 87 ? 75 : 100;
    return lSize / 100 * 100 + r;
}

BOOL FNT_Xform(XFORMOBJ *pxo, ULONG iMode, LONG x, LONG y, POINTL *pptl)
{
    POINTL in = {x, y};
    return XFORMOBJ_bApplyXform(pxo, iMode, 1, &in, pptl);
}

BOOL FNT_XformLength(XFORMOBJ *pxo, ULONG iMode, LONG x, LONG y, LONG *plLen)
{
    POINTL p;
    if (!FNT_Xform(pxo, iMode, x, y, &p))
        return FALSE;
    *plLen = iHipot(p.x, p.y);
    return TRUE;
}

LONG GetPointSize(PDEV *pdev, FONTOBJ *pfo, LONG *plHeight)
{
    if (!pdev || !pdev->pdm || !pfo || !plHeight)
        return -1;
    XFORMOBJ *pxo = FONTOBJ_pxoGetXform(pfo);
    IFIMETRICS *pifi = pxo ? FONTOBJ_pifi(pfo) : nullptr;
    LONG w, h;
    if (!pifi || !FNT_XformLength(pxo, XF_LTOL, pifi->fwdUnitsPerEm, 0, &w) ||
        !FNT_XformLength(pxo, XF_LTOL, 0, pifi->fwdUnitsPerEm, &h))
        return -1;
    pdev->fAnisotropic = w != h;
    *plHeight = MulDiv(h, 7200, pdev->pdm->dmPublic.dmYResolution);
    pdev->dwCharWidth = (DWORD)MulDiv(w, 7200, pdev->pdm->dmPublic.dmPrintQuality);
    LONG lSize = RndToQtrPt(*plHeight);
    if (GdNupOn(pdev))
        lSize = RndToQtrPt(GdScaleNupHt(pdev, lSize));
    return lSize;
}
