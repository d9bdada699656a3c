// The graphics state setters.
#include "graphics/gdgstate.h"
#include "fonts/fntsize.h"
#include "graphics/gdraster.h"
#include "raster/rsout.h"
#include "pclxl/xlattrid.h"
#include "pclxl/xlcolor.h"
#include "pclxl/xlgsop.h"
#include "pclxl/xlimage.h"
#include "pclxl/xlops.h"
#include "pclxl/xlsimple.h"
#include "pclxl/xlsource.h"
#include "pclxl/xltoken.h"
#include "settings/drvlib.h"
#include "platform/kernel/platform.h"

#include <math.h>
#include <string.h>

// The ROP3 with the pattern as source that matches each GDI ROP2 code (1 to 16).
static const BYTE Rop2ToLogicalOp[17] = {0x00, 0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                                         0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};

#define ROP3_DEST 0xAA  // leaves the destination

// Palette cache flags that a fill or stroke invalidates (bits 1 and 2 of the word).
#define GD_PALF_DRAWING 0x0006

// The GDI hatch styles 0 to 5 drawn for 300 dpi: 16 rows of 32 bits, of which only the first
// two bytes carry pixels; a 1 bit is white.
static const WORD hatchRows[6][16] = {
    {0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00, 0x0000, 0x0000, 0xFF00, 0xFF00, 0xFF00,
     0xFF00, 0xFF00, 0xFF00, 0xFF00},
    {0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F,
     0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F},
    {0x7FFE, 0x3FFF, 0x9FFF, 0xCFFF, 0xE7FF, 0xF3FF, 0xF9FF, 0xFCFF, 0xFE7F, 0xFF3F, 0xFF9F, 0xFFCF,
     0xFFE7, 0xFFF3, 0xFFF9, 0xFFFC},
    {0x7FFE, 0xFFFC, 0xFFF9, 0xFFF3, 0xFFE7, 0xFFCF, 0xFF9F, 0xFF3F, 0xFE7F, 0xFCFF, 0xF9FF, 0xF3FF,
     0xE7FF, 0xCFFF, 0x9FFF, 0x3FFF},
    {0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0x0000, 0x0000, 0xFE7F, 0xFE7F, 0xFE7F,
     0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F},
    {0x7FFE, 0x3FFC, 0x9FF9, 0xCFF3, 0xE7E7, 0xF3CF, 0xF99F, 0xFC3F, 0xFE7F, 0xFC3F, 0xF99F, 0xF3CF,
     0xE7E7, 0xCFF3, 0x9FF9, 0x3FFC},
};

#define HATCH_MAX_BYTES 128  // 16 rows of 16 pixels of 3 bits, padded to 32 bits

// Bytes of a row of width pixels of bits each, padded to 32 bits.
static DWORD HatchRowBytes(DWORD width, DWORD bits)
{
    return (width * bits + 31) / 32 * 4;
}

// The first width x height pixels of a style's hatch bitmap, leftmost pixel in the high bit,
// each pixel's bit repeated bits times (1 grey, 3 red, green and blue), rows padded to 32
// bits; returns the bytes.
static DWORD HatchBitmap(ULONG style, DWORD width, DWORD height, DWORD bits, BYTE *out)
{
    DWORD row = HatchRowBytes(width, bits);
    memset(out, 0, row * height);
    for (DWORD r = 0; r < height; r++)
        for (DWORD x = 0; x < width; x++) {
            if (!(hatchRows[style][r] >> (15 - x) & 1))
                continue;
            for (DWORD k = 0; k < bits; k++) {
                DWORD bit = x * bits + k;
                out[r * row + bit / 8] |= (BYTE)(0x80 >> (bit % 8));
            }
        }
    return row * height;
}

// A float truncated to an integer, saturated (NaN gives 0).
static LONG TruncSat(double f)
{
    if (!(f == f))
        return 0;
    if (f >= 2147483647.0)
        return 0x7FFFFFFF;
    if (f <= -2147483648.0)
        return (LONG)0x80000000u;
    return (LONG)f;
}

