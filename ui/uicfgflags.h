// Readers of the configuration's flag word for the interface module: each takes a driver
// DEVMODE, reads the configuration its printer uses and gives 0 or 1 (0 without one). Most make
// the configuration current first; GetStapler, GetColorSpecified and GetApplyButtonVisibility
// read the one the DEVMODE has attached as it is.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

// 1 when the flag word has any bit of the mask; 0 for a NULL DEVMODE or a zero mask.
LONG IsCfgFlagSet(PrivateDevmode *pdm, DWORD dwMask);

LONG GetHideROMFontFlag(PrivateDevmode *pdm);
LONG GetMonoDitherDefault(PrivateDevmode *pdm);
LONG GetDuplexSupport(PrivateDevmode *pdm);
LONG GetCollateSupport(PrivateDevmode *pdm);
LONG GetDefaultTextClip(PrivateDevmode *pdm);
LONG GetLandscapeReversal(PrivateDevmode *pdm);
// The paper lock for booklet (0), zoom, fit to size, binding margins and N-up (4); 0 for
// another index.
LONG GetPaperLockingDefault(PrivateDevmode *pdm, LONG index);
LONG GetDeviceScaling(PrivateDevmode *pdm);
LONG GetDeviceTranslation(PrivateDevmode *pdm);
// The names keep their bits as the configuration's readers have always had them: the
// stroke-traps reader reads the raster-rotation bit and the raster-rotation reader the
// stroke-traps bit.
LONG GetDriver_FillTraps(PrivateDevmode *pdm);
LONG GetDriver_StrokeTraps(PrivateDevmode *pdm);
LONG GetDriver_RastRotate(PrivateDevmode *pdm);
LONG GetDriver_LoadBalance(PrivateDevmode *pdm);
LONG GetFullBleedDefault(PrivateDevmode *pdm);
LONG GetPreviewDefault(PrivateDevmode *pdm);

// Stapling device, colour device.
LONG GetStapler(PrivateDevmode *pdm);
LONG GetColorSpecified(PrivateDevmode *pdm);
// Whether the Apply button shows in applications (where 0) or in the printer folder (where
// not 0); without a configuration, where itself.
LONG GetApplyButtonVisibility(PrivateDevmode *pdm, LONG where);
