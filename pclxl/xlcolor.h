// Writers of the colour space and palettes, colour treatment and halftoning.
//
// The colour space and palettes are cached (xlgscache.h): what each leaves in the cache is
// told beside it.
#pragma once
#include "pclxl/xlctx.h"

// SetColorSpace: ColorSpace; nothing when space is the cached one. Caches the space and, in
// the graphics module, forgets the image format (ColorMapping, palette depth, ColorDepth).
BOOL PCLSetColorSpace(PXLDEV dev, BYTE space);
// SetColorSpace: ColorSpace, PaletteDepth 8 bits, PaletteData (cb bytes, at most 65535, else
// nothing is written: FALSE, ERROR_INVALID_PARAMETER). Always written; caches the space,
// indexed ColorMapping, depth as palette depth and ColorDepth, palette kind XL_PALETTE_SET.
BOOL PCLSetPalette(PXLDEV dev, BYTE space, BYTE depth, const BYTE *pData, DWORD cb);
// SetColorSpace with a two-entry palette of colour0 and colour1 (red in the low byte): three
// bytes an entry in RGB, else the low byte. Nothing when the same one-bit palette in the same
// space is in force. Caches it as an indexed one-bit format, palette kind XL_PALETTE_ONEBIT.
BOOL SetOneBitPalette(PXLDEV dev, DWORD colour0, DWORD colour1, BYTE space);
// SetColorTreatment: ColorTreatment.
BOOL PCLSetColorTreatment(PXLDEV dev, BYTE treatment);
// SetHalftoneMethod: DeviceMatrix.
BOOL PCLSetHalftoneMethod(PXLDEV dev, BYTE method);
// SetHalftoneMethod with a downloaded threshold matrix of width x height bytes:
// DitherMatrixDataType ubyte, DitherMatrixSize, DitherMatrixDepth 8 bits, the operator, then
// the matrix as embedded data, its rows padded with zeros to a multiple of 4 bytes. FALSE
// with nothing written when pData is NULL.
BOOL PCLDownloadDitherMatrix(PXLDEV dev, WORD width, WORD height, const BYTE *pData);
