// The resets of the graphics-state cache (xlgscache.h). They write nothing to the printer.
#pragma once
#include "pclxl/xlctx.h"

// The page reset, at every page start and poster band, when the printer starts over from its
// own defaults: fill and clip modes, the complex clip, the hatch, the palette and colour
// state, pen and brush, the object type and the last pattern are forgotten; the character
// attributes, the CharAngle and the pattern id counter are kept. Then the rest of the page
// reset (XL_ResetPageDrawingState).
void PCL6InitializePageGS(PXLDEV dev);
// The cache's part of the job reset: character scale 1.0, fill and clip modes, the complex
// clip, the hatch and the object type forgotten, CharAngle 0 and no longer valid, no last
// pattern and the pattern id counter at 1000. The colour state is left for the first page
// reset.
void PCL6InitializeJobGS(PXLDEV dev);
