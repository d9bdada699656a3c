// Image blocks: rows compressed into a block buffer, each full block sent as ReadImage with
// its embedded data.
#pragma once
#include "pclxl/xlrastctx.h"

// Three buffers of equal size in one zero-filled block: the seed row (the previous row as
// the printer rebuilds it), the PackBits output and the delta-row output.
struct XLCompBuffers {
    DWORD cb;       // bytes of each buffer
    BYTE *pSeed;
    BYTE *pRle;
    BYTE *pDelta;
};

// Allocates the compression buffers for rows of size bytes (each PDL_MaxDeltaRowSize(size))
// and keeps the worst-case row size in the context; any old ones are freed first.
BOOL PDL_InitCompBuffers(PXLDEV dev, DWORD size);
// Frees the compression buffers; nothing when there are none.
void PDL_FreeCompBuffers(PXLDEV dev);
// Allocates the scan row (size + 4 zero-filled bytes, so that the pad after any row is zero)
// and the compression buffers for rows of size bytes; on failure frees what it got.
BOOL AllocateScanBuffers(PXLDEV dev, DWORD size);
// Frees the scan row and the compression buffers and clears their pointers.
void FreeScanBuffers(PXLDEV dev);
// Starts an image of rows rows of rowBytes padded bytes: allocates its block buffer and
// resets the block state. singleRowSource: the source bitmap has one row. The compression
// buffers must be there (PDL_InitCompBuffers).
BOOL PDL_BeginImageBlock(PXLDEV dev, DWORD rowBytes, WORD rows, BOOL singleRowSource);
// Sends the rows not yet sent and frees the block buffer.
void PDL_EndImageBlock(PXLDEV dev);
// Compresses one row of length bytes against the seed and appends it to the block, sending
// blocks as they fill and the last one after the image's last row. Returns 1.
BOOL PDLWriteCompressedScan(PXLDEV dev, const BYTE *row, BYTE *seed, DWORD length);
// The stretchers' entry: PDLWriteCompressedScan with the context's seed row. changed and
// bits are not used.
BOOL PDLWriteRasterScan(PXLDEV dev, const BYTE *row, DWORD length, BOOL changed, DWORD bits);
// Sends a block's data to the sink: in one write up to 32766 bytes, else in pieces of 20480.
// Returns length.
DWORD CompWrite(PXLDEV dev, const BYTE *data, DWORD length);
