// The N-up grid of a sheet: rows and columns for a page count, the sheet orientation that
// suits them, the rotation of the page, the cells with margins and gaps, and the order in
// which the cells of the front and back sides are filled.
#pragma once
#include "layout/layover.h"
#include "layout/laystate.h"

// Rows and columns of the grid for N pages on a sheet of the orientation (the portrait
// table, exchanged for any other orientation). Returns N, or -1 when there is no grid for
// N (0, 7, 11, 13, 14, above 16).
LONG GetRowsAndColsPerSheet(LONG n, LONG orientation, LONG *pRows, LONG *pColumns);
// TRUE when a page and a cell have the same orientation.
BOOL IsBestFit(LONG pageWidth, LONG pageHeight, LONG cellWidth, LONG cellHeight);
// The orientation o, or the opposite one (with rows and columns exchanged): with the best-fit
// option the one whose cells have the sheet's orientation, without it the opposite one for
// grids of 2 and 6.
LONG FigureOutBestFit(const LAYDEV *dev, LONG orientation, LONG iPaper, LONG slot, LONG *pRows,
                      LONG *pColumns, BOOL fBestFit);
// The sheet orientation for N pages starting from an orientation; -1 without a grid.
LONG ChooseBestOrientation(const LAYDEV *dev, LONG n, BOOL fBestFit, LONG orientation, LONG iPaper, LONG slot);
// 1, or 2 when the cells of N pages on a portrait sheet of the paper do not have the given
// orientation.
LONG MatchOrientation(const LAYDEV *dev, LONG n, LONG cellOrient, LONG iPaper, LONG slot);

// Margins turned with the sheet by a quarter-turn angle.
void RotateMargins(LAYMARGINS *pMargins, LONG degrees);
// An image shift turned as the left and top margins it adds to.
void RotateISExtents(PSIPoint *pShift, LONG degrees);
// For an odd quadrant the sheet, page and cell orientations exchanged (the asked one stays).
void RotateOrientInfo(PSIOrientation *pOrient, LONG degrees);
// The fill order turned with the sheet.
void RotateSubpageOrdering(LayoutInfo *pInfo, LONG degrees);

// The cells and the origins of both sides for a grid of rows x columns on the sheet of the
// layout state's paper selection, the page's rotation, and the content size (the cell, or
// factor / 1000 of it, centred). FALSE when the margins and gaps leave no cell.
BOOL InitNUPSubPages(const LAYDEV *dev, LONG rows, LONG columns, LONG factor);
// The grid for N pages on the layout state's selection and options: the sheet and page
// orientations when asked to choose them, the cells, the sheet's format, then the current
// sub-page's placement. N-up stays off (-1) without a grid or cells.
BOOL InitSubPagesEx(const LAYDEV *dev, LONG n, BOOL fChoose);
// The layout of the job's current page: its layout mode, the grid with the best
// orientations, and the cover sheet's shifts. TRUE when N-up is on.
BOOL InitSubPages(const LAYDEV *dev);
