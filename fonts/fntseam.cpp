// The text code's view of the layout engine's N-up state.
#include "fonts/fntseam.h"
#include "graphics/gdpdev.h"
#include "layout/laygeom.h"

WORD FntNupQuadrant(PDEV *pdev)
{
    // Quarter turns truncate toward zero, so the negated angle's quadrant is the opposite one.
    return (WORD)((4 - GetQuadrant(pdev->Layout.Geometry.lRotation)) % 4);
}

BOOL FntNupRotated(PDEV *pdev)
{
    return (FntNupQuadrant(pdev) & 1) != 0;
}

LONG FntScaleBase(PDEV *pdev)
{
    return pdev->Layout.lScaleBase;
}
