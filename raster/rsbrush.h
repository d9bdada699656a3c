// Brush realisation: a GDI pattern brush kept as a private record, and sent to the printer,
// when it is used, as a temporary PCL XL raster pattern.
#pragma once
#include "graphics/gdpdev.h"

// Formats of a realized brush.
#define RB_FORMAT_1BPP 1
#define RB_FORMAT_4BPP 2
#define RB_FORMAT_8BPP 3
#define RB_FORMAT_RGB 5   // three bytes a pixel: red, green, blue

#define RB_HATCH_BASE 7   // the hatch field of a hatch brush: its style + 7
#define RB_PATTERN_MAX 16383  // widths and heights whose fourfold size an image can declare

// The record the system keeps for the driver: this header, the pixel rows, the palette.
struct RealizedBrush {
    LONG lWidth;
    LONG lHeight;
    LONG lRowBytes;       // ((bits per pixel x width + 31) / 32) x 4
    LONG lFormat;         // RB_FORMAT_*
    SHORT sPatternId;     // this brush's pattern id, given at realisation
    WORD fjBitmap;        // bit 0: rows stored top-down
    ULONG cPalette;       // palette entries
    ULONG dwPaletteOffset;// bytes from the start of the record to the palette
    ULONG ulHatch;        // hatch style + 7; HS_DDI_MAX + 7 for a pattern brush
};
static_assert(sizeof(RealizedBrush) == 32);

// Realizes the brush's pattern into a record attached to the brush: 1-, 4- and 8-bit
// patterns keep their bits and palette; 16-, 24- and 32-bit ones become three-byte pixels,
// red first, top row first. FALSE when the record cannot be allocated or the pattern is not
// one a printer pattern can hold.
BOOL PDLRealizeBrush(BRUSHOBJ *pbo, SURFOBJ *psoTarget, SURFOBJ *psoPattern, SURFOBJ *psoMask,
                     XLATEOBJ *pxlo, ULONG iHatch, PDEV *pdev);
// Selects the record as the brush: its palette set up, its pattern sent when the printer does
// not hold it, then the pattern brush; the two colours it stands for in *pColour0, *pColour1.
// 1 when the brush is selected, 0 when it cannot be sent.
BOOL PCLNTWritePattern(PDEV *pdev, const RealizedBrush *prb, ULONG *pColour0, ULONG *pColour1);
// What brush selection reads of a record: its second palette entry when it has two, and its
// hatch field.
BOOL RbReadRealizedBrush(const RealizedBrush *prb, BOOL *pbHasColour, ULONG *pColour,
                         ULONG *pStyle);
