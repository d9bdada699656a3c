// Writers of the graphics-state operators: clipping, fill and clip modes, the cursor, line
// dashes, the page transform, transparency, pen width and ROP. Points, boxes and counts take
// the types of xlattr.h. FillMode and ClipMode are cached (xlgscache.h): a mode equal to the
// one last sent is not sent again, and the result is then TRUE.
#pragma once
#include "pclxl/xlctx.h"

BOOL PCLSetClipReplace(PXLDEV dev, BYTE region);    // SetClipReplace: ClipRegion
BOOL PCLSetClipIntersect(PXLDEV dev, BYTE region);  // SetClipIntersect: ClipRegion
// SetClipRectangle: BoundingBox, ClipRegion.
BOOL PCLSetClipRectangle(PXLDEV dev, LONG x1, LONG y1, LONG x2, LONG y2, BYTE region);
BOOL PCLSetClipMode(PXLDEV dev, BYTE mode);         // SetClipMode: ClipMode, cached
BOOL PCLSetFillMode(PXLDEV dev, BYTE mode);         // SetFillMode: FillMode, cached
BOOL PCLSetCursor(PXLDEV dev, LONG x, LONG y);      // SetCursor: Point
#define XL_DASH_MAX 20  // the most lengths a dash pattern holds in the protocol

// SetLineDash: SolidLine 0 when solid, else LineDashStyle (n lengths, 1 to XL_DASH_MAX, else
// nothing is written: FALSE, ERROR_INVALID_PARAMETER; a ubyte array when every length is
// below 256, else uint16) and DashOffset (a count).
BOOL PCLSetLineDash(PXLDEV dev, const WORD *pDashes, DWORD n, LONG offset, BOOL solid);
BOOL PCL6_SetPageOrigin(PXLDEV dev, LONG x, LONG y);   // SetPageOrigin: PageOrigin
BOOL PCLSetPageRotation(PXLDEV dev, SHORT angle);      // SetPageRotation: PageAngle
BOOL PCLSetPageScale(PXLDEV dev, FLOAT x, FLOAT y);    // SetPageScale: PageScale
BOOL PCLSetPaintTxMode(PXLDEV dev, BYTE mode);         // SetPaintTxMode: TxMode
BOOL PCLSetSourceTxMode(PXLDEV dev, BYTE mode);        // SetSourceTxMode: TxMode
BOOL PCLSetPenWidth(PXLDEV dev, LONG width);           // SetPenWidth: PenWidth (a count)
BOOL PCLSetROP(PXLDEV dev, BYTE rop3);                 // SetROP: ROP3
