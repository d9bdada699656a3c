// The object record of a brush.
#include "graphics/gdobjbrush.h"
#include "platform/kernel/platform.h"
#include "settings/drvlib.h"

#include <string.h>

// Bits a pixel of the realized formats 1 to 8.
static const DWORD FormatBits[9] = {0, 1, 4, 8, 16, 24, 32, 4, 8};

// Bytes of the pattern's pixel rows; 0 when its sizes make no sense.
static ULONGLONG PatternBytes(const RealizedBrush *prb)
{
    if (prb->lWidth <= 0 || prb->lHeight <= 0 || prb->lRowBytes <= 0)
        return 0;
    return (ULONGLONG)prb->lRowBytes * (ULONGLONG)prb->lHeight;
}

// Row r from the top of the pattern, walking bottom-up stored rows from the last.
static const BYTE *Row(const RealizedBrush *prb, LONG r)
{
    const BYTE *rows = (const BYTE *)(prb + 1);
    LONG stored = (prb->fjBitmap & BMF_TOPDOWN) ? r : prb->lHeight - 1 - r;
    return rows + (size_t)stored * (size_t)prb->lRowBytes;
}

// Palette entry i; FALSE when the palette has no such entry.
static BOOL PaletteEntry(const RealizedBrush *prb, ULONG i, ULONG *pColour)
{
    if (i >= prb->cPalette)
        return FALSE;
    memcpy(pColour, (const BYTE *)prb + prb->dwPaletteOffset + i * sizeof(ULONG), sizeof(ULONG));
    return TRUE;
}

// The colour of pixel x of a row.
static BOOL PixelColour(const RealizedBrush *prb, const BYTE *row, LONG x, ULONG *pColour)
{
    if (prb->lFormat == RB_FORMAT_8BPP)
        return PaletteEntry(prb, row[x], pColour);
    const BYTE *p = row + 3 * (size_t)x;
    *pColour = (ULONG)p[0] | (ULONG)p[1] << 8 | (ULONG)p[2] << 16;
    return TRUE;
}

BOOL GetNTPatternBits(const RealizedBrush *prb, ULONG *pBack, ULONG *pFore)
{
    if (!prb || PatternBytes(prb) == 0)
        return FALSE;
    switch (prb->lFormat) {
    case RB_FORMAT_1BPP:
        return PaletteEntry(prb, 0, pBack) && PaletteEntry(prb, 1, pFore);
    case RB_FORMAT_8BPP:
    case RB_FORMAT_RGB:
        break;
    default:
        return FALSE;
    }
    ULONGLONG cbPixels = (ULONGLONG)prb->lWidth * (prb->lFormat == RB_FORMAT_RGB ? 3 : 1);
    if (cbPixels > (ULONGLONG)prb->lRowBytes)
        return FALSE;
    ULONG back = 0, fore = 0;
    if (!PixelColour(prb, Row(prb, 0), 0, &back))
        return FALSE;
    for (LONG r = 0; r < prb->lHeight; r++) {
        const BYTE *row = Row(prb, r);
        for (LONG x = 0; x < prb->lWidth; x++) {
            ULONG c;
            if (!PixelColour(prb, row, x, &c))
                return FALSE;
            if (c != back) {
                fore = c;
                r = prb->lHeight;
                break;
            }
        }
    }
    *pBack = back;
    *pFore = fore;
    return TRUE;
}

PVOID GDI2ADS_CreateBrush(BRUSHOBJ *pbo, const POINTL *pptlOrigin, DWORD *pcb)
{
    if (!pcb)
        return nullptr;
    *pcb = 0;
    if (!pbo)
        return nullptr;
    ADSBRUSH rec = {};
    rec.wOne = 1;
    const RealizedBrush *prb = nullptr;
    if (pbo->iSolidColor != 0xFFFFFFFFu) {
        rec.flFlags = ADS_BRUSH_SOLID;
        rec.dwKind = ADS_BRUSHKIND_SOLID;
        rec.dwColour = pbo->iSolidColor;
    } else {
        prb = (const RealizedBrush *)BRUSHOBJ_pvGetRbrush(pbo);
        if (!prb || !GetNTPatternBits(prb, &rec.dwBackColour, &rec.dwColour))
            return nullptr;
        ULONGLONG cbBits = PatternBytes(prb);
        if (cbBits > ADS_RECORD_MAX - sizeof rec)
            return nullptr;
        rec.flFlags = ADS_BRUSH_PATTERN;
        rec.dwKind = ADS_BRUSHKIND_PATTERN;
        rec.cBitsPixel = FormatBits[prb->lFormat];
        rec.lRowBytes = prb->lRowBytes;
        rec.lWidth = prb->lWidth;
        rec.lHeight = prb->lHeight;
        rec.fjBitmap = prb->fjBitmap;
        rec.cbBits = (DWORD)cbBits;
        rec.dwPatternId = (WORD)prb->sPatternId;
    }
    if (pptlOrigin) {
        rec.flFlags |= ADS_BRUSH_ORIGIN;
        rec.xOrigin = pptlOrigin->x;
        rec.yOrigin = pptlOrigin->y;
    }
    DWORD cb = sizeof rec + rec.cbBits;
    BYTE *pb = (BYTE *)DRVLIB_AllocBlock(cb);
    if (!pb)
        return nullptr;
    memcpy(pb, &rec, sizeof rec);
    if (rec.cbBits)
        memcpy(pb + sizeof rec, prb + 1, rec.cbBits);
    *pcb = cb;
    return pb;
}
