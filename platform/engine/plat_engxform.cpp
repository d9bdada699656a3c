// Transforms: their complexity, their matrix, and applying them (or their inverse) to points.
#include "platform/engine/plat_engxform.h"
#include "platform/engine/plat_enghost.h"
#include "platform/kernel/plat_kernel.h"

namespace {

struct EmuXform {
    XFORMOBJ xo;
    XFORML m;
};

EmuXform *XformOf(XFORMOBJ *pxo)
{
    return EmuIsObject(pxo, ENG_XFORM) ? (EmuXform *)pxo : nullptr;
}

ULONG Complexity(const XFORML &m)
{
    if (m.eM12 != 0 || m.eM21 != 0)
        return GX_GENERAL;
    if (m.eM11 != 1 || m.eM22 != 1)
        return GX_SCALE;
    return m.eDx != 0 || m.eDy != 0 ? GX_OFFSET : GX_IDENTITY;
}

}  // namespace

XFORMOBJ *EmuNewXform(const XFORML &xf)
{
    EmuXform *x = new EmuXform{};
    x->m = xf;
    EmuRegister(&x->xo, ENG_XFORM);
    return &x->xo;
}

void EmuFreeXform(XFORMOBJ *pxo)
{
    if (EmuXform *x = XformOf(pxo)) {
        EmuUnregister(&x->xo);
        delete x;
    }
}

const XFORML *EmuXformMatrix(XFORMOBJ *pxo)
{
    EmuXform *x = XformOf(pxo);
    return x ? &x->m : nullptr;
}

PLATAPI ULONG WINAPI XFORMOBJ_iGetXform(XFORMOBJ *pxo, XFORML *pxform)
{
    EmuXform *x = XformOf(pxo);
    ULONG r = DDI_ERROR;
    if (!x) {
        SetLastError(ERROR_INVALID_PARAMETER);
    } else {
        r = Complexity(x->m);
        if (pxform)
            *pxform = x->m;
    }
    EmuLog("XFORMOBJ_iGetXform", (ULONG_PTR)pxo, 0, 0, 0, r);
    return r;
}

PLATAPI BOOL WINAPI XFORMOBJ_bApplyXform(XFORMOBJ *pxo, ULONG iMode, ULONG cPoints, PVOID pvIn,
                                         PVOID pvOut)
{
    EmuXform *x = XformOf(pxo);
    BOOL ok = x && pvIn && pvOut && iMode <= XF_INV_FXTOL && cPoints <= 0x1000000;
    if (ok) {
        const XFORML &m = x->m;
        double a = m.eM11, b = m.eM12, c = m.eM21, d = m.eM22, dx = m.eDx, dy = m.eDy;
        BOOL inverse = iMode == XF_INV_LTOL || iMode == XF_INV_FXTOL;
        double det = a * d - b * c;
        if (inverse && det == 0)
            ok = FALSE;
        // Input points are POINTL except for XF_INV_FXTOL; outputs POINTL except XF_LTOFX.
        double scaleIn = iMode == XF_INV_FXTOL ? 1.0 / 16 : 1.0;
        double scaleOut = iMode == XF_LTOFX ? 16.0 : 1.0;
        const LONG *in = (const LONG *)pvIn;
        LONG *out = (LONG *)pvOut;
        for (ULONG i = 0; ok && i < cPoints; i++) {
            double px = in[2 * i] * scaleIn, py = in[2 * i + 1] * scaleIn, qx, qy;
            if (!inverse) {
                qx = px * a + py * c + dx;
                qy = px * b + py * d + dy;
            } else {
                px -= dx;
                py -= dy;
                qx = (px * d - py * c) / det;
                qy = (py * a - px * b) / det;
            }
            out[2 * i] = EmuRound(qx * scaleOut);
            out[2 * i + 1] = EmuRound(qy * scaleOut);
        }
    }
    if (!ok)
        SetLastError(ERROR_INVALID_PARAMETER);
    EmuLog("XFORMOBJ_bApplyXform", (ULONG_PTR)pxo, iMode, cPoints, 0, (ULONG_PTR)ok);
    return ok;
}

PLATAPI XFORMOBJ *PLAT_EngCreateXform(const XFORML *pxf)
{
    if (!pxf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return EmuNewXform(*pxf);
}

PLATAPI BOOL PLAT_EngDeleteXform(XFORMOBJ *pxo)
{
    if (!XformOf(pxo)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    EmuFreeXform(pxo);
    return TRUE;
}
