// The layout engine seen from the graphics module.
#include "graphics/gdlayout.h"

#include "graphics/gdpdev.h"
#include "layout/layclip.h"
#include "layout/layscale.h"

LAYDEV GdLayoutDevice(PDEV *pdev)
{
    return LAYDEV{pdev->pdm, &pdev->Layout, &pdev->PaperFmt, (LONG)pdev->cPagesSent,
                  (LONG)pdev->cLayoutPages, &pdev->bPageFlags};
}

BOOL GdNupOn(PDEV *pdev)
{
    return pdev->Layout.lPagesPerSheet >= 0;
}

LONG GdScaleNupHt(PDEV *pdev, LONG v)
{
    const LAYDEV dev = GdLayoutDevice(pdev);
    return ScaleNupHt(&dev, v);
}

LONG GdAdjustClippingForNUP(PDEV *pdev, RECTL *prclOut, const RECTL *prcl)
{
    const LAYDEV dev = GdLayoutDevice(pdev);
    return AdjustClippingForNUP(&dev, prclOut, prcl);
}
