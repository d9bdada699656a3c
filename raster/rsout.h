// The three flavours of raster output, fixed per job by the settings, and what the raster
// passes read of the settings.
#pragma once
#include "graphics/gdpdev.h"

enum RsOutput {
    RS_OUT_COLOR,      // colour device: RGB rows, indexed or direct
    RS_OUT_GRAY,       // mono device with printer grey rendering: 8-bit grey rows
    RS_OUT_HALFTONED,  // any other mono device: the driver halftones to 1-bit rows
};

// The PDL kind of the settings: the emulation word without the renderer bit.
inline WORD RsPdlKind(const PDEV *pdev)
{
    return pdev && pdev->pdm ? (WORD)(pdev->pdm->wEmulation & ~DMEMU_RENDERER) : 0;
}

inline RsOutput RsOutputOf(const PDEV *pdev)
{
    if (RsPdlKind(pdev) & DMEMU_COLOR)
        return RS_OUT_COLOR;
    if (pdev && pdev->pdm && (pdev->pdm->dwFlags & DMF_MONODITHER_CUR))
        return RS_OUT_GRAY;
    return RS_OUT_HALFTONED;
}

// Whether a surface's rows of bpp-bit pixels lie in its bits: the row step (|lDelta|) holds
// a row of its width and its height in rows fits its byte count; the row step in *pStride.
BOOL RsRowsFit(const SURFOBJ *pso, LONG bpp, DWORD *pStride);

// The grey of a colour 0x00BBGGRR through the PDEV's transfer tables, or through the default
// weighting while it has none.
BYTE RsGrayOf(const PDEV *pdev, ULONG colour);
// The three tables to read (the PDEV's, or the default weighting).
void RsGrayTables(const PDEV *pdev, const BYTE **ppR, const BYTE **ppG, const BYTE **ppB);
