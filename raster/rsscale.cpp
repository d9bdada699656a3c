// Scaling of 1-bit glyph bitmaps for N-up pages.
#include "raster/rsscale.h"
#include "raster/rslayout.h"
#include "settings/drvlib.h"

BYTE *RsScaleBits(const BYTE *pBits, LONG width, LONG height, LONG newWidth, LONG newHeight)
{
    if (!pBits || width <= 0 || height <= 0 || newWidth <= 0 || newHeight <= 0 ||
        newWidth > 0xFFFF || newHeight > 0xFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    const ULONGLONG srcRow = ((ULONGLONG)width + 7) / 8, outRow = ((ULONGLONG)newWidth + 7) / 8;
    const ULONGLONG cb = outRow * (ULONGLONG)newHeight;
    BYTE *out = cb < 0x7FFFFFFF ? (BYTE *)DRVLIB_AllocBlock((DWORD)cb) : NULL;
    if (!out) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    const LONGLONG fx = (LONGLONG)width * 1000 / newWidth, fy = (LONGLONG)height * 1000 / newHeight;
    for (LONG y = 0; y < newHeight; y++) {
        LONGLONG sy = fy * y / 1000;
        if (sy >= height)
            sy = height - 1;
        const BYTE *src = pBits + (size_t)(sy * srcRow);
        BYTE *dst = out + (size_t)(y * outRow);
        for (LONG x = 0; x < newWidth; x++) {
            LONGLONG sx = fx * x / 1000;
            if (sx >= width)
                sx = width - 1;
            if (src[sx / 8] & (0x80 >> (sx % 8)))
                dst[x / 8] |= (BYTE)(0x80 >> (x % 8));
        }
    }
    return out;
}

BYTE *ScaleBitmap(PDEV *pdev, const BYTE *pBits, LONG *pWidth, LONG *pHeight)
{
    if (!pWidth || !pHeight) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    LONG w = RsScaleNupWd(pdev, *pWidth), h = RsScaleNupHt(pdev, *pHeight);
    w = w < 1 ? 1 : w;
    h = h < 1 ? 1 : h;
    BYTE *out = RsScaleBits(pBits, *pWidth, *pHeight, w, h);
    if (out) {
        *pWidth = w;
        *pHeight = h;
    }
    return out;
}
