// The graphics engine's drawing objects and the services a graphics module calls on them:
// surfaces and palettes, paths, clip regions, brushes, colour translations, transforms, line
// attributes, and the engine's own rendering of bit-block transfers into engine bitmaps.
//
// Each object is the public part the published interface shows; the engine keeps the rest.
// Text objects (fonts, strings, glyphs) are in plat_ddifont.h.
#pragma once
#include "platform/engine/plat_ddi.h"

// ---- surfaces
typedef struct _SURFOBJ {
    DHSURF dhsurf;
    HSURF hsurf;
    DHPDEV dhpdev;
    HDEV hdev;
    SIZEL sizlBitmap;
    ULONG cjBits;
    PVOID pvBits;   // the lowest address of the pixels (or the run-length data)
    PVOID pvScan0;  // the first (top) scan line
    LONG lDelta;    // bytes from one scan line to the next below it; negative when bottom-up
    ULONG iUniq;
    ULONG iBitmapFormat;
    USHORT iType;
    USHORT fjBitmap;
} SURFOBJ, *PSURFOBJ;
static_assert(sizeof(SURFOBJ) == 52, "SURFOBJ, 32-bit layout");

#define STYPE_BITMAP 0u
#define STYPE_DEVICE 1u
#define STYPE_DEVBITMAP 3u

#define BMF_1BPP 1u
#define BMF_4BPP 2u
#define BMF_8BPP 3u
#define BMF_16BPP 4u
#define BMF_24BPP 5u
#define BMF_32BPP 6u
#define BMF_4RLE 7u
#define BMF_8RLE 8u

// fjBitmap, and the flags of EngCreateBitmap.
#define BMF_TOPDOWN 0x0001u
#define BMF_NOZEROINIT 0x0002u
#define BMF_DONTCACHE 0x0004u
#define BMF_USERMEM 0x0008u
#define BMF_KMSPACE 0x0010u

PLATAPI HSURF WINAPI EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat);
PLATAPI HBITMAP WINAPI EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits);
PLATAPI BOOL WINAPI EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks);
PLATAPI BOOL WINAPI EngMarkBandingSurface(HSURF hsurf);
PLATAPI BOOL WINAPI EngDeleteSurface(HSURF hsurf);
PLATAPI SURFOBJ *WINAPI EngLockSurface(HSURF hsurf);
PLATAPI void WINAPI EngUnlockSurface(SURFOBJ *pso);

// ---- palettes
#define PAL_INDEXED 0x00000001u
#define PAL_BITFIELDS 0x00000002u
#define PAL_RGB 0x00000004u  // a colour is 0x00BBGGRR: red in the low byte
#define PAL_BGR 0x00000008u  // a colour is 0x00RRGGBB: blue in the low byte
#define PAL_CMYK 0x00000010u

PLATAPI HPALETTE WINAPI EngCreatePalette(ULONG iMode, ULONG cColors, ULONG *pulColors, FLONG flRed,
                                         FLONG flGreen, FLONG flBlue);
PLATAPI BOOL WINAPI EngDeletePalette(HPALETTE hpal);

// ---- paths
typedef struct _PATHOBJ {
    FLONG fl;
    ULONG cCurves;
} PATHOBJ, *PPATHOBJ;

typedef struct _PATHDATA {
    FLONG flags;
    ULONG count;
    POINTFIX *pptfx;
} PATHDATA, *PPATHDATA;

#define PO_BEZIERS 0x00000001u
#define PO_ELLIPSE 0x00000002u
#define PO_ALL_INTEGERS 0x00000004u
#define PO_ENUM_AS_INTEGERS 0x00000008u

#define PD_BEGINSUBPATH 0x00000001u
#define PD_ENDSUBPATH 0x00000002u
#define PD_RESETSTYLE 0x00000004u
#define PD_CLOSEFIGURE 0x00000008u
#define PD_BEZIERS 0x00000010u
#define PD_ALL 0x0000001Fu

