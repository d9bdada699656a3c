// The caller's side of the graphics engine: what the host (our stand-in for the operating
// system's graphics engine) uses to make the objects it hands to a graphics module. The
// modules never call these; they see the objects only through the published services.
#pragma once
#include "platform/engine/plat_ddifont.h"

// ---- devices: one per enabled PDEV; the engine reaches the driver's hooks through it
// (realizing brushes, copying bits to a device surface, the driver's own fonts).
PLATAPI HDEV PLAT_EngCreateDevice(const DRVENABLEDATA *pded);
PLATAPI BOOL PLAT_EngSetDevicePdev(HDEV hdev, DHPDEV dhpdev);
PLATAPI BOOL PLAT_EngDeleteDevice(HDEV hdev);
// The driver's hook with that index, or NULL.
PLATAPI PFN PLAT_EngDeviceHook(HDEV hdev, ULONG iFunc);

// ---- surfaces
typedef struct PLAT_SURFINFO {
    USHORT iType;
    ULONG iFormat;
    SIZEL sizl;
    DHSURF dhsurf;
    HDEV hdev;       // set by EngAssociateSurface
    FLONG flHooks;   // likewise
    BOOL fAssociated;
    BOOL fBanding;   // marked by EngMarkBandingSurface
} PLAT_SURFINFO;
PLATAPI BOOL PLAT_EngGetSurfaceInfo(HSURF hsurf, PLAT_SURFINFO *pInfo);
// An engine bitmap of run-length data (BMF_4RLE or BMF_8RLE), copied.
PLATAPI HBITMAP PLAT_EngCreateRleBitmap(SIZEL sizl, ULONG iFormat, const BYTE *pjData, ULONG cjData);

// ---- paths: the records a later enumeration hands out hold at most cMax points (0: no limit)
PLATAPI BOOL PLAT_EngPathSetRecordLimit(PATHOBJ *ppo, ULONG cMax);
// Moves every point of the path by (dx, dy) in 28.4.
PLATAPI BOOL PLAT_EngPathOffset(PATHOBJ *ppo, FIX dx, FIX dy);

// ---- clip regions (made with EngCreateClip). Each change gives the region a new iUniq.
PLATAPI BOOL PLAT_EngClipSetTrivial(CLIPOBJ *pco, const RECTL *prclBounds);
// The union of the rectangles; one rectangle makes a DC_RECT clip.
PLATAPI BOOL PLAT_EngClipSetRects(CLIPOBJ *pco, ULONG c, const RECTL *prcl);
// The pixels whose centres the path encloses under the fill mode (FP_ALTERNATEMODE or
// FP_WINDINGMODE); CLIPOBJ_ppoGetPath then answers a copy of the path.
PLATAPI BOOL PLAT_EngClipSetPath(CLIPOBJ *pco, PATHOBJ *ppo, FLONG flOptions);
// Narrows the region to a rectangle (a trivial clip becomes that rectangle).
PLATAPI BOOL PLAT_EngClipIntersect(CLIPOBJ *pco, const RECTL *prcl);
PLATAPI BOOL PLAT_EngClipOffset(CLIPOBJ *pco, LONG dx, LONG dy);
// Whether the pixel lies in the region.
PLATAPI BOOL PLAT_EngClipContains(CLIPOBJ *pco, LONG x, LONG y);

// ---- brushes. The objects a brush names must outlive it.
typedef struct PLAT_BRUSHDESC {
    ULONG iSolidColor;     // a target colour, or 0xFFFFFFFF for a hatch or pattern brush
    ULONG iHatch;          // HS_* of a hatch brush; HS_DDI_MAX for a pattern brush
    ULONG ulHatchColor;    // target colours of a hatch brush's lines and of the gaps between
    ULONG ulBackColor;
    SURFOBJ *psoPattern;   // a pattern brush's bitmap
    XLATEOBJ *pxlo;        // the pattern's translation to the target, or NULL
    SURFOBJ *psoMask;      // or NULL
    SURFOBJ *psoTarget;    // the surface it paints; its device realizes the brush
    FLONG flColorType;
} PLAT_BRUSHDESC;
PLATAPI BRUSHOBJ *PLAT_EngCreateBrush(const PLAT_BRUSHDESC *pDesc);
PLATAPI BOOL PLAT_EngDeleteBrush(BRUSHOBJ *pbo);

// ---- colour translations
// From the colours of one palette to those of another (both made with EngCreatePalette).
PLATAPI XLATEOBJ *PLAT_EngCreateXlate(HPALETTE hpalSrc, HPALETTE hpalDst);
PLATAPI BOOL PLAT_EngDeleteXlate(XLATEOBJ *pxlo);

// ---- transforms
PLATAPI XFORMOBJ *PLAT_EngCreateXform(const XFORML *pxf);
PLATAPI BOOL PLAT_EngDeleteXform(XFORMOBJ *pxo);

// ---- fonts
typedef struct PLAT_FONTDESC {
    FLONG flFontType;    // FO_TYPE_TRUETYPE or FO_TYPE_DEVICE, with FO_SIM_BOLD / FO_SIM_ITALIC
    LPCWSTR pwszFile;    // TrueType: the Windows path of the font file
    ULONG iFaceIndex;    // TrueType: the face within a collection
    ULONG iFace;         // device: the driver's face number
    HDEV hdev;           // device: the device whose driver knows the face
    LONG lHeight;        // em height in device pixels (when pxform is NULL)
    LONG lWidth;         // em width in device pixels, 0 for the same as the height
    LONG lEscapement;    // baseline angle in tenths of a degree, counter-clockwise
    const XFORML *pxform;  // or an explicit notional-to-device transform
    SIZEL sizLogResPpi;
} PLAT_FONTDESC;
PLATAPI FONTOBJ *PLAT_EngCreateFont(const PLAT_FONTDESC *pDesc);
PLATAPI BOOL PLAT_EngDeleteFont(FONTOBJ *pfo);

// ---- strings
typedef struct PLAT_STRINGDESC {
    LPCWSTR pwsz;          // the text (glyph indices with SO_GLYPHINDEX_TEXTOUT)
    ULONG cwc;
    POINTL ptlOrigin;      // the first glyph's origin on the surface
    const POINTL *pptl;    // every glyph's origin, or NULL to advance by the glyphs' widths
    FLONG flAccel;         // SO_* flags the caller adds
    ULONG ulCharInc;
    DWORD dwCodePage;      // what STROBJ_dwGetCodePage answers
    ULONG cBatch;          // glyphs per STROBJ_bEnum batch; 0 for all at once
    BOOL fNoPositions;     // pgp stays NULL, so the driver must enumerate
    BOOL fNoText;          // pwszOrg stays NULL
} PLAT_STRINGDESC;
PLATAPI STROBJ *PLAT_EngCreateString(FONTOBJ *pfo, const PLAT_STRINGDESC *pDesc);
PLATAPI BOOL PLAT_EngDeleteString(STROBJ *pstro);
