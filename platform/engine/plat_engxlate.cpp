// Colour translations between palettes: trivial, by table for indexed sources, or computed
// through RGB for bit-field and RGB/BGR sources; nearest colour into indexed palettes.
#include "platform/engine/plat_engxlate.h"
#include "platform/engine/plat_engsurf.h"
#include "platform/engine/plat_enghost.h"
#include "platform/kernel/plat_kernel.h"

#include <atomic>
#include <vector>

namespace {

struct EmuXlateObj {
    XLATEOBJ xo;
    EmuPalette src;
    EmuPalette dst;
    std::vector<ULONG> table;
};

std::atomic<ULONG> gUniq{1};

EmuXlateObj *XlateOf(const XLATEOBJ *pxlo)
{
    return EmuIsObject(pxlo, ENG_XLATE) ? (EmuXlateObj *)pxlo : nullptr;
}

ULONG Shift(FLONG mask)
{
    ULONG s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        s++;
    }
    return s;
}

// One channel of a bit-field value, scaled to 8 bits.
ULONG Channel(ULONG v, FLONG mask)
{
    if (!mask)
        return 0;
    ULONG s = Shift(mask), max = mask >> s;
    return (ULONG)(((ULONGLONG)((v & mask) >> s) * 255 + max / 2) / max);
}

ULONG Pack(ULONG c, FLONG mask)
{
    if (!mask)
        return 0;
    ULONG s = Shift(mask), max = mask >> s;
    return ((ULONG)(((ULONGLONG)c * max + 127) / 255) << s) & mask;
}

// A colour of the palette as 0x00BBGGRR.
ULONG ToRgb(const EmuPalette &p, ULONG v)
{
    switch (p.iMode) {
    case PAL_INDEXED:
        return v < p.colors.size() ? p.colors[v] : 0;
    case PAL_BGR:
        return (v >> 16 & 0xFF) | (v & 0xFF00) | (v & 0xFF) << 16;
    case PAL_BITFIELDS:
        return Channel(v, p.flRed) | Channel(v, p.flGreen) << 8 | Channel(v, p.flBlue) << 16;
    default:
        return v & 0x00FFFFFF;
    }
}

ULONG FromRgb(const EmuPalette &p, ULONG rgb)
{
    ULONG r = rgb & 0xFF, g = rgb >> 8 & 0xFF, b = rgb >> 16 & 0xFF;
    switch (p.iMode) {
    case PAL_INDEXED: {
        ULONG best = 0, bestD = 0xFFFFFFFF;
        for (size_t i = 0; i < p.colors.size(); i++) {
            LONG dr = (LONG)(p.colors[i] & 0xFF) - (LONG)r;
            LONG dg = (LONG)(p.colors[i] >> 8 & 0xFF) - (LONG)g;
            LONG db = (LONG)(p.colors[i] >> 16 & 0xFF) - (LONG)b;
            ULONG d = (ULONG)(dr * dr + dg * dg + db * db);
            if (d < bestD) {
                bestD = d;
                best = (ULONG)i;
            }
        }
        return best;
    }
    case PAL_BGR:
        return b | g << 8 | r << 16;
    case PAL_BITFIELDS:
        return Pack(r, p.flRed) | Pack(g, p.flGreen) | Pack(b, p.flBlue);
    default:
        return rgb & 0x00FFFFFF;
    }
}

BOOL SameFormat(const EmuPalette &a, const EmuPalette &b)
{
    if (a.iMode != b.iMode)
        return FALSE;
    if (a.iMode == PAL_BITFIELDS)
        return a.flRed == b.flRed && a.flGreen == b.flGreen && a.flBlue == b.flBlue;
    if (a.iMode == PAL_INDEXED)
        return a.colors == b.colors;
    return TRUE;
}

}  // namespace

ULONG EmuXlate(XLATEOBJ *pxlo, ULONG iColor)
{
    if (!pxlo || (pxlo->flXlate & XO_TRIVIAL))
        return iColor;
    if (pxlo->flXlate & XO_TABLE)
        return pxlo->pulXlate && iColor < pxlo->cEntries ? pxlo->pulXlate[iColor] : 0xFFFFFFFF;
    EmuXlateObj *x = XlateOf(pxlo);
    return x ? FromRgb(x->dst, ToRgb(x->src, iColor)) : iColor;
}

