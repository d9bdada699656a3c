// Settings accessors of the driver halftone, colour map and colour space lists: counts,
// defaults and names (as for the other lists), and the first grayscale colour map. They use
// the configuration the DEVMODE has attached as it is; the DEVMODE's choices among these lists
// live in its colour-correction records.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

LONG DDIGetMonoHTCount(PrivateDevmode *pdm);
LONG DDIDefaultMonoHT(PrivateDevmode *pdm);
LONG DDIGetMonoHTName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i);
LONG DDIGetInternalMonoHTName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i);

LONG DDIGetColorMapCount(PrivateDevmode *pdm);
LONG DDIDefaultColorMap(PrivateDevmode *pdm);
LONG DDIGetColorMapName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i);
LONG DDIGetInternalColorMapName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i);

LONG DDIGetColorSpaceCount(PrivateDevmode *pdm);
LONG DDIDefaultColorSpace(PrivateDevmode *pdm);
LONG DDIGetColorSpaceName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i);
LONG DDIGetInternalColorSpaceName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i);

// The first colour map marked grayscale; -1 when none is, or without a configuration.
LONG DDIGetGrayscaleColorMapIndex(PrivateDevmode *pdm);
