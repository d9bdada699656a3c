// Image output's view of the page layout.
#include "raster/rslayout.h"

#include "graphics/gdlayout.h"
#include "layout/layscale.h"

BOOL RsPosterTiling(const PDEV *pdev)
{
    const LayoutState &l = pdev->Layout;
    return l.lPagesPerSheet >= 0 && l.Poster.lColumns > 0 && l.Poster.lRows > 0 && l.Poster.lColumn > 0;
}

BOOL RsNupOn(PDEV *pdev)
{
    return GdNupOn(pdev);
}

LONG RsScaleNupWd(PDEV *pdev, LONG v)
{
    const LAYDEV dev = GdLayoutDevice(pdev);
    return ScaleNupWd(&dev, v);
}

LONG RsScaleNupHt(PDEV *pdev, LONG v)
{
    return GdScaleNupHt(pdev, v);
}

LONG RsCalScaledWd(PDEV *pdev, LONG x, LONG width)
{
    const LAYDEV dev = GdLayoutDevice(pdev);
    return CalScaledWd(&dev, x, width);
}

LONG RsCalScaledHt(PDEV *pdev, LONG y, LONG height)
{
    const LAYDEV dev = GdLayoutDevice(pdev);
    return CalScaledHt(&dev, y, height);
}

LONG RsSubPageScaleX(PDEV *pdev)
{
    const LAYDEV dev = GdLayoutDevice(pdev);
    return LayNupScaling(&dev) ? pdev->Layout.Geometry.lScaleX : 0;
}

LONG RsSubPageScaleY(PDEV *pdev)
{
    const LAYDEV dev = GdLayoutDevice(pdev);
    return LayNupScaling(&dev) ? pdev->Layout.Geometry.lScaleY : 0;
}

LONG RsScaleBase(const PDEV *pdev)
{
    return pdev->Layout.lScaleBase;
}
