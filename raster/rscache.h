// The raster cache: the keys of the last image, the chosen stretcher and the stretcher's work
// buffers, which consecutive images of the same shape reuse on colour output.
#pragma once
#include "raster/rsinfo.h"

struct StretcherRow;
typedef LONG (*PFN_STRETCHER)(PDEV *pdev, StretchInfo *psi, ULONG *pTable);

#pragma pack(push, 1)
// The keys at their PDEV offsets, from 2676. The source x is kept in full as well, so that a
// source x of 65536 or more never passes for a smaller one.
struct RasterCacheKeys {
    WORD wSrcCx;           // 2676
    WORD wDstCx;           // 2678
    WORD wSrcX;            // 2680
    WORD wBpp;             // 2682
    DWORD dwCompression;   // 2684
    DWORD dwBitmapCx;      // 2688
    DWORD dwSrcX;          // 2692
    WORD wDstCy;           // 2696
    BYTE bValid;           // 2698: the cache is valid for the call under way
    BYTE bReserved;
    WORD wClipLeft;        // 2700
    WORD wOutRowBytes;     // 2702
    WORD wSrcStride;       // 2704
};
#pragma pack(pop)
static_assert(sizeof(RasterCacheKeys) == 30);
static_assert(offsetof(PDEV, awRasterKey2676) + offsetof(RasterCacheKeys, dwBitmapCx) ==
              offsetof(PDEV, dwRasterKey2688));
static_assert(offsetof(PDEV, awRasterKey2676) + offsetof(RasterCacheKeys, wDstCy) ==
              offsetof(PDEV, wRasterKey2696));
static_assert(offsetof(PDEV, awRasterKey2676) + offsetof(RasterCacheKeys, bValid) ==
              offsetof(PDEV, bRasterKey2698));
static_assert(offsetof(PDEV, awRasterKey2676) + offsetof(RasterCacheKeys, wClipLeft) ==
              offsetof(PDEV, awRasterKey2700));

inline RasterCacheKeys *RsCacheKeys(PDEV *pdev)
{
    return reinterpret_cast<RasterCacheKeys *>(reinterpret_cast<BYTE *>(pdev) +
                                               offsetof(PDEV, awRasterKey2676));
}

// The stretcher's work buffers, in one block whose address is the third scan-buffer word.
struct StretchWork {
    DWORD dwOutRowBytes;      // output row bytes the scan buffers were made for
    DWORD dwHalftoneRowBytes; // b: halftone row bytes, 0 for members that do not halftone
    LONG lDstCx;              // destination columns of the x map and the run arrays
    LONG lSrcCx;              // bitmap width of the decoded run-length row
    BYTE *pHalftoneRow;       // b + 4 bytes
    LONG *pXMap;              // the source column of each destination column
    DWORD *pRunLengths;       // one a destination column
    BYTE *pRunValues;         // destination columns + 1
    BYTE *pSourceRow;         // a decoded run-length source row, bitmap width bytes
    BYTE abGrayPalette[256];  // grey of each palette entry (4- and 8-bit sources, mono)
    DWORD cGrayPalette;       // 16 or 256; 0 on colour output
};

inline StretchWork *RsStretchWork(PDEV *pdev)
{
    return (StretchWork *)(uintptr_t)pdev->adwScanBuffers[2];
}

// Frees the stretcher's work buffers, the scan row and the compression buffers.
void FreeStretchBuffers(PDEV *pdev);
