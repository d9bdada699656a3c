// Poster tiles and zoomed pages: a page enlarged over a grid of sheets with overlaps, a
// zoomed page placed at one of nine keypad positions in its cell (a one-tile poster), the
// walk over the tiles, and the image shift of each side.
#pragma once
#include "layout/laystate.h"

// No poster grid.
void InitPosterSettings(PosterSettings *pPoster);
// Before the first tile: column 0, row 1.
void ResetPosterPage(PosterSettings *pPoster);
// Steps to the next tile that the tile mask selects (bit k for tile k in row order, k mod 32;
// a mask of 0 selects all). A row beyond the rows means no tile is left.
void GetNextPosterPage(LayoutState *pls);
// The page point of the current tile, (-1, -1) when none is left, with the geometry the tile
// starts from and the image shift applied; ppt may be NULL.
void GetPosterCoordinates(const LAYDEV *dev, POINTL *ppt);
// The poster grid of a page enlarged by m (in units of b) over sheets the size of its cell,
// the tiles overlapping by the settings' overlaps; m shrinks until the grid holds the page
// with its overlaps. Returns the magnification; without a grid (no cell, no scale) m.
LONG CalcPosterSettings(const LAYDEV *dev, LONG m, LONG b);
// A page zoomed by z (in units of b) in its cell: smaller than the cell it is placed at the
// keypad position (turned with the page when fRotate), larger the position picks the part
// of the page that shows. Returns z.
LONG SubpagePlacementEx(const LAYDEV *dev, LONG z, LONG b, LONG placement, BOOL fRotate);
// The image shift of the page's side (and cover) added to its geometry: with a spool-side
// layout mode as it is, recorded in the paper selection; otherwise kept on the sheet, the
// part pushed past the sheet's printable edge cut off and the page point moved past it.
// ppt may be NULL.
void AddImageShift(const LAYDEV *dev, POINTL *ppt);
