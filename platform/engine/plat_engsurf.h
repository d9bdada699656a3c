// Surfaces and palettes inside the engine: pixel access for its own rendering, temporary
// bitmaps, and the palettes colour translations are made from (not exported).
#pragma once
#include "platform/engine/plat_engcore.h"

#include <vector>

struct EmuSurface {
    SURFOBJ so;
    BOOL fDevice;
    BOOL fAssociated;
    FLONG flHooks;
    BOOL fBanding;
    LONG cLock;
    BYTE *pjOwn;  // pixels the engine allocated, or NULL
};

struct EmuPalette {
    ULONG iMode;
    std::vector<ULONG> colors;  // PAL_INDEXED: 0x00BBGGRR each
    FLONG flRed, flGreen, flBlue;  // PAL_BITFIELDS
};

// The engine's record of a surface object, or NULL for one it did not make.
EmuSurface *EmuSurfaceOf(const SURFOBJ *pso);
EmuPalette *EmuPaletteOf(HPALETTE hpal);
ULONG EmuBitsPerPixel(ULONG iFormat);
// TRUE for a bitmap whose pixels the engine can address (formats 1 to 6).
BOOL EmuHasPixels(const SURFOBJ *pso);
// A pixel value at (x, y) counted from the top left; the caller keeps inside the bitmap.
ULONG EmuGetPixel(const SURFOBJ *pso, LONG x, LONG y);
void EmuPutPixel(SURFOBJ *pso, LONG x, LONG y, ULONG v);
// Marks the bitmap's bits changed (a new iUniq).
void EmuTouch(SURFOBJ *pso);

// A temporary top-down engine bitmap, locked; free it with EmuFreeTemp. NULL when it cannot
// be made.
SURFOBJ *EmuCreateTemp(LONG cx, LONG cy, ULONG iFormat);
void EmuFreeTemp(SURFOBJ *pso);
// The pixels of a run-length bitmap decoded into a temporary bitmap of 4 or 8 bits a pixel.
SURFOBJ *EmuDecodeRle(const SURFOBJ *pso);
