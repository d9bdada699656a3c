// The engine's own bit-block transfers: any ROP4 with source, pattern (brush) and mask, plain
// or stretched (nearest pixel), into engine bitmaps. A device surface holds no pixels, so
// drawing onto one goes through a temporary bitmap that the driver's DrvCopyBits takes, after
// reading back what the operation needs of the device's pixels the same way.
#include "platform/engine/plat_engbrush.h"
#include "platform/engine/plat_engclip.h"
#include "platform/engine/plat_engsurf.h"
#include "platform/engine/plat_engxlate.h"
#include "platform/kernel/plat_kernel.h"


namespace {

// A ROP3 reads P (pattern), S (source) and D (target): bit (p << 2 | s << 1 | d) of it is the
// result for those inputs.
BOOL UsesSource(BYTE rop3)
{
    return ((rop3 >> 2) ^ rop3) & 0x33;
}
BOOL UsesPattern(BYTE rop3)
{
    return ((rop3 >> 4) ^ rop3) & 0x0F;
}
BOOL UsesTarget(BYTE rop3)
{
    return ((rop3 >> 1) ^ rop3) & 0x55;
}

ULONG Rop3(BYTE rop3, ULONG p, ULONG s, ULONG d)
{
    ULONG r = 0;
    for (int i = 0; i < 8; i++)
        if (rop3 & (1 << i))
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r;
}

ULONG PixelMask(ULONG iFormat)
{
    ULONG bits = EmuBitsPerPixel(iFormat);
    return bits >= 32 ? 0xFFFFFFFF : (1u << bits) - 1;
}

thread_local int tDepth;  // a driver's DrvCopyBits may punt back to the engine

// Where the i-th column (or row) of the target rectangle takes its pixel from: one to one
// from s0, or stretched nearest-pixel from n target positions onto m source positions.
struct Map {
    LONG s0;
    LONG n, m;
    BOOL fStretch;
    BOOL fReverse;

