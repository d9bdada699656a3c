// The two writers a replay regenerates from recorded data: a sheet side's page header from
// its recorded paper selection, and a sub-page's origin from its recorded origin record and
// its final place (position on the sheet, creep, spine and gutter).
#pragma once
#include "spool/srtdev.h"

// The page header from a recorded paper selection (none when psi is NULL), then the page-type
// comment. FALSE when a writer fails.
BOOL SORTWritePSI(SORTDEVICE *dev, const tagPAPERSELINFO *psi, LONG lPageType, BOOL fFront);

// Regenerates a sub-page origin from the origin record at a position of the data file: the
// sub-page's 1-based position on its sheet, the sheets of its bundle list, the page, sheet and
// side marks of the reordering and its page's recorded paper selection. FALSE when the
// record cannot be read, the selection's pages per sheet or cell make no sense, the origin
// does not fit 32 bits, or the writer fails.
BOOL WriteOffset(SORTDEVICE *dev, HANDLE hData, DWORD dwPosition, DWORD cb, LONG lPosition,
                 LONG lSheets, LONG lPageMark, LONG lSheetMark, LONG lSideMark,
                 const tagPAPERSELINFO *psi);
#define SORTWriteOrigin WriteOffset

// The spine shift in dots: the high half of the packed word is units per inch (0 means 720),
// the low half a signed thickness, per sheet when negative (times sheets - 1), else for the
// whole spine. Computed without overflow; the result saturates at 32 bits.
LONG CalcSpineThickness(LONG lPacked, LONG lSheets, LONG lDpi);
