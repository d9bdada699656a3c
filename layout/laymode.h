// The layout state of a job: its start values, copies of it, and the page's layout mode,
// paper selection, sheet options and layout word.
#pragma once
#include "layout/laystate.h"

// The record cleared for a pages-per-sheet count (0 counts as 1; a negative count turns
// N-up off), scale base and default scales 1000. Returns 1000.
LONG InitLayout(LayoutState *pls, LONG cPagesPerSheet);
// A whole copy, its geometry pointer aimed at the copy's own geometry.
void CopyLayout(LayoutState *pDest, const LayoutState *pSrc);

// The two reversal bits (layout word bits 10 and 11) of stapling into an output bin: bit 0
// when its staple direction equals its stack order, bit 1 when the staple direction is 0.
LONG DoJobReversalWithStapling(PrivateDevmode *pdm, LONG iOutputBin);
// Overrides, sheet options and paper selection of the current page; returns its pages per
// sheet, 0 when the page has no layout.
LONG InitLayoutStructs(const LAYDEV *dev, tagPAPERSELINFO *psi, LayoutInfo *pInfo, LayoutOverrides *pov);
// The page's paper selection, sheet options and layout word, and the sheet's paper format;
// returns the pages per sheet, 0 (and N-up off) when the page has no layout. A page without
// a layout asks for no spool-side layout mode either; the bin's reversal bits stay.
LONG InitLayoutMode(const LAYDEV *dev, tagPAPERSELINFO *psi, LayoutInfo *pInfo);
