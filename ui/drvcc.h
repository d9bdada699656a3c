// The colour-correction defaults of a new driver DEVMODE, set through the settings interface
// from the configuration's colour maps, printer dithers, driver halftones and colour spaces.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

// Clears the colour-correction block (at 428, 40 bytes) and sets its defaults: the default
// colour map of every object class (mode one record for all objects), or with no colour maps
// correction type 0 (mode one record per class); lightness and saturation 0; the rendering by
// the default printer dither, the driver halftone or, for colour without printer dithers,
// rendering algorithm 1; the default colour space. 1, or 0 for a NULL block.
BOOL DRVCC_SetDefaultCorrection(PrivateDevmode *pdm, void *pBlock);
