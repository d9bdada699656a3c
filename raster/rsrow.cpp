// The stretchers' row builders.
#include "raster/rsrow.h"

#include <string.h>

void RsRowCopy1(const BYTE *src, LONG srcCx, LONG x0, LONG w, BYTE *out)
{
    DWORD n = (DWORD)(w + 7) / 8;
    if (x0 % 8 == 0 && (ULONGLONG)x0 / 8 + n <= (ULONGLONG)(srcCx + 7) / 8) {
        memcpy(out, src + x0 / 8, n);
        return;
    }
    memset(out, 0, n);
    for (LONG j = 0; j < w; j++) {
        LONG x = x0 + j < srcCx ? x0 + j : srcCx - 1;
        if (src[x / 8] & (0x80 >> (x % 8)))
            out[j / 8] |= (BYTE)(0x80 >> (j % 8));
    }
}

void RsRowBits1(const BYTE *src, const DWORD *byteAt, const BYTE *mask, LONG w, BYTE *out)
{
    LONG j = 0;
    for (; j + 8 <= w; j += 8) {
        unsigned b = 0;
        for (int k = 0; k < 8; k++)
            b = b << 1 | ((src[byteAt[j + k]] & mask[j + k]) != 0);
        out[j / 8] = (BYTE)b;
    }
    if (j < w) {
        BYTE b = 0;
        for (int k = 0; j + k < w; k++)
            if (src[byteAt[j + k]] & mask[j + k])
                b |= (BYTE)(0x80 >> k);
        out[j / 8] = b;
    }
}

void RsRowInvert(BYTE *out, DWORD n, LONG inversion)
{
    if (inversion == 1)
        for (DWORD i = 0; i < n; i++)
            out[i] = (BYTE)~out[i];
    else if (inversion == 2)
        memset(out, 0xFF, n);
    else if (inversion == 3)
        memset(out, 0x00, n);
}

void RsRowDither1(const BYTE *src, const LONG *map, LONG w, BYTE g0, BYTE g1, BYTE *out)
{
    for (LONG j = 0; j < w; j++)
        out[j] = src[map[j] / 8] & (0x80 >> (map[j] % 8)) ? g1 : g0;
}

void RsRowNibbles(const BYTE *src, const LONG *map, LONG w, BYTE *out)
{
    for (LONG j = 0; j < w; j++) {
        LONG x = map[j];
        BYTE v = (BYTE)(x % 2 ? src[x / 2] & 0x0F : src[x / 2] >> 4);
        if (j % 2)
            out[j / 2] |= v;
        else
            out[j / 2] = (BYTE)(v << 4);
    }
}

void RsRowIndex8(const BYTE *__restrict src, const LONG *__restrict map, LONG w,
                 BYTE *__restrict out)
{
    if (map[w - 1] - map[0] == w - 1) {
        memcpy(out, src + map[0], (size_t)w);
        return;
    }
    LONG j = 0;
    for (; j + 4 <= w; j += 4) {
        BYTE a = src[map[j]], b = src[map[j + 1]], c = src[map[j + 2]], d = src[map[j + 3]];
        out[j] = a;
        out[j + 1] = b;
        out[j + 2] = c;
        out[j + 3] = d;
    }
    for (; j < w; j++)
        out[j] = src[map[j]];
}

void RsRowRgb(const BYTE *src, const LONG *map, LONG w, LONG bytes, BOOL asStored,
              BOOL contiguous, BYTE *out)
{
    if (asStored && contiguous && bytes == 3) {
        memcpy(out, src + 3 * (size_t)map[0], 3 * (size_t)w);
        return;
    }
    if (contiguous) {
        const BYTE *px = src + (size_t)map[0] * bytes;
        for (LONG j = 0; j < w; j++, px += bytes, out += 3) {
            BYTE a = px[0], b = px[1], c = px[2];
            out[0] = asStored ? a : c;
            out[1] = b;
            out[2] = asStored ? c : a;
        }
        return;
    }
    for (LONG j = 0; j < w; j++, out += 3) {
        const BYTE *px = src + (size_t)map[j] * bytes;
        BYTE a = px[0], b = px[1], c = px[2];
        out[0] = asStored ? a : c;
        out[1] = b;
        out[2] = asStored ? c : a;
    }
}

static BYTE Sat(unsigned v)
{
    return (BYTE)(v > 255 ? 255 : v);
}

// 24- and 32-bit pixels one after the other.
static void GrayContiguous(const BYTE *__restrict px, LONG w, LONG bytes, BOOL redFirst,
                           const BYTE *__restrict pR, const BYTE *__restrict pG,
                           const BYTE *__restrict pB, BYTE *__restrict out)
{
    const int red = redFirst ? 0 : 2, blue = 2 - red;
    for (LONG j = 0; j < w; j++, px += bytes)
        out[j] = Sat((unsigned)pR[px[red]] + pG[px[1]] + pB[px[blue]]);
}

static void GrayMapped(const BYTE *__restrict src, const LONG *__restrict map, LONG w, LONG bytes,
                       BOOL redFirst, const BYTE *__restrict pR, const BYTE *__restrict pG,
                       const BYTE *__restrict pB, BYTE *__restrict out)
{
    const int red = redFirst ? 0 : 2, blue = 2 - red;
    for (LONG j = 0; j < w; j++) {
        const BYTE *px = src + (size_t)map[j] * bytes;
        out[j] = Sat((unsigned)pR[px[red]] + pG[px[1]] + pB[px[blue]]);
    }
}

void RsRowGray(const BYTE *src, const LONG *map, LONG w, LONG bpp, BOOL redFirst,
               const BYTE *pR, const BYTE *pG, const BYTE *pB, const BYTE *pPalette, BYTE *out)
{
    switch (bpp) {
    case 4:
        for (LONG j = 0; j < w; j++) {
            LONG x = map[j];
            out[j] = pPalette[x % 2 ? src[x / 2] & 0x0F : src[x / 2] >> 4];
        }
        break;
    case 8:
        for (LONG j = 0; j < w; j++)
            out[j] = pPalette[src[map[j]]];
        break;
    case 16:
        for (LONG j = 0; j < w; j++) {
            const BYTE *px = src + 2 * (size_t)map[j];
            unsigned v = px[0] | px[1] << 8;
            out[j] = Sat(pR[(v & 0x7C00) >> 7] + pG[(v & 0x3E0) >> 2] + pB[(v & 0x1F) << 3]);
        }
        break;
    default:
        if (map[w - 1] - map[0] == w - 1)
            GrayContiguous(src + (size_t)map[0] * (bpp / 8), w, bpp / 8, redFirst, pR, pG, pB, out);
        else
            GrayMapped(src, map, w, bpp / 8, redFirst, pR, pG, pB, out);
    }
}
