// Paper sizes from the process configuration: dimensions and printable area in 1/720 inch,
// the page size in device pixels, the paper of a size, and the custom sizes' margins.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

// Size and printable area of paper i for an orientation (2 landscape); any output may be
// NULL. 1, or 0 when there is no configuration or i is outside the papers.
BOOL GetPaperDimensionsEx(PrivateDevmode *pdm, LONG i, LONG *pWidth, LONG *pLength,
                          LONG *pPrintWidth, LONG *pPrintLength, LONG *pLeft, LONG *pTop,
                          LONG orientation);
// The page size of paper i in device pixels at the DEVMODE's resolution; at least one output.
BOOL GetPaperPixels(PrivateDevmode *pdm, LONG i, LONG *pX, LONG *pY, LONG orientation);
// The first paper (not custom) whose size in 0.1 mm lies within the tolerance; -1 for none.
LONG GetPaperIndexFromLengthAndWidthEx(PrivateDevmode *pdm, LONG width, LONG length,
                                       LONG tolerance);
// Margins of a custom size (1 print size, 2 cover, else the custom paper); 1 or 0.
BOOL GetCustPaperMargins(PrivateDevmode *pdm, LONG kind, LONG *pLeft, LONG *pTop, LONG *pRight,
                         LONG *pBottom);
