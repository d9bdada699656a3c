// Writers of the character attributes and of text.
//
// The character attributes are cached (xlgscache.h): a value equal to the one last sent is
// not sent again, and the result is then TRUE. Text takes glyph records: pCode points at the
// 16-bit device character code of the first of n records, cbStride is the size of a record.
// Spacing arrays hold n values, each in -32768..32767; at most 65535 glyphs. Text that breaks
// these writes nothing: FALSE, ERROR_INVALID_PARAMETER.
#pragma once
#include "pclxl/xlctx.h"

// SetCharAttributes: WritingMode.
BOOL PCLSetAttributes(PXLDEV dev, BYTE mode);
// SetCharAngle: CharAngle (sint16), unless the cached angle is valid and equal.
BOOL PCLSetCharAngle(PXLDEV dev, LONG angle);
// SetCharScale, SetCharShear: real32_xy, unless both equal the cached pair.
BOOL PCLSetCharScale(PXLDEV dev, FLOAT x, FLOAT y);
BOOL PCLSetCharShear(PXLDEV dev, FLOAT x, FLOAT y);
// SetCharBoldValue: real32, unless equal to the cached value.
BOOL PCLSetCharBoldValue(PXLDEV dev, FLOAT value);

// Text of one glyph: TextData.
BOOL PCLText(PXLDEV dev, const void *pCode);
// Text with advances: TextData, then XSpacingData (dx), YSpacingData (dy) or both.
BOOL PCLText_X(PXLDEV dev, const void *pCode, DWORD cbStride, DWORD n, const LONG *dx);
BOOL PCLText_Y(PXLDEV dev, const void *pCode, DWORD cbStride, DWORD n, const LONG *dy);
BOOL PCLText_XY(PXLDEV dev, const void *pCode, DWORD cbStride, DWORD n, const LONG *dx,
                const LONG *dy);
// Rotated text: the same as PCLText_XY.
BOOL PCLRotateText(PXLDEV dev, const void *pCode, DWORD cbStride, DWORD n, const LONG *dx,
                   const LONG *dy);
