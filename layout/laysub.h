// Sub-pages: which cell a page takes, opening and closing sub-pages, when a page needs its
// grid rebuilt, and where and how the page lands in its cell (scale, offsets, rotation,
// translation).
#pragma once
#include "layout/laystate.h"
#include "layout/lysubpage.h"

// TRUE unless the new selection's page has the current one's paper and custom slot and (for
// a custom paper) its size or (otherwise) its page orientation and reversal.
BOOL ForcedPageInit(const LAYDEV *dev, const tagPAPERSELINFO *pNew, const tagPAPERSELINFO *pCur);
// Opens the next sub-page and places it; with new settings for the page, a new grid.
// Nothing while one is open, N-up is off or a poster tile is printing.
void NewSubPage(const LAYDEV *dev);
void EndSubPage(const LAYDEV *dev);

// Fits a page format (1/720 inch, already turned with the page) into the cell content: the
// whole page or its printable area, one scale for both axes or one each. FALSE when the cell
// or the page has no size.
BOOL RecalcNUPScaling(const LAYDEV *dev, const PaperFormat *pf, BOOL fWhole, BOOL fUniform);
// Places the current page in its cell: origin, rotation, fitted or zoomed scale, placement,
// poster tile and translation. FALSE (and N-up off) when the page cannot be placed.
BOOL RecalcSubPage(const LAYDEV *dev);
// The quadrant of the current rotation, and it in degrees.
void SetTransformation(LayoutState *pls, LONG orientation);
// The translation cleared.
void PDL_SetTranslation(const LAYDEV *dev, LayoutState *pls);
