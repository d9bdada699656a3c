// The object records of a pen and of a raster operation.
#include "graphics/gdobjpen.h"
#include "graphics/gdgstate.h"
#include "platform/kernel/platform.h"
#include "settings/drvlib.h"

#include <string.h>

LONG GDIWorldToDevice(XFORMOBJ *pxo, FLOAT length)
{
    return pxo ? PCLWorldToDevice(nullptr, pxo, length) : 0;
}

// The size of a length, saturated.
static LONG Size(long long v)
{
    if (v < 0)
        v = -v;
    return v > 0x7FFFFFFF ? 0x7FFFFFFF : (LONG)v;
}

// Style length i of a styled line.
static LONG StyleLength(const LINEATTRS *pla, XFORMOBJ *pxo, LONG lResolution, ULONG i)
{
    if (pla->fl & LA_GEOMETRIC) {
        LONG v = Size(GDIWorldToDevice(pxo, pla->pstyle[i].e));
        return v == 0 ? 1 : v;
    }
    long long v = pla->pstyle[i].l;
    return Size(lResolution > 0 ? v * 7200 / lResolution : v);
}

void GetUserDefLineWidths(const LINEATTRS *pla, XFORMOBJ *pxo, LONG lResolution, LONG *pOut)
{
    for (ULONG i = 0; i < pla->cstyle; i++)
        pOut[i] = StyleLength(pla, pxo, lResolution, i);
}

// The record's cap and join of the line's.
static WORD Cap(ULONG iEndCap)
{
    switch (iEndCap) {
    case ENDCAP_ROUND:
        return ADS_CAP_ROUND;
    case ENDCAP_SQUARE:
        return ADS_CAP_SQUARE;
    default:
        return ADS_CAP_BUTT;
    }
}

static WORD Join(ULONG iJoin)
{
    switch (iJoin) {
    case JOIN_ROUND:
        return ADS_JOIN_ROUND;
    case JOIN_BEVEL:
        return ADS_JOIN_BEVEL;
    default:
        return ADS_JOIN_MITER;
    }
}

PVOID GDI2ADS_CreatePen(ULONG colour, const LINEATTRS *pla, XFORMOBJ *pxo, LONG lResolution,
                        DWORD *pcb)
{
    if (!pcb)
        return nullptr;
    *pcb = 0;
    if (!pla)
        return nullptr;
    BOOL styled = pla->pstyle && pla->cstyle;
    ULONG cStyle = styled ? pla->cstyle : 0;
    ULONGLONG cb = sizeof(ADSPEN) + (ULONGLONG)cStyle * sizeof(LONG) + ADS_PEN_TAIL;
    if (cb > ADS_RECORD_MAX)
        return nullptr;
    ADSPEN rec = {};
    rec.flFlags = ADS_PEN_ALWAYS;
    rec.dwColour = colour == 0xFFFFFFFFu ? ADS_PEN_GREY : colour;
    BOOL geometric = (pla->fl & LA_GEOMETRIC) != 0;
    if (geometric && pla->iJoin == JOIN_MITER) {
        rec.flFlags |= ADS_PEN_MITERLIMIT;
        rec.lMiterLimit = GdTruncSat(pla->eMiterLimit > 1.0f ? pla->eMiterLimit : 1.0f);
    }
    rec.lWidth = geometric ? GDIWorldToDevice(pxo, pla->elWidth.e) : pla->elWidth.l;
    rec.bStyle = styled ? ADS_PEN_STYLED : ADS_PEN_SOLID;
    rec.wCap = Cap(pla->iEndCap);
    rec.wJoin = Join(pla->iJoin);
    rec.cStyle = cStyle;
    BYTE *pb = (BYTE *)DRVLIB_AllocBlock((DWORD)cb);
    if (!pb)
        return nullptr;
    memcpy(pb, &rec, sizeof rec);
    // The lengths start at an offset that is not a multiple of 4.
    for (ULONG i = 0; i < cStyle; i++) {
        LONG v = StyleLength(pla, pxo, lResolution, i);
        memcpy(pb + sizeof rec + i * sizeof v, &v, sizeof v);
    }
    *pcb = (DWORD)cb;
    return pb;
}

PVOID GDI2ADS_CreateRender(ULONG mix, ULONG type, ULONG a, ULONG b, DWORD *pcb)
{
    if (!pcb)
        return nullptr;
    *pcb = 0;
    ADSRENDER rec = {};
    rec.dwKind = ADS_RENDER_KIND;
    switch (type) {
    case ADS_RENDER_ROP2: {
        ULONG code = mix & 0xFF;
        if (code < 1 || code > 16)
            return nullptr;
        rec.dwRop3 = GdRop2ToRop3(code);
        break;
    }
    case ADS_RENDER_ROP3:
        rec.dwRop3 = mix;
        break;
    case ADS_RENDER_ROP4:
        rec.dwRop3 = (mix >> 8) & 0xFF;
        break;
    default:
        return nullptr;
    }
    rec.dwA = a;
    rec.dwB = b;
    BYTE *pb = (BYTE *)DRVLIB_AllocBlock(sizeof rec);
    if (!pb)
        return nullptr;
    memcpy(pb, &rec, sizeof rec);
    *pcb = sizeof rec;
    return pb;
}
