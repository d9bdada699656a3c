// Writers without output.
#include "pclxl/xlnoop.h"

// Weak, so that a module with its own language switch or media attributes links that one
// instead.
__attribute__((weak)) BOOL WritePDLEnterPCLXL(PXLDEV) { return TRUE; }

__attribute__((weak)) BOOL PCLSelectMedia(PXLDEV, struct tagPAPERSELINFO *) { return TRUE; }

BOOL WriteDeleteWatermarkFont(PXLDEV, LONG) { return TRUE; }

BOOL WriteRotateCoordSystem(PXLDEV, LONG) { return TRUE; }

BOOL WritePrintDirection(PXLDEV, LONG) { return TRUE; }