// Fill modes (DrvFillPath options).
#define FP_ALTERNATEMODE 0x00000001u
#define FP_WINDINGMODE 0x00000002u

PLATAPI PATHOBJ *WINAPI EngCreatePath(void);
PLATAPI void WINAPI EngDeletePath(PATHOBJ *ppo);
PLATAPI void WINAPI PATHOBJ_vEnumStart(PATHOBJ *ppo);
// One record of the path; TRUE when more follow. The record returned with FALSE is the last
// one and still holds its points.
PLATAPI BOOL WINAPI PATHOBJ_bEnum(PATHOBJ *ppo, PATHDATA *ppd);
PLATAPI void WINAPI PATHOBJ_vGetBounds(PATHOBJ *ppo, PRECTFX prectfx);
PLATAPI BOOL WINAPI PATHOBJ_bMoveTo(PATHOBJ *ppo, POINTFIX ptfx);
PLATAPI BOOL WINAPI PATHOBJ_bPolyLineTo(PATHOBJ *ppo, POINTFIX *pptfx, ULONG cptfx);
PLATAPI BOOL WINAPI PATHOBJ_bPolyBezierTo(PATHOBJ *ppo, POINTFIX *pptfx, ULONG cptfx);
PLATAPI BOOL WINAPI PATHOBJ_bCloseFigure(PATHOBJ *ppo);

// ---- clip regions
typedef struct _CLIPOBJ {
    ULONG iUniq;  // the same non-zero value for the same region; 0 when it may not be cached
    RECTL rclBounds;
    BYTE iDComplexity;
    BYTE iFComplexity;
    BYTE iMode;
    BYTE fjOptions;
} CLIPOBJ, *PCLIPOBJ;
static_assert(sizeof(CLIPOBJ) == 24, "CLIPOBJ");

typedef struct _ENUMRECTS {
    ULONG c;
    RECTL arcl[1];
} ENUMRECTS, *PENUMRECTS;

#define DC_TRIVIAL 0u
#define DC_RECT 1u
#define DC_COMPLEX 3u

#define FC_RECT 1u
#define FC_RECT4 2u
#define FC_COMPLEX 3u

#define TC_RECTANGLES 0u
#define TC_PATHOBJ 2u

#define OC_BANK_CLIP 1u

#define CT_RECTANGLES 0u

#define CD_RIGHTDOWN 0x00000000u
#define CD_LEFTDOWN 0x00000001u
#define CD_RIGHTUP 0x00000002u
#define CD_LEFTUP 0x00000003u
#define CD_ANY 0x00000004u

PLATAPI CLIPOBJ *WINAPI EngCreateClip(void);
PLATAPI void WINAPI EngDeleteClip(CLIPOBJ *pco);
// Starts an enumeration; the number of rectangles, or 0xFFFFFFFF when there are more than
// cLimit.
PLATAPI ULONG WINAPI CLIPOBJ_cEnumStart(CLIPOBJ *pco, BOOL bAll, ULONG iType, ULONG iDirection,
                                        ULONG cLimit);
// As many rectangles as fit in cj bytes; TRUE when more follow.
PLATAPI BOOL WINAPI CLIPOBJ_bEnum(CLIPOBJ *pco, ULONG cj, ULONG *pul);
// The region's outline as a new path, which the caller deletes with EngDeletePath.
PLATAPI PATHOBJ *WINAPI CLIPOBJ_ppoGetPath(CLIPOBJ *pco);

// ---- colour translations
typedef struct _XLATEOBJ {
    ULONG iUniq;
    FLONG flXlate;
    USHORT iSrcType;
    USHORT iDstType;
    ULONG cEntries;
    ULONG *pulXlate;  // with XO_TABLE: the target colour of each source index
} XLATEOBJ, *PXLATEOBJ;

#define XO_TRIVIAL 0x00000001u
#define XO_TABLE 0x00000002u
#define XO_TO_MONO 0x00000004u
#define XO_FROM_CMYK 0x00000008u
#define XO_DEVICE_ICM 0x00000010u
#define XO_HOST_ICM 0x00000020u

