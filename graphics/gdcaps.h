// The capabilities the module reports for a PDEV: GDIINFO and DEVINFO, from the PDEV's paper
// format and settings. The module is a raster printer at the settings' resolution drawing on a
// 24-bit device surface.
#pragma once
#include "graphics/gdpdev.h"

#define GD_GDIINFO_SIZE 304  // bytes of GDIINFO the module fills at most
#define GD_DEVINFO_SIZE 300

// A length in 1/720 inch as device pixels at dpi: value × dpi / 720, in single precision,
// truncated toward zero.
LONG GdToPixels(LONG lValue, LONG dpi);
// A length in 1/720 inch as millimetres: (value × 2540 / 720 + 50) / 100, in single
// precision, truncated toward zero.
LONG GdToMillimetres(LONG lValue);

// Fills GDIINFO (vFillDevCaps) and copies its first min(cj, 304) bytes to pdevcaps (nothing
// for NULL).
void vFillDevCaps(PDEV *pdev, ULONG cj, ULONG *pdevcaps);
// Fills DEVINFO with a new default palette (the PDEV's previous one deleted first, the new
// one kept in hpalDefault) and copies its first min(cj, 300) bytes to pdi (nothing for NULL).
// FALSE when the palette cannot be made.
BOOL FillDevInfo(PDEV *pdev, ULONG cj, DEVINFO *pdi);
