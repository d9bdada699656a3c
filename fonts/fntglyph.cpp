// The resident fonts' shared glyph set.
#include "fonts/fntglyph.h"
#include "platform/kernel/platform.h"

FD_GLYPHSET *gpGlyphSet;

BOOL ComputePCLGlyphSet(void)
{
    if (!gpGlyphSet)
        gpGlyphSet = EngComputeGlyphSet(0, 0, 256);
    return gpGlyphSet != nullptr;
}

// The engine hands the set out as a fixed block, whose address is its handle.
void FreePCLGlyphSet(void)
{
    if (gpGlyphSet)
        GlobalFree((HGLOBAL)gpGlyphSet);
    gpGlyphSet = nullptr;
}
