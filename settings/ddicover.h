// Settings accessors of booklets, covers, binding and the sheet sources held in the DEVMODE:
// booklet mode and paper, front and back covers (on, source tray, printing), the front
// cover's size, content input, spine width, the one-up binder, private duplex, the
// interleave and first-sheet trays, paper source control and bundle size. They work on the
// DEVMODE they are given and set no checksums; a setter gives 1 when it stored the value and
// 0 when it refused it (leaving the DEVMODE as it was). Tray setters check the index against
// the configuration's trays and refuse without a configuration. Getters give 0 for a NULL
// DEVMODE and setters refuse it.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

// Which cover a cover accessor works on.
#define DDICOVER_FRONT 0
#define DDICOVER_BACK 1

// Booklet mode 0 to 10, in the low byte of the booklet word (the high byte is kept); a stored
// code of 11 reads 9, any other code outside 0 to 10 reads 0.
LONG DDIGetBookletMode(PrivateDevmode *pdm);
BOOL DDISetBookletMode(PrivateDevmode *pdm, LONG mode);
// The booklet's paper identifier: its low 16 bits stored, read unsigned.
LONG DDIGetBookletPaperID(PrivateDevmode *pdm);
BOOL DDISetBookletPaperID(PrivateDevmode *pdm, LONG id);

// A cover on (0 or 1); its source tray (0 to tray count - 1); its printing (insert type 0 to
// 5, read 1 to 5 as stored and anything else as 0). Each changes only its own bits of the
// cover word.
LONG DDIGetFrontCover(PrivateDevmode *pdm);
BOOL DDISetFrontCover(PrivateDevmode *pdm, LONG on);
LONG DDIGetBackCover(PrivateDevmode *pdm);
BOOL DDISetBackCover(PrivateDevmode *pdm, LONG on);
LONG DDIGetFrontCoverSource(PrivateDevmode *pdm);
BOOL DDISetFrontCoverSource(PrivateDevmode *pdm, LONG tray);
LONG DDIGetBackCoverSource(PrivateDevmode *pdm);
BOOL DDISetBackCoverSource(PrivateDevmode *pdm, LONG tray);
LONG DDIGetFrontCoverPrinting(PrivateDevmode *pdm);
BOOL DDISetFrontCoverPrinting(PrivateDevmode *pdm, LONG type);
LONG DDIGetBackCoverPrinting(PrivateDevmode *pdm);
BOOL DDISetBackCoverPrinting(PrivateDevmode *pdm, LONG type);
// The insert type stored for an interface value and read back from a stored one.
LONG LookupDMInsertType(LONG type);
LONG LookupDDIInsertType(LONG stored);

// The front cover's size mode 0 to 3 (a stored code of 4 or more reads 0), and its size
// selection (any value merged into its 8 bits).
LONG DDIGetFrontCoverSizeMode(PrivateDevmode *pdm);
BOOL DDISetFrontCoverSizeMode(PrivateDevmode *pdm, LONG mode);
LONG DDIGetFrontCoverSizeSel(PrivateDevmode *pdm);
BOOL DDISetFrontCoverSizeSel(PrivateDevmode *pdm, LONG sel);
// Content input mode, 0 or 1; spine width, any value.
LONG DDIGetContentInputMode(PrivateDevmode *pdm);
BOOL DDISetContentInputMode(PrivateDevmode *pdm, LONG mode);
LONG DDIGetSpineWidth(PrivateDevmode *pdm);
BOOL DDISetSpineWidth(PrivateDevmode *pdm, LONG width);
// The one-up binder's cover location, binding edge and cover alignment, and private duplex:
// each one bit, any value merged into it.
LONG DDIGet1UpBindCvrLoc(PrivateDevmode *pdm);
BOOL DDISet1UpBindCvrLoc(PrivateDevmode *pdm, LONG value);
LONG DDIGet1UpBindBindEdge(PrivateDevmode *pdm);
BOOL DDISet1UpBindBindEdge(PrivateDevmode *pdm, LONG value);
LONG DDIGet1UpBindCvrAlign(PrivateDevmode *pdm);
BOOL DDISet1UpBindCvrAlign(PrivateDevmode *pdm, LONG value);
LONG DDIGetPrivateDuplex(PrivateDevmode *pdm);
BOOL DDISetPrivateDuplex(PrivateDevmode *pdm, LONG value);

// The interleave tray (0 to tray count - 1) and the first sheet's tray (0 to tray count - 1,
// its low 16 bits stored).
LONG DDIGetInterleaveTray(PrivateDevmode *pdm);
BOOL DDISetInterleaveTray(PrivateDevmode *pdm, LONG tray);
LONG DDIGetFirstSheetSource(PrivateDevmode *pdm);
BOOL DDISetFirstSheetSource(PrivateDevmode *pdm, LONG tray);
// Paper source control, 0 or 1; other stored content reads -1.
LONG DDIGetPaperSourceControl(PrivateDevmode *pdm);
BOOL DDISetPaperSourceControl(PrivateDevmode *pdm, LONG value);
// Bundle size: the low byte of any value.
LONG DDIGetBundleSize(PrivateDevmode *pdm);
BOOL DDISetBundleSize(PrivateDevmode *pdm, LONG size);
