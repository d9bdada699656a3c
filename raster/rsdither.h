// Halftone screens: ordered-dither threshold matrices anchored to the page, the screens of a
// device context and the current one. A grey pixel is black when its value is below its
// threshold; rows come out 1 bit a pixel, first pixel in bit 0x80.
//
// The screen code takes no device context of a module: a context reaches the compressor
// through the PCL XL writer's functions (PXLDEV), so the graphics and spool-side modules use
// the same records. The spool side sets each record's scan writer to one that writes nothing.
#pragma once
#include "pclxl/xlctx.h"

struct PrivateDevmode;

// DITHER flags.
#define DITHER_INITIALIZED 0x1
#define DITHER_SINGLE 0x2   // single-threshold form: no doubled rows, no tile cache
#define DITHER_OWNMATRIX 0x8  // the matrix belongs to the record and is freed with it

#define DITHER_BUILTINS 8
#define DITHER_CUSTOM_FIRST 257  // configuration ids of screens the description defines
#define DITHER_MAX_SIDE 256      // the largest custom matrix side
#define DITHER_LEVELS 257        // grey levels the tile cache makes room for

struct DITHER;

typedef BOOL (*PFN_HTINIT)(DITHER *pd);
typedef void (*PFN_HTFREE)(DITHER *pd);
// One grey row of width pixels (one byte each) at page row y and x phase p into out, rowBytes
// bytes of 1-bit pixels.
typedef void (*PFN_HTRENDERROW)(const DITHER *pd, LONG width, LONG xPhase, LONG y,
                                DWORD rowBytes, const BYTE *grey, BYTE *out);
// Renders the context's scan row (the grey row) into out and compresses it.
typedef BOOL (*PFN_HTWRITEGRAYROW)(const DITHER *pd, PXLDEV dev, LONG width, LONG xPhase,
                                   LONG y, DWORD rowBytes, BYTE *out);
// Renders the context's scan row, given as its runs of equal grey (lengths and values,
// runCount of them), into out and compresses it.
typedef BOOL (*PFN_HTWRITERUNRENDER)(const DITHER *pd, PXLDEV dev, LONG width, LONG xPhase,
                                     LONG y, DWORD rowBytes, BYTE *out, const DWORD *pRunLengths,
                                     const BYTE *pRunValues, DWORD runCount);
// Compresses one rendered row against the seed (the image block's writer).
typedef BOOL (*PFN_HTWRITESCAN)(PXLDEV dev, const BYTE *row, BYTE *seed, DWORD length);
// The 1-bit tile that a flat area of one grey level makes (tile bytes).
typedef BOOL (*PFN_HTGRAYPATTERN)(const DITHER *pd, LONG level, BYTE *out);

struct DITHER {
    DWORD flags;                 // DITHER_*
    LONG lWidth;                 // W
    LONG lHeight;                // H
    LONG lThreshRowBytes;        // W (single form) or 2W (doubled), set when initialised
    const BYTE *pMatrix;         // W x H thresholds, row by row
    PFN_HTINIT Init;
    PFN_HTFREE Free;
    PFN_HTRENDERROW RenderRow;
    PFN_HTWRITEGRAYROW WriteGrayRow;
    PFN_HTWRITERUNRENDER WriteRunRender;
    PFN_HTWRITESCAN WriteCompressedScan;
    PFN_HTGRAYPATTERN GrayPattern;
    // Run-time fields, set by Init.
    LONG lTileRowBytes;          // (W + 7) / 8 rounded up to an even number
    LONG lTileBytes;             // tile row bytes x H
    BYTE *pDoubled;              // doubled form: each row written twice side by side
    const BYTE **ppRows;         // the H threshold rows
    BYTE *pTileCache;            // doubled form: W / 8 x H bytes for each grey level
    BYTE *pWork[2];              // single form: two work rows of W bytes
    // Each threshold row repeated to W + 16 bytes, so that 16 thresholds can be read from any
    // phase without wrapping.
    BYTE *pWide;
    LONG lWideRowBytes;
    void *pRunTime;              // the one block all run-time fields lie in
};

typedef void (*PFN_DITHERSELECT)(DITHER *pCurrent);

struct DITHERLIST {
    DWORD dwReserved0;
    LONG cDithers;
    DITHER *pDithers;
    LONG iCurrent;
    DITHER *pCurrent;
    PFN_DITHERSELECT pfnSelect;  // never set by this system
    DWORD dwReserved1;
};

// The built-in threshold matrices: 16 x 16 thresholds each, DITHER_KTV_Default64 8 x 8.
extern const BYTE *const DITHER_HP_Fine256;
extern const BYTE *const DITHER_HP_HighCont256;
extern const BYTE *const DITHER_MSU_None256;
extern const BYTE *const DITHER_MSU_Coarse256;
extern const BYTE *const DITHER_MSU_Fine256;
extern const BYTE *const DITHER_MSU_LineArt256;
extern const BYTE *const DITHER_PS_Default256;
extern const BYTE *const DITHER_KTV_Default64;

// The eight built-in screens, by their configuration id; DRVHT_Single is a copy of the first.
extern const DITHER DITHER_BuiltIns[DITHER_BUILTINS];
extern const DITHER DRVHT_Single;

// The screens the settings' configuration lists, the first one current and initialised;
// NULL when the configuration is missing or memory runs out.
DITHERLIST *DRVHT_CreateDithers(PrivateDevmode *pdm);
// Frees every screen and the list; NULL.
DITHERLIST *DRVHT_DeleteDithers(DITHERLIST *pList);
// Makes the screen at index current, initialised; the current screen, or NULL for an index
// outside the list or a screen that cannot be initialised.
DITHER *DRVHT_SelectDither(PXLDEV dev, DITHERLIST *pList, LONG index);
// A record from a built-in screen.
BOOL DRVHT_AddInternalDither(DITHER *pd, const DITHER *pBuiltIn);
// A record from a custom screen: the W x H matrix at the descriptor's offset in the matrix
// section of cbMatrices bytes. FALSE for a matrix of no size, larger than DITHER_MAX_SIDE on a
// side, or not wholly in the section, and when no memory is left.
BOOL DRVHT_AddExternalDither(DITHER *pd, LONG width, LONG height, LONG offset,
                             const BYTE *pMatrices, DWORD cbMatrices);
// Initialises the record when it is not yet; FALSE when that fails.
BOOL HT_SelectDither(DITHER *pd);

BOOL HT_InitDither(DITHER *pd);
void HT_FreeDither(DITHER *pd);
