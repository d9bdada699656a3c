// The watermark settings the keyword interface changes: the chosen watermark with the
// large-watermark flag that follows it, and the opaque watermark setting, which has no effect.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

// Stores the low 16 bits of the value as the watermark (0 none) and sets the large-watermark
// bit of the flag word when that watermark is defined and its size reaches the threshold of
// the DEVMODE's configuration, else clears it (always without a configuration); gives the
// stored watermark.
LONG PDLSetWatermarkInfo(PrivateDevmode *pdm, LONG iWatermark);
// Whether watermarks are drawn opaque: always 1; the setter changes nothing and gives 1.
LONG PDLGetWMOpaque(PrivateDevmode *pdm);
LONG PDLSetWMOpaque(PrivateDevmode *pdm, LONG value);