LONG GdTruncSat(double f)
{
    return TruncSat(f);
}

static BOOL ColourEmulation(const PDEV *pdev)
{
    return pdev->pdm && (pdev->pdm->wEmulation & DMEMU_COLOR);
}

// ---- line state

// Sends a one-byte setting unless the same value is known to be in force, and records it.
static BOOL SetCachedByte(PDEV *pdev, DWORD flag, BYTE *pCache, BYTE op, BYTE id, BYTE value)
{
    if ((pdev->flGState & flag) && *pCache == value)
        return TRUE;
    BOOL r = PCLWriteByteOp(pdev, op, id, value);
    pdev->flGState |= flag;
    *pCache = value;
    return r;
}

BOOL SetHPGLLineCap(PDEV *pdev, BYTE cap)
{
    return SetCachedByte(pdev, GS_LINECAP, &pdev->bLineCap, XL_OP_SETLINECAP, XL_ATTR_LINECAPSTYLE, cap);
}

BOOL SetHPGLLineJoin(PDEV *pdev, BYTE join)
{
    return SetCachedByte(pdev, GS_LINEJOIN, &pdev->bLineJoin, XL_OP_SETLINEJOIN, XL_ATTR_LINEJOINSTYLE,
                         join);
}

// The cache holds 8 bits: a larger limit is sent and leaves the cache invalid, so that it
// is never found equal (and its low byte is never taken for a later small limit).
BOOL SetHPGLMiterLimit(PDEV *pdev, LONG limit)
{
    if (limit < 1)
        return TRUE;
    if ((pdev->flGState & GS_MITERLIMIT) && limit <= 255 && pdev->bMiterLimit == limit)
        return TRUE;
    BOOL r = PCLWriteWordOp(pdev, XL_OP_SETMITERLIMIT, XL_ATTR_MITERLENGTH,
                            (WORD)(limit > 0xFFFF ? 0xFFFF : limit));
    if (limit <= 255) {
        pdev->flGState |= GS_MITERLIMIT;
        pdev->bMiterLimit = (BYTE)limit;
    } else {
        pdev->flGState &= ~GS_MITERLIMIT;
    }
    return r;
}

// Widths beyond the 16-bit range are clamped rather than wrapped into another width.
BOOL SetHPGLPenWidth(PDEV *pdev, LONG width)
{
    LONG w = width < 0 ? 0 : (width > 0x7FFF ? 0x7FFF : width);
    if ((pdev->flGState & GS_PENWIDTH) && pdev->lPenWidth == w)
        return TRUE;
    BOOL r = PCLSetPenWidth(pdev, w);
    pdev->flGState |= GS_PENWIDTH;
    pdev->lPenWidth = w;
    return r;
}

static void FreePendingDashes(PDEV *pdev)
{
    DRVLIB_FreeBlock(pdev->pDashArray);
    pdev->pDashArray = nullptr;
}

BOOL SetHPGLPenStyle(PDEV *pdev, LONG style)
{
    if (style == GS_PENSTYLE_SOLID && (pdev->flGState & GS_PENSTYLE) && pdev->lPenStyle == 0)
        return TRUE;
    BOOL r = TRUE;
    if (style == GS_PENSTYLE_USER && pdev->pDashArray) {
        const WORD *a = (const WORD *)pdev->pDashArray;
        DWORD n = pdev->UserLineAttrs.cstyle;
        if ((pdev->UserLineAttrs.fl & LA_GEOMETRIC) || !(pdev->UserLineAttrs.fl & LA_STARTGAP))
            r = PCLSetLineDash(pdev, a, n, 0, FALSE);
        else if (n >= 2)  // a cosmetic pattern that starts with a gap
            r = PCLSetLineDash(pdev, a + 1, n - 1, a[0], FALSE);
        else              // a lone gap leaves no dash to draw: solid
            r = PCLSetLineDash(pdev, nullptr, 0, 0, TRUE);
        FreePendingDashes(pdev);
    } else if (style != GS_PENSTYLE_USER) {
        r = PCLSetLineDash(pdev, nullptr, 0, 0, TRUE);
    }
    pdev->lPenStyle = style;
    pdev->flGState |= GS_PENSTYLE;
    return r;
}

