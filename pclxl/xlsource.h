// Writers of the brush and pen sources. Each records its source code in the cache
// (xlgscache.h): the null source XL_SRC_NULL, an RGB colour XL_SRC_RGB, a grey level or a
// pattern the code the caller passes.
#pragma once
#include "pclxl/xlctx.h"

// SetBrushSource: NullBrush 0; nothing when the brush source is already null.
BOOL PCLSetNullBrush(PXLDEV dev);
// SetBrushSource: GrayLevel.
BOOL PCLSetGrayBrush(PXLDEV dev, BYTE level, BYTE code);
// SetBrushSource: RGBColor (r, g, b).
BOOL PCLSetColorBrush(PXLDEV dev, BYTE r, BYTE g, BYTE b);
// SetBrushSource: PatternSelectID of the pattern this system defines.
BOOL PCLSetPatternBrush(PXLDEV dev, BYTE code);

// The same for the pen (SetPenSource, NullPen).
BOOL PCLSetNullPen(PXLDEV dev);
BOOL PCLSetGrayPen(PXLDEV dev, BYTE level, BYTE code);
BOOL PCLSetColorPen(PXLDEV dev, BYTE r, BYTE g, BYTE b);
BOOL PCLSetPatternPen(PXLDEV dev, BYTE code);
