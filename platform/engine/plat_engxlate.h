// Colour translations inside the engine (not exported).
#pragma once
#include "platform/engine/plat_engcore.h"

// XLATEOBJ_iXlate without a record of the call, for the engine's own rendering.
ULONG EmuXlate(XLATEOBJ *pxlo, ULONG iColor);
// A table translation the engine owns (for hatch brushes); free it with EmuFreeXlate.
XLATEOBJ *EmuNewTableXlate(ULONG c, const ULONG *pul);
void EmuFreeXlate(XLATEOBJ *pxlo);
