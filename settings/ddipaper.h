// Settings accessors of the paper list: count, default, names and current paper, a paper's
// dimensions, and choosing a paper into the DEVMODE. They use the configuration the DEVMODE
// has attached as it is; lengths are in 1/720 inch.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

// Number of papers (0 without a configuration) and the default paper (-1 without one).
LONG DDIGetPaperSizeCount(PrivateDevmode *pdm);
LONG DDIDefaultPaperSize(PrivateDevmode *pdm);
// Display name and option name of paper i, by the text copy rule of GetString.
LONG DDIGetPaperSizeName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i);
LONG DDIGetInternalPaperSizeName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i);
// The DEVMODE's paper index; -1 for a NULL DEVMODE. Needs no configuration.
LONG DDICurrentPaperSize(PrivateDevmode *pdm);

// Width, length, printable width and length, left and top offsets of the printable area,
// and feed value of paper i for the DEVMODE's orientation; any output may be NULL. For the
// custom paper the DEVMODE's custom size (374, 376) is used, each half first set from the
// paper's record where it is 0. 1, or 0 (outputs untouched) when i is outside the papers.
BOOL DDIGetPaperDimensions(PrivateDevmode *pdm, LONG i, LONG *pWidth, LONG *pLength,
                           LONG *pPrintWidth, LONG *pPrintLength, LONG *pLeft, LONG *pTop,
                           LONG *pFeed);
// Chooses paper i: its paper number into dmPaperSize, the index and the feed value; the
// custom paper's size from the custom size fields (filled from the configuration's default
// custom size when 0), a driver-defined paper's size and form name, a standard paper with
// the size bits cleared from dmFields. 1, or 0 with the DEVMODE unchanged.
BOOL DDISetPaperSize(PrivateDevmode *pdm, LONG i);
