// Stand-ins for the layout engine.
#include "fonts/fntseam.h"
#include "graphics/gdpdev.h"

WORD FntNupQuadrant(PDEV *)
{
    return 0;
}

BOOL FntNupRotated(PDEV *)
{
    return FALSE;
}

LONG FntScaleBase(PDEV *)
{
    return 1000;
}
