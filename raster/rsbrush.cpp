// Brush realisation and raster patterns.
#include "raster/rsbrush.h"
#include "pclxl/xlattrid.h"
#include "pclxl/xlcolor.h"
#include "pclxl/xlimage.h"
#include "pclxl/xlops.h"
#include "pclxl/xlrastctx.h"
#include "pclxl/xlsource.h"
#include "pclxl/xltoken.h"
#include "platform/kernel/plat_bndread.h"
#include "raster/rscolor.h"
#include "raster/rsout.h"
#include "raster/rspalette.h"
#include "settings/drvlib.h"

#include <string.h>

#define RB_PALETTE_MAX 256
#define RB_PATTERN_FOLD 4  // a pattern is drawn four times its size, hatches at theirs

namespace {

// The source pattern's rows, when its surface describes them soundly.
struct Pattern {
    const BYTE *bits;
    DWORD cb;
    DWORD stride;
    LONG cx, cy;
    LONG bpp;
    BOOL topDown;
};

BOOL PatternOf(const SURFOBJ *pso, Pattern *p)
{
    static const LONG depth[] = {0, 1, 4, 8, 16, 24, 32};
    if (!pso || !pso->pvBits || pso->iBitmapFormat < BMF_1BPP || pso->iBitmapFormat > BMF_32BPP ||
        pso->sizlBitmap.cx < 1 || pso->sizlBitmap.cy < 1 ||
        pso->sizlBitmap.cx > RB_PATTERN_MAX || pso->sizlBitmap.cy > RB_PATTERN_MAX)
        return FALSE;
    p->bits = (const BYTE *)pso->pvBits;
    p->cb = pso->cjBits;
    p->cx = pso->sizlBitmap.cx;
    p->cy = pso->sizlBitmap.cy;
    p->bpp = depth[pso->iBitmapFormat];
    p->topDown = (pso->fjBitmap & BMF_TOPDOWN) != 0;
    return RsRowsFit(pso, p->bpp, &p->stride);
}

// Stored row k of the pattern, read as one bounded frame of n bytes.
const BYTE *StoredRow(const Pattern &p, LONG k, DWORD n)
{
    BNDREAD br;
    BR_Init(&br, p.bits, p.cb);
    BR_Skip(&br, (DWORD)k * p.stride);
    return BR_Take(&br, n);
}

SHORT NextPatternId(PDEV *pdev)
{
    SHORT id = pdev->Pattern.sNextPattern;
    if (id == 0)
        id = 1;
    pdev->Pattern.sNextPattern = (SHORT)(id + 1 == 0 ? 1 : id + 1);
    return id;
}

const ULONG *PaletteOf(const RealizedBrush *prb)
{
    return (const ULONG *)((const BYTE *)prb + prb->dwPaletteOffset);
}

// The record's colour at a palette index, or the fallback when it has no such entry.
ULONG EntryOr(const RealizedBrush *prb, ULONG i, ULONG fallback)
{
    return i < prb->cPalette ? PaletteOf(prb)[i] & 0xFFFFFF : fallback;
}

// The record's header is sound: sizes a pattern can declare and rows within the record.
BOOL RecordOk(const RealizedBrush *prb)
{
    if (!prb || prb->lWidth < 1 || prb->lHeight < 1 || prb->lWidth > RB_PATTERN_MAX ||
        prb->lHeight > RB_PATTERN_MAX)
        return FALSE;
    LONG bpp = prb->lFormat == RB_FORMAT_1BPP ? 1
               : prb->lFormat == RB_FORMAT_4BPP ? 4
               : prb->lFormat == RB_FORMAT_8BPP ? 8
               : prb->lFormat == RB_FORMAT_RGB ? 24 : 0;
    return bpp && (ULONGLONG)prb->lRowBytes >= ((ULONGLONG)bpp * prb->lWidth + 7) / 8 &&
           prb->dwPaletteOffset >=
               sizeof(RealizedBrush) + (ULONGLONG)prb->lRowBytes * prb->lHeight;
}

// Visual row y of the record.
const BYTE *RecordRow(const RealizedBrush *prb, LONG y)
{
    LONG k = (prb->fjBitmap & BMF_TOPDOWN) ? y : prb->lHeight - 1 - y;
    return (const BYTE *)(prb + 1) + (size_t)k * prb->lRowBytes;
}

// Sends the record as the temporary pattern the printer selects by id.
BOOL SendPattern(PDEV *pdev, const RealizedBrush *prb, BOOL colour)
{
    const LONG w = prb->lWidth, h = prb->lHeight;
    BOOL hatch = prb->ulHatch >= RB_HATCH_BASE && prb->ulHatch < RB_HATCH_BASE + HS_DDI_MAX;
    LONG fold = hatch ? 1 : RB_PATTERN_FOLD;
    DWORD g = prb->lFormat == RB_FORMAT_1BPP   ? (DWORD)(w + 7) / 8
              : prb->lFormat == RB_FORMAT_RGB ? (DWORD)w * (colour ? 3 : 1)
                                              : (DWORD)w;
    DWORD pad = (4 - g % 4) % 4;
    BYTE *row = (BYTE *)DRVLIB_AllocBlock(g + pad);
    if (!row) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    BOOL ok = PCLBeginRastPattern(pdev, (WORD)w, (WORD)h, (WORD)(w * fold), (WORD)(h * fold),
                                  XL_PATTERN_ID, 0);
    ok &= PCLReadRastPattern(pdev, 0, (WORD)h, 0);
    DWORD total = (g + pad) * (DWORD)h;
    XLRasterBlock rb = XL_GetRasterBlock(pdev);
    *rb.pwRows = (WORD)h;
    *rb.pdwImageBytes = total;
    *rb.pwFirstRow = 0;
    ok &= WriteEmbedHeader(pdev, total);
    const BYTE *R, *G, *B;
    RsGrayTables(pdev, &R, &G, &B);
    for (LONG y = 0; y < h; y++) {
        const BYTE *src = RecordRow(prb, y);
        if (prb->lFormat == RB_FORMAT_RGB && !colour) {
            for (LONG x = 0; x < w; x++) {
                const BYTE *px = src + 3 * (size_t)x;
                unsigned sum = R[px[0]] + G[px[1]] + B[px[2]];
                row[x] = (BYTE)(sum > 255 ? 255 : sum);
            }
        } else {
            memcpy(row, src, g);
        }
        ok &= XL_DevWrite(pdev, row, g + pad);
    }
    DRVLIB_FreeBlock(row);
    return WriteOperator(pdev, XL_OP_ENDRASTPATTERN) && ok;
}

}  // namespace

