// The object record of a brush (format in gdobjrec.h).
#pragma once
#include "graphics/gdobjrec.h"
#include "platform/engine/plat_ddiobj.h"

// The header of a realized pattern brush as brush realisation lays it out; its pixel rows
// follow it, then its palette at dwPaletteOffset.
#define ADS_RB_FORMAT_1BPP 1
#define ADS_RB_FORMAT_8BPP 3
#define ADS_RB_FORMAT_RGB 5  // three bytes a pixel, the device colour's low byte first
#define ADS_RB_TOPDOWN 0x0001u
typedef struct ADSREALIZEDBRUSH {
    LONG lWidth;
    LONG lHeight;
    LONG lRowBytes;
    LONG lFormat;
    SHORT sPatternId;
    WORD fjBitmap;         // ADS_RB_TOPDOWN: the first stored row is the top one
    ULONG cPalette;
    ULONG dwPaletteOffset; // from the start of the record
    ULONG ulHatch;
} ADSREALIZEDBRUSH;
static_assert(sizeof(ADSREALIZEDBRUSH) == 32);

// The two colours a realized pattern stands for: a 1-bit pattern's palette entries 0 and 1;
// for 8-bit and three-byte patterns the colour of the top left pixel as the background and
// of the first pixel that differs from it as the foreground (0 when none does). FALSE for
// another format or a pattern whose pixels or palette are not all there.
BOOL GetNTPatternBits(const ADSREALIZEDBRUSH *prb, ULONG *pBack, ULONG *pFore);
// The brush record of a solid brush or of a realized pattern brush with its pattern bits,
// with the brush origin when one is given.
PVOID GDI2ADS_CreateBrush(BRUSHOBJ *pbo, const POINTL *pptlOrigin, DWORD *pcb);
