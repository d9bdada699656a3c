// The graphics engine's text objects and the services a graphics module calls on them: the
// realized font (FONTOBJ), the string of positioned glyphs (STROBJ), glyph metrics and bits,
// the face metrics (IFIMETRICS), glyph sets and device font metrics.
#pragma once
#include "platform/engine/plat_ddiobj.h"

// ---- fonts
typedef struct _FONTOBJ {
    ULONG iUniq;  // the same for every use of the same realization
    ULONG iFace;
    ULONG cxMax;
    FLONG flFontType;
    ULONG_PTR iTTUniq;
    ULONG_PTR iFile;
    SIZEL sizLogResPpi;
    ULONG ulStyleSize;
    PVOID pvConsumer;
    PVOID pvProducer;
} FONTOBJ, *PFONTOBJ;
static_assert(sizeof(FONTOBJ) == 44, "FONTOBJ, 32-bit layout");

#define FO_TYPE_RASTER 0x00000001u
#define FO_TYPE_DEVICE 0x00000002u
#define FO_TYPE_TRUETYPE 0x00000004u
#define FO_TYPE_OPENTYPE 0x00000008u
#define FO_SIM_BOLD 0x00002000u
#define FO_SIM_ITALIC 0x00004000u
#define FO_EM_HEIGHT 0x00008000u
#define FO_GRAY16 0x00010000u
#define FO_NOGRAY16 0x00020000u
#define FO_NOHINTS 0x00040000u
#define FO_NO_CHOICE 0x00080000u
#define FO_VERT_FACE 0x00800000u

// FONTOBJ_cGetGlyphs and DrvGetGlyphMode.
#define FO_HGLYPHS 0u
#define FO_GLYPHBITS 1u
#define FO_PATHOBJ 2u

// DrvQueryFontData, DrvQueryFontTree and DrvQueryAdvanceWidths modes.
#define QFD_GLYPHANDBITMAP 1u
#define QFD_GLYPHANDOUTLINE 2u
#define QFD_MAXEXTENTS 3u
#define QFD_TT_GLYPHANDBITMAP 4u
#define QFT_LIGATURES 1u
#define QFT_KERNPAIRS 2u
#define QFT_GLYPHSET 3u
#define QAW_GETWIDTHS 0u
#define QAW_GETEASYWIDTHS 1u

typedef struct _GLYPHBITS {
    POINTL ptlOrigin;  // the bitmap's top left relative to the glyph's origin (device pixels)
    SIZEL sizlBitmap;
    BYTE aj[1];  // rows of (cx + 7) / 8 bytes, most significant bit leftmost
} GLYPHBITS;

typedef union _GLYPHDEF {
    GLYPHBITS *pgb;
    PATHOBJ *ppo;
} GLYPHDEF;

typedef struct _GLYPHPOS {
    HGLYPH hg;
    GLYPHDEF *pgdf;  // the glyph's bits, or NULL
    POINTL ptl;      // the glyph's origin on the surface
} GLYPHPOS, *PGLYPHPOS;
static_assert(sizeof(GLYPHPOS) == 16, "GLYPHPOS");

typedef struct _GLYPHDATA {
    GLYPHDEF gdf;
    HGLYPH hg;
    FIX fxD;  // advance along the baseline
    FIX fxA;  // from the origin to the ink's start, along the baseline
    FIX fxAB;  // from the origin to the ink's end
    FIX fxInkTop;
    FIX fxInkBottom;
    RECTL rclInk;
    POINTQF ptqD;  // advance vector
} GLYPHDATA, *PGLYPHDATA;

// Metrics of a face (fixed part; the names follow it, at the dpwsz* offsets from its start).
typedef struct _PANOSE {
    BYTE bFamilyType;
    BYTE bSerifStyle;
    BYTE bWeight;
    BYTE bProportion;
    BYTE bContrast;
    BYTE bStrokeVariation;
    BYTE bArmStyle;
    BYTE bLetterform;
    BYTE bMidline;
    BYTE bXHeight;
} PANOSE;

