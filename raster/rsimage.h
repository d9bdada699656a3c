// Image output: one rectangle of a source bitmap as one PCL XL image, with its transparency,
// palette and clip, placed, scaled by the driver or the printer, and converted by the chosen
// stretcher into the rows the compressor sends.
#pragma once
#include "raster/rsinfo.h"

// Draws srcCx x srcCy source pixels from (srcX, srcY) of the StretchInfo's source bitmap into
// dstCx x dstCy device pixels at (dstX, dstY); the StretchInfo holds the source surface, its
// flags and translation. With clampToSource the source size is cut to the bitmap. The rows
// written, or 0 or -1 when nothing was: 0 for a call refused before any image (a source
// format outside 1 to 6, 16 bits on colour output, a table translation without a table, no
// stretcher table, sizes outside what an image can declare, a source rectangle outside the
// bitmap), then with nothing written.
LONG OutputRaster(PDEV *pdev, CLIPOBJ *pco, BRUSHOBJ *pbo, LONG srcX, LONG srcY, LONG dstX,
                  LONG dstY, LONG srcCx, LONG srcCy, LONG dstCx, LONG dstCy, StretchInfo *psi,
                  BOOL clampToSource);
// Forgets the text cursor bits of the device state and sets the cursor.
BOOL PositionRasterStart(PDEV *pdev, LONG x, LONG y);
// Whether the last image's buffers and stretcher serve this call (colour output, the same
// keys); when they do not, the cache is invalidated. 1.
BOOL ValidateRasterCache(PDEV *pdev, StretchInfo *psi);
// Frees the scan, compression and work buffers, forgets the stretcher and keeps this call's
// keys. 1.
BOOL InvalidateRasterCache(PDEV *pdev, StretchInfo *psi);
