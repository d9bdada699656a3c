// The graphics state setters: bring the printer's PCL XL line, raster-operation, transparency,
// colour and brush state in line with the GDI objects of a drawing call. Each remembers in the
// PDEV what it last sent and sends nothing when the printer already has it.
#pragma once
#include "graphics/gdpdev.h"
#include "pclxl/xlgsop.h"

// Validity bits of the device state flag word (flGState): the cached value counts only
// while its bit is set.
#define GS_PENWIDTH 0x1
#define GS_PENSTYLE 0x4
#define GS_CLIPPED 0x10  // a clip other than the whole page may be in force
#define GS_LINECAP 0x80
#define GS_LINEJOIN 0x100
#define GS_MITERLIMIT 0x400
#define GS_ROP3 0x800

#define GS_PENSTYLE_SOLID 0
#define GS_PENSTYLE_USER 7  // the user-defined dash pattern

// The longest dash pattern sent: the protocol's limit. A style with more lengths to send is
// drawn solid; cutting it short or merging lengths would draw another pattern.
#define GS_MAX_DASHES XL_DASH_MAX

BOOL SetHPGLLineCap(PDEV *pdev, BYTE cap);
BOOL SetHPGLLineJoin(PDEV *pdev, BYTE join);
BOOL SetHPGLMiterLimit(PDEV *pdev, LONG limit);
BOOL SetHPGLPenWidth(PDEV *pdev, LONG width);
BOOL SetHPGLPenStyle(PDEV *pdev, LONG style);
// The whole line state of a stroke: cap, join, miter limit, width and dashes.
BOOL PCLSetLineAttrs(PDEV *pdev, const LINEATTRS *pla, XFORMOBJ *pxo);
// Builds and selects the dash pattern of a styled line (solid without a style array).
BOOL PCLSetUserDefLineType(PDEV *pdev, const LINEATTRS *pla, XFORMOBJ *pxo);
// Frees the user dash pattern and the pending dash array; the pattern must be built again.
void GdFreeUserLineStyle(PDEV *pdev);
// A world length to device pixels under the transform.
LONG PCLWorldToDevice(PDEV *pdev, XFORMOBJ *pxo, FLOAT length);
// A float truncated to an integer, saturated to the 32-bit range (NaN gives 0).
LONG GdTruncSat(double f);

// The raster operation of a ROP3, or of a GDI ROP2 code (1 to 16) with bRop2.
BOOL SetLogicalOperator(PDEV *pdev, ULONG rop, BOOL bRop2);
// The ROP3 with the pattern as source of a GDI ROP2 code 1 to 16; 0 for any other code.
BYTE GdRop2ToRop3(ULONG code);
BOOL SetPDLTransparency(PDEV *pdev, BYTE source, BYTE paint);

// A solid pen (bBrush FALSE) or brush of a GDI colour 0x00BBGGRR.
BOOL SetHPGLPenColor(PDEV *pdev, ULONG selector, ULONG colour, ULONG ignored, BOOL bBrush);
// The brush of text and raster foreground.
BOOL SetPDLForeColor(PDEV *pdev, ULONG colour);
// A fill's transparency, raster operation and brush; FALSE for a ROP2 code above 16.
BOOL PrepHPGLFill(PDEV *pdev, MIX mix, ULONG ignored, BRUSHOBJ *pbo, BOOL bRop2);
// A stroke's transparency, raster operation and pen colour (-1: mid grey).
BOOL PrepHPGLStroke(PDEV *pdev, MIX mix, ULONG ignored, const ULONG *pColour, BOOL bRop2);
// The brush of a fill: solid colour, realized pattern or hatch.
BOOL PCLSetPatternAndColor(PDEV *pdev, BRUSHOBJ *pbo);
BOOL MonoPCLSetPatternAndColor(PDEV *pdev, BRUSHOBJ *pbo);
BOOL ColorPCLSetPatternAndColor(PDEV *pdev, BRUSHOBJ *pbo);
// A hatch bitmap (GDI hatch styles 0 to 5) of width x height pixels (at most 16 x 16) sent
// as the brush pattern, one bit a pixel; cb is its size in grey, rows padded to 32 bits (64
// for 16 rows). In an RGB colour space each pixel takes three bits, red, green and blue
// alike, and the rows are sent at that size.
BOOL PCLHatchPattern(PDEV *pdev, ULONG style, WORD width, WORD height, DWORD cb);

// Brings the printer's clip in line with the clip object for an object with these bounds
// (NULL: unknown). TRUE when a clip was set, FALSE when the page is unclipped; *pbComplex
// (may be NULL) tells whether a clip path was sent. bSetMode selects even-odd clipping.
BOOL bDoHPGLClipObj(PDEV *pdev, CLIPOBJ *pco, const RECTL *prclBounds, ULONG ignored, BOOL *pbComplex,
                    BOOL bSetMode);
BOOL ClearHPGLClipping(PDEV *pdev);
