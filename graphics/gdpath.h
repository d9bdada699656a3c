// Vector paths and rectangle fills: the output-function slots StrokePath, FillPath,
// StrokeAndFillPath and PatCopy (gdoutfn.h declares them), and the path writer they and the
// complex clip share.
//
// A path goes out as NewPath; for each subpath SetCursor to its start and runs of relative line
// or Bézier segments sent as embedded 8-bit or 16-bit points, chosen by a cost model that keeps
// the stream short; CloseSubPath where the figure is closed; then PaintPath. Points are 28.4
// device coordinates taken to pixels by an arithmetic shift (towards minus infinity). Pixels are
// held to the protocol's 16-bit range, a segment too long for a 16-bit delta is sent in pieces
// along itself (a Bézier halved until its control points are near enough), and a run never
// holds more points than its 16-bit count says.
#pragma once
#include "graphics/gdpdev.h"

#define GD_RUN_OVERHEAD 11   // the cost model's charge for starting a run, in bytes
#define GD_POINTTYPE_SBYTE 1
#define GD_POINTTYPE_SINT16 3
#define GD_OBJTYPE_VECTOR 9  // colour correction of vector graphics

// Writes the path without painting it: NewPath, the subpaths, their CloseSubPath. Marks the
// page. A record without points is passed over; the first record starts a subpath whether or
// not it says so. FALSE for a NULL path or when memory runs out (the path is then left open).
BOOL DrvCommonPath(PDEV *pdev, PATHOBJ *ppo, BOOL bStroke);

// One record's points, with the run writer of its kind (lines g = 1, Béziers g = 3): groups of
// g pixel points measured from *pCur, which moves to the last point sent. K is the run charge.
BOOL SmartPaths(PDEV *pdev, const POINTL *pts, DWORD cGroups, POINTL *pCur, BOOL bBezier, LONG K,
                DWORD g);
// One run of cGroups groups in 8-bit or 16-bit points.
BOOL SmartPaths08(PDEV *pdev, const POINTL *pts, DWORD cGroups, POINTL *pCur, BOOL bBezier, DWORD g);
BOOL SmartPaths16(PDEV *pdev, const POINTL *pts, DWORD cGroups, POINTL *pCur, BOOL bBezier, DWORD g);

// A rectangle thinner than what survives the sub-page scaling widened: with scales sx, sy (per
// scale base) and the scale base, the minimum width (base - 1 + sx) / sx and height likewise.
// Nothing for a scale of 0 or less.
void GdWidenForScale(RECTL *prcl, LONG sx, LONG sy, LONG base);
