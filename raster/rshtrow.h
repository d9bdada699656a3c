// The operations of a screen: rendering grey rows to 1-bit rows, from single pixels or from
// runs of equal grey through the tile cache, and writing them to the image.
#pragma once
#include "raster/rsdither.h"

// Pixel j of a row at page row y and x phase p is black when grey[j] is below
// T[y mod H][(p + j) mod W]. Every renderer writes exactly (width + 7) / 8 bytes; the bits of a
// partial last byte past the width are 0.
void HT_RenderRow16x16(const DITHER *pd, LONG width, LONG xPhase, LONG y, DWORD rowBytes,
                       const BYTE *grey, BYTE *out);
void HT_RenderRow8x8(const DITHER *pd, LONG width, LONG xPhase, LONG y, DWORD rowBytes,
                     const BYTE *grey, BYTE *out);
void HT_RenderRowANY(const DITHER *pd, LONG width, LONG xPhase, LONG y, DWORD rowBytes,
                     const BYTE *grey, BYTE *out);

BOOL HT_WriteGrayRow(const DITHER *pd, PXLDEV dev, LONG width, LONG xPhase, LONG y,
                     DWORD rowBytes, BYTE *out);
// The same rows as RenderRow of the grey the runs spell out (the scan row's runs), filled a
// byte at a time from the tile cache when the runs are long on a square screen, else rendered
// whole from the scan row.
BOOL HT_WriteRunRender16x16(const DITHER *pd, PXLDEV dev, LONG width, LONG xPhase, LONG y,
                            DWORD rowBytes, BYTE *out, const DWORD *pRunLengths,
                            const BYTE *pRunValues, DWORD runCount);
BOOL HT_WriteRunRender8x8(const DITHER *pd, PXLDEV dev, LONG width, LONG xPhase, LONG y,
                          DWORD rowBytes, BYTE *out, const DWORD *pRunLengths,
                          const BYTE *pRunValues, DWORD runCount);
BOOL HT_WriteRunRenderANY(const DITHER *pd, PXLDEV dev, LONG width, LONG xPhase, LONG y,
                          DWORD rowBytes, BYTE *out, const DWORD *pRunLengths,
                          const BYTE *pRunValues, DWORD runCount);

BOOL HT_GrayPattern16x16(const DITHER *pd, LONG level, BYTE *out);
BOOL HT_GrayPattern8x8(const DITHER *pd, LONG level, BYTE *out);
BOOL HT_GrayPatternANY(const DITHER *pd, LONG level, BYTE *out);

// A spool-side scan writer: writes nothing and returns the length.
BOOL HT_WriteNoScan(PXLDEV dev, const BYTE *row, BYTE *seed, DWORD length);
