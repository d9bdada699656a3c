// Scaling of 1-bit glyph bitmaps for N-up pages.
#pragma once
#include "graphics/gdpdev.h"

// The 1-bit bitmap (rows of (*pWidth + 7) / 8 bytes, first pixel in bit 0x80) scaled to the
// sub-page's width and height, each at least 1, in a new zero-filled block the caller frees
// with DRVLIB_FreeBlock; *pWidth and *pHeight become the new size. NULL, the size unchanged,
// for an empty bitmap or when no memory is left.
BYTE *ScaleBitmap(PDEV *pdev, const BYTE *pBits, LONG *pWidth, LONG *pHeight);
// The same to a given size: output pixel (x, y) is source pixel (fx x / 1000, fy y / 1000)
// with fx = width x 1000 / newWidth and fy likewise.
BYTE *RsScaleBits(const BYTE *pBits, LONG width, LONG height, LONG newWidth, LONG newHeight);