void GdFreeUserLineStyle(PDEV *pdev)
{
    DRVLIB_FreeBlock(pdev->UserLineAttrs.pstyle);
    memset(&pdev->UserLineAttrs, 0, sizeof pdev->UserLineAttrs);
    FreePendingDashes(pdev);
}

// Forgets the user pattern (its copy freed, not leaked) and selects the solid style.
static BOOL SelectSolid(PDEV *pdev)
{
    GdFreeUserLineStyle(pdev);
    return SetHPGLPenStyle(pdev, GS_PENSTYLE_SOLID);
}

LONG PCLWorldToDevice(PDEV *, XFORMOBJ *pxo, FLOAT length)
{
    XFORML xf = {};
    ULONG kind = pxo ? XFORMOBJ_iGetXform(pxo, &xf) : GX_IDENTITY;
    FLOAT a = fabsf(xf.eM21), b = fabsf(xf.eM22);
    switch (kind) {
    case GX_IDENTITY:
    case GX_OFFSET:
        return TruncSat(length);
    case GX_SCALE:
        return TruncSat((FLOAT)(length * b));
    default: {
        LONG h = iHipot(TruncSat((FLOAT)(a * 100.0f)), TruncSat((FLOAT)(b * 100.0f)));
        long long v = (long long)h * TruncSat(length) / 100;
        return v > 0x7FFFFFFF ? 0x7FFFFFFF : (v < -0x7FFFFFFFLL ? -0x7FFFFFFF : (LONG)v);
    }
    }
}

BOOL PCLSetUserDefLineType(PDEV *pdev, const LINEATTRS *pla, XFORMOBJ *pxo)
{
    LINEATTRS &u = pdev->UserLineAttrs;
    // The same pattern still selected in the printer is not built again. The selection is
    // checked too: after a page start the printer draws solid again.
    if (u.pstyle && pla->pstyle && u.cstyle == pla->cstyle &&
        memcmp(u.pstyle, pla->pstyle, sizeof(FLOAT_LONG) * u.cstyle) == 0 &&
        (pdev->flGState & GS_PENSTYLE) && pdev->lPenStyle == GS_PENSTYLE_USER)
        return TRUE;
    GdFreeUserLineStyle(pdev);
    DWORD n = pla->cstyle;
    // A cosmetic pattern that starts with a gap sends that gap as the offset, one length less.
    DWORD sent = !(pla->fl & LA_GEOMETRIC) && (pla->fl & LA_STARTGAP) ? n - 1 : n;
    if (n == 0 || sent > GS_MAX_DASHES || !pla->pstyle)
        return SelectSolid(pdev);
    PFLOAT_LONG copy = (PFLOAT_LONG)DRVLIB_AllocBlock(sizeof(FLOAT_LONG) * n);
    WORD *dashes = copy ? (WORD *)DRVLIB_AllocBlock(sizeof(WORD) * (n + 1)) : nullptr;
    if (!dashes) {
        DRVLIB_FreeBlock(copy);
        return SelectSolid(pdev);
    }
    memcpy(copy, pla->pstyle, sizeof(FLOAT_LONG) * n);
    u = *pla;
    u.pstyle = copy;
    pdev->pDashArray = dashes;
    pdev->dwUserStyleBuilt = 0;
    LONG xdpi = pdev->pdm ? pdev->pdm->dmPublic.dmPrintQuality : 0;
    for (DWORD j = 0; j < n; j++) {
        LONG v;
        if (pla->fl & LA_GEOMETRIC) {
            v = PCLWorldToDevice(pdev, pxo, pla->pstyle[j].e);
            if (v == 0)
                v = 1;
        } else {
            // Style units are 1/7200 inch; without a resolution they are taken as they are.
            long long l = pla->pstyle[j].l;
            v = xdpi > 0 ? (LONG)(l * 7200 / xdpi > 0x7FFFFFFF ? 0x7FFFFFFF : l * 7200 / xdpi) : (LONG)l;
        }
        long long a = v < 0 ? -(long long)v : v;
        dashes[j] = (WORD)(a > 0xFFFF ? 0xFFFF : a);
    }
    pdev->flGState &= ~GS_PENSTYLE;
    return SetHPGLPenStyle(pdev, GS_PENSTYLE_USER);
}

