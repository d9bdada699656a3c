// Operators of one attribute: the value with its attribute id, then the operator, in one
// write. Each returns the sink's result.
#pragma once
#include "pclxl/xlctx.h"

BOOL PCLWriteByteOp(PXLDEV dev, BYTE op, BYTE id, BYTE value);      // ubyte
BOOL PCLWriteWordOp(PXLDEV dev, BYTE op, BYTE id, WORD value);      // uint16
BOOL PCLWriteIntOp(PXLDEV dev, BYTE op, BYTE id, SHORT value);      // sint16
BOOL PCLWriteRealOp(PXLDEV dev, BYTE op, BYTE id, FLOAT value);     // real32
BOOL PCLWriteXyRealOp(PXLDEV dev, BYTE op, BYTE id, FLOAT x, FLOAT y);  // real32_xy
BOOL PCLWritePointOp(PXLDEV dev, BYTE op, BYTE id, LONG x, LONG y);     // point (xlattr.h)
BOOL PCLWriteCountOp(PXLDEV dev, BYTE op, BYTE id, LONG value);         // count (xlattr.h)
// A box as BoundingBox (xlattr.h).
BOOL PCLWriteBoxOp(PXLDEV dev, BYTE op, LONG left, LONG top, LONG right, LONG bottom);
