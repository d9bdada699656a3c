// What the module's device and drawing code calls of the raster code, through the PDEV and the
// engine's realized-brush pointer.
#pragma once
#include "platform/engine/plat_ddiobj.h"

struct _PDEV;

// Frees the scan, compression and stretcher buffers of image output (FreeStretchBuffers).
void GdFreeScanBuffers(struct _PDEV *pdev);

// What brush selection reads of a realized brush (RbReadRealizedBrush): its second palette
// entry when it has at least two, and its hatch field (hatch index + 7).
BOOL GdReadRealizedBrush(PVOID pvRbrush, BOOL *pbHasColour, ULONG *pColour, ULONG *pStyle);
// Sends a realized brush as a temporary pattern and selects it (PCLNTWritePattern).
BOOL GdWritePattern(struct _PDEV *pdev, PVOID pvRbrush, ULONG *pColour0, ULONG *pColour1);
