// What the text code calls of code that is not built yet. Each function stands in for one of
// another subsystem and is replaced by a call of that code when it exists; its comment says
// what it does until then.
#pragma once
#include "platform/kernel/plat_types.h"

struct _PDEV;

// SEAM: the layout engine's N-up state that only text reads: the quadrant of the negated
// rotation of the current sub-page (GetQuadrant), whether that rotation's quadrant is odd,
// and the layout state's scale base. Until the layout engine exists N-up is off: quadrant 0,
// no rotation, base 1000. (The scaled widths and the sub-page scales are the raster code's
// stand-ins, raster/rslayout.h.)
WORD FntNupQuadrant(struct _PDEV *pdev);
BOOL FntNupRotated(struct _PDEV *pdev);
LONG FntScaleBase(struct _PDEV *pdev);
