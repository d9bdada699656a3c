// Where a context keeps the state of the image under way (the raster block) and the
// compression buffers. Each module that links the image-block code defines XL_GetRasterBlock
// over its own context, as for the functions of xlctx.h.
#pragma once
#include "pclxl/xlctx.h"

// Pointers to the fields of the context; buffer pointers are held in 32-bit fields.
struct XLRasterBlock {
    WORD *pwRows;          // total rows of the image
    DWORD *pdwImageBytes;  // rows x padded row bytes
    DWORD *pdwCursor;      // write cursor in the block buffer
    DWORD *pdwBuffer;      // the block buffer
    DWORD *pdwFill;        // bytes in the block
    DWORD *pdwMode;        // low byte: CompressMode of the image, 255 before its first row
    DWORD *pdwWorstRow;    // worst-case row size, PDL_MaxDeltaRowSize
    DWORD *pdwCapacity;    // block capacity
    WORD *pwFirstRow;      // first row of the current block
    WORD *pwRowsWritten;   // rows written so far
    DWORD *pdwCompBuffers; // the compression buffers (XLCompBuffers), or 0
    DWORD *pdwScanRow;     // the scan row the stretcher builds rows in, or 0
};

// ---- defined by each module that links the image-block code
XLRasterBlock XL_GetRasterBlock(PXLDEV dev);
