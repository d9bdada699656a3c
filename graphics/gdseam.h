// What the module's entry and device code calls of code that is not built yet. Each function
// here stands in for one of another subsystem (or of this one, still to come) and is replaced
// by a call of that code when it exists; its comment says what it does until then.
#pragma once
#include "platform/engine/plat_ddiobj.h"
#include "settings/devmode.h"

struct _PDEV;

// SEAM: the driver version word (DriverVersion of the interface module's defaults): 0x061F on
// Vista, else 0x051F. Stands in until that code is linked into this module.
WORD GdDriverVersion(void);
// SEAM: the default halftone pattern size for a resolution (PickDefaultHTPatSize of the
// interface module's configuration readers), from the smaller of the two resolutions; 2 less
// when bReduce. Stands in until that code is linked into this module.
LONG GdPickDefaultHTPatSize(LONG xdpi, LONG ydpi, BOOL bReduce);

// SEAM: the working settings made from the settings handed over (ENV_CreateInputDMExt of the
// interface module's merge): the printer's defaults, over whose fixed part an application's
// DEVMODE is copied only when it is a whole, valid DEVMODE of this model and driver version
// with the same plug-in data size, whose resolution and paper are entries of the
// configuration's lists; its run-time references, device name and long name stay the
// defaults'. Anything else contributes nothing. NULL when the printer has no defaults.
PrivateDevmode *GdCreateInputDM(const DEVMODEW *pdmIn, HANDLE hPrinter, LPCWSTR pszName,
                                LPCWSTR pszPath);
// Frees the scan, compression and stretcher buffers of image output (FreeStretchBuffers).
void GdFreeScanBuffers(struct _PDEV *pdev);

// SEAM: frees a block buffer that image output left at a page start. Image output frees it at
// the end of every image, and until image output exists nothing allocates one: nothing.
void GdFreeImageBlock(struct _PDEV *pdev);

// What brush selection reads of a realized brush (RbReadRealizedBrush): its second palette
// entry when it has at least two, and its hatch field (hatch index + 7).
BOOL GdReadRealizedBrush(PVOID pvRbrush, BOOL *pbHasColour, ULONG *pColour, ULONG *pStyle);
// Sends a realized brush as a temporary pattern and selects it (PCLNTWritePattern).
BOOL GdWritePattern(struct _PDEV *pdev, PVOID pvRbrush, ULONG *pColour0, ULONG *pColour1);