    LONG At(LONG i) const
    {
        if (!fStretch)
            return s0 + i;
        LONG u = (LONG)(((LONGLONG)2 * i + 1) * m / (2 * (LONGLONG)n));
        u = u < 0 ? 0 : u >= m ? m - 1 : u;
        return s0 + (fReverse ? m - 1 - u : u);
    }
};

Map Unit(LONG s0)
{
    return Map{s0, 0, 0, FALSE, FALSE};
}

Map Stretched(LONG n, LONG s0, LONG m, BOOL fReverse)
{
    return Map{s0, n, m, TRUE, fReverse};
}

// One operation: the target rectangle, where each target column and row takes its source
// and mask pixel from, and what it paints with.
struct Blt {
    SURFOBJ *psoTrg;
    RECTL rcl;  // well ordered, target coordinates
    CLIPOBJ *pco;
    SURFOBJ *psoSrc;  // with pixels, or NULL
    XLATEOBJ *pxlo;
    Map srcX, srcY;
    LONG srcDx, srcDy;  // subtracted from source positions (a read-back copy's origin)
    SURFOBJ *psoMask;
    Map maskX, maskY;
    LONG maskDx, maskDy;  // a stretched mask follows the source: mask = source + these
    BOOL fMaskFollowsSource;
    BRUSHOBJ *pbo;
    POINTL ptlBrush;
    ROP4 rop4;
};

RECTL Ordered(const RECTL &r)
{
    return RECTL{r.left < r.right ? r.left : r.right, r.top < r.bottom ? r.top : r.bottom,
                 r.left < r.right ? r.right : r.left, r.top < r.bottom ? r.bottom : r.top};
}

// A rectangle whose sides are no further apart than a LONG can count.
BOOL Measurable(const RECTL &r)
{
    return (LONGLONG)r.right - r.left <= 0x7FFFFFFF && (LONGLONG)r.bottom - r.top <= 0x7FFFFFFF;
}

RECTL Intersect(const RECTL &a, const RECTL &b)
{
    return RECTL{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                 a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}

// Draws into bitmap dst whose pixel (0, 0) is target point (ox, oy). Only the part of the
// rectangle that lands on dst is visited, however large the rectangle.
BOOL Render(const Blt &b, SURFOBJ *dst, LONG ox, LONG oy)
{
    BYTE fg = (BYTE)b.rop4, bg = (BYTE)(b.rop4 >> 8);
    BOOL needS = UsesSource(fg) || UsesSource(bg), needP = UsesPattern(fg) || UsesPattern(bg);
    BOOL needD = UsesTarget(fg) || UsesTarget(bg), needM = fg != bg;
    if ((needS && !b.psoSrc) || (needM && !b.psoMask)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ULONG mask = PixelMask(dst->iBitmapFormat);
    RECTL r = Intersect(b.rcl, RECTL{ox, oy, ox + dst->sizlBitmap.cx, oy + dst->sizlBitmap.cy});
    for (LONG y = r.top; y < r.bottom; y++) {
        LONG j = y - b.rcl.top;
        LONG sy = b.srcY.At(j) - b.srcDy;
        for (LONG x = r.left; x < r.right; x++) {
            if (!EmuClipHas(b.pco, x, y))
                continue;
            LONG i = x - b.rcl.left;
            LONG sx = b.srcX.At(i) - b.srcDx;
            BYTE rop3 = fg;
            if (needM) {
                LONG mx = b.fMaskFollowsSource ? b.srcX.At(i) + b.maskDx : b.maskX.At(i);
                LONG my = b.fMaskFollowsSource ? b.srcY.At(j) + b.maskDy : b.maskY.At(j);
                BOOL in = mx >= 0 && my >= 0 && mx < b.psoMask->sizlBitmap.cx && my < b.psoMask->sizlBitmap.cy;
                rop3 = (in && EmuGetPixel(b.psoMask, mx, my)) ? fg : bg;
            }
            ULONG s = 0, p = 0, d = 0;
            if (needS) {
                if (sx < 0 || sy < 0 || sx >= b.psoSrc->sizlBitmap.cx || sy >= b.psoSrc->sizlBitmap.cy)
                    continue;  // only where the source has pixels
                s = EmuXlate(b.pxlo, EmuGetPixel(b.psoSrc, sx, sy));
            }
            if (needP && !EmuBrushColor(b.pbo, x, y, &b.ptlBrush, &p)) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return FALSE;
            }
            if (needD)
                d = EmuGetPixel(dst, x - ox, y - oy);
            EmuPutPixel(dst, x - ox, y - oy, Rop3(rop3, p, s, d) & mask);
        }
    }
    EmuTouch(dst);
    return TRUE;
}

// Reads rectangle r of a device surface back into a new temporary bitmap, through the
// driver's DrvCopyBits.
SURFOBJ *ReadDevice(SURFOBJ *psoDev, const RECTL &r, PFN_DrvCopyBits pfnCopy)
{
    ULONG fmt = psoDev->iBitmapFormat <= BMF_32BPP ? psoDev->iBitmapFormat : BMF_24BPP;
    SURFOBJ *tmp = EmuCreateTemp(r.right - r.left, r.bottom - r.top, fmt);
    if (!tmp)
        return nullptr;
    RECTL rclTmp = {0, 0, r.right - r.left, r.bottom - r.top};
    POINTL ptl = {r.left, r.top};
    if (!pfnCopy(tmp, psoDev, nullptr, nullptr, &rclTmp, &ptl)) {
        EmuFreeTemp(tmp);
        return nullptr;
    }
    return tmp;
}

PFN_DrvCopyBits CopyHook(SURFOBJ *psoDev)
{
    return PLAT_HookCast<PFN_DrvCopyBits>(EmuDeviceHook(psoDev->hdev, INDEX_DrvCopyBits));
}

// Runs the operation on whatever the target and source are.
BOOL Execute(Blt &b)
{
    if (!b.psoTrg || b.rcl.left >= b.rcl.right || b.rcl.top >= b.rcl.bottom)
        return b.psoTrg != nullptr;  // nothing to draw
    if (tDepth > 4) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    tDepth++;
    BOOL ok = FALSE;
    SURFOBJ *srcTmp = nullptr, *rleTmp = nullptr;
    do {
        // A source without addressable pixels: decode run-length data, read a device back.
        if (b.psoSrc && b.psoSrc->iType == STYPE_BITMAP && !EmuHasPixels(b.psoSrc)) {
            rleTmp = EmuDecodeRle(b.psoSrc);
            if (!rleTmp) {
                SetLastError(ERROR_INVALID_PARAMETER);
                break;
            }
            b.psoSrc = rleTmp;
        } else if (b.psoSrc && b.psoSrc->iType != STYPE_BITMAP) {
            // The source pixels the part of the target that can be drawn needs.
            PFN_DrvCopyBits pfn = CopyHook(b.psoSrc);
            RECTL t = Intersect(b.rcl, RECTL{0, 0, b.psoTrg->sizlBitmap.cx, b.psoTrg->sizlBitmap.cy});
            LONG xa = b.srcX.At(t.left - b.rcl.left), xb = b.srcX.At(t.right - 1 - b.rcl.left);
            LONG ya = b.srcY.At(t.top - b.rcl.top), yb = b.srcY.At(t.bottom - 1 - b.rcl.top);
            LONG x0 = xa < xb ? xa : xb, x1 = xa < xb ? xb : xa, y0 = ya < yb ? ya : yb, y1 = ya < yb ? yb : ya;
            x0 = x0 < 0 ? 0 : x0;
            y0 = y0 < 0 ? 0 : y0;
            x1 = x1 >= b.psoSrc->sizlBitmap.cx ? b.psoSrc->sizlBitmap.cx - 1 : x1;
            y1 = y1 >= b.psoSrc->sizlBitmap.cy ? b.psoSrc->sizlBitmap.cy - 1 : y1;
            if (!pfn || t.left >= t.right || t.top >= t.bottom || x0 > x1 || y0 > y1 ||
                !(srcTmp = ReadDevice(b.psoSrc, RECTL{x0, y0, x1 + 1, y1 + 1}, pfn))) {
                SetLastError(ERROR_NOT_SUPPORTED);
                break;
            }
            b.srcDx = x0;
            b.srcDy = y0;
            b.psoSrc = srcTmp;
        }

        if (b.psoTrg->iType == STYPE_BITMAP) {
            if (!EmuHasPixels(b.psoTrg)) {
                SetLastError(ERROR_INVALID_PARAMETER);
                break;
            }
            ok = Render(b, b.psoTrg, 0, 0);
            break;
        }

        // A device surface: draw the part the clip and surface leave into a bitmap, then have
        // the driver take it.
        PFN_DrvCopyBits pfn = CopyHook(b.psoTrg);
        if (!pfn) {
            SetLastError(ERROR_NOT_SUPPORTED);
            break;
        }
        RECTL r = b.rcl;
        const RECTL bound = {0, 0, b.psoTrg->sizlBitmap.cx, b.psoTrg->sizlBitmap.cy};
        r.left = r.left < bound.left ? bound.left : r.left;
        r.top = r.top < bound.top ? bound.top : r.top;
        r.right = r.right > bound.right ? bound.right : r.right;
        r.bottom = r.bottom > bound.bottom ? bound.bottom : r.bottom;
        if (b.pco && b.pco->iDComplexity != DC_TRIVIAL) {
            const RECTL &c = b.pco->rclBounds;
            r.left = r.left < c.left ? c.left : r.left;
            r.top = r.top < c.top ? c.top : r.top;
            r.right = r.right > c.right ? c.right : r.right;
            r.bottom = r.bottom > c.bottom ? c.bottom : r.bottom;
        }
        if (r.left >= r.right || r.top >= r.bottom) {
            ok = TRUE;
            break;
        }
        BYTE fg = (BYTE)b.rop4, bg = (BYTE)(b.rop4 >> 8);
        SURFOBJ *tmp = nullptr;
        if (UsesTarget(fg) || UsesTarget(bg)) {
            tmp = ReadDevice(b.psoTrg, r, pfn);
            if (!tmp) {
                SetLastError(ERROR_NOT_SUPPORTED);
                break;
            }
        } else {
            ULONG fmt = b.psoTrg->iBitmapFormat <= BMF_32BPP ? b.psoTrg->iBitmapFormat : BMF_24BPP;
            tmp = EmuCreateTemp(r.right - r.left, r.bottom - r.top, fmt);
            if (!tmp)
                break;
        }
        if (Render(b, tmp, r.left, r.top)) {
            POINTL ptl = {0, 0};
            ok = pfn(b.psoTrg, tmp, b.pco, nullptr, &r, &ptl);
        }
        EmuFreeTemp(tmp);
    } while (FALSE);
    EmuFreeTemp(srcTmp);
    EmuFreeTemp(rleTmp);
    tDepth--;
    return ok;
}

// The shared body of the two stretching services.
BOOL Stretch(SURFOBJ *psoDest, SURFOBJ *psoSrc, SURFOBJ *psoMask, CLIPOBJ *pco, XLATEOBJ *pxlo,
             RECTL *prclDest, RECTL *prclSrc, POINTL *pptlMask, BRUSHOBJ *pbo, ROP4 rop4)
{
    if (!psoDest || !prclDest || ((UsesSource((BYTE)rop4) || UsesSource((BYTE)(rop4 >> 8))) &&
                                  (!psoSrc || !prclSrc))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (psoMask && psoMask->iBitmapFormat != BMF_1BPP) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Blt b = {};
    b.psoTrg = psoDest;
    b.rcl = Ordered(*prclDest);
    if (!Measurable(b.rcl) || (prclSrc && !Measurable(Ordered(*prclSrc)))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    b.pco = pco;
    b.psoSrc = psoSrc;
    b.pxlo = pxlo;
    b.psoMask = psoMask;
    b.pbo = pbo;
    b.rop4 = rop4;
    LONG w = b.rcl.right - b.rcl.left, h = b.rcl.bottom - b.rcl.top;
    POINTL m = pptlMask ? *pptlMask : POINTL{0, 0};
    if (prclSrc) {
        // A target rectangle given right to left (or bottom to top) mirrors the image, as does
        // a source rectangle given so; both cancel.
        RECTL s = Ordered(*prclSrc);
        if (s.left >= s.right || s.top >= s.bottom)
            return TRUE;  // an empty source paints nothing
        BOOL mirrorX = (prclDest->left > prclDest->right) != (prclSrc->left > prclSrc->right);
        BOOL mirrorY = (prclDest->top > prclDest->bottom) != (prclSrc->top > prclSrc->bottom);
        b.srcX = Stretched(w, s.left, s.right - s.left, mirrorX);
        b.srcY = Stretched(h, s.top, s.bottom - s.top, mirrorY);
        // The mask lines up with the source: its point is the source rectangle's corner.
        b.fMaskFollowsSource = TRUE;
        b.maskDx = m.x - s.left;
        b.maskDy = m.y - s.top;
    } else {
        b.maskX = Unit(m.x);
        b.maskY = Unit(m.y);
    }
    return Execute(b);
}

}  // namespace

PLATAPI BOOL WINAPI EngBitBlt(SURFOBJ *psoTrg, SURFOBJ *psoSrc, SURFOBJ *psoMask, CLIPOBJ *pco,
                              XLATEOBJ *pxlo, RECTL *prclTrg, POINTL *pptlSrc, POINTL *pptlMask,
                              BRUSHOBJ *pbo, POINTL *pptlBrush, ROP4 rop4)
{
    BOOL ok = FALSE;
    BYTE fg = (BYTE)rop4, bg = (BYTE)(rop4 >> 8);
    BOOL needS = UsesSource(fg) || UsesSource(bg);
    if (!psoTrg || !prclTrg || (needS && (!psoSrc || !pptlSrc)) ||
        (psoMask && psoMask->iBitmapFormat != BMF_1BPP) || !Measurable(Ordered(*prclTrg))) {
        SetLastError(ERROR_INVALID_PARAMETER);
    } else if (!EmuShouldFail("EngBitBlt")) {
        Blt b = {};
        b.psoTrg = psoTrg;
        b.rcl = Ordered(*prclTrg);
        b.pco = pco;
        b.psoSrc = needS ? psoSrc : nullptr;
        b.pxlo = pxlo;
        b.psoMask = psoMask;
        b.pbo = pbo;
        b.ptlBrush = pptlBrush ? *pptlBrush : POINTL{0, 0};
        b.rop4 = rop4;
        if (needS) {
            b.srcX = Unit(pptlSrc->x);
            b.srcY = Unit(pptlSrc->y);
        }
        POINTL m = pptlMask ? *pptlMask : POINTL{0, 0};
        b.maskX = Unit(m.x);
        b.maskY = Unit(m.y);
        ok = Execute(b);
    }
    EmuLog("EngBitBlt", (ULONG_PTR)psoTrg, (ULONG_PTR)psoSrc, (ULONG_PTR)psoMask, rop4, (ULONG_PTR)ok);
    return ok;
}

PLATAPI BOOL WINAPI EngStretchBlt(SURFOBJ *psoDest, SURFOBJ *psoSrc, SURFOBJ *psoMask, CLIPOBJ *pco,
                                  XLATEOBJ *pxlo, COLORADJUSTMENT *, POINTL *, RECTL *prclDest,
                                  RECTL *prclSrc, POINTL *pptlMask, ULONG iMode)
{
    // Every stretching mode takes the nearest source pixel; a mask keeps the target where
    // it is 0.
    BOOL ok = FALSE;
    if (!EmuShouldFail("EngStretchBlt"))
        ok = Stretch(psoDest, psoSrc, psoMask, pco, pxlo, prclDest, prclSrc, pptlMask, nullptr,
                     psoMask ? 0xAACC : 0xCCCC);
    EmuLog("EngStretchBlt", (ULONG_PTR)psoDest, (ULONG_PTR)psoSrc, (ULONG_PTR)psoMask, iMode,
           (ULONG_PTR)ok);
    return ok;
}

PLATAPI BOOL WINAPI EngStretchBltROP(SURFOBJ *psoDest, SURFOBJ *psoSrc, SURFOBJ *psoMask,
                                     CLIPOBJ *pco, XLATEOBJ *pxlo, COLORADJUSTMENT *, POINTL *,
                                     RECTL *prclDest, RECTL *prclSrc, POINTL *pptlMask, ULONG iMode,
                                     BRUSHOBJ *pbo, DWORD rop4)
{
    BOOL ok = FALSE;
    if (!EmuShouldFail("EngStretchBltROP"))
        ok = Stretch(psoDest, psoSrc, psoMask, pco, pxlo, prclDest, prclSrc, pptlMask, pbo,
                     (ROP4)(rop4 & 0xFFFF));
    EmuLog("EngStretchBltROP", (ULONG_PTR)psoDest, (ULONG_PTR)psoSrc, iMode, rop4, (ULONG_PTR)ok);
    return ok;
}
