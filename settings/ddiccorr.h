// Settings accessors of colour correction held in the DEVMODE: the preset, gamma and mode of
// the colour block, and per object class (0 text, 1 graphics, 2 images, 3 all objects) the
// correction type or colour map, the rendering value and its kind, lightness and saturation;
// the colour space, the same for every class. They work on the DEVMODE they are given and set
// no checksums; a setter gives 1 when it stored the value and 0 when it refused it (leaving
// the DEVMODE as it was), unless it says otherwise. Setters that check an index against a list
// of the configuration refuse without a configuration. A class outside 0 to 3 is refused by
// every setter and read -1 by the getters (0 by those of lightness and saturation).
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

#define DDICC_CLASSES 4

// The colour preset (any value), gamma (0 to 4000) and mode (0 one record for all objects,
// 1 one record per class).
LONG DDIGetPreset(PrivateDevmode *pdm);
BOOL DDISetPreset(PrivateDevmode *pdm, LONG preset);
LONG DDIGetCCGamma(PrivateDevmode *pdm);
BOOL DDISetCCGamma(PrivateDevmode *pdm, LONG gamma);
LONG DDIGetCC_Mode(PrivateDevmode *pdm);
BOOL DDISetCC_Mode(PrivateDevmode *pdm, LONG mode);

// The correction type 0 to 7, while the configuration lists no colour maps: the getter reads
// -1 and the setter refuses with -1 while it lists some.
LONG DDIGetCCType(PrivateDevmode *pdm, LONG objectClass);
LONG DDISetCCType(PrivateDevmode *pdm, LONG objectClass, LONG type);
// The colour map chosen among the configuration's; the getter reads -1 while it lists none.
LONG DDIGetColorMapIndex(PrivateDevmode *pdm, LONG objectClass);
BOOL DDISetColorMapByIndex(PrivateDevmode *pdm, LONG objectClass, LONG i);
// The colour space chosen among the configuration's, stored in all four records and read
// from the all-objects record; the getter reads -1 while it lists none.
LONG DDIGetColorSpaceIndex(PrivateDevmode *pdm);
BOOL DDISetColorSpaceByIndex(PrivateDevmode *pdm, LONG i);

// The rendering value. Each setter also records its kind beside it: a rendering algorithm 0
// to 4 for colour output (DDISetCCRendAlg; for monochrome output it hands over to
// DDISetMonoHTIndex), a driver halftone of the configuration (0 when it lists none), or a
// printer dither of the configuration.
LONG DDIGetCCRendAlg(PrivateDevmode *pdm, LONG objectClass);
BOOL DDISetCCRendAlg(PrivateDevmode *pdm, LONG objectClass, LONG value);
BOOL DDISetMonoHTIndex(PrivateDevmode *pdm, LONG objectClass, LONG i);
BOOL DDISetCCRendAlgByIndex(PrivateDevmode *pdm, LONG objectClass, LONG i);

// Lightness and saturation, -100 to 100 (stored as value + 100).
LONG DDIGetCCLightness(PrivateDevmode *pdm, LONG objectClass);
BOOL DDISetCCLightness(PrivateDevmode *pdm, LONG objectClass, LONG value);
LONG DDIGetCCSaturation(PrivateDevmode *pdm, LONG objectClass);
BOOL DDISetCCSaturation(PrivateDevmode *pdm, LONG objectClass, LONG value);
