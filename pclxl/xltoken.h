// Tokens of the PCL XL stream: attribute ids, operators and embedded-data headers.
#pragma once
#include "pclxl/xlctx.h"

// 0xF8 and the attribute id.
void WriteAttrID(PXLDEV dev, BYTE id);
// Appends the operator, then sends the attribute list and operator (FlushCmdBuf's result).
BOOL WriteOperator(PXLDEV dev, BYTE op);
// The header of n bytes of embedded data (0xFB and a byte below 256, else 0xFA and a uint32),
// then a flush; the caller sends the n bytes. Returns the flush's result.
BOOL WriteEmbedHeader(PXLDEV dev, DWORD n);
// Embedded data sent through the command buffer: the header, then the values, then a flush
// (its result). FALSE and nothing written for NULL data with n > 0, or, for WORDs, more than
// fits a uint32 length.
BOOL WriteBYTEArray(PXLDEV dev, const BYTE *pb, DWORD n);
BOOL WriteWORDArray(PXLDEV dev, const WORD *pw, DWORD n);
