// The palettes of the raster path: the colour space, palette and object type of a source
// format, and the grey and colour palettes written for indexed sources.
#pragma once
#include "raster/rsinfo.h"

// Palette kinds: index depth of two, sixteen or 256 entries.
#define RS_PAL_2 0
#define RS_PAL_16 1
#define RS_PAL_256 2

// Bits of the palette store flags (PDEV 1572): the store's palette is what the printer holds.
#define RS_PALF_16 0x2
#define RS_PALF_256 0x4

// The colour space, palette and object type for the call's source format; with halftoned
// output as for a 1-bit source without a palette.
BOOL SetRasterPalette(PDEV *pdev, StretchInfo *psi, const ULONG *pPalette, BOOL halftoned);
// A grey palette of 2, 16 or 256 entries: each the grey of the palette entry (entries past
// cEntries are black), or white and black without a palette. Always written.
BOOL SetGrayPalette(PDEV *pdev, LONG kind, const ULONG *pPalette, ULONG cEntries);
// An RGB palette of 16 or 256 entries, unless the printer already holds that one; any other
// kind writes nothing.
BOOL SetColorPalette(PDEV *pdev, LONG kind, const ULONG *pPalette, ULONG cEntries);
// Whether a kept grey palette still fits the call's palette (always 1 but for 4- and 8-bit).
BOOL ValidPalette(PDEV *pdev, StretchInfo *psi);
