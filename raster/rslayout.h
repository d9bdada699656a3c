// What image output reads of the page layout: poster tiling and N-up scaling, through the
// layout engine where it has the function.
#pragma once
#include "graphics/gdpdev.h"

// Whether a poster is being printed: the layout on, the poster with columns and rows, and its
// first tile taken.
BOOL RsPosterTiling(const PDEV *pdev);
// Whether an N-up layout is on.
BOOL RsNupOn(PDEV *pdev);
// A width or height scaled to the sub-page, and an image's scaled size at a position.
LONG RsScaleNupWd(PDEV *pdev, LONG v);
LONG RsScaleNupHt(PDEV *pdev, LONG v);
LONG RsCalScaledWd(PDEV *pdev, LONG x, LONG width);
LONG RsCalScaledHt(PDEV *pdev, LONG y, LONG height);
// The current sub-page's scales, in units of the scale base, while the driver scales images
// and glyphs to the sub-page itself; 0 while it leaves that to the printer.
LONG RsSubPageScaleX(PDEV *pdev);
LONG RsSubPageScaleY(PDEV *pdev);
// The layout state's scale base.
LONG RsScaleBase(const PDEV *pdev);