BOOL PCLSetLineAttrs(PDEV *pdev, const LINEATTRS *pla, XFORMOBJ *pxo)
{
    if (!pla)
        return FALSE;
    BYTE cap = pla->iEndCap == ENDCAP_ROUND ? 1 : (pla->iEndCap == ENDCAP_SQUARE ? 2 : 0);
    BYTE join = pla->iJoin == JOIN_ROUND ? 1 : (pla->iJoin == JOIN_BEVEL ? 2 : 0);
    BOOL r = SetHPGLLineCap(pdev, cap);
    r &= SetHPGLLineJoin(pdev, join);
    if (pla->iJoin == JOIN_MITER && (pla->fl & LA_GEOMETRIC))
        r &= SetHPGLMiterLimit(pdev, TruncSat(pla->eMiterLimit > 1.0f ? pla->eMiterLimit : 1.0f));
    LONG width = (pla->fl & LA_GEOMETRIC) ? PCLWorldToDevice(pdev, pxo, pla->elWidth.e)
                                          : (SHORT)(pla->elWidth.l & 0xFFFF);
    r &= SetHPGLPenWidth(pdev, width);
    if (pla->pstyle && pla->cstyle)
        r &= PCLSetUserDefLineType(pdev, pla, pxo);
    else
        r &= SelectSolid(pdev);
    return r;
}

// ---- raster operation and transparency

BYTE GdRop2ToRop3(ULONG code)
{
    return code >= 1 && code <= 16 ? Rop2ToLogicalOp[code] : 0;
}

BOOL SetLogicalOperator(PDEV *pdev, ULONG rop, BOOL bRop2)
{
    if (bRop2) {
        // Code 0 is no ROP2: it is refused like the codes above 16 rather than sent as blackness.
        if (rop == 0 || rop > 16)
            return TRUE;
        rop = Rop2ToLogicalOp[rop];
    }
    BYTE rop3 = (BYTE)rop;
    if ((pdev->flGState & GS_ROP3) && pdev->bRop3 == rop3)
        return TRUE;
    BOOL r = PCLSetROP(pdev, rop3);
    pdev->bRop3 = rop3;
    pdev->flGState |= GS_ROP3;
    return r;
}

BOOL SetPDLTransparency(PDEV *pdev, BYTE source, BYTE paint)
{
    BOOL r = TRUE;
    if (pdev->bSourceTx != source) {
        r &= PCLSetSourceTxMode(pdev, source);
        pdev->bSourceTx = source;
    }
    if (pdev->bPaintTx != paint) {
        r &= PCLSetPaintTxMode(pdev, paint);
        pdev->bPaintTx = paint;
    }
    return r;
}

// ---- colours

// The grey level of a colour through the transfer tables of monochrome output (the raster
// code's, or its default weighting while the PDEV has none).
static BYTE GreyLevel(const PDEV *pdev, ULONG colour)
{
    return RsGrayOf(pdev, colour);
}

