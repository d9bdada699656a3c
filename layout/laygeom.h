// Integer geometry of the layout: safe products, quarter-turn rotations of points and
// rectangles, orientations and placements.
#pragma once
#include "layout/laystate.h"

// A 64-bit value clamped into a LONG.
LONG LaySat(LONGLONG v);
// a x b / c in 64 bits, truncated toward zero and clamped into a LONG; 0 when c is 0.
LONG LayMulDiv(LONGLONG a, LONGLONG b, LONGLONG c);

// (degrees / 90) mod 4 as 0 to 3, for negative angles too.
LONG GetQuadrant(LONG degrees);
// The point turned by the quadrant of the angle: x' = x cos - y sin, y' = x sin + y cos.
void RotatePoint(POINTL *ppt, LONG degrees);
void RotateLongPoint(POINTL *ppt, LONG degrees);
// The point turned about (cx, cy).
void RotateAboutPoint(LONG cx, LONG cy, POINTL *ppt, LONG degrees);
void ReflectAboutX(POINTL *ppt);
// Moves a point from the corner of a width x height rectangle that the quarter turns name to
// the corner it reaches when the rectangle turns by the angle (corners (1,1), (-1,1),
// (-1,-1), (1,-1) in that order). Returns the quadrant of degrees + 90 x quarter turns.
LONG RotateAroundRect(POINTL *ppt, LONG width, LONG height, LONG quarterTurns, LONG degrees);

// The corner signs of a quadrant ((1,1), (-1,1), (-1,-1), (1,-1)) and the sign tables of the
// scaling functions: x {1, -1, -1, 1}, y {1, 1, -1, -1}.
POINTL LayCorner(LONG quadrant);
LONG LayXSign(LONG quadrant);
LONG LayYSign(LONG quadrant);

// 2 for 1, else 1; the reversal flag negated.
LONG OppositeOrient(LONG orientation);
LONG OppositeOrientReversal(LONG fReversal);
// 2 when height < width, else 1.
LONG MakeOrientation(LONG width, LONG height);
// 0 when equal, -90 from portrait, else 90.
LONG CalcRotation(LONG from, LONG to);
// Duplex binding 3 and 2 exchanged, others unchanged.
LONG OppositeBinding(LONG binding);

// A keypad placement 1 to 9 turned by the angle; other values unchanged.
LONG RotatePlacement(LONG placement, LONG degrees);
// The keypad column (0 left, 1 centre, 2 right) and row (0 top, 1 middle, 2 bottom) of a
// placement 1 to 9; any other value counts as the centre.
LONG LayPlacementColumn(LONG placement);
LONG LayPlacementRow(LONG placement);
