// Brushes inside the engine: what its own rendering paints with a brush (not exported).
#pragma once
#include "platform/engine/plat_engcore.h"

// The target colour the brush paints at target pixel (x, y), its pattern aligned to the brush
// origin. FALSE when the brush is neither solid nor one the engine made.
BOOL EmuBrushColor(BRUSHOBJ *pbo, LONG x, LONG y, const POINTL *pptlOrg, ULONG *pColor);
