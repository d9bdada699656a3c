// The bitmap stretchers: each turns the rows of one source bitmap into the rows of one PCL XL
// image, scaling by nearest neighbour and converting pixels into what the image declares.
// Every stretcher takes the PDEV, the call's StretchInfo and the source palette (32-bit
// entries, red in the low byte, the translation's table) or NULL, and returns the rows written,
// or -1 when it cannot run. They read the source only inside the bitmap: source rows and
// columns outside it are taken from its nearest edge.
#pragma once
#include "raster/rscache.h"

LONG BitSet1(PDEV *pdev, StretchInfo *psi, ULONG *pTable);
LONG BitStretch1(PDEV *pdev, StretchInfo *psi, ULONG *pTable);
LONG DitherStretch1(PDEV *pdev, StretchInfo *psi, ULONG *pTable);
LONG ColorStretch4(PDEV *pdev, StretchInfo *psi, ULONG *pTable);
LONG ColorStretch8(PDEV *pdev, StretchInfo *psi, ULONG *pTable);
LONG ColorStretch24(PDEV *pdev, StretchInfo *psi, ULONG *pTable);
LONG ColorStretch32(PDEV *pdev, StretchInfo *psi, ULONG *pTable);
LONG GrayStretch24(PDEV *pdev, StretchInfo *psi, ULONG *pTable);
LONG GrayStretch16(PDEV *pdev, StretchInfo *psi, ULONG *pTable);
LONG MonoStretch4(PDEV *pdev, StretchInfo *psi, ULONG *pTable);
LONG MonoStretch8(PDEV *pdev, StretchInfo *psi, ULONG *pTable);
LONG MonoStretch16(PDEV *pdev, StretchInfo *psi, ULONG *pTable);
LONG MonoStretch24(PDEV *pdev, StretchInfo *psi, ULONG *pTable);
LONG MonoStretch32(PDEV *pdev, StretchInfo *psi, ULONG *pTable);
LONG MonoStretch4Wide(PDEV *pdev, StretchInfo *psi, ULONG *pTable);
LONG MonoStretch8Wide(PDEV *pdev, StretchInfo *psi, ULONG *pTable);
LONG MonoStretch24Wide(PDEV *pdev, StretchInfo *psi, ULONG *pTable);
LONG MonoStretchRLE8(PDEV *pdev, StretchInfo *psi, ULONG *pTable);
LONG MonoStretchRLE8Wide(PDEV *pdev, StretchInfo *psi, ULONG *pTable);
LONG NullStretcher(PDEV *pdev, StretchInfo *psi, ULONG *pTable);

// Makes a stretcher's work buffers ready for the call before the image is begun: the scan and
// compression buffers, the x map and the grey palette. FALSE, with nothing begun, when the
// source, the sizes or the stretcher cannot run or memory runs out.
BOOL StretchReady(PDEV *pdev, StretchInfo *psi, ULONG *pTable, PFN_STRETCHER pfn);

// The scan and compression buffers for output rows of outputRowBytes, and with halftone row
// bytes above 0 the halftone row; with withMap the x map and its per-column arrays; a decoded
// run-length row of sourceRowBytes for a run-length source. Any failure frees every buffer.
BOOL PrepStretch(PDEV *pdev, StretchInfo *psi, DWORD sourceRowBytes, DWORD outputRowBytes,
                 DWORD halftoneRowBytes, ULONG *pTable, BOOL withMap);
// The grey palette of 4- and 8-bit sources on mono output (16 or 256 greys of the palette
// entries through the transfer tables; entries the palette lacks are black); NULL on colour
// output, for other sources or without work buffers.
BYTE *InitGrayPalette(PDEV *pdev, StretchInfo *psi, ULONG *pTable);
// How 1-bit rows map onto the fixed white/black palette of mono output: 0 unchanged, 1
// inverted, 2 all black, 3 all white.
LONG CheckInversion(PDEV *pdev, StretchInfo *psi);
// Splits the scan row (destination width bytes) into runs of equal bytes, into the run
// arrays; the number of runs.
LONG CountRuns(PDEV *pdev, StretchInfo *psi);