typedef struct _IFIMETRICS {
    ULONG cjThis;
    ULONG cjIfiExtra;
    PTRDIFF dpwszFamilyName;
    PTRDIFF dpwszStyleName;
    PTRDIFF dpwszFaceName;
    PTRDIFF dpwszUniqueName;
    PTRDIFF dpFontSim;
    LONG lEmbedId;
    LONG lItalicAngle;
    LONG lCharBias;
    PTRDIFF dpCharSets;
    BYTE jWinCharSet;
    BYTE jWinPitchAndFamily;
    USHORT usWinWeight;
    ULONG flInfo;
    USHORT fsSelection;
    USHORT fsType;
    FWORD fwdUnitsPerEm;
    FWORD fwdLowestPPEm;
    FWORD fwdWinAscender;
    FWORD fwdWinDescender;
    FWORD fwdMacAscender;
    FWORD fwdMacDescender;
    FWORD fwdMacLineGap;
    FWORD fwdTypoAscender;
    FWORD fwdTypoDescender;
    FWORD fwdTypoLineGap;
    FWORD fwdAveCharWidth;
    FWORD fwdMaxCharInc;
    FWORD fwdCapHeight;
    FWORD fwdXHeight;
    FWORD fwdSubscriptXSize;
    FWORD fwdSubscriptYSize;
    FWORD fwdSubscriptXOffset;
    FWORD fwdSubscriptYOffset;
    FWORD fwdSuperscriptXSize;
    FWORD fwdSuperscriptYSize;
    FWORD fwdSuperscriptXOffset;
    FWORD fwdSuperscriptYOffset;
    FWORD fwdUnderscoreSize;
    FWORD fwdUnderscorePosition;
    FWORD fwdStrikeoutSize;
    FWORD fwdStrikeoutPosition;
    BYTE chFirstChar;
    BYTE chLastChar;
    BYTE chDefaultChar;
    BYTE chBreakChar;
    WCHAR wcFirstChar;
    WCHAR wcLastChar;
    WCHAR wcDefaultChar;
    WCHAR wcBreakChar;
    POINTL ptlBaseline;
    POINTL ptlAspect;
    POINTL ptlCaret;
    RECTL rclFontBox;
    BYTE achVendId[4];
    ULONG cKerningPairs;
    ULONG ulPanoseCulture;
    PANOSE panose;
} IFIMETRICS, *PIFIMETRICS;
static_assert(sizeof(IFIMETRICS) == 184, "IFIMETRICS fixed part");
static_assert(offsetof(IFIMETRICS, fwdUnitsPerEm) == 56 && offsetof(IFIMETRICS, ptlBaseline) == 120 &&
                  offsetof(IFIMETRICS, panose) == 172,
              "IFIMETRICS offsets");

#define FM_INFO_TECH_TRUETYPE 0x00000001u
#define FM_INFO_TECH_BITMAP 0x00000002u
#define FM_INFO_TECH_STROKE 0x00000004u
#define FM_INFO_TECH_OUTLINE_NOT_TRUETYPE 0x00000008u
#define FM_INFO_ARB_XFORMS 0x00000010u
#define FM_INFO_1BPP 0x00000020u
#define FM_INFO_4BPP 0x00000040u
#define FM_INFO_8BPP 0x00000080u
#define FM_INFO_16BPP 0x00000100u
#define FM_INFO_24BPP 0x00000200u
#define FM_INFO_32BPP 0x00000400u
#define FM_INFO_INTEGER_WIDTH 0x00000800u
#define FM_INFO_CONSTANT_WIDTH 0x00001000u
#define FM_INFO_NOT_CONTIGUOUS 0x00002000u
#define FM_INFO_TECH_MM 0x00004000u
#define FM_INFO_RETURNS_OUTLINES 0x00008000u
#define FM_INFO_RETURNS_STROKES 0x00010000u
#define FM_INFO_RETURNS_BITMAPS 0x00020000u
#define FM_INFO_DSIG 0x00040000u
#define FM_INFO_RIGHT_HANDED 0x00080000u
#define FM_INFO_INTEGRAL_SCALING 0x00100000u
#define FM_INFO_90DEGREE_ROTATIONS 0x00200000u
#define FM_INFO_OPTICALLY_FIXED_PITCH 0x00400000u
#define FM_INFO_DO_NOT_ENUMERATE 0x00800000u
#define FM_INFO_ISOTROPIC_SCALING_ONLY 0x01000000u
#define FM_INFO_ANISOTROPIC_SCALING_ONLY 0x02000000u
#define FM_INFO_TECH_CFF 0x04000000u
#define FM_INFO_FAMILY_EQUIV 0x08000000u

