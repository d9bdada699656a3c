// Colour translations inside the engine (not exported).
#pragma once
#include "platform/plat_engcore.h"

// XLATEOBJ_iXlate without a record of the call, for the engine's own rendering.
ULONG EngXlate(XLATEOBJ *pxlo, ULONG iColor);
// A table translation the engine owns (for hatch brushes); free it with EngFreeXlate.
XLATEOBJ *EngNewTableXlate(ULONG c, const ULONG *pul);
void EngFreeXlate(XLATEOBJ *pxlo);
