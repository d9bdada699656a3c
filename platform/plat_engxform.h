// Transforms inside the engine (not exported).
#pragma once
#include "platform/plat_engcore.h"

// A transform the engine owns (a font's); free it with EngFreeXform.
XFORMOBJ *EngNewXform(const XFORML &xf);
void EngFreeXform(XFORMOBJ *pxo);
// The matrix of a transform the engine made, or NULL.
const XFORML *EngXformMatrix(XFORMOBJ *pxo);
