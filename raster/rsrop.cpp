// ROP4 classes and the bitmap entries: bit-block transfer, stretching with and without a ROP,
// and copies.
#include "raster/rsrop.h"
#include "graphics/gdgstate.h"
#include "raster/rsimage.h"
#include "raster/rsinfo.h"

#define ROP3_SRCCOPY 0xCC
#define ROP4_AAA0 0xAAA0
#define ROP4_A0A0 0xA0A0
#define ROP4_CCAA 0xCCAA

namespace {

const ROP4 kSourceRops[] = {0x1111, 0x11AA, 0x2222, 0x22AA, 0x3333, 0x33AA, 0x4444, 0x44AA,
                            0x6666, 0x66AA, 0x7777, 0x77AA, 0x8888, 0x88AA, 0x9999, 0x99AA,
                            0xBBAA, 0xBBBB, 0xCCAA, 0xCCCC, 0xDDAA, 0xDDDD, 0xEEAA, 0xEEEE};
const ROP4 kSolidRops[] = {0x0000, 0x00AA, 0xFFAA, 0xFFFF};
const ROP4 kPatternRops[] = {0x5A5A, 0x5AAA, 0xA0A0, 0xAAF0, 0xF0AA, 0xF0F0, 0xFAFA};
const ROP4 kNoMaskRops[] = {0xB8B8, 0xBABA, 0xE2E2};

template <size_t N> BOOL In(const ROP4 (&list)[N], ROP4 rop)
{
    for (ROP4 r : list)
        if (r == rop)
            return TRUE;
    return FALSE;
}

LONG Invalid()
{
    SetLastError(ERROR_INVALID_PARAMETER);
    return ROP_CLASS_INVALID;
}

// Run-length and negative-height sources, which these entries do not draw.
BOOL Unhandled(const SURFOBJ *pso)
{
    return pso->iBitmapFormat == BMF_4RLE || pso->iBitmapFormat == BMF_8RLE ||
           pso->sizlBitmap.cy < 0;
}

BOOL NoSource()
{
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

LONG Min(LONG a, LONG b)
{
    return a < b ? a : b;
}

// The StretchInfo of a call on a source: cleared, with the source, its flags and translation.
StretchInfo *StartInfo(PDEV *pdev, SURFOBJ *psoSrc, XLATEOBJ *pxlo)
{
    StretchInfo *psi = InitStretchInfo(pdev);
    if (psi) {
        psi->pso = psoSrc;
        psi->fjBitmap = psoSrc->fjBitmap;
        psi->pxlo = pxlo;
    }
    return psi;
}

// The pattern-copy output function of the PDEV's table.
BOOL PatCopy(PDEV *pdev, CLIPOBJ *pco, RECTL *prcl, BRUSHOBJ *pbo, POINTL *pptlBrush, ROP4 rop4)
{
    const OutputFunctions *f = (const OutputFunctions *)pdev->pOutFuncs;
    if (!f || !f->pfnPatCopy) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    return f->pfnPatCopy(pdev, pco, prcl, pbo, pptlBrush, rop4);
}

// A stretch of the source rectangle into the target one: the target normalised (a target
// whose bottom lies above its top draws the source upside down; one whose right lies left of
// its left is drawn unmirrored), the source clamped to the bitmap.
LONG StretchSource(PDEV *pdev, SURFOBJ *psoSrc, CLIPOBJ *pco, XLATEOBJ *pxlo, RECTL *prclDest,
                   RECTL *prclSrc, BRUSHOBJ *pbo, BYTE rop3, BOOL *pNoInfo)
{
    StretchInfo *psi = StartInfo(pdev, psoSrc, pxlo);
    *pNoInfo = psi == NULL;
    if (!psi || !prclDest || !prclSrc)
        return 0;
    SetLogicalOperator(pdev, rop3, FALSE);
    LONGLONG w = (LONGLONG)prclDest->right - prclDest->left;
    LONGLONG h = (LONGLONG)prclDest->bottom - prclDest->top;
    LONG x = Min(prclDest->left, prclDest->right);
    LONG y = prclDest->top;
    if (h < 0) {
        y = prclDest->bottom;
        psi->fjBitmap ^= BMF_TOPDOWN;
    }
    w = w < 0 ? -w : w;
    h = h < 0 ? -h : h;
    if (w > 0x7FFFFFFF || h > 0x7FFFFFFF)
        return 0;
    return OutputRaster(pdev, pco, pbo, prclSrc->left, prclSrc->top, x, y,
                        prclSrc->right - prclSrc->left, prclSrc->bottom - prclSrc->top, (LONG)w,
                        (LONG)h, psi, TRUE);
}

}  // namespace

LONG PDLCheckRop4(SURFOBJ *psoSrc, SURFOBJ *psoTrg, ROP4 *pRop4)
{
    if (*pRop4 == ROP4_AAA0)
        *pRop4 = ROP4_A0A0;
    ROP4 rop = *pRop4;
    if (In(kSourceRops, rop)) {
        if (!psoSrc || !psoTrg)
            return Invalid();
        if (psoSrc->iType == STYPE_BITMAP)
            return ROP_CLASS_SOURCE;
    }
    if (In(kSolidRops, rop))
        return ROP_CLASS_SOLID;
    if (In(kPatternRops, rop))
        return ROP_CLASS_PATTERN;
    if (rop == 0xAAAA)
        return ROP_CLASS_NOP;
    if (!psoSrc || !psoTrg)
        return Invalid();
    return In(kNoMaskRops, rop) ? ROP_CLASS_NOMASK : ROP_CLASS_PUNT;
}

LONG DrvRasterBlt(PDEV *pdev, SURFOBJ *psoSrc, CLIPOBJ *pco, XLATEOBJ *pxlo, RECTL *prclTrg,
                  BRUSHOBJ *pbo, ROP4 rop4, POINTL *pptlSrc)
{
    StretchInfo *psi = StartInfo(pdev, psoSrc, pxlo);
    if (!psi)
        return -1;
    if (!prclTrg)
        return 0;
    SetLogicalOperator(pdev, rop4 & 0xFF, FALSE);
    POINTL src = pptlSrc ? *pptlSrc : POINTL{0, 0};
    LONG w = prclTrg->right - prclTrg->left, h = prclTrg->bottom - prclTrg->top;
    return OutputRaster(pdev, pco, pbo, src.x, src.y, prclTrg->left, prclTrg->top,
                        Min(psoSrc->sizlBitmap.cx - src.x, w), Min(psoSrc->sizlBitmap.cy - src.y, h),
                        w, h, psi, FALSE);
}

BOOL PDLBitBlt(SURFOBJ *psoTrg, SURFOBJ *psoSrc, SURFOBJ *psoMask, CLIPOBJ *pco, XLATEOBJ *pxlo,
               RECTL *prclTrg, POINTL *pptlSrc, POINTL *pptlMask, BRUSHOBJ *pbo, POINTL *pptlBrush,
               ROP4 rop4, PDEV *pdev)
{
    pdev->bPageFlags |= PDEVPF_MARKS;
    switch (PDLCheckRop4(psoSrc, psoTrg, &rop4)) {
    case ROP_CLASS_SOURCE:
    case ROP_CLASS_NOMASK:
        return DrvRasterBlt(pdev, psoSrc, pco, pxlo, prclTrg, pbo, rop4, pptlSrc) >= 1;
    case ROP_CLASS_SOLID: {
        BRUSHOBJ solid = {};
        solid.iSolidColor = rop4 == 0xFFFF || rop4 == 0xFFAA ? 0xFFFFFF : 0;
        return PatCopy(pdev, pco, prclTrg, &solid, pptlBrush, rop4);
    }
    case ROP_CLASS_PATTERN:
        return PatCopy(pdev, pco, prclTrg, pbo, pptlBrush, rop4);
    case ROP_CLASS_NOP:
        return TRUE;
    case ROP_CLASS_PUNT: {
        BOOL ok = EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo,
                            pptlBrush, rop4);
        return rop4 == ROP4_CCAA ? TRUE : ok;
    }
    default:
        return FALSE;
    }
}

