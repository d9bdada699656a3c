// Colour correction by object type: when the kind of object being drawn changes, the printer
// is switched to the colour treatment (colour printers) or the halftone screen (monochrome
// printers) the settings give for that class of object.
#pragma once
#include "graphics/gdpdev.h"

// Object types.
#define OBJTYPE_TEXT 0
#define OBJTYPE_IMAGE_RGB 2      // images of 16, 24 or 32 bits
#define OBJTYPE_IMAGE_1BPP 3
#define OBJTYPE_IMAGE_4BPP 4
#define OBJTYPE_IMAGE_8BPP 5     // and pattern brushes
#define OBJTYPE_VECTOR 9         // pattern copies, strokes, fills, text background
#define OBJTYPE_NONE 255         // page start

#define CC_PALETTE_FLAGS 40      // per-object palette flags of the PDEV
#define CC_MODE_PER_CLASS 1      // one setting block per object class
#define CC_GRAY_COLORMAP 4       // without colour maps, the correction type that means grey

// Switches to an object type: nothing when it is the current one; else the pen and brush
// state must be sent again and the type's set-up runs, and the type becomes current only when
// that succeeds. FALSE without a PDEV or when the set-up fails.
BOOL DRVCC_SetObjectType(PDEV *pdev, BYTE type);
// The set-up for a type: on monochrome printers the screen of the block's rendering index, on
// colour printers the colour space, halftone method and colour treatment, once a page.
BOOL DRVCC_SetColorCorrect(PDEV *pdev, BYTE type);
// TRUE when the settings render every object class grey.
BOOL DRVCC_AllObjectsGrayscale(PrivateDevmode *pdm);

// The colour set-up of a type on a colour printer with a setting block (or none), then the
// type's palette flag set.
BOOL PDL_InitPalette(PDEV *pdev, const DMColorRec *pBlock, BYTE type);
// The colour treatment of the block's colour map; FALSE without a configuration.
BOOL SetColorMap(PDEV *pdev, const DMColorRec *pBlock, BYTE type);
// SetHalftoneMethod with the printer's device matrix 0.
BOOL SetRendAlg(PDEV *pdev, const DMColorRec *pBlock, BYTE type);
// Whether the type's colour set-up was sent on this page.
BOOL PDL_PalInitialized(const PDEV *pdev, BYTE type);
