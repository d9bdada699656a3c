// The graphics driver interface: the handles and geometry it shares, the hook table a graphics
// module hands over at enable time, and the capability records it fills (GDIINFO, DEVINFO).
//
// Written from the published meaning of the names. The structures are the 32-bit layouts; the
// sizes the modules rely on are asserted. The engine's objects and services are declared in
// plat_ddiobj.h and plat_ddifont.h.
#pragma once
#include "platform/engine/plat_ddilogfont.h"
#include "platform/kernel/plat_types.h"

// ---- scalar types
typedef ULONG FLONG;
typedef LONG FIX;  // 28.4 fixed point
typedef float FLOATL;
typedef ULONG HGLYPH;
typedef ULONG MIX;
typedef ULONG ROP4;
typedef LONG LDECI4;
typedef SHORT FWORD;
typedef LONG_PTR PTRDIFF;

typedef union _FLOAT_LONG {
    FLOATL e;
    LONG l;
} FLOAT_LONG, *PFLOAT_LONG;

// ---- handles of the engine and of the driver's own objects
typedef struct KTQ_HSURF__ *HSURF;
typedef struct KTQ_DHSURF__ *DHSURF;
typedef struct KTQ_DHPDEV__ *DHPDEV;
typedef struct KTQ_HDEV__ *HDEV;
typedef struct KTQ_HPALETTE__ *HPALETTE;
typedef struct KTQ_HBITMAP__ *HBITMAP;

// The public DEVMODE; its layout belongs to the settings.
typedef struct _devicemodeW DEVMODEW;
typedef DEVMODEW *PDEVMODEW, *LPDEVMODEW;

// ---- geometry
typedef struct _POINTL {
    LONG x;
    LONG y;
} POINTL, *PPOINTL;

typedef struct _SIZEL {
    LONG cx;
    LONG cy;
} SIZEL, *PSIZEL;

