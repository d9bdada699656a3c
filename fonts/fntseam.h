// What the text code reads of the layout engine's N-up state.
#pragma once
#include "platform/kernel/plat_types.h"

struct _PDEV;

// The quadrant of the negated rotation of the current sub-page, and whether that quadrant is
// odd (the text turns a quarter).
WORD FntNupQuadrant(struct _PDEV *pdev);
BOOL FntNupRotated(struct _PDEV *pdev);
// The layout state's scale base, the unit of the sub-page scales (raster/rslayout.h).
LONG FntScaleBase(struct _PDEV *pdev);
