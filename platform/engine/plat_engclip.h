// Clip regions inside the engine: membership for its own rendering (not exported).
#pragma once
#include "platform/engine/plat_engcore.h"

// Whether the pixel lies in the clip: always for no clip or a trivial one; within the bounds
// for a rectangle or for a complex clip the engine did not make.
BOOL EmuClipHas(const CLIPOBJ *pco, LONG x, LONG y);