#define XO_SRCPALETTE 1u
#define XO_DESTPALETTE 2u
#define XO_DESTDCPALETTE 3u
#define XO_SRCBITFIELDS 4u
#define XO_DESTBITFIELDS 5u

PLATAPI ULONG WINAPI XLATEOBJ_iXlate(XLATEOBJ *pxlo, ULONG iColor);
PLATAPI ULONG *WINAPI XLATEOBJ_piVector(XLATEOBJ *pxlo);
PLATAPI ULONG WINAPI XLATEOBJ_cGetPalette(XLATEOBJ *pxlo, ULONG iPal, ULONG cPal, ULONG *pPal);

// ---- transforms
typedef struct _XFORMOBJ {
    ULONG ulReserved;
} XFORMOBJ, *PXFORMOBJ;

// x' = x eM11 + y eM21 + eDx, y' = x eM12 + y eM22 + eDy
typedef struct _XFORML {
    FLOATL eM11;
    FLOATL eM12;
    FLOATL eM21;
    FLOATL eM22;
    FLOATL eDx;
    FLOATL eDy;
} XFORML, *PXFORML;

#define GX_IDENTITY 0u
#define GX_OFFSET 1u
#define GX_SCALE 2u
#define GX_GENERAL 3u

#define XF_LTOL 0u
#define XF_INV_LTOL 1u
#define XF_LTOFX 2u
#define XF_INV_FXTOL 3u

PLATAPI ULONG WINAPI XFORMOBJ_iGetXform(XFORMOBJ *pxo, XFORML *pxform);
// Results are rounded to the nearest whole (or 1/16) unit, halves away from zero.
PLATAPI BOOL WINAPI XFORMOBJ_bApplyXform(XFORMOBJ *pxo, ULONG iMode, ULONG cPoints, PVOID pvIn,
                                         PVOID pvOut);

// ---- brushes
typedef struct _BRUSHOBJ {
    ULONG iSolidColor;  // the target colour of a solid brush; 0xFFFFFFFF for any other
    PVOID pvRbrush;     // the driver's realization, once made
    FLONG flColorType;
} BRUSHOBJ, *PBRUSHOBJ;

#define BR_DEVICE_ICM 0x00000001u
#define BR_HOST_ICM 0x00000002u
#define BR_CMYKCOLOR 0x00000004u

// The driver's realization of the brush; the engine has the driver make it (DrvRealizeBrush)
// when there is none yet. NULL for a solid brush or when it cannot be made.
PLATAPI PVOID WINAPI BRUSHOBJ_pvGetRbrush(BRUSHOBJ *pbo);
// Memory for the realization, owned by the brush and freed with it.
PLATAPI PVOID WINAPI BRUSHOBJ_pvAllocRbrush(BRUSHOBJ *pbo, ULONG cj);
PLATAPI ULONG WINAPI BRUSHOBJ_ulGetBrushColor(BRUSHOBJ *pbo);

// ---- line attributes
typedef struct _LINEATTRS {
    FLONG fl;
    ULONG iJoin;
    ULONG iEndCap;
    FLOAT_LONG elWidth;  // world units (float) for a geometric line, device pixels for a cosmetic one
    FLOATL eMiterLimit;
    ULONG cstyle;
    PFLOAT_LONG pstyle;
    FLOAT_LONG elStyleState;
} LINEATTRS, *PLINEATTRS;
static_assert(sizeof(LINEATTRS) == 32 && offsetof(LINEATTRS, cstyle) == 20 &&
                  offsetof(LINEATTRS, pstyle) == 24,
              "LINEATTRS");

#define LA_GEOMETRIC 0x00000001u
#define LA_ALTERNATE 0x00000002u
#define LA_STARTGAP 0x00000004u
#define LA_STYLED 0x00000008u

#define JOIN_ROUND 0u
#define JOIN_BEVEL 1u
#define JOIN_MITER 2u

