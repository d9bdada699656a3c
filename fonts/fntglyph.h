// The one glyph set of the resident fonts: the 256 codes of the ANSI code page, each its own
// glyph handle. Shared by every PDEV and face, made when the driver is enabled.
#pragma once
#include "platform/engine/plat_ddifont.h"

extern FD_GLYPHSET *gpGlyphSet;

// Makes the set; TRUE when it is there (also when it was already).
BOOL ComputePCLGlyphSet(void);
// Frees the set and clears it; nothing when there is none.
void FreePCLGlyphSet(void);
