// Job and page control: documents, pages and poster bands carried to the spool-side module in
// the order it writes the job's framing around them, and the escapes.
#pragma once
#include "graphics/gdpdev.h"

// Makes sure the configuration of the PDEV's settings is loaded, then builds the dither set;
// TRUE when it exists.
BOOL InitDeviceDither(PDEV *pdev);
// Deletes the dither set; TRUE.
BOOL FreeDeviceDither(PDEV *pdev);
// TRUE for the escapes the module answers: QUERYESCSUPPORT, SETCOPYCOUNT, PASSTHROUGH.
BOOL isSupported(ULONG iEsc);

#define GD_MAX_COPIES 9999
