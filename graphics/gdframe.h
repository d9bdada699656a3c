// The frame with shadow drawn around an N-up sub-page at its page end, when the settings ask
// for one.
#pragma once
#include "graphics/gdpdev.h"

// Draws the current sub-page's frame when the layout says it is due (OutlineSubPage): the
// printer's state made plain (opaque, copy pen, a solid pen two pixels wide, no clip), the
// page turned to the frame's rotation and the sub-page scale undone, the outline in a black
// pen and the shadow on the right and at the bottom in a black brush, then the rotation and
// the scale put back. FALSE when no frame is due.
BOOL GdDrawSubPageFrame(PDEV *pdev);
