// Writers of the image and raster pattern operators. ColorMapping and ColorDepth are the
// image format held in the cache (xlgscache.h), which the colour-space writers set; with
// nothing recorded there the Begin writers refuse (FALSE, ERROR_INVALID_PARAMETER, nothing
// written).
#pragma once
#include "pclxl/xlctx.h"

// BeginImage: ColorMapping, ColorDepth, SourceWidth, SourceHeight, DestinationSize.
BOOL PCLBeginImage(PXLDEV dev, WORD width, WORD height, WORD destWidth, WORD destHeight);
// ReadImage: StartLine, BlockHeight, CompressMode, and PadBytesMultiple when pad is not 4;
// the caller sends the block as embedded data.
BOOL PCLReadImage(PXLDEV dev, WORD start, WORD rows, BYTE mode, BYTE pad);
// BeginRastPattern: as BeginImage, then PatternDefineID, PatternPersistence.
BOOL PCLBeginRastPattern(PXLDEV dev, WORD width, WORD height, WORD destWidth,
                         WORD destHeight, SHORT id, BYTE persistence);
// ReadRastPattern: StartLine, BlockHeight, CompressMode; the caller sends the rows.
BOOL PCLReadRastPattern(PXLDEV dev, WORD start, WORD rows, BYTE mode);
// The same, then PadBytesMultiple when pad is not 4.
BOOL PCLReadRastPatternPad(PXLDEV dev, WORD start, WORD rows, BYTE mode, BYTE pad);