#define FM_SEL_ITALIC 0x0001u
#define FM_SEL_UNDERSCORE 0x0002u
#define FM_SEL_NEGATIVE 0x0004u
#define FM_SEL_OUTLINED 0x0008u
#define FM_SEL_STRIKEOUT 0x0010u
#define FM_SEL_BOLD 0x0020u
#define FM_SEL_REGULAR 0x0040u

#define FM_TYPE_LICENSED 0x0002u
#define FM_READONLY_EMBED 0x0004u
#define FM_EDITABLE_EMBED 0x0008u

#define FM_PANOSE_CULTURE_LATIN 0u

// The realized face's metrics: the engine's own for a TrueType face, the driver's
// (DrvQueryFont) for a device face.
PLATAPI IFIMETRICS *WINAPI FONTOBJ_pifi(FONTOBJ *pfo);
// The transform from the face's notional space (font units, y up) to the device.
PLATAPI XFORMOBJ *WINAPI FONTOBJ_pxoGetXform(FONTOBJ *pfo);
// Metrics (and, for FO_GLYPHBITS, bits) of phg[0]; 1, or 0 on failure. The data stays valid
// while the font lives.
PLATAPI ULONG WINAPI FONTOBJ_cGetGlyphs(FONTOBJ *pfo, ULONG iMode, ULONG cGlyph, HGLYPH *phg,
                                        PVOID *ppvGlyph);
// The whole TrueType file of the font, read-only, valid while the font lives; NULL when the
// font has none.
PLATAPI PVOID WINAPI FONTOBJ_pvTrueTypeFontFile(FONTOBJ *pfo, ULONG *pcjFile);
PLATAPI ULONG WINAPI FONTOBJ_cGetAllGlyphHandles(FONTOBJ *pfo, HGLYPH *phg);

// ---- strings of glyphs
typedef struct _STROBJ {
    ULONG cGlyphs;
    FLONG flAccel;
    ULONG ulCharInc;
    RECTL rclBkGround;
    GLYPHPOS *pgp;   // every glyph, or NULL: then enumerate (STROBJ_bEnum)
    LPWSTR pwszOrg;  // the text, or NULL
} STROBJ, *PSTROBJ;
static_assert(sizeof(STROBJ) == 36, "STROBJ");

#define SO_FLAG_DEFAULT_PLACEMENT 0x00000001u
#define SO_HORIZONTAL 0x00000002u
#define SO_VERTICAL 0x00000004u
#define SO_REVERSED 0x00000008u
#define SO_ZERO_BEARINGS 0x00000010u
#define SO_CHAR_INC_EQUAL_BM_BASE 0x00000020u
#define SO_MAXEXT_EQUAL_BM_SIDE 0x00000040u
#define SO_DO_NOT_SUBSTITUTE_DEVICE_FONT 0x00000080u
#define SO_GLYPHINDEX_TEXTOUT 0x00000100u
#define SO_ESC_NOT_ORIENT 0x00000200u
#define SO_DXDY 0x00000400u
#define SO_CHARACTER_EXTRA 0x00000800u
#define SO_BREAK_EXTRA 0x00001000u

