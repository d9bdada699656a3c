// Settings accessors of the configuration's flags and language: measurement units, hidden
// resident fonts, the halftoning the printer and driver offer, and the description's
// language. They use the configuration the DEVMODE has attached as it is; every flag reads 0
// without one.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

// The description's measurement units flag (bit 8 of the configuration flags).
LONG DDIGetMeasUnits(PrivateDevmode *pdm);
// Whether the printer-resident fonts are hidden (bit 2).
LONG DDIGetHideROMFontsFlag(PrivateDevmode *pdm);
// Sets (1) or clears (0) that flag in the configuration block held in memory, so every
// DEVMODE of the process using this configuration sees it until it is loaded again. 1, or 0
// for another value or without a configuration.
BOOL DDISetHideROMFontsFlag(PrivateDevmode *pdm, LONG value);
// Whether printer halftoning is the default (bit 5).
LONG DDIGetMonoDitherDefault(PrivateDevmode *pdm);
// 1 when only printer halftoning is offered, 2 when printer and driver halftoning are, else 0.
LONG DDIGetMonoDitherOptions(PrivateDevmode *pdm);
// The description's primary language identifier; 9 (English) for a NULL DEVMODE or without a
// configuration.
LONG DDIGetLangVersion(PrivateDevmode *pdm);