typedef struct _RECTL {  // right and bottom are exclusive
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECTL, *PRECTL;

typedef struct _POINTFIX {
    FIX x;
    FIX y;
} POINTFIX, *PPOINTFIX;

typedef struct _RECTFX {
    FIX xLeft;
    FIX yTop;
    FIX xRight;
    FIX yBottom;
} RECTFX, *PRECTFX;

typedef struct _POINTE {
    FLOATL x;
    FLOATL y;
} POINTE, *PPOINTE;

typedef struct _POINTQF {  // each coordinate: HighPart is 28.4, LowPart the further fraction
    LARGE_INTEGER x;
    LARGE_INTEGER y;
} POINTQF, *PPOINTQF;

// ---- the hook table
typedef LONG_PTR(WINAPI *PFN)();

typedef struct _DRVFN {
    ULONG iFunc;
    PFN pfn;
} DRVFN, *PDRVFN;

typedef struct _DRVENABLEDATA {
    ULONG iDriverVersion;
    ULONG c;
    DRVFN *pdrvfn;
} DRVENABLEDATA, *PDRVENABLEDATA;
static_assert(sizeof(DRVFN) == 8, "DRVFN");
static_assert(sizeof(DRVENABLEDATA) == 12, "DRVENABLEDATA");

// A hook from the table as the function type it really has.
template <typename T> inline T PLAT_HookCast(PFN pfn)
{
    return reinterpret_cast<T>(reinterpret_cast<void (*)(void)>(pfn));
}
template <typename T> inline PFN PLAT_HookPfn(T pfn)
{
    return reinterpret_cast<PFN>(reinterpret_cast<void (*)(void)>(pfn));
}

// Versions of the interface: the engine's, passed to DrvEnableDriver, and the driver's.
#define DDI_DRIVER_VERSION_NT4 0x00020000u
#define DDI_DRIVER_VERSION_SP3 0x00020003u
#define DDI_DRIVER_VERSION_NT5 0x00030000u
#define DDI_DRIVER_VERSION_NT5_01 0x00030100u
#define ENGINE_VERSION_XP DDI_DRIVER_VERSION_NT5_01

#define DRVQUERY_USERMODE 1u

// Function indices of the hook table.
#define INDEX_DrvEnablePDEV 0u
#define INDEX_DrvCompletePDEV 1u
#define INDEX_DrvDisablePDEV 2u
#define INDEX_DrvEnableSurface 3u
#define INDEX_DrvDisableSurface 4u
#define INDEX_DrvAssertMode 5u
#define INDEX_DrvOffset 6u
#define INDEX_DrvResetPDEV 7u
#define INDEX_DrvDisableDriver 8u
#define INDEX_DrvCreateDeviceBitmap 10u
#define INDEX_DrvDeleteDeviceBitmap 11u
#define INDEX_DrvRealizeBrush 12u
#define INDEX_DrvDitherColor 13u
#define INDEX_DrvStrokePath 14u
#define INDEX_DrvFillPath 15u
#define INDEX_DrvStrokeAndFillPath 16u
#define INDEX_DrvPaint 17u
#define INDEX_DrvBitBlt 18u
#define INDEX_DrvCopyBits 19u
#define INDEX_DrvStretchBlt 20u
#define INDEX_DrvSetPalette 22u
#define INDEX_DrvTextOut 23u
#define INDEX_DrvEscape 24u
#define INDEX_DrvDrawEscape 25u
#define INDEX_DrvQueryFont 26u
#define INDEX_DrvQueryFontTree 27u
#define INDEX_DrvQueryFontData 28u
#define INDEX_DrvLineTo 31u
#define INDEX_DrvSendPage 32u
#define INDEX_DrvStartPage 33u
#define INDEX_DrvEndDoc 34u
#define INDEX_DrvStartDoc 35u
#define INDEX_DrvGetGlyphMode 37u
#define INDEX_DrvDestroyFont 43u
#define INDEX_DrvFontManagement 47u
#define INDEX_DrvQueryAdvanceWidths 53u
#define INDEX_DrvStartBanding 57u
#define INDEX_DrvNextBand 58u
#define INDEX_DrvQuerySpoolType 62u
#define INDEX_DrvGradientFill 68u
#define INDEX_DrvStretchBltROP 69u
#define INDEX_DrvPlgBlt 70u
#define INDEX_DrvAlphaBlend 71u
#define INDEX_DrvTransparentBlt 74u
#define INDEX_LAST 89u

// Drawing the engine hands to the driver instead of doing itself (EngAssociateSurface).
#define HOOK_BITBLT 0x00000001u
#define HOOK_STRETCHBLT 0x00000002u
#define HOOK_PLGBLT 0x00000004u
#define HOOK_TEXTOUT 0x00000008u
#define HOOK_PAINT 0x00000010u
#define HOOK_STROKEPATH 0x00000020u
#define HOOK_FILLPATH 0x00000040u
#define HOOK_STROKEANDFILLPATH 0x00000080u
#define HOOK_LINETO 0x00000100u
#define HOOK_COPYBITS 0x00000400u
#define HOOK_MOVEPANNING 0x00000800u
#define HOOK_SYNCHRONIZE 0x00001000u
#define HOOK_STRETCHBLTROP 0x00002000u
#define HOOK_SYNCHRONIZEACCESS 0x00004000u
#define HOOK_TRANSPARENTBLT 0x00008000u
#define HOOK_ALPHABLEND 0x00010000u
#define HOOK_GRADIENTFILL 0x00020000u
#define HOOK_FLAGS 0x0003BBFFu

// ---- capabilities: GDIINFO
typedef struct _CIECHROMA {
    LDECI4 x;
    LDECI4 y;
    LDECI4 Y;
} CIECHROMA;

typedef struct _COLORINFO {
    CIECHROMA Red;
    CIECHROMA Green;
    CIECHROMA Blue;
    CIECHROMA Cyan;
    CIECHROMA Magenta;
    CIECHROMA Yellow;
    CIECHROMA AlignmentWhite;
    LDECI4 RedGamma;
    LDECI4 GreenGamma;
    LDECI4 BlueGamma;
    LDECI4 MagentaInCyanDye;
    LDECI4 YellowInCyanDye;
    LDECI4 CyanInMagentaDye;
    LDECI4 YellowInMagentaDye;
    LDECI4 CyanInYellowDye;
    LDECI4 MagentaInYellowDye;
} COLORINFO, *PCOLORINFO;
static_assert(sizeof(COLORINFO) == 120, "COLORINFO");

typedef struct _GDIINFO {
    ULONG ulVersion;
    ULONG ulTechnology;
    ULONG ulHorzSize;
    ULONG ulVertSize;
    ULONG ulHorzRes;
    ULONG ulVertRes;
    ULONG cBitsPixel;
    ULONG cPlanes;
    ULONG ulNumColors;
    ULONG flRaster;
    ULONG ulLogPixelsX;
    ULONG ulLogPixelsY;
    ULONG flTextCaps;
    ULONG ulDACRed;
    ULONG ulDACGreen;
    ULONG ulDACBlue;
    ULONG ulAspectX;
    ULONG ulAspectY;
    ULONG ulAspectXY;
    LONG xStyleStep;
    LONG yStyleStep;
    LONG denStyleStep;
    POINTL ptlPhysOffset;
    SIZEL szlPhysSize;
    ULONG ulNumPalReg;
    COLORINFO ciDevice;
    ULONG ulDevicePelsDPI;
    ULONG ulPrimaryOrder;
    ULONG ulHTPatternSize;
    ULONG ulHTOutputFormat;
    ULONG flHTFlags;
    ULONG ulVRefresh;
    ULONG ulBltAlignment;
    ULONG ulPanningHorzRes;
    ULONG ulPanningVertRes;
    ULONG xPanningAlignment;
    ULONG yPanningAlignment;
    ULONG cxHTPat;
    ULONG cyHTPat;
    LPBYTE pHTPatA;
    LPBYTE pHTPatB;
    LPBYTE pHTPatC;
    ULONG flShadeBlend;
    ULONG ulPhysicalPixelCharacteristics;
    ULONG ulPhysicalPixelGamma;
} GDIINFO, *PGDIINFO;
static_assert(sizeof(GDIINFO) == 304, "GDIINFO, 32-bit layout");
static_assert(offsetof(GDIINFO, ciDevice) == 108 && offsetof(GDIINFO, ulHTPatternSize) == 236 &&
                  offsetof(GDIINFO, pHTPatA) == 280,
              "GDIINFO offsets");

#define DT_PLOTTER 0u
#define DT_RASDISPLAY 1u
#define DT_RASPRINTER 2u

#define PRIMARY_ORDER_ABC 0u
#define HT_FORMAT_1BPP 0u
#define HT_FORMAT_4BPP 2u
#define HT_FORMAT_4BPP_IRGB 3u
#define HT_FORMAT_8BPP 4u
#define HT_FORMAT_16BPP 5u
#define HT_FORMAT_24BPP 6u
#define HT_FORMAT_32BPP 7u

// Text capabilities (flTextCaps).
#define TC_OP_CHARACTER 0x00000001u
#define TC_OP_STROKE 0x00000002u
#define TC_CP_STROKE 0x00000004u
#define TC_CR_90 0x00000008u
#define TC_CR_ANY 0x00000010u
#define TC_SF_X_YINDEP 0x00000020u
#define TC_SA_DOUBLE 0x00000040u
#define TC_SA_INTEGER 0x00000080u
#define TC_SA_CONTIN 0x00000100u
#define TC_EA_DOUBLE 0x00000200u
#define TC_IA_ABLE 0x00000400u
#define TC_UA_ABLE 0x00000800u
#define TC_SO_ABLE 0x00001000u
#define TC_RA_ABLE 0x00002000u
#define TC_VA_ABLE 0x00004000u
#define TC_RESERVED 0x00008000u
#define TC_SCROLLBLT 0x00010000u

// ---- capabilities: DEVINFO
typedef struct _DEVINFO {
    FLONG flGraphicsCaps;
    LOGFONTW lfDefaultFont;
    LOGFONTW lfAnsiVarFont;
    LOGFONTW lfAnsiFixFont;
    ULONG cFonts;
    ULONG iDitherFormat;
    USHORT cxDither;
    USHORT cyDither;
    HPALETTE hpalDefault;
    FLONG flGraphicsCaps2;
} DEVINFO, *PDEVINFO;
static_assert(sizeof(DEVINFO) == 300, "DEVINFO, 32-bit layout");
static_assert(offsetof(DEVINFO, cFonts) == 280 && offsetof(DEVINFO, hpalDefault) == 292,
              "DEVINFO offsets");

// Graphics capabilities (flGraphicsCaps).
#define GCAPS_BEZIERS 0x00000001u
#define GCAPS_GEOMETRICWIDE 0x00000002u
#define GCAPS_ALTERNATEFILL 0x00000004u
#define GCAPS_WINDINGFILL 0x00000008u
#define GCAPS_HALFTONE 0x00000010u
#define GCAPS_COLOR_DITHER 0x00000020u
#define GCAPS_HORIZSTRIKE 0x00000040u
#define GCAPS_VERTSTRIKE 0x00000080u
#define GCAPS_OPAQUERECT 0x00000100u
#define GCAPS_VECTORFONT 0x00000200u
#define GCAPS_MONO_DITHER 0x00000400u
#define GCAPS_ASYNCCHANGE 0x00000800u
#define GCAPS_ASYNCMOVE 0x00001000u
#define GCAPS_DONTJOURNAL 0x00002000u
#define GCAPS_DIRECTDRAW 0x00004000u
#define GCAPS_ARBRUSHOPAQUE 0x00008000u
#define GCAPS_PANNING 0x00010000u
#define GCAPS_HIGHRESTEXT 0x00040000u
#define GCAPS_PALMANAGED 0x00080000u
#define GCAPS_DITHERONREALIZE 0x00200000u
#define GCAPS_NO64BITMEMACCESS 0x00400000u
#define GCAPS_FORCEDITHER 0x00800000u
#define GCAPS_GRAY16 0x01000000u
#define GCAPS_ICM 0x02000000u
#define GCAPS_CMYKCOLOR 0x04000000u
#define GCAPS_LAYERED 0x08000000u
#define GCAPS_ARBRUSHTEXT 0x10000000u
#define GCAPS_SCREENPRECISION 0x20000000u
#define GCAPS_FONT_RASTERIZER 0x40000000u
#define GCAPS_NUP 0x80000000u

// ---- document and escapes
#define ED_ABORTDOC 0x00000001u
#ifndef QUERYESCSUPPORT
#define QUERYESCSUPPORT 8
#endif
#ifndef SETCOPYCOUNT
#define SETCOPYCOUNT 17
#endif
#ifndef PASSTHROUGH
#define PASSTHROUGH 19
#endif
#ifndef GETEXTENDEDTEXTMETRICS
#define GETEXTENDEDTEXTMETRICS 256
#endif

// Standard hatch brushes; an index at or above HS_DDI_MAX means a pattern brush.
#define HS_HORIZONTAL 0u
#define HS_VERTICAL 1u
#define HS_FDIAGONAL 2u
#define HS_BDIAGONAL 3u
#define HS_CROSS 4u
#define HS_DIAGCROSS 5u
#define HS_DDI_MAX 6u

#define DDI_ERROR 0xFFFFFFFFu