PLATAPI void WINAPI STROBJ_vEnumStart(STROBJ *pstro);
// The next batch of glyphs: TRUE while more follow, FALSE with the last batch, DDI_ERROR when
// the string cannot be enumerated.
PLATAPI BOOL WINAPI STROBJ_bEnum(STROBJ *pstro, ULONG *pc, PGLYPHPOS *ppgpos);
PLATAPI BOOL WINAPI STROBJ_bEnumPositionsOnly(STROBJ *pstro, ULONG *pc, PGLYPHPOS *ppgpos);
// Text the engine renders into an engine bitmap: the opaque rectangle in the opaque brush, then
// each glyph's bits in the foreground brush (the font's glyph bitmaps, FO_GLYPHBITS).
PLATAPI BOOL WINAPI EngTextOut(SURFOBJ *pso, STROBJ *pstro, FONTOBJ *pfo, CLIPOBJ *pco, RECTL *prclExtra,
                               RECTL *prclOpaque, BRUSHOBJ *pboFore, BRUSHOBJ *pboOpaque,
                               POINTL *pptlOrg, MIX mix);
PLATAPI DWORD WINAPI STROBJ_dwGetCodePage(STROBJ *pstro);

// ---- glyph sets and device font metrics
typedef struct _WCRUN {
    WCHAR wcLow;
    USHORT cGlyphs;
    HGLYPH *phg;
} WCRUN, *PWCRUN;

typedef struct _FD_GLYPHSET {
    ULONG cjThis;
    FLONG flAccel;
    ULONG cGlyphsSupported;
    ULONG cRuns;
    WCRUN awcrun[1];
} FD_GLYPHSET, *PFD_GLYPHSET;

#define GS_UNICODE_HANDLES 0x00000001u
#define GS_8BIT_HANDLES 0x00000002u
#define GS_16BIT_HANDLES 0x00000004u

// The glyph set of cChars codes of a code page from nFirstChar (0: the ANSI code page): each
// code's Unicode value and, as its handle, the code. One fixed global block, so the caller
// frees the returned pointer itself with GlobalFree.
PLATAPI FD_GLYPHSET *WINAPI EngComputeGlyphSet(INT nCodePage, INT nFirstChar, INT cChars);

typedef struct _FD_XFORM {
    FLOATL eXX;
    FLOATL eXY;
    FLOATL eYX;
    FLOATL eYY;
} FD_XFORM;

typedef struct _FD_DEVICEMETRICS {
    FLONG flRealizedType;
    POINTE pteBase;
    POINTE pteSide;
    LONG lD;
    FIX fxMaxAscender;
    FIX fxMaxDescender;
    POINTL ptlUnderline1;
    POINTL ptlStrikeOut;
    POINTL ptlULThickness;
    POINTL ptlSOThickness;
    ULONG cxMax;
    ULONG cyMax;
    ULONG cjGlyphMax;
    FD_XFORM fdxQuantized;
    LONG lNonLinearExtLeading;
    LONG lNonLinearIntLeading;
    LONG lNonLinearMaxCharWidth;
    LONG lNonLinearAvgCharWidth;
    LONG lMinA;
    LONG lMinC;
    LONG lMinD;
    LONG alReserved[1];
} FD_DEVICEMETRICS, *PFD_DEVICEMETRICS;
static_assert(sizeof(FD_DEVICEMETRICS) == 124, "FD_DEVICEMETRICS");

#define FDM_TYPE_BM_SIDE_CONST 0x00000001u
#define FDM_TYPE_MAXEXT_EQUAL_BM_SIDE 0x00000002u
#define FDM_TYPE_CHAR_INC_EQUAL_BM_BASE 0x00000004u
#define FDM_TYPE_ZERO_BEARINGS 0x00000008u
#define FDM_TYPE_CONST_BEARINGS 0x00000010u

typedef struct _FD_KERNINGPAIR {
    WCHAR wcFirst;
    WCHAR wcSecond;
    FWORD fwdKern;
} FD_KERNINGPAIR;
