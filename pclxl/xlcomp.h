// Row encoders of raster images: PackBits (CompressMode 1) and delta row (CompressMode 3).
#pragma once
#include "platform/kernel/platform.h"

#define XL_COMP_NONE 0x7FFFFFFFu  // an encoder's result when it gives no usable encoding
#define XL_MODE_UNCHOSEN 255      // CompressMode of an image before its first row
#define XL_MODE_RLE 1
#define XL_MODE_DELTAROW 3

// Bytes of each compression buffer for rows of rowBytes bytes: the worst case of a complete
// delta-row encoding, which also holds any PackBits encoding the encoder accepts.
DWORD PDL_MaxDeltaRowSize(DWORD rowBytes);
// Pad bytes after a row of length bytes, to a multiple of 4.
DWORD PDL_RowPad(DWORD length);
// PackBits encoding of the row and its pad zeros into out (PDL_MaxDeltaRowSize(length)
// bytes): the encoded length, or XL_COMP_NONE when it would not be shorter than the row.
// Never writes more than length bytes.
DWORD TIFFComp(BYTE *out, const BYTE *row, DWORD length, DWORD pad);
// Delta-row encoding of the row against the seed into out (limit bytes): the encoded
// length without the row's 2-byte length, or XL_COMP_NONE below class level 21 or when the
// encoding would not fit in limit. When the seed's last byte equals the row's, the seed's
// last byte is changed (by one) to mark the end of the scan; the output does not depend on it.
DWORD DeltaRowComp(BYTE *out, BYTE *seed, const BYTE *row, DWORD length, DWORD limit,
                   LONG classLevel);