BOOL SetHPGLPenColor(PDEV *pdev, ULONG, ULONG colour, ULONG, BOOL bBrush)
{
    XLColorCache &cc = pdev->Color;
    BYTE space, code;
    if (ColourEmulation(pdev)) {
        space = 2;
        code = XL_SRC_RGB;
    } else {
        space = 1;
        ULONG rgb = colour & 0xFFFFFF;
        code = (rgb == 0xFFFFFF || rgb == 0) ? XL_SRC_BLACKWHITE : XL_SRC_GRAY;
        if (code == XL_SRC_BLACKWHITE)
            colour = rgb;
    }
    DWORD cached = bBrush ? cc.dwBrushColor : cc.dwPenColor;
    BYTE source = bBrush ? cc.bBrushSource : cc.bPenSource;
    if (cc.bColorSpace == space && cached == colour && source == code)
        return TRUE;
    BOOL r = PCLSetColorSpace(pdev, space);
    BYTE red = (BYTE)colour, green = (BYTE)(colour >> 8), blue = (BYTE)(colour >> 16);
    if (code == XL_SRC_RGB) {
        r &= bBrush ? PCLSetColorBrush(pdev, red, green, blue) : PCLSetColorPen(pdev, red, green, blue);
    } else {
        BYTE grey = code == XL_SRC_GRAY ? GreyLevel(pdev, colour) : (colour ? 255 : 0);
        r &= bBrush ? PCLSetGrayBrush(pdev, grey, code) : PCLSetGrayPen(pdev, grey, code);
    }
    if (bBrush)
        cc.dwBrushColor = colour;
    else
        cc.dwPenColor = colour;
    return r;
}

BOOL SetPDLForeColor(PDEV *pdev, ULONG colour)
{
    XLColorCache &cc = pdev->Color;
    BOOL r = TRUE;
    if (ColourEmulation(pdev)) {
        if (cc.bColorSpace != 2 || cc.dwBrushColor != colour || cc.bBrushSource != XL_SRC_RGB) {
            r &= PCLSetColorSpace(pdev, 2);
            r &= PCLSetColorBrush(pdev, (BYTE)colour, (BYTE)(colour >> 8), (BYTE)(colour >> 16));
            cc.dwBrushColor = colour;
        }
        return r;
    }
    colour &= 0xFFFFFF;
    BYTE code = (colour == 0xFFFFFF || colour == 0) ? XL_SRC_BLACKWHITE : XL_SRC_GRAY;
    if (cc.bColorSpace != 1 || cc.dwBrushColor != colour || cc.bBrushSource != code) {
        r &= PCLSetColorSpace(pdev, 1);
        BYTE grey = code == XL_SRC_GRAY ? GreyLevel(pdev, colour) : (colour ? 255 : 0);
        r &= PCLSetGrayBrush(pdev, grey, code);
        cc.dwBrushColor = colour;
    }
    return r;
}

BOOL PrepHPGLFill(PDEV *pdev, MIX mix, ULONG, BRUSHOBJ *pbo, BOOL bRop2)
{
    pdev->wPaletteFlags &= (WORD)~GD_PALF_DRAWING;
    // Foreground R2_COPYPEN over a background R2_NOP paints only where the brush has colour.
    SetPDLTransparency(pdev, 0, (bRop2 && mix == 0x0B0D) ? 1 : 0);
    ULONG code = (mix >> 8) & 0xFF;
    if (bRop2) {
        // Only a code above 16 fails the fill; code 0, no ROP2, leaves the ROP3 as it is.
        if (code > 16)
            return FALSE;
        if (Rop2ToLogicalOp[code] == ROP3_DEST)
            code = mix & 0xFF;
    }
    SetLogicalOperator(pdev, code, bRop2);
    PCLSetPatternAndColor(pdev, pbo);
    return TRUE;
}

BOOL PrepHPGLStroke(PDEV *pdev, MIX mix, ULONG, const ULONG *pColour, BOOL bRop2)
{
    pdev->wPaletteFlags &= (WORD)~GD_PALF_DRAWING;
    SetPDLTransparency(pdev, 0, 0);
    SetLogicalOperator(pdev, (mix >> 8) & 0xFF, bRop2);
    ULONG colour = pColour ? *pColour : 0xFFFFFFFF;
    if (colour == 0xFFFFFFFF)
        colour = 0x7F7F7F;
    SetHPGLPenColor(pdev, 0, colour, 1, FALSE);
    return TRUE;
}

// ---- brushes