BOOL PDLStretchBlt(SURFOBJ *psoDest, SURFOBJ *psoSrc, SURFOBJ *psoMask, CLIPOBJ *pco,
                   XLATEOBJ *pxlo, COLORADJUSTMENT *pca, POINTL *pptlHTOrg, RECTL *prclDest,
                   RECTL *prclSrc, POINTL *pptlMask, ULONG iMode, PDEV *pdev)
{
    pdev->bPageFlags |= PDEVPF_MARKS;
    if (!psoSrc)
        return NoSource();
    if (Unhandled(psoSrc))
        return -1;
    if (psoMask)
        return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest,
                             prclSrc, pptlMask, iMode);
    BOOL noInfo;
    LONG r = StretchSource(pdev, psoSrc, pco, pxlo, prclDest, prclSrc, NULL, ROP3_SRCCOPY, &noInfo);
    if (noInfo)
        return -1;
    if (r)
        return r;
    return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc,
                         pptlMask, iMode);
}

BOOL PDLStretchBltROP(SURFOBJ *psoDest, SURFOBJ *psoSrc, SURFOBJ *psoMask, CLIPOBJ *pco,
                      XLATEOBJ *pxlo, COLORADJUSTMENT *pca, POINTL *pptlHTOrg, RECTL *prclDest,
                      RECTL *prclSrc, POINTL *pptlMask, ULONG iMode, BRUSHOBJ *pbo, DWORD rop4,
                      PDEV *pdev)
{
    pdev->bPageFlags |= PDEVPF_MARKS;
    ROP4 rop = (ROP4)rop4;
    LONG cls = PDLCheckRop4(psoSrc, psoDest, &rop);
    if (cls == ROP_CLASS_INVALID)
        return FALSE;
    if (cls == ROP_CLASS_SOURCE || cls == ROP_CLASS_NOMASK) {
        if (Unhandled(psoSrc))
            return -1;
        if (psoMask)
            return EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest,
                                    prclSrc, pptlMask, iMode, pbo, rop);
        BOOL noInfo;
        LONG r = StretchSource(pdev, psoSrc, pco, pxlo, prclDest, prclSrc, pbo, (BYTE)rop, &noInfo);
        if (noInfo)
            return -1;
        if (r)
            return r;
    }
    return EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc,
                            pptlMask, iMode, pbo, rop);
}

BOOL PDLCopyBits(SURFOBJ *, SURFOBJ *psoSrc, CLIPOBJ *pco, XLATEOBJ *pxlo, RECTL *prclDest,
                 POINTL *pptlSrc, PDEV *pdev)
{
    pdev->bPageFlags |= PDEVPF_MARKS;
    if (!psoSrc)
        return NoSource();
    if (Unhandled(psoSrc))
        return -1;
    StretchInfo *psi = StartInfo(pdev, psoSrc, pxlo);
    if (!psi)
        return -1;
    if (!prclDest)
        return -1;
    SetLogicalOperator(pdev, ROP3_SRCCOPY, FALSE);
    POINTL src = pptlSrc ? *pptlSrc : POINTL{0, 0};
    LONG w = prclDest->right - prclDest->left, h = prclDest->bottom - prclDest->top;
    LONG r = OutputRaster(pdev, pco, NULL, src.x, src.y, prclDest->left, prclDest->top,
                          Min(psoSrc->sizlBitmap.cx - src.x, w), Min(psoSrc->sizlBitmap.cy - src.y, h),
                          w, h, psi, FALSE);
    return r ? r : -1;
}
