// The object records of a pen and of a raster operation (formats in gdobjrec.h).
#pragma once
#include "graphics/gdobjrec.h"
#include "platform/engine/plat_ddiobj.h"

// A world length in device pixels under the transform; 0 without a transform.
LONG GDIWorldToDevice(XFORMOBJ *pxo, FLOAT length);
// The cstyle style lengths of a styled line into pOut: a geometric line's through the
// transform, as their size with 0 made 1; a cosmetic line's (in 1/7200 inch) as the size of
// entry x 7200 / lResolution, taken as they are without a resolution.
void GetUserDefLineWidths(const LINEATTRS *pla, XFORMOBJ *pxo, LONG lResolution, LONG *pOut);
// The pen record of a line of a colour (-1: mid grey) and line attributes; lResolution is the
// device's resolution for a cosmetic line's styles. Nothing for a style whose lengths would
// pass the largest record.
PVOID GDI2ADS_CreatePen(ULONG colour, const LINEATTRS *pla, XFORMOBJ *pxo, LONG lResolution,
                        DWORD *pcb);
// The render record of a raster operation: by type (ADS_RENDER_*) the ROP3 of the ROP2 code
// in mix's low byte, mix as it is, or the high byte of mix as a ROP4; then a and b. Nothing
// for another type or a ROP2 code outside 1 to 16.
PVOID GDI2ADS_CreateRender(ULONG mix, ULONG type, ULONG a, ULONG b, DWORD *pcb);
