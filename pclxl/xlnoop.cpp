// Writers without output.
#include "pclxl/xlnoop.h"

// Weak, so that a module with a language switch of its own links that one instead.
__attribute__((weak)) BOOL WritePDLEnterPCLXL(PXLDEV) { return TRUE; }

BOOL WriteDeleteWatermarkFont(PXLDEV, LONG) { return TRUE; }

BOOL WriteRotateCoordSystem(PXLDEV, LONG) { return TRUE; }

BOOL WritePrintDirection(PXLDEV, LONG) { return TRUE; }
