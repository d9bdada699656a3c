// A reader of 8-bit run-length source bitmaps by row, in any order. The data come from the
// application: every code is read through the bounded reader, rows and pixels past the
// bitmap are cut off, and a row no code reaches decodes to nothing.
#pragma once
#include "raster/rsinfo.h"

struct RLEAccess {
    const BYTE *pBits;     // the run-length data
    DWORD cbBits;
    DWORD dwPos;           // current read position
    BYTE abLast[2];        // the last code pair read
    DWORD *pRowOffsets;    // byte offset of each row's first code, top row first
    DWORD *pRowSkips;      // pixels a delta carries into the start of each row
    BOOL fValid;
    LONG cRows;            // the bitmap's rows
    LONG cx;               // and its width
};

// A cursor over the source of the call, its rows found; NULL when the source is no 8-bit
// run-length bitmap or memory runs out.
RLEAccess *StartRLEAccess(const StretchInfo *psi);
// Walks the whole bitmap once, recording where each row starts and what a delta carries into
// it; then rewinds and marks the cursor valid. FALSE for a cursor without its arrays.
BOOL GetRLEOffsets8(const StretchInfo *psi, RLEAccess *pra);
// Decodes visual row (0 the top) into buffer, at most width pixels; pixels a delta skips keep
// what the buffer held. The pixels produced (the row position reached).
LONG GetRLEScanLine8(const StretchInfo *psi, RLEAccess *pra, BYTE *buffer, LONG width, LONG row);
void EndRLEAccess(RLEAccess *pra);
