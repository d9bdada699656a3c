// Front covers: how many pages the cover sheet prints, the opened cover of a paper of its
// own, and the shift that puts each half of it on the sheet.
#pragma once
#include "layout/laystate.h"

// Pages the front cover's print method prints for a mode, the layout word's reversal bits
// and a duplex mode; with fBackCover and a mode of sorting category 1, plus the back
// cover's. 0 without a cover in the settings.
LONG PrintedCoverPages(const LAYDEV *dev, LONG layoutMode, LONG reversal, LONG duplexMode, BOOL fBackCover);
// Pages printed on the cover sheet: the sides' sub-pages (both sides unless simplex, duplex
// mode 1) less what the cover method needs (never below 0).
LONG PrintedPagesOnCoverSheet(const LAYDEV *dev, LONG layoutMode, LONG reversal, LONG duplexMode,
                              LONG cPagesPerSheet);
// The cover sheet of the job's first page: its printed pages, the opened cover (two
// printable areas side by side, into custom-size slot 3 of the settings) when the cover has
// a paper of its own, the cover paper as the page's paper and, when pages are printed on the
// cover sheet, as the sheet's. FALSE when a paper is missing or the opened cover is too
// large for the settings' table.
BOOL InitFrontCover(const LAYDEV *dev, tagPAPERSELINFO *psi, LayoutInfo *pInfo, const LayoutOverrides *pov);
// After the grid is set up: the cover sheet's duplex mode by the paper's feed and, for an
// opened cover, the front- and back-cover shifts that place the page on each half.
void AdjustFrontCover(const LAYDEV *dev, tagPAPERSELINFO *psi, LayoutInfo *pInfo);
