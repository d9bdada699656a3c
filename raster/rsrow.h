// The row builders of the stretchers: each makes one output row of w destination columns from
// one source row, picking source columns through the x map (every entry inside the source
// row). They do not check their arguments; the stretcher frame does.
#pragma once
#include "platform/kernel/plat_types.h"

// A 1-bit row copied from source column x0 (bits realigned when x0 is not on a byte).
void RsRowCopy1(const BYTE *src, LONG srcCx, LONG x0, LONG w, BYTE *out);
// 1-bit pixels: bit mask[j] of byte byteAt[j] for each column.
void RsRowBits1(const BYTE *src, const DWORD *byteAt, const BYTE *mask, LONG w, BYTE *out);
// The inversion class of CheckInversion on n bytes: 1 inverted, 2 all black, 3 all white.
void RsRowInvert(BYTE *out, DWORD n, LONG inversion);
// One grey byte a column: g1 where the 1-bit pixel is set, g0 where not.
void RsRowDither1(const BYTE *src, const LONG *map, LONG w, BYTE g0, BYTE g1, BYTE *out);
// 4-bit indices, two a byte, the first in the high nibble.
void RsRowNibbles(const BYTE *src, const LONG *map, LONG w, BYTE *out);
// 8-bit indices.
void RsRowIndex8(const BYTE *src, const LONG *map, LONG w, BYTE *out);
// Three bytes a column from pixels of `bytes` bytes: as stored, or the first three reversed;
// contiguous: the map is the identity from its first entry.
void RsRowRgb(const BYTE *src, const LONG *map, LONG w, LONG bytes, BOOL asStored,
              BOOL contiguous, BYTE *out);
// One grey byte a column: for 4- and 8-bit sources the grey palette of the index, for 16-bit
// 5-5-5 pixels and 24- and 32-bit pixels (red the first stored byte or the third) the sum of
// the three transfer tables, saturated.
void RsRowGray(const BYTE *src, const LONG *map, LONG w, LONG bpp, BOOL redFirst,
               const BYTE *pR, const BYTE *pG, const BYTE *pB, const BYTE *pPalette, BYTE *out);
