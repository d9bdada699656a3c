// Transforms inside the engine (not exported).
#pragma once
#include "platform/engine/plat_engcore.h"

// A transform the engine owns (a font's); free it with EmuFreeXform.
XFORMOBJ *EmuNewXform(const XFORML &xf);
void EmuFreeXform(XFORMOBJ *pxo);
// The matrix of a transform the engine made, or NULL.
const XFORML *EmuXformMatrix(XFORMOBJ *pxo);
