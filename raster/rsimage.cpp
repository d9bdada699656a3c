// Image output.
#include "raster/rsimage.h"
#include "graphics/gdgstate.h"
#include "pclxl/xlblock.h"
#include "pclxl/xlcolor.h"
#include "pclxl/xlgsop.h"
#include "pclxl/xlimage.h"
#include "pclxl/xlops.h"
#include "pclxl/xltoken.h"
#include "raster/rscache.h"
#include "raster/rslayout.h"
#include "raster/rsout.h"
#include "raster/rspalette.h"
#include "raster/rsstretch.h"
#include "raster/rstable.h"

#define RS_FOREGROUND_GREY 0x7F7F7F
#define RS_CURSOR_TEXT_BITS 0x6000  // the text cursor positions of the device state
#define RS_MAX_IMAGE 0xFFFF         // SourceWidth, SourceHeight and DestinationSize are 16-bit

namespace {

LONG Min(LONG a, LONG b)
{
    return a < b ? a : b;
}

// Row bytes of an image w pixels wide for the source format, padded to a multiple of 4; 0 for
// a format that gives no image.
DWORD ImageRowBytes(LONG bpp, RsOutput out, LONG w)
{
    DWORD r;
    switch (bpp) {
    case 1: r = (DWORD)(w + 7) / 8; break;
    case 4: r = (DWORD)(w + 1) / 2; break;
    case 8: r = (DWORD)w; break;
    case 16: r = out == RS_OUT_COLOR ? 0 : (DWORD)w; break;
    case 24:
    case 32: r = out == RS_OUT_COLOR ? 3 * (DWORD)w : (DWORD)w; break;
    default: r = 0;
    }
    return (r + 3) & ~3u;
}

BOOL InRange(LONG v)
{
    return v >= 1 && v <= RS_MAX_IMAGE;
}

}  // namespace

BOOL PositionRasterStart(PDEV *pdev, LONG x, LONG y)
{
    pdev->flGState &= ~(DWORD)RS_CURSOR_TEXT_BITS;
    return PCLSetCursor(pdev, x, y);
}

BOOL InvalidateRasterCache(PDEV *pdev, StretchInfo *psi)
{
    FreeStretchBuffers(pdev);
    pdev->pStretcher = NULL;
    RasterCacheKeys *k = RsCacheKeys(pdev);
    const SURFOBJ *pso = psi->pso;
    k->wSrcCx = (WORD)psi->lSrcCx;
    k->wDstCx = (WORD)psi->lDstCx;
    k->wSrcX = (WORD)psi->lSrcX;
    k->dwSrcX = (DWORD)psi->lSrcX;
    k->wBpp = (WORD)(pso ? RsFormatDepth(pso->iBitmapFormat) : 0);
    k->dwCompression = (DWORD)(pso ? RsFormatCompression(pso->iBitmapFormat) : 0);
    k->dwBitmapCx = (DWORD)(pso ? pso->sizlBitmap.cx : 0);
    k->wDstCy = (WORD)psi->lDstCy;
    k->wClipLeft = (WORD)psi->lClipLeft;
    k->wOutRowBytes = 0;
    k->wSrcStride = 0;
    k->bValid = 0;
    return TRUE;
}

BOOL ValidateRasterCache(PDEV *pdev, StretchInfo *psi)
{
    RasterCacheKeys *k = RsCacheKeys(pdev);
    const SURFOBJ *pso = psi->pso;
    PFN_STRETCHER current = (PFN_STRETCHER)pdev->pStretcher;
    XLCompBuffers *comp = (XLCompBuffers *)(uintptr_t)pdev->adwScanBuffers[1];
    BOOL valid = pso && k->wSrcCx == (WORD)psi->lSrcCx && k->wDstCx == (WORD)psi->lDstCx &&
                 k->dwSrcX == (DWORD)psi->lSrcX &&
                 k->wBpp == (WORD)RsFormatDepth(pso->iBitmapFormat) &&
                 k->dwCompression == (DWORD)RsFormatCompression(pso->iBitmapFormat) &&
                 k->dwBitmapCx == (DWORD)pso->sizlBitmap.cx &&
                 k->wClipLeft == (WORD)psi->lClipLeft && current && current != BitStretch1 &&
                 current != BitSet1 && RsOutputOf(pdev) == RS_OUT_COLOR && comp && comp->pSeed;
    if (!valid)
        InvalidateRasterCache(pdev, psi);
    k->bValid = (BYTE)valid;
    return TRUE;
}

