// The raster code as the module's device and drawing code calls it.
#include "graphics/gdraster.h"
#include "raster/rsbrush.h"
#include "raster/rscache.h"

void GdFreeScanBuffers(struct _PDEV *pdev)
{
    FreeStretchBuffers(pdev);
}

BOOL GdReadRealizedBrush(PVOID pvRbrush, BOOL *pbHasColour, ULONG *pColour, ULONG *pStyle)
{
    return RbReadRealizedBrush((const RealizedBrush *)pvRbrush, pbHasColour, pColour, pStyle);
}

BOOL GdWritePattern(struct _PDEV *pdev, PVOID pvRbrush, ULONG *pColour0, ULONG *pColour1)
{
    return PCLNTWritePattern(pdev, (const RealizedBrush *)pvRbrush, pColour0, pColour1);
}