static BOOL SetPatternAndColor(PDEV *pdev, BRUSHOBJ *pbo, BYTE space)
{
    if (!pbo)
        return FALSE;
    ULONG colour = pbo->iSolidColor;
    ULONG style = 6;
    PVOID rbrush = nullptr;
    if (colour == 0xFFFFFFFF) {
        rbrush = pbo->pvRbrush ? pbo->pvRbrush : BRUSHOBJ_pvGetRbrush(pbo);
        BOOL bHasColour = FALSE;
        ULONG c = 0, st = 6;
        if (rbrush && GdReadRealizedBrush(rbrush, &bHasColour, &c, &st)) {
            if (bHasColour)
                colour = c;
            style = st;
        } else {
            rbrush = nullptr;
            // Nothing to paint with: the brush paints transparently.
            SetPDLTransparency(pdev, pdev->bSourceTx == 255 ? 0 : pdev->bSourceTx, 1);
        }
    }
    PCLSetColorSpace(pdev, space);
    if (style > 6) {
        ULONG c0 = 0, c1 = 0;
        if (GdWritePattern(pdev, rbrush, &c0, &c1))
            return TRUE;
        // A pattern that cannot be sent is drawn with the brush's colour, not with whatever
        // brush the printer still has.
        SetHPGLPenColor(pdev, 1, colour, 1, TRUE);
        return TRUE;
    }
    switch (style) {
    case 0:
        PCLHatchPattern(pdev, 0, 8, 16, 64);
        break;
    case 1:
        PCLHatchPattern(pdev, 1, 16, 1, 4);
        break;
    case 2:
    case 3:
    case 4:
    case 5:
        PCLHatchPattern(pdev, style, 16, 16, 64);
        break;
    default:
        SetHPGLPenColor(pdev, 1, colour, 1, TRUE);
        break;
    }
    return TRUE;
}

BOOL MonoPCLSetPatternAndColor(PDEV *pdev, BRUSHOBJ *pbo)
{
    return SetPatternAndColor(pdev, pbo, 1);
}

BOOL ColorPCLSetPatternAndColor(PDEV *pdev, BRUSHOBJ *pbo)
{
    return SetPatternAndColor(pdev, pbo, 2);
}

BOOL PCLSetPatternAndColor(PDEV *pdev, BRUSHOBJ *pbo)
{
    return ColourEmulation(pdev) ? ColorPCLSetPatternAndColor(pdev, pbo)
                                 : MonoPCLSetPatternAndColor(pdev, pbo);
}

// The pattern is declared as one bit a colour component, direct: in grey a pixel is one
// bit, in RGB three, so a colour row is three times as long as the grey one the caller counts.
BOOL PCLHatchPattern(PDEV *pdev, ULONG style, WORD width, WORD height, DWORD cb)
{
    if (style > 5 || width == 0 || width > 16 || height == 0 || height > 16 ||
        cb != HatchRowBytes(width, 1) * height)
        return FALSE;
    if (pdev->Color.bBrushSource == XL_SRC_HATCH && pdev->FillClip.bHatch == style)
        return TRUE;
    pdev->Color.bColorMapping = XL_COLORMAPPING_DIRECT;
    pdev->Color.bColorDepth = XL_DEPTH_1BIT;
    LONG xdpi = pdev->pdm ? pdev->pdm->dmPublic.dmPrintQuality : 300;
    LONG ydpi = pdev->pdm ? pdev->pdm->dmPublic.dmYResolution : 300;
    BYTE bits[HATCH_MAX_BYTES];
    DWORD bitsPerPixel = pdev->Color.bColorSpace == XL_COLORSPACE_RGB ? 3 : 1;
    DWORD n = HatchBitmap(style, width, height, bitsPerPixel, bits);
    BOOL r = PCLBeginRastPattern(pdev, width, height, (WORD)(width * xdpi / 300), (WORD)(height * ydpi / 300),
                                 2, 0);
    r &= PCLReadRastPattern(pdev, 0, height, 0);
    r &= WriteBYTEArray(pdev, bits, n);
    r &= WriteOperator(pdev, XL_OP_ENDRASTPATTERN);
    r &= PCLSetPatternBrush(pdev, XL_SRC_HATCH);
    pdev->FillClip.bHatch = (BYTE)style;
    return r;
}
