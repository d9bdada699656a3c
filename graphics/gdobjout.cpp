// The object-mode drawing entries.
#include "graphics/gdobjout.h"

BOOL ADSStrokePath(SURFOBJ *, PATHOBJ *, CLIPOBJ *, XFORMOBJ *, BRUSHOBJ *, POINTL *, LINEATTRS *, MIX,
                   struct _PDEV *)
{
    return TRUE;
}

BOOL ADSFillPath(SURFOBJ *, PATHOBJ *, CLIPOBJ *, BRUSHOBJ *, POINTL *, MIX, FLONG, struct _PDEV *)
{
    return TRUE;
}

BOOL ADSStrokeAndFillPath(SURFOBJ *, PATHOBJ *, CLIPOBJ *, XFORMOBJ *, BRUSHOBJ *, LINEATTRS *,
                          BRUSHOBJ *, POINTL *, MIX, FLONG, struct _PDEV *)
{
    return TRUE;
}

BOOL ADSTextOut(SURFOBJ *, STROBJ *, FONTOBJ *, CLIPOBJ *, RECTL *, RECTL *, BRUSHOBJ *, BRUSHOBJ *,
                POINTL *, MIX, struct _PDEV *)
{
    return TRUE;
}