BOOL PDLRealizeBrush(BRUSHOBJ *pbo, SURFOBJ *, SURFOBJ *psoPattern, SURFOBJ *, XLATEOBJ *pxlo,
                     ULONG iHatch, PDEV *pdev)
{
    Pattern pat;
    if (!pbo || !pdev || !PatternOf(psoPattern, &pat)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LONG bpp = pat.bpp >= 16 ? 24 : pat.bpp;
    LONG format = bpp == 1 ? RB_FORMAT_1BPP : bpp == 4 ? RB_FORMAT_4BPP
                  : bpp == 8 ? RB_FORMAT_8BPP : RB_FORMAT_RGB;
    ULONG cPalette = pxlo && (pxlo->flXlate & XO_TABLE) && pxlo->pulXlate ? pxlo->cEntries : 0;
    if (cPalette > RB_PALETTE_MAX)
        cPalette = RB_PALETTE_MAX;
    const ULONGLONG rowBytes = ((ULONGLONG)bpp * pat.cx + 31) / 32 * 4;
    const ULONGLONG rows = rowBytes * (ULONGLONG)pat.cy;
    const ULONGLONG cb = sizeof(RealizedBrush) + rows + 4ull * cPalette;
    RealizedBrush *prb = cb < 0x7FFFFFFF ? (RealizedBrush *)BRUSHOBJ_pvAllocRbrush(pbo, (ULONG)cb)
                                         : NULL;
    if (!prb) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    memset(prb, 0, (size_t)cb);
    prb->lWidth = pat.cx;
    prb->lHeight = pat.cy;
    prb->lRowBytes = (LONG)rowBytes;
    prb->lFormat = format;
    prb->sPatternId = NextPatternId(pdev);
    prb->cPalette = cPalette;
    prb->dwPaletteOffset = (ULONG)(sizeof(RealizedBrush) + rows);
    prb->ulHatch = iHatch + RB_HATCH_BASE;
    BYTE *out = (BYTE *)(prb + 1);
    if (format != RB_FORMAT_RGB) {
        // The bits as they are stored, in their row order.
        prb->fjBitmap = (WORD)(psoPattern->fjBitmap & BMF_TOPDOWN);
        DWORD n = (DWORD)((bpp * (ULONGLONG)pat.cx + 7) / 8);
        for (LONG k = 0; k < pat.cy; k++)
            memcpy(out + (size_t)k * rowBytes, StoredRow(pat, k, n), n);
    } else {
        // Three bytes red, green, blue a pixel, the top row first.
        prb->fjBitmap = BMF_TOPDOWN;
        BOOL redFirst = !pxlo || (pxlo->flXlate & XO_TRIVIAL);
        DWORD n = (DWORD)(pat.bpp / 8 * (ULONGLONG)pat.cx);
        for (LONG y = 0; y < pat.cy; y++) {
            const BYTE *src = StoredRow(pat, pat.topDown ? y : pat.cy - 1 - y, n);
            BYTE *dst = out + (size_t)y * rowBytes;
            for (LONG x = 0; x < pat.cx; x++, dst += 3) {
                if (pat.bpp == 24) {
                    const BYTE *px = src + 3 * (size_t)x;
                    dst[0] = redFirst ? px[0] : px[2];
                    dst[1] = px[1];
                    dst[2] = redFirst ? px[2] : px[0];
                    continue;
                }
                ULONG v = pat.bpp == 16 ? (ULONG)(src[2 * x] | src[2 * x + 1] << 8)
                                        : (ULONG)(src[4 * x] | src[4 * x + 1] << 8 |
                                                  src[4 * x + 2] << 16 | (ULONG)src[4 * x + 3] << 24);
                ULONG c = XLATEOBJ_iXlate(pxlo, v);
                dst[0] = (BYTE)c;
                dst[1] = (BYTE)(c >> 8);
                dst[2] = (BYTE)(c >> 16);
            }
        }
    }
    if (cPalette)
        memcpy((BYTE *)prb + prb->dwPaletteOffset, pxlo->pulXlate, 4 * (size_t)cPalette);
    return TRUE;
}

BOOL PCLNTWritePattern(PDEV *pdev, const RealizedBrush *prb, ULONG *pColour0, ULONG *pColour1)
{
    if (!pdev || !RecordOk(prb) || !pColour0 || !pColour1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BOOL colour = RsOutputOf(pdev) == RS_OUT_COLOR;
    switch (prb->lFormat) {
    case RB_FORMAT_1BPP:
        *pColour0 = EntryOr(prb, 0, 0x000000);
        *pColour1 = EntryOr(prb, 1, 0xFFFFFF);
        if (colour)
            SetOneBitPalette(pdev, *pColour0, *pColour1, 2);
        else
            SetOneBitPalette(pdev, RsGrayOf(pdev, *pColour0), RsGrayOf(pdev, *pColour1), 1);
        break;
    case RB_FORMAT_8BPP:
        DRVCC_SetObjectType(pdev, OBJTYPE_IMAGE_8BPP);
        if (colour)
            SetColorPalette(pdev, RS_PAL_256, PaletteOf(prb), prb->cPalette);
        else
            SetGrayPalette(pdev, RS_PAL_256, PaletteOf(prb), prb->cPalette);
        break;
    case RB_FORMAT_RGB: {
        const BYTE *first = RecordRow(prb, 0);
        *pColour0 = first[0] | first[1] << 8 | first[2] << 16;
        BOOL found = FALSE;
        for (LONG y = 0; y < prb->lHeight && !found; y++) {
            const BYTE *r = RecordRow(prb, y);
            for (LONG x = 0; x < prb->lWidth && !found; x++) {
                ULONG c = r[3 * x] | r[3 * x + 1] << 8 | r[3 * x + 2] << 16;
                if (c != *pColour0) {
                    *pColour1 = c;
                    found = TRUE;
                }
            }
        }
        // Direct pixels need the colour space they are written in.
        PCLSetColorSpace(pdev, colour ? 2 : 1);
        pdev->Color.bColorDepth = 2;
        pdev->Color.bColorMapping = 0;
        pdev->Color.bPaletteDepth = 100;
        break;
    }
    default:
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    BOOL sent = FALSE;
    SHORT id = prb->sPatternId;
    if (pdev->Pattern.sLastPattern == 0 || pdev->Pattern.sLastPattern != id) {
        WORD kind = RsPdlKind(pdev);
        if (kind != DMEMU_PCLXL && kind != (DMEMU_COLOR | DMEMU_PCLXL)) {
            SetLastError(ERROR_NOT_SUPPORTED);
            return FALSE;
        }
        if (!SendPattern(pdev, prb, colour))
            return FALSE;
        pdev->Pattern.sLastPattern = id;
        sent = TRUE;
    }
    if (!sent && pdev->Color.bBrushSource == XL_SRC_PATTERN)
        return TRUE;
    PCLSetPatternBrush(pdev, XL_SRC_PATTERN);
    return TRUE;
}

BOOL RbReadRealizedBrush(const RealizedBrush *prb, BOOL *pbHasColour, ULONG *pColour,
                         ULONG *pStyle)
{
    if (!prb)
        return FALSE;
    *pbHasColour = prb->cPalette >= 2;
    if (*pbHasColour)
        *pColour = PaletteOf(prb)[1];
    *pStyle = prb->ulHatch;
    return TRUE;
}