XLATEOBJ *EmuNewTableXlate(ULONG c, const ULONG *pul)
{
    EmuXlateObj *x = new EmuXlateObj{};
    x->table.assign(pul, pul + c);
    x->src.iMode = PAL_INDEXED;
    x->src.colors = x->table;
    x->dst.iMode = PAL_RGB;
    x->xo.iUniq = gUniq++;
    x->xo.flXlate = XO_TABLE;
    x->xo.iSrcType = PAL_INDEXED;
    x->xo.iDstType = PAL_RGB;
    x->xo.cEntries = c;
    x->xo.pulXlate = x->table.data();
    EmuRegister(&x->xo, ENG_XLATE);
    return &x->xo;
}

void EmuFreeXlate(XLATEOBJ *pxlo)
{
    if (EmuXlateObj *x = XlateOf(pxlo)) {
        EmuUnregister(&x->xo);
        delete x;
    }
}

PLATAPI ULONG WINAPI XLATEOBJ_iXlate(XLATEOBJ *pxlo, ULONG iColor)
{
    ULONG r = EmuXlate(pxlo, iColor);
    EmuLog("XLATEOBJ_iXlate", (ULONG_PTR)pxlo, iColor, 0, 0, r);
    return r;
}

PLATAPI ULONG *WINAPI XLATEOBJ_piVector(XLATEOBJ *pxlo)
{
    ULONG *p = pxlo && (pxlo->flXlate & XO_TABLE) ? pxlo->pulXlate : nullptr;
    EmuLog("XLATEOBJ_piVector", (ULONG_PTR)pxlo, 0, 0, 0, (ULONG_PTR)p);
    return p;
}

// The colours of the source or target palette (0x00BBGGRR each), or its three bit-field
// masks; the number of entries, or with a NULL buffer the number there are.
PLATAPI ULONG WINAPI XLATEOBJ_cGetPalette(XLATEOBJ *pxlo, ULONG iPal, ULONG cPal, ULONG *pPal)
{
    EmuXlateObj *x = XlateOf(pxlo);
    ULONG n = 0;
    if (!x) {
        SetLastError(ERROR_INVALID_PARAMETER);
    } else {
        const EmuPalette &p = (iPal == XO_SRCPALETTE || iPal == XO_SRCBITFIELDS) ? x->src : x->dst;
        std::vector<ULONG> v;
        if (iPal == XO_SRCBITFIELDS || iPal == XO_DESTBITFIELDS) {
            if (p.iMode == PAL_BITFIELDS)
                v = {p.flRed, p.flGreen, p.flBlue};
        } else if (p.iMode == PAL_INDEXED) {
            v = p.colors;
        }
        n = (ULONG)v.size();
        if (pPal) {
            n = n < cPal ? n : cPal;
            for (ULONG i = 0; i < n; i++)
                pPal[i] = v[i];
        }
    }
    EmuLog("XLATEOBJ_cGetPalette", (ULONG_PTR)pxlo, iPal, cPal, 0, n);
    return n;
}

PLATAPI XLATEOBJ *PLAT_EngCreateXlate(HPALETTE hpalSrc, HPALETTE hpalDst)
{
    EmuPalette *s = EmuPaletteOf(hpalSrc), *d = EmuPaletteOf(hpalDst);
    if (!s || !d) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    EmuXlateObj *x = new EmuXlateObj{};
    x->src = *s;
    x->dst = *d;
    x->xo.iUniq = gUniq++;
    x->xo.iSrcType = (USHORT)s->iMode;
    x->xo.iDstType = (USHORT)d->iMode;
    if (SameFormat(*s, *d)) {
        x->xo.flXlate = XO_TRIVIAL;
    } else if (s->iMode == PAL_INDEXED) {
        for (ULONG c : s->colors)
            x->table.push_back(FromRgb(*d, c));
        x->xo.flXlate = XO_TABLE;
        x->xo.cEntries = (ULONG)x->table.size();
        x->xo.pulXlate = x->table.data();
    }
    if (d->iMode == PAL_INDEXED && d->colors.size() == 2)
        x->xo.flXlate |= XO_TO_MONO;
    EmuRegister(&x->xo, ENG_XLATE);
    return &x->xo;
}

PLATAPI BOOL PLAT_EngDeleteXlate(XLATEOBJ *pxlo)
{
    if (!XlateOf(pxlo)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    EmuFreeXlate(pxlo);
    return TRUE;
}
