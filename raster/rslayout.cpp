// Stand-ins for the layout engine's poster and N-up scaling.
#include "raster/rslayout.h"

BOOL RsPosterTiling(const PDEV *)
{
    return FALSE;
}

BOOL RsNupOn(const PDEV *)
{
    return FALSE;
}

LONG RsScaleNupWd(const PDEV *, LONG v)
{
    return v;
}

LONG RsScaleNupHt(const PDEV *, LONG v)
{
    return v;
}

LONG RsCalScaledWd(const PDEV *, LONG, LONG width)
{
    return width;
}

LONG RsCalScaledHt(const PDEV *, LONG, LONG height)
{
    return height;
}

LONG RsSubPageScaleX(const PDEV *)
{
    return 1000;
}

LONG RsSubPageScaleY(const PDEV *)
{
    return 1000;
}
