// Surfaces and palettes inside the engine: pixel access for its own rendering, temporary
// bitmaps, and the palettes colour translations are made from (not exported).
#pragma once
#include "platform/plat_engcore.h"

#include <vector>

struct EngSurface {
    SURFOBJ so;
    BOOL fDevice;
    BOOL fAssociated;
    FLONG flHooks;
    BOOL fBanding;
    LONG cLock;
    BYTE *pjOwn;  // pixels the engine allocated, or NULL
};

struct EngPalette {
    ULONG iMode;
    std::vector<ULONG> colors;  // PAL_INDEXED: 0x00BBGGRR each
    FLONG flRed, flGreen, flBlue;  // PAL_BITFIELDS
};

// The engine's record of a surface object, or NULL for one it did not make.
EngSurface *EngSurfaceOf(const SURFOBJ *pso);
EngPalette *EngPaletteOf(HPALETTE hpal);
ULONG EngBitsPerPixel(ULONG iFormat);
// TRUE for a bitmap whose pixels the engine can address (formats 1 to 6).
BOOL EngHasPixels(const SURFOBJ *pso);
// A pixel value at (x, y) counted from the top left; the caller keeps inside the bitmap.
ULONG EngGetPixel(const SURFOBJ *pso, LONG x, LONG y);
void EngPutPixel(SURFOBJ *pso, LONG x, LONG y, ULONG v);
// Marks the bitmap's bits changed (a new iUniq).
void EngTouch(SURFOBJ *pso);

// A temporary top-down engine bitmap, locked; free it with EngFreeTemp. NULL when it cannot
// be made.
SURFOBJ *EngCreateTemp(LONG cx, LONG cy, ULONG iFormat);
void EngFreeTemp(SURFOBJ *pso);
// The pixels of a run-length bitmap decoded into a temporary bitmap of 4 or 8 bits a pixel.
SURFOBJ *EngDecodeRle(const SURFOBJ *pso);
