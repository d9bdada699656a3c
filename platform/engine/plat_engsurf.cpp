// Engine surfaces (device surfaces without pixels, and engine bitmaps top-down or bottom-up),
// palettes, and erasing a bitmap.
#include "platform/engine/plat_engsurf.h"
#include "platform/engine/plat_enghost.h"
#include "platform/kernel/plat_kernel.h"

#include <stdlib.h>
#include <string.h>

#include <atomic>

namespace {

std::atomic<ULONG> gUniq{1};

// Bytes of one scan line, rounded up to 32 bits.
LONGLONG MinStride(LONG cx, ULONG iFormat)
{
    return ((LONGLONG)cx * EmuBitsPerPixel(iFormat) + 31) / 32 * 4;
}

// Gives a new surface its handle and the fields every surface has, and registers it; frees it
// when no handle is left.
HSURF Publish(EmuSurface *s, SIZEL sizl, ULONG iFormat, USHORT iType)
{
    HSURF h = (HSURF)EmuHandleCreate(s, ENG_SURFACE);
    if (!h) {
        free(s->pjOwn);
        delete s;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    s->so.hsurf = h;
    s->so.sizlBitmap = sizl;
    s->so.iBitmapFormat = iFormat;
    s->so.iType = iType;
    s->so.iUniq = gUniq++;
    EmuRegister(&s->so, ENG_SURFACE);
    return h;
}

// Makes an engine bitmap without recording a call.
HSURF MakeBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits)
{
    if (sizl.cx <= 0 || sizl.cy <= 0 || iFormat < BMF_1BPP || iFormat > BMF_32BPP || lWidth < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LONGLONG stride = lWidth ? lWidth : MinStride(sizl.cx, iFormat);
    if (stride < MinStride(sizl.cx, iFormat) || stride * sizl.cy > 0x7FFFFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    EmuSurface *s = new EmuSurface{};
    size_t cb = (size_t)(stride * sizl.cy);
    BYTE *pj = (BYTE *)pvBits;
    if (!pj) {
        s->pjOwn = (BYTE *)((fl & BMF_NOZEROINIT) ? malloc(cb) : calloc(1, cb));
        if (!s->pjOwn) {
            delete s;
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        pj = s->pjOwn;
    }
    SURFOBJ &so = s->so;
    so.cjBits = (ULONG)cb;
    so.pvBits = pj;
    if (fl & BMF_TOPDOWN) {
        so.fjBitmap = BMF_TOPDOWN;
        so.pvScan0 = pj;
        so.lDelta = (LONG)stride;
    } else {
        // Bottom-up: the top scan line is the last in memory.
        so.pvScan0 = pj + (size_t)stride * (size_t)(sizl.cy - 1);
        so.lDelta = -(LONG)stride;
    }
    return Publish(s, sizl, iFormat, STYPE_BITMAP);
}

void DestroySurface(EmuSurface *s)
{
    EmuHandleClose(s->so.hsurf);
    EmuUnregister(&s->so);
    free(s->pjOwn);
    delete s;
}

}  // namespace

EmuSurface *EmuSurfaceOf(const SURFOBJ *pso)
{
    return EmuIsObject(pso, ENG_SURFACE) ? (EmuSurface *)pso : nullptr;
}

ULONG EmuBitsPerPixel(ULONG iFormat)
{
    static const ULONG kBits[] = {0, 1, 4, 8, 16, 24, 32, 4, 8};
    return iFormat < 9 ? kBits[iFormat] : 0;
}

BOOL EmuHasPixels(const SURFOBJ *pso)
{
    return pso && pso->iType == STYPE_BITMAP && pso->iBitmapFormat >= BMF_1BPP &&
           pso->iBitmapFormat <= BMF_32BPP && pso->pvScan0 && pso->sizlBitmap.cx > 0 &&
           pso->sizlBitmap.cy > 0;
}

ULONG EmuGetPixel(const SURFOBJ *pso, LONG x, LONG y)
{
    const BYTE *row = (const BYTE *)pso->pvScan0 + (LONG_PTR)y * pso->lDelta;
    switch (pso->iBitmapFormat) {
    case BMF_1BPP:
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case BMF_4BPP:
        return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    case BMF_8BPP:
        return row[x];
    case BMF_16BPP:
        return (ULONG)row[2 * x] | (ULONG)row[2 * x + 1] << 8;
    case BMF_24BPP:
        return (ULONG)row[3 * x] | (ULONG)row[3 * x + 1] << 8 | (ULONG)row[3 * x + 2] << 16;
    case BMF_32BPP:
        return (ULONG)row[4 * x] | (ULONG)row[4 * x + 1] << 8 | (ULONG)row[4 * x + 2] << 16 |
               (ULONG)row[4 * x + 3] << 24;
    default:
        return 0;
    }
}

void EmuPutPixel(SURFOBJ *pso, LONG x, LONG y, ULONG v)
{
    BYTE *row = (BYTE *)pso->pvScan0 + (LONG_PTR)y * pso->lDelta;
    switch (pso->iBitmapFormat) {
    case BMF_1BPP: {
        BYTE bit = (BYTE)(0x80 >> (x & 7));
        row[x >> 3] = (BYTE)((v & 1) ? row[x >> 3] | bit : row[x >> 3] & ~bit);
        break;
    }
    case BMF_4BPP:
        if (x & 1)
            row[x >> 1] = (BYTE)((row[x >> 1] & 0xF0) | (v & 0x0F));
        else
            row[x >> 1] = (BYTE)((row[x >> 1] & 0x0F) | (v & 0x0F) << 4);
        break;
    case BMF_8BPP:
        row[x] = (BYTE)v;
        break;
    case BMF_16BPP:
        row[2 * x] = (BYTE)v;
        row[2 * x + 1] = (BYTE)(v >> 8);
        break;
    case BMF_24BPP:
        row[3 * x] = (BYTE)v;
        row[3 * x + 1] = (BYTE)(v >> 8);
        row[3 * x + 2] = (BYTE)(v >> 16);
        break;
    case BMF_32BPP:
        row[4 * x] = (BYTE)v;
        row[4 * x + 1] = (BYTE)(v >> 8);
        row[4 * x + 2] = (BYTE)(v >> 16);
        row[4 * x + 3] = (BYTE)(v >> 24);
        break;
    default:
        break;
    }
}

void EmuTouch(SURFOBJ *pso)
{
    pso->iUniq = gUniq++;
}

SURFOBJ *EmuCreateTemp(LONG cx, LONG cy, ULONG iFormat)
{
    HSURF h = MakeBitmap(SIZEL{cx, cy}, 0, iFormat, BMF_TOPDOWN, nullptr);
    EmuSurface *s = h ? (EmuSurface *)EmuHandleObject(h, ENG_SURFACE) : nullptr;
    if (s)
        s->cLock = 1;
    return s ? &s->so : nullptr;
}

void EmuFreeTemp(SURFOBJ *pso)
{
    if (EmuSurface *s = EmuSurfaceOf(pso))
        DestroySurface(s);
}

// Run-length data: pairs of (count, value); a zero count escapes: 0 ends a line, 1 ends the
// bitmap, 2 moves by (dx, dy), n >= 3 introduces n literal pixels padded to 16 bits. Lines
// run bottom-up. Pixels the data never reaches stay 0.
SURFOBJ *EmuDecodeRle(const SURFOBJ *pso)
{
    if (!pso || (pso->iBitmapFormat != BMF_4RLE && pso->iBitmapFormat != BMF_8RLE) ||
        !pso->pvBits || pso->sizlBitmap.cx <= 0 || pso->sizlBitmap.cy <= 0)
        return nullptr;
    BOOL f4 = pso->iBitmapFormat == BMF_4RLE;
    LONG cx = pso->sizlBitmap.cx, cy = pso->sizlBitmap.cy;
    SURFOBJ *out = EmuCreateTemp(cx, cy, f4 ? BMF_4BPP : BMF_8BPP);
    if (!out)
        return nullptr;
    const BYTE *p = (const BYTE *)pso->pvBits;
    ULONG n = pso->cjBits, i = 0;
    LONG x = 0, line = 0;  // line 0 is the bottom row
    auto put = [&](ULONG v) {
        if (x < cx && line < cy)
            EmuPutPixel(out, x, cy - 1 - line, v);
        x++;
    };
    while (i + 1 < n && line < cy) {
        BYTE count = p[i], value = p[i + 1];
        i += 2;
        if (count) {
            for (ULONG k = 0; k < count; k++)
                put(f4 ? ((k & 1) ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) {
            x = 0;
            line++;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (i + 1 >= n)
                break;
            x += p[i];
            line += p[i + 1];
            i += 2;
        } else {
            ULONG bytes = f4 ? (value + 1u) / 2 : value;
            if (i + bytes > n)
                break;
            for (ULONG k = 0; k < value; k++)
                put(f4 ? ((k & 1) ? p[i + k / 2] & 0x0F : p[i + k / 2] >> 4) : p[i + k]);
            i += (bytes + 1) & ~1u;
        }
    }
    return out;
}

// ---- surfaces

PLATAPI HSURF WINAPI EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat)
{
    HSURF h = nullptr;
    if (sizl.cx <= 0 || sizl.cy <= 0 || iFormatCompat < BMF_1BPP || iFormatCompat > BMF_8RLE) {
        SetLastError(ERROR_INVALID_PARAMETER);
    } else if (!EmuShouldFail("EngCreateDeviceSurface")) {
        // A device surface holds no pixels: the device draws them.
        EmuSurface *s = new EmuSurface{};
        s->fDevice = TRUE;
        s->so.dhsurf = dhsurf;
        h = Publish(s, sizl, iFormatCompat, STYPE_DEVICE);
    }
    EmuLog("EngCreateDeviceSurface", (ULONG_PTR)dhsurf, (ULONG_PTR)sizl.cx, (ULONG_PTR)sizl.cy,
           iFormatCompat, (ULONG_PTR)h);
    return h;
}

PLATAPI HBITMAP WINAPI EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits)
{
    HSURF h = EmuShouldFail("EngCreateBitmap") ? nullptr : MakeBitmap(sizl, lWidth, iFormat, fl, pvBits);
    EmuLog("EngCreateBitmap", (ULONG_PTR)sizl.cx, (ULONG_PTR)sizl.cy, iFormat, fl, (ULONG_PTR)h);
    return (HBITMAP)h;
}

PLATAPI HBITMAP PLAT_EngCreateRleBitmap(SIZEL sizl, ULONG iFormat, const BYTE *pjData, ULONG cjData)
{
    if (sizl.cx <= 0 || sizl.cy <= 0 || (iFormat != BMF_4RLE && iFormat != BMF_8RLE) ||
        (cjData && !pjData)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    EmuSurface *s = new EmuSurface{};
    s->pjOwn = (BYTE *)malloc(cjData ? cjData : 1);
    if (!s->pjOwn) {
        delete s;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (cjData)
        memcpy(s->pjOwn, pjData, cjData);
    s->so.cjBits = cjData;
    s->so.pvBits = s->pjOwn;
    s->so.pvScan0 = s->pjOwn;  // run-length data has no scan lines to address
    return (HBITMAP)Publish(s, sizl, iFormat, STYPE_BITMAP);
}

PLATAPI BOOL WINAPI EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks)
{
    BOOL ok = FALSE;
    EmuSurface *s = (EmuSurface *)EmuHandleObject(hsurf, ENG_SURFACE);
    if (!s || !EmuIsObject(EmuHandleObject(hdev, ENG_DEVICE), ENG_DEVICE)) {
        SetLastError(ERROR_INVALID_HANDLE);
    } else if (!EmuShouldFail("EngAssociateSurface")) {
        s->so.hdev = hdev;
        s->so.dhpdev = EmuDevicePdev(hdev);
        s->flHooks = flHooks;
        s->fAssociated = TRUE;
        ok = TRUE;
    }
    EmuLog("EngAssociateSurface", (ULONG_PTR)hsurf, (ULONG_PTR)hdev, flHooks, 0, (ULONG_PTR)ok);
    return ok;
}

PLATAPI BOOL WINAPI EngMarkBandingSurface(HSURF hsurf)
{
    EmuSurface *s = (EmuSurface *)EmuHandleObject(hsurf, ENG_SURFACE);
    if (s)
        s->fBanding = TRUE;
    else
        SetLastError(ERROR_INVALID_HANDLE);
    EmuLog("EngMarkBandingSurface", (ULONG_PTR)hsurf, 0, 0, 0, (ULONG_PTR)(s != nullptr));
    return s != nullptr;
}

PLATAPI BOOL WINAPI EngDeleteSurface(HSURF hsurf)
{
    EmuSurface *s = (EmuSurface *)EmuHandleObject(hsurf, ENG_SURFACE);
    if (s)
        DestroySurface(s);
    else
        SetLastError(ERROR_INVALID_HANDLE);
    EmuLog("EngDeleteSurface", (ULONG_PTR)hsurf, 0, 0, 0, (ULONG_PTR)(s != nullptr));
    return s != nullptr;
}

PLATAPI SURFOBJ *WINAPI EngLockSurface(HSURF hsurf)
{
    EmuSurface *s = (EmuSurface *)EmuHandleObject(hsurf, ENG_SURFACE);
    if (s)
        s->cLock++;
    else
        SetLastError(ERROR_INVALID_HANDLE);
    EmuLog("EngLockSurface", (ULONG_PTR)hsurf, 0, 0, 0, (ULONG_PTR)(s ? &s->so : nullptr));
    return s ? &s->so : nullptr;
}

PLATAPI void WINAPI EngUnlockSurface(SURFOBJ *pso)
{
    EmuSurface *s = EmuSurfaceOf(pso);
    if (s && s->cLock > 0)
        s->cLock--;
    EmuLog("EngUnlockSurface", (ULONG_PTR)pso, 0, 0, 0, 0);
}

PLATAPI BOOL PLAT_EngGetSurfaceInfo(HSURF hsurf, PLAT_SURFINFO *pInfo)
{
    EmuSurface *s = (EmuSurface *)EmuHandleObject(hsurf, ENG_SURFACE);
    if (!s || !pInfo) {
        SetLastError(s ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    pInfo->iType = s->so.iType;
    pInfo->iFormat = s->so.iBitmapFormat;
    pInfo->sizl = s->so.sizlBitmap;
    pInfo->dhsurf = s->so.dhsurf;
    pInfo->hdev = s->so.hdev;
    pInfo->flHooks = s->flHooks;
    pInfo->fAssociated = s->fAssociated;
    pInfo->fBanding = s->fBanding;
    return TRUE;
}

PLATAPI BOOL WINAPI EngEraseSurface(SURFOBJ *pso, RECTL *prcl, ULONG iColor)
{
    BOOL ok = FALSE;
    if (!pso || !prcl) {
        SetLastError(ERROR_INVALID_PARAMETER);
    } else if (!EmuHasPixels(pso)) {
        // A device surface's pixels are the device's; the engine has none to erase.
        SetLastError(ERROR_INVALID_PARAMETER);
    } else {
        LONG l = prcl->left < prcl->right ? prcl->left : prcl->right;
        LONG r = prcl->left < prcl->right ? prcl->right : prcl->left;
        LONG t = prcl->top < prcl->bottom ? prcl->top : prcl->bottom;
        LONG b = prcl->top < prcl->bottom ? prcl->bottom : prcl->top;
        l = l < 0 ? 0 : l;
        t = t < 0 ? 0 : t;
        r = r > pso->sizlBitmap.cx ? pso->sizlBitmap.cx : r;
        b = b > pso->sizlBitmap.cy ? pso->sizlBitmap.cy : b;
        for (LONG y = t; y < b; y++)
            for (LONG x = l; x < r; x++)
                EmuPutPixel(pso, x, y, iColor);
        EmuTouch(pso);
        ok = TRUE;
    }
    EmuLog("EngEraseSurface", (ULONG_PTR)pso, (ULONG_PTR)prcl, iColor, 0, (ULONG_PTR)ok);
    return ok;
}

// ---- palettes

PLATAPI HPALETTE WINAPI EngCreatePalette(ULONG iMode, ULONG cColors, ULONG *pulColors, FLONG flRed,
                                         FLONG flGreen, FLONG flBlue)
{
    HPALETTE h = nullptr;
    BOOL valid = (iMode == PAL_INDEXED && cColors > 0 && cColors <= 65536) ||
                 (iMode == PAL_BITFIELDS && flRed && flGreen && flBlue) || iMode == PAL_RGB ||
                 iMode == PAL_BGR || iMode == PAL_CMYK;
    if (!valid) {
        SetLastError(ERROR_INVALID_PARAMETER);
    } else if (!EmuShouldFail("EngCreatePalette")) {
        EmuPalette *p = new EmuPalette{};
        p->iMode = iMode;
        if (iMode == PAL_INDEXED) {
            p->colors.assign(cColors, 0);
            if (pulColors)
                for (ULONG i = 0; i < cColors; i++)
                    p->colors[i] = pulColors[i] & 0x00FFFFFF;
        }
        p->flRed = flRed;
        p->flGreen = flGreen;
        p->flBlue = flBlue;
        h = (HPALETTE)EmuHandleCreate(p, ENG_PALETTE);
        if (!h) {
            delete p;
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        } else {
            EmuRegister(p, ENG_PALETTE);
        }
    }
    EmuLog("EngCreatePalette", iMode, cColors, (ULONG_PTR)pulColors, flRed, (ULONG_PTR)h);
    return h;
}

PLATAPI BOOL WINAPI EngDeletePalette(HPALETTE hpal)
{
    EmuPalette *p = EmuPaletteOf(hpal);
    if (p) {
        EmuHandleClose(hpal);
        EmuUnregister(p);
        delete p;
    } else {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    EmuLog("EngDeletePalette", (ULONG_PTR)hpal, 0, 0, 0, (ULONG_PTR)(p != nullptr));
    return p != nullptr;
}

EmuPalette *EmuPaletteOf(HPALETTE hpal)
{
    return (EmuPalette *)EmuHandleObject(hpal, ENG_PALETTE);
}
