// The byte layer of the PCL XL writer: the command buffer and its flush thresholds.
#pragma once
#include "pclxl/xlctx.h"

// Sends the pending bytes to the sink and empties the buffer, also when the write fails;
// returns the sink's result.
BOOL FlushCmdBuf(PXLDEV dev);
// Each appends one value, least significant byte first, flushing first when the value would
// not fit the 255 pending bytes; so a value never spans two writes (WriteDWORD is two
// WriteWORDs, and a flush may fall between its halves).
void WriteBYTE(PXLDEV dev, BYTE b);
void WriteWORD(PXLDEV dev, WORD w);
void WriteDWORD(PXLDEV dev, DWORD d);
void WriteReal(PXLDEV dev, FLOAT f);

// The 32 bits of an IEEE single, unchanged.
DWORD float2long(FLOAT f);
