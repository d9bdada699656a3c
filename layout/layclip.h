// The clip of an N-up sub-page to its cell, and the frame with shadow around sub-pages, as
// rectangles for the module that draws.
#pragma once
#include "layout/laystate.h"

// The intersection of two rectangles, all zero when they do not overlap (touching edges
// overlap). TRUE when they overlap.
BOOL ISectRect(RECTL *pOut, const RECTL *pA, const RECTL *pB);
// 1 and the sub-page's clip in page coordinates (narrowed to prcl when given) when the
// sub-page does not cover the page's whole printable area; 0 when nothing is clipped.
LONG AdjustClippingForNUP(const LAYDEV *dev, RECTL *pOut, const RECTL *prcl);
// TRUE when the sub-page has a clip and the rectangle lies wholly outside it.
BOOL ClipRectNotOnPage(const LAYDEV *dev, const RECTL *prcl);

// The frame of a sub-page in device pixels relative to the sub-page's origin, drawn with the
// page rotation set to lRotation and the sub-page scale undone (page scale base / scale):
// the outline, then the shadow on the right and at the bottom.
struct LAYFRAME {
    RECTL rcFrame;
    RECTL rcShadowRight;
    RECTL rcShadowBottom;
    LONG lRotation;      // degrees, to set while drawing (the sub-page's, negated)
    LONG lScaleX;        // the sub-page's scales and their base
    LONG lScaleY;
    LONG lScaleBase;
};
// TRUE when the sub-page frame is to be drawn now (asked for, a page started in the document,
// not yet drawn for this sub-page, and the page has marks unless it is drawn on every page),
// with its rectangles; the frame then counts as drawn.
BOOL OutlineSubPage(const LAYDEV *dev, LAYFRAME *pFrame);
