// What image output reads of the page layout: poster tiling and N-up scaling. The layout
// engine owns these; each function here stands in for one of its functions and is replaced
// by a call of that code when it exists.
#pragma once
#include "graphics/gdpdev.h"

// SEAM: whether a poster is being printed (layout on, columns and rows, tiling started). No
// poster until the layout engine exists: FALSE.
BOOL RsPosterTiling(const PDEV *pdev);
// SEAM: whether an N-up layout is on (N-up mode not -1). None until the layout engine exists.
BOOL RsNupOn(const PDEV *pdev);
// SEAM: a width or height scaled to the sub-page (ScaleNupWd, ScaleNupHt) and an image's
// scaled size at a position (CalScaledWd, CalScaledHt); unchanged until the layout engine
// exists.
LONG RsScaleNupWd(const PDEV *pdev, LONG v);
LONG RsScaleNupHt(const PDEV *pdev, LONG v);
LONG RsCalScaledWd(const PDEV *pdev, LONG x, LONG width);
LONG RsCalScaledHt(const PDEV *pdev, LONG y, LONG height);
// SEAM: the sub-page scales in thousandths; 1000 until the layout engine exists.
LONG RsSubPageScaleX(const PDEV *pdev);
LONG RsSubPageScaleY(const PDEV *pdev);