LONG OutputRaster(PDEV *pdev, CLIPOBJ *pco, BRUSHOBJ *pbo, LONG srcX, LONG srcY, LONG dstX,
                  LONG dstY, LONG srcCx, LONG srcCy, LONG dstCx, LONG dstCy, StretchInfo *psi,
                  BOOL clampToSource)
{
    if (!bValidatePDEV(pdev) || !pdev->pdm || !psi || !psi->pso) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const SURFOBJ *pso = psi->pso;
    const RsOutput out = RsOutputOf(pdev);
    const BOOL halftoned = out == RS_OUT_HALFTONED;
    const LONG bpp = RsFormatDepth(pso->iBitmapFormat);
    XLATEOBJ *pxlo = psi->pxlo;
    ULONG *pTable = pxlo && (pxlo->flXlate & XO_TABLE) ? pxlo->pulXlate : NULL;
    // Refusals come before anything is written.
    if (pso->iBitmapFormat < BMF_1BPP || pso->iBitmapFormat > BMF_32BPP ||
        ImageRowBytes(bpp, out, 1) == 0 || (pxlo && (pxlo->flXlate & XO_TABLE) && !pTable) ||
        !pdev->pStretcherTable) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    if (clampToSource) {
        srcCx = Min(srcCx, pso->sizlBitmap.cx - srcX);
        srcCy = Min(srcCy, pso->sizlBitmap.cy - srcY);
    }
    if (srcCx < 1 || srcCy < 1 || srcX < 0 || srcY < 0 || srcX >= pso->sizlBitmap.cx ||
        srcY >= pso->sizlBitmap.cy || !InRange(dstCx) || !InRange(dstCy)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }

    // Transparency, foreground, palette, clip.
    ULONG fore = RS_FOREGROUND_GREY;
    SetPDLTransparency(pdev, 0, 0);
    if (pbo) {
        if (pbo->iSolidColor != 0xFFFFFFFF)
            fore = pbo->iSolidColor;
        SetPDLForeColor(pdev, fore);
    }
    SetRasterPalette(pdev, psi, pTable, halftoned);
    if (out == RS_OUT_COLOR && bpp == 1) {
        if (!pbo)
            SetPDLForeColor(pdev, 0);
        ULONG n = pTable ? pxlo->cEntries : 0;
        ULONG c0 = pTable ? (n > 0 ? pTable[0] & 0xFFFFFF : 0) : 0xFFFFFF;
        ULONG c1 = pTable ? (n > 1 ? pTable[1] & 0xFFFFFF : 0) : 0;
        SetOneBitPalette(pdev, c0, c1, 2);
    }
    RECTL bounds = {dstX, dstY, dstX + dstCx, dstY + dstCy};
    bDoHPGLClipObj(pdev, pco, &bounds, 0, NULL, FALSE);

    // The rectangles, poster clipping and N-up scaling.
    psi->lSrcX = srcX;
    psi->lSrcY = srcY;
    psi->lSrcCx = srcCx;
    psi->lSrcCy = srcCy;
    psi->lReqSrcX = srcX;
    psi->lClipLeft = psi->lClipTop = 0;
    psi->lXNum = psi->lXDen = psi->lYNum = psi->lYDen = RS_SCALE_NONE;
    BOOL nup = RsNupOn(pdev);
    if (RsPosterTiling(pdev)) {
        if (dstX < 0) {
            psi->lClipLeft = -dstX;
            dstX = 0;
            if (halftoned && nup) {
                LONG c = RsScaleNupWd(pdev, psi->lClipLeft);
                psi->lClipLeft = c < 1 ? 1 : c;
            }
        }
        if (dstY < 0) {
            psi->lClipTop = -dstY;
            dstY = 0;
            if (halftoned && nup) {
                LONG c = RsScaleNupHt(pdev, psi->lClipTop);
                psi->lClipTop = c < 1 ? 1 : c;
            }
        }
    }
    if (halftoned && nup) {
        LONG w = RsCalScaledWd(pdev, dstX, dstCx), h = RsCalScaledHt(pdev, dstY, dstCy);
        dstCx = (SHORT)(w < 1 ? 1 : w);
        dstCy = (SHORT)(h < 1 ? 1 : h);
        dstX = RsScaleNupWd(pdev, dstX);
        dstY = RsScaleNupHt(pdev, dstY);
    }
    const LONG declaredCx = dstCx - psi->lClipLeft, declaredCy = dstCy - psi->lClipTop;
    if (!InRange(declaredCx) || !InRange(declaredCy)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    psi->lDstX = dstX;
    psi->lDstY = dstY;

    // The printer scales enlargements of colour and grey images; the driver scales the
    // rest, and every image with clip offsets, which are destination pixels.
    LONG imageCx, imageCy;
    if ((LONGLONG)srcCx * srcCy < (LONGLONG)declaredCx * declaredCy && !halftoned &&
        psi->lClipLeft == 0 && psi->lClipTop == 0 && InRange(srcCx) && InRange(srcCy)) {
        psi->lDstCx = imageCx = srcCx;
        psi->lDstCy = imageCy = srcCy;
    } else {
        psi->lDstCx = imageCx = declaredCx;
        psi->lDstCy = imageCy = declaredCy;
        SetScaleX(psi, srcCx, declaredCx);
        SetScaleY(psi, srcCy, declaredCy);
    }
    const DWORD rowBytes = ImageRowBytes(bpp, out, imageCx);

    // The stretcher and its buffers first, so that no image is begun that cannot be
    // finished.
    ValidateRasterCache(pdev, psi);
    if (!pdev->pStretcher)
        GetStretcher(pdev, psi);
    PFN_STRETCHER pfn = (PFN_STRETCHER)pdev->pStretcher;
    if (pfn == NullStretcher || !StretchReady(pdev, psi, pTable, pfn) ||
        !PDL_BeginImageBlock(pdev, rowBytes, (WORD)imageCy, pso->sizlBitmap.cy == 1)) {
        InvalidateRasterCache(pdev, psi);
        return pfn == NullStretcher ? NullStretcher(pdev, psi, pTable) : 0;
    }

    // The page scale of pre-scaled N-up images, the image and its rows.
    BOOL pushed = FALSE;
    if (halftoned && nup) {
        // The sub-page's page scale is its scales over the scale base: this undoes it.
        LONG sx = RsSubPageScaleX(pdev), sy = RsSubPageScaleY(pdev), base = RsScaleBase(pdev);
        if (sx > 0 && sy > 0 && base > 0) {
            WriteOperator(pdev, XL_OP_PUSHGS);
            PCLSetPageScale(pdev, (FLOAT)base / (FLOAT)sx, (FLOAT)base / (FLOAT)sy);
            pushed = TRUE;
        }
    }
    PositionRasterStart(pdev, dstX, dstY);
    PCLBeginImage(pdev, (WORD)imageCx, (WORD)imageCy, (WORD)declaredCx, (WORD)declaredCy);
    LONG result = pfn(pdev, psi, pTable);
    PDL_EndImageBlock(pdev);
    WriteOperator(pdev, XL_OP_ENDIMAGE);
    if (pushed)
        WriteOperator(pdev, XL_OP_POPGS);
    return result;
}
