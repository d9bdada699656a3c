// The layout engine seen from the graphics module: the layout device of a PDEV, and what the
// drawing and text code asks of the current sub-page.
#pragma once
#include "layout/laystate.h"

struct _PDEV;

// The PDEV's settings, layout state, page format, page counters and page flags as the layout
// engine works on them; the counters are copied, the rest is the PDEV's own.
LAYDEV GdLayoutDevice(struct _PDEV *pdev);
// Whether N-up is on (the layout state's pages per sheet is 0 or more).
BOOL GdNupOn(struct _PDEV *pdev);
// A length scaled by the sub-page's y scale.
LONG GdScaleNupHt(struct _PDEV *pdev, LONG v);
// 1 and the sub-page's clip in *prclOut when its cell cuts the page, narrowed by prcl when
// given; 0 when nothing is clipped.
LONG GdAdjustClippingForNUP(struct _PDEV *pdev, RECTL *prclOut, const RECTL *prcl);
