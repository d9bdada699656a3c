// Integer geometry of the layout.
#include "layout/laygeom.h"

#include <limits.h>

LONG LaySat(LONGLONG v)
{
    return v > LONG_MAX ? LONG_MAX : v < LONG_MIN ? LONG_MIN : (LONG)v;
}

LONG LayMulDiv(LONGLONG a, LONGLONG b, LONGLONG c)
{
    if (!c)
        return 0;
    // Every caller's factors are 32-bit values, so the product fits in 64 bits.
    return LaySat(a * b / c);
}

LONG GetQuadrant(LONG degrees)
{
    LONG q = degrees / 90;
    return q >= 0 ? q % 4 : (4 - (-(LONGLONG)q) % 4) % 4;
}

static const LONG s_Sin[4] = {0, 1, 0, -1};
static const LONG s_Cos[4] = {1, 0, -1, 0};

void RotatePoint(POINTL *ppt, LONG degrees)
{
    const LONG q = GetQuadrant(degrees);
    const LONGLONG x = ppt->x, y = ppt->y;
    ppt->x = LaySat(x * s_Cos[q] - y * s_Sin[q]);
    ppt->y = LaySat(x * s_Sin[q] + y * s_Cos[q]);
}

void RotateLongPoint(POINTL *ppt, LONG degrees)
{
    RotatePoint(ppt, degrees);
}

void RotateAboutPoint(LONG cx, LONG cy, POINTL *ppt, LONG degrees)
{
    POINTL d = {LaySat((LONGLONG)ppt->x - cx), LaySat((LONGLONG)ppt->y - cy)};
    RotatePoint(&d, degrees);
    ppt->x = LaySat((LONGLONG)d.x + cx);
    ppt->y = LaySat((LONGLONG)d.y + cy);
}

void ReflectAboutX(POINTL *ppt)
{
    ppt->y = LaySat(-(LONGLONG)ppt->y);
}

static const POINTL s_Corner[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

POINTL LayCorner(LONG quadrant)
{
    return s_Corner[quadrant & 3];
}

LONG LayXSign(LONG quadrant)
{
    static const LONG s[4] = {1, -1, -1, 1};
    return s[quadrant & 3];
}

LONG LayYSign(LONG quadrant)
{
    static const LONG s[4] = {1, 1, -1, -1};
    return s[quadrant & 3];
}

LONG RotateAroundRect(POINTL *ppt, LONG width, LONG height, LONG quarterTurns, LONG degrees)
{
    const LONG row = quarterTurns & 3;
    const LONG q = GetQuadrant(LaySat((LONGLONG)degrees + 90LL * row));
    ppt->x = LaySat(ppt->x + (LONGLONG)width * ((s_Corner[q].x - s_Corner[row].x) / 2));
    ppt->y = LaySat(ppt->y + (LONGLONG)height * ((s_Corner[q].y - s_Corner[row].y) / 2));
    return q;
}

LONG OppositeOrient(LONG orientation)
{
    return orientation == PSI_ORIENT_PORTRAIT ? PSI_ORIENT_LANDSCAPE : PSI_ORIENT_PORTRAIT;
}

LONG OppositeOrientReversal(LONG fReversal)
{
    return !fReversal;
}

LONG MakeOrientation(LONG width, LONG height)
{
    return height < width ? PSI_ORIENT_LANDSCAPE : PSI_ORIENT_PORTRAIT;
}

LONG CalcRotation(LONG from, LONG to)
{
    return from == to ? 0 : from == PSI_ORIENT_PORTRAIT ? -90 : 90;
}

LONG OppositeBinding(LONG binding)
{
    return binding == 3 ? 2 : binding == 2 ? 3 : binding;
}

LONG RotatePlacement(LONG placement, LONG degrees)
{
    if (placement < 1 || placement > 9)
        return placement;
    POINTL p = {(placement - 1) % 3 - 1, 1 - (placement - 1) / 3};
    RotatePoint(&p, degrees);
    return p.x - 3 * p.y + 5;
}

LONG LayPlacementColumn(LONG placement)
{
    return placement >= 1 && placement <= 9 ? (placement - 1) % 3 : 1;
}

LONG LayPlacementRow(LONG placement)
{
    return placement >= 1 && placement <= 9 ? (placement - 1) / 3 : 1;
}
