// The PCL XL writer's image block state as it lies in the PDEV: the fields of the raster
// block at their offsets, the scan row and the compression buffers as the first two words of
// the scan buffers. The module's writer context returns it (XL_GetRasterBlock).
#pragma once
#include "graphics/gdpdev.h"
#include "pclxl/xlrastctx.h"

// A field of the packed PDEV as a pointer of its own type. The PDEV is a global block
// (8-aligned) and every field named here lies at a multiple of its size.
template <typename T> inline T *GdPdevField(PXLDEV dev, size_t offset)
{
    return reinterpret_cast<T *>(reinterpret_cast<BYTE *>(dev) + offset);
}

static_assert(offsetof(PDEV, wRasterRows) % 2 == 0 && offsetof(PDEV, wRaster344) % 2 == 0 &&
              offsetof(PDEV, wRaster346) % 2 == 0);
static_assert(offsetof(PDEV, dwRasterBytes) % 4 == 0 && offsetof(PDEV, dwRasterCursor) % 4 == 0 &&
              offsetof(PDEV, adwScanBuffers) % 4 == 0);

inline XLRasterBlock GdRasterBlock(PXLDEV dev)
{
    return XLRasterBlock{GdPdevField<WORD>(dev, offsetof(PDEV, wRasterRows)),
                         GdPdevField<DWORD>(dev, offsetof(PDEV, dwRasterBytes)),
                         GdPdevField<DWORD>(dev, offsetof(PDEV, dwRasterCursor)),
                         GdPdevField<DWORD>(dev, offsetof(PDEV, dwRasterBuffer)),
                         GdPdevField<DWORD>(dev, offsetof(PDEV, dwRasterFill)),
                         GdPdevField<DWORD>(dev, offsetof(PDEV, dwRasterMode)),
                         GdPdevField<DWORD>(dev, offsetof(PDEV, dwStretchWord)),
                         GdPdevField<DWORD>(dev, offsetof(PDEV, dwRasterCapacity)),
                         GdPdevField<WORD>(dev, offsetof(PDEV, wRaster344)),
                         GdPdevField<WORD>(dev, offsetof(PDEV, wRaster346)),
                         GdPdevField<DWORD>(dev, offsetof(PDEV, adwScanBuffers) + 4),
                         GdPdevField<DWORD>(dev, offsetof(PDEV, adwScanBuffers))};
}
