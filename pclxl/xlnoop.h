// Writers that have nothing to write in this system: each writes nothing and returns TRUE.
#pragma once
#include "pclxl/xlctx.h"

// The PJL language switch before the stream header. The graphics module writes none; the
// spool-side module defines its own, which takes the place of this one at link time.
BOOL WritePDLEnterPCLXL(PXLDEV dev);
// The media attributes inside BeginPage for a paper selection (the layout's
// tagPAPERSELINFO). The graphics module writes none; the spool-side module's own takes the
// place of this one at link time.
BOOL PCLSelectMedia(PXLDEV dev, struct tagPAPERSELINFO *psi);
BOOL WriteDeleteWatermarkFont(PXLDEV dev, LONG x);
// The hooks of the N-up print-direction code.
BOOL WriteRotateCoordSystem(PXLDEV dev, LONG angle);
BOOL WritePrintDirection(PXLDEV dev, LONG angle);
