// The fixed byte strings of a job: universal exit language, the PJL lines the writer formats
// itself, and the PCL XL stream header line. Each goes to the sink in one write, past the
// command buffer; the result is the sink's.
#pragma once
#include "pclxl/xlctx.h"

// ESC "%-12345X@PJL" and a line feed (14 bytes): the exit, then the line announcing PJL.
BOOL PCL6_WriteStartJob(PXLDEV dev);
// ESC "%-12345X" (9 bytes).
BOOL PCL6_WriteEndJob(PXLDEV dev);
// "@PJL SET RESOLUTION=<dpi>\n" with dpi taken as a signed 16-bit value; returns the length
// of the line. Bytes waiting in the command buffer are left as they are.
int PCL6_WritePJLResolution(PXLDEV dev, LONG dpi);
// "@PJL SET RENDERMODE = GRAYSCALE\n" (32 bytes).
BOOL PCL6_WritePDLGrayscaleOn(PXLDEV dev);
// The 16-byte stream header for the context's class level: ") HP-PCL XL;3;0;" for 30,
// ") HP-PCL XL;2;1;" for 21, ") HP-PCL XL;2;0;" for any other value. No line end.
BOOL WriteEnterPCLXLClass(PXLDEV dev);
// Ends the stream header line: a comment and a line feed.
BOOL WriteCopyRight(PXLDEV dev);