#define ENDCAP_ROUND 0u
#define ENDCAP_SQUARE 1u
#define ENDCAP_BUTT 2u

// ---- colour adjustment (passed through to the engine's fallbacks)
typedef struct tagCOLORADJUSTMENT {
    WORD caSize;
    WORD caFlags;
    WORD caIlluminantIndex;
    WORD caRedGamma;
    WORD caGreenGamma;
    WORD caBlueGamma;
    WORD caReferenceBlack;
    WORD caReferenceWhite;
    SHORT caContrast;
    SHORT caBrightness;
    SHORT caColorfulness;
    SHORT caRedGreenTint;
} COLORADJUSTMENT, *PCOLORADJUSTMENT;
static_assert(sizeof(COLORADJUSTMENT) == 24, "COLORADJUSTMENT");

// Stretching modes.
#ifndef BLACKONWHITE
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#endif

// Mixes are two ROP2 codes, foreground in the low byte; R2_COPYPEN paints the pen's colour.
#ifndef R2_COPYPEN
#define R2_BLACK 1
#define R2_NOP 11
#define R2_COPYPEN 13
#define R2_WHITE 16
#endif

// ---- the engine's own rendering
// Fills a rectangle of an engine bitmap with a colour of the bitmap's format.
PLATAPI BOOL WINAPI EngEraseSurface(SURFOBJ *pso, RECTL *prcl, ULONG iColor);
// Bit-block transfers the engine renders itself. Into an engine bitmap they draw directly;
// onto a device surface they draw into a bitmap that the driver's DrvCopyBits then takes.
PLATAPI BOOL WINAPI EngBitBlt(SURFOBJ *psoTrg, SURFOBJ *psoSrc, SURFOBJ *psoMask, CLIPOBJ *pco,
                              XLATEOBJ *pxlo, RECTL *prclTrg, POINTL *pptlSrc, POINTL *pptlMask,
                              BRUSHOBJ *pbo, POINTL *pptlBrush, ROP4 rop4);
PLATAPI BOOL WINAPI EngStretchBlt(SURFOBJ *psoDest, SURFOBJ *psoSrc, SURFOBJ *psoMask, CLIPOBJ *pco,
                                  XLATEOBJ *pxlo, COLORADJUSTMENT *pca, POINTL *pptlHTOrg,
                                  RECTL *prclDest, RECTL *prclSrc, POINTL *pptlMask, ULONG iMode);
PLATAPI BOOL WINAPI EngStretchBltROP(SURFOBJ *psoDest, SURFOBJ *psoSrc, SURFOBJ *psoMask,
                                     CLIPOBJ *pco, XLATEOBJ *pxlo, COLORADJUSTMENT *pca,
                                     POINTL *pptlHTOrg, RECTL *prclDest, RECTL *prclSrc,
                                     POINTL *pptlMask, ULONG iMode, BRUSHOBJ *pbo, DWORD rop4);
// Paths the engine renders into engine bitmaps: the pixels whose centres the path encloses
// under the fill mode painted with the brush and the mix's foreground ROP2; a stroke is the
// pen's width (cosmetic pixels, or geometric world units through the transform) along every
// segment, with its dashes, painted likewise. FALSE for a target without pixels.
PLATAPI BOOL WINAPI EngFillPath(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, BRUSHOBJ *pbo,
                                POINTL *pptlBrushOrg, MIX mix, FLONG flOptions);
PLATAPI BOOL WINAPI EngStrokePath(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, XFORMOBJ *pxo, BRUSHOBJ *pbo,
                                  POINTL *pptlBrushOrg, LINEATTRS *plineattrs, MIX mix);
PLATAPI BOOL WINAPI EngStrokeAndFillPath(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, XFORMOBJ *pxo,
                                         BRUSHOBJ *pboStroke, LINEATTRS *plineattrs, BRUSHOBJ *pboFill,
                                         POINTL *pptlBrushOrg, MIX mixFill, FLONG flOptions);
