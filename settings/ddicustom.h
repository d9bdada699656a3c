// Settings accessors of the custom sizes: the limits, default and margins of the custom paper,
// print and cover sizes in the configuration, and the sizes chosen in the DEVMODE (custom paper
// at 374 and 376; the print and cover sizes in the DEVMODE's size array, by slot). Lengths are
// in 1/720 inch.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

// Which record of the configuration the limits come from.
#define DDICUSTOM_PAPER 0         // any kind other than the two below
#define DDICUSTOM_PRINT 1
#define DDICUSTOM_COVER 2
// Slots of the DEVMODE's size array that a custom size may be stored in.
#define DDICUSTOM_SLOTS 4

// Minimum width and length, maximum width and length, default width and length, then the
// left, top, right and bottom margins (the full-bleed ones when the DEVMODE asks for full
// bleed) of a custom size record; any output may be NULL. 1, or 0 without a configuration.
BOOL DDIGetCustomPageLimits(PrivateDevmode *pdm, LONG kind, LONG *pMinWidth, LONG *pMinLength,
                            LONG *pMaxWidth, LONG *pMaxLength, LONG *pDefWidth, LONG *pDefLength,
                            LONG *pLeft, LONG *pTop, LONG *pRight, LONG *pBottom);
// The DEVMODE's custom paper size; 1, 0 for a NULL DEVMODE. Needs no configuration.
BOOL DDIGetCustomPageSize(PrivateDevmode *pdm, LONG *pWidth, LONG *pLength);
// The size stored in slot 0 to 3 of the DEVMODE's size array; 0 for another slot.
BOOL DDIGetCustomArray(PrivateDevmode *pdm, LONG slot, LONG *pWidth, LONG *pLength);
// The paper entry that stands for the custom paper size; -1 without a configuration.
LONG DDIGetCustomPaperIdx(PrivateDevmode *pdm);

// Stores a custom paper size clamped to the custom paper's limits, with dmPaperWidth and
// dmPaperLength following it (dmFields is not changed). A half of 0 is left as it is; a
// limit of 0 is no limit. 1, or 0 without a configuration.
BOOL DDISetCustomPageSize(PrivateDevmode *pdm, LONG width, LONG length);
// Stores a custom print or cover size, clamped to that record's limits, in slot 0 to 3 of the
// size array; a half of 0 is left as it is. 1, or 0 for another slot or without a
// configuration.
BOOL DDISetCustomPrintSize(PrivateDevmode *pdm, LONG slot, LONG width, LONG length);
BOOL DDISetCustomCoverSize(PrivateDevmode *pdm, LONG slot, LONG width, LONG length);
