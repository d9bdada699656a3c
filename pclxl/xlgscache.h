// The graphics-state cache (XLGraphicsStateCache): what the writer last sent to the printer,
// so that a setting equal to it is not sent again.
//
// Its fields lie in the device context. In the graphics module that is the PDEV, which
// travels whole as record 1, so the fields keep fixed PDEV offsets. They are not contiguous
// there: the cache is declared as the packed parts below, each embedded by the PDEV at the
// offset named for it, plus the CharAngle and the ObjectType as single fields and one bit of
// the device state flag word. The spool-side device record holds the same parts. The writer
// reaches them through XLGraphicsStateCache, the set of pointers that
// XL_GetGraphicsStateCache (xlctx.h) returns for a context.
#pragma once
#include "platform/kernel/plat_types.h"

// PDEV offsets of the parts and fields.
#define XL_PDEV_CHARCACHE 188      // XLCharCache
#define XL_PDEV_FILLCLIPCACHE 304  // XLFillClipCache
#define XL_PDEV_FONTNAME 349       // the font-name buffer (GetValidFontName), not cache
#define XL_PDEV_CHARANGLE 440      // signed 32 bits: CharAngle last sent
#define XL_PDEV_COLORCACHE 492     // XLColorCache
#define XL_PDEV_FLGSTATE 528       // the device state flag word, not cache but for one bit
#define XL_PDEV_OBJECTTYPE 682     // 8 bits: the current ObjectType of colour correction
#define XL_PDEV_PATTERNCACHE 712   // XLPatternCache

// Bit of the device state flag word: the cached CharAngle is valid. The rest of the word
// belongs to the drawing code.
#define XL_GS_CHARANGLE_VALID 0x10000

#define XL_GS_NONE 255        // FillMode, ClipMode, hatch, ObjectType: nothing recorded
#define XL_GS_NONE_COLOR 100  // ColorSpace, ColorMapping, palette depth, ColorDepth: nothing
#define XL_GS_NONE_ONEBIT 0xFFFFFFFFu  // the one-bit palette colours after a page reset
#define XL_GS_PATTERN_FIRST 1000       // the pattern id counter at job start

// Palette kinds.
#define XL_PALETTE_NONE 0
#define XL_PALETTE_SET 2     // from PCLSetPalette
#define XL_PALETTE_ONEBIT 3  // from SetOneBitPalette

// Source codes of the brush and the pen.
#define XL_SRC_RGB 0         // RGB colour sent
#define XL_SRC_GRAY 1        // grey level from the transfer tables
#define XL_SRC_PATTERN 2
#define XL_SRC_BLACKWHITE 3  // pure black or white grey level
#define XL_SRC_HATCH 4
#define XL_SRC_NULL 5
#define XL_SRC_NONE 6        // nothing recorded

#pragma pack(push, 1)

// A real32_xy value.
struct XLRealPair {
    FLOAT x;
    FLOAT y;
};
static_assert(sizeof(XLRealPair) == 8);

// Character attributes last sent; kept across pages (PDEV 188).
struct XLCharCache {
    FLOAT fBoldValue;
    XLRealPair Shear;
    XLRealPair Scale;  // 1.0, 1.0 at job start
};
static_assert(sizeof(XLCharCache) == 20);
static_assert(offsetof(XLCharCache, fBoldValue) == 188 - XL_PDEV_CHARCACHE);
static_assert(offsetof(XLCharCache, Shear.x) == 192 - XL_PDEV_CHARCACHE);
static_assert(offsetof(XLCharCache, Shear.y) == 196 - XL_PDEV_CHARCACHE);
static_assert(offsetof(XLCharCache, Scale.x) == 200 - XL_PDEV_CHARCACHE);
static_assert(offsetof(XLCharCache, Scale.y) == 204 - XL_PDEV_CHARCACHE);

// Fill and clip state last sent (PDEV 304).
struct XLFillClipCache {
    BYTE bFillMode;     // XL_GS_NONE: nothing recorded
    BYTE bClipMode;     // XL_GS_NONE: nothing recorded
    BYTE reserved[2];   // reserved in the PDEV, left alone
    DWORD dwClipId;     // identity of the last complex clip sent; 0 none
    BYTE bHatch;        // index of the last hatch pattern sent; XL_GS_NONE none
};
static_assert(sizeof(XLFillClipCache) == 9);
static_assert(offsetof(XLFillClipCache, bFillMode) == 304 - XL_PDEV_FILLCLIPCACHE);
static_assert(offsetof(XLFillClipCache, bClipMode) == 305 - XL_PDEV_FILLCLIPCACHE);
static_assert(offsetof(XLFillClipCache, dwClipId) == 308 - XL_PDEV_FILLCLIPCACHE);
static_assert(offsetof(XLFillClipCache, bHatch) == 312 - XL_PDEV_FILLCLIPCACHE);

// Colour state: palettes, colour space, image format, pen and brush (PDEV 492).
struct XLColorCache {
    DWORD dwOneBit0;      // the two colours of the last one-bit palette (red in the low byte)
    DWORD dwOneBit1;
    BYTE bPaletteKind;    // XL_PALETTE_*
    BYTE bColorSpace;     // XL_GS_NONE_COLOR: nothing recorded
    BYTE bColorMapping;   // the ColorMapping that images and patterns will declare
    BYTE bPaletteDepth;   // index depth of the last palette sent (0 one bit, 2 eight bits)
    BYTE bColorDepth;     // the ColorDepth that images and patterns will declare
    BYTE bBrushSource;    // XL_SRC_*
    BYTE bPenSource;      // XL_SRC_*
    BYTE reserved;        // reserved in the PDEV, left alone
    DWORD dwBrushColor;   // last brush colour chosen by the caller
    DWORD dwPenColor;     // last pen colour chosen by the caller
};
static_assert(sizeof(XLColorCache) == 24);
static_assert(offsetof(XLColorCache, dwOneBit0) == 492 - XL_PDEV_COLORCACHE);
static_assert(offsetof(XLColorCache, dwOneBit1) == 496 - XL_PDEV_COLORCACHE);
static_assert(offsetof(XLColorCache, bPaletteKind) == 500 - XL_PDEV_COLORCACHE);
static_assert(offsetof(XLColorCache, bColorSpace) == 501 - XL_PDEV_COLORCACHE);
static_assert(offsetof(XLColorCache, bColorMapping) == 502 - XL_PDEV_COLORCACHE);
static_assert(offsetof(XLColorCache, bPaletteDepth) == 503 - XL_PDEV_COLORCACHE);
static_assert(offsetof(XLColorCache, bColorDepth) == 504 - XL_PDEV_COLORCACHE);
static_assert(offsetof(XLColorCache, bBrushSource) == 505 - XL_PDEV_COLORCACHE);
static_assert(offsetof(XLColorCache, bPenSource) == 506 - XL_PDEV_COLORCACHE);
static_assert(offsetof(XLColorCache, dwBrushColor) == 508 - XL_PDEV_COLORCACHE);
static_assert(offsetof(XLColorCache, dwPenColor) == 512 - XL_PDEV_COLORCACHE);

// Realized brush patterns (PDEV 712).
struct XLPatternCache {
    SHORT sLastPattern;  // id of the last realized brush sent as a pattern; 0 none
    SHORT sNextPattern;  // the pattern id counter
};
static_assert(sizeof(XLPatternCache) == 4);
static_assert(offsetof(XLPatternCache, sLastPattern) == 712 - XL_PDEV_PATTERNCACHE);
static_assert(offsetof(XLPatternCache, sNextPattern) == 714 - XL_PDEV_PATTERNCACHE);

#pragma pack(pop)

// A 32-bit field of a packed structure, at whatever address it has.
typedef LONG XL_ULONG __attribute__((aligned(1)));
typedef DWORD XL_UDWORD __attribute__((aligned(1)));

// Where a context keeps its cache; no pointer is NULL while the context is in use.
struct XLGraphicsStateCache {
    XLCharCache *pChar;
    XLFillClipCache *pFillClip;
    XL_ULONG *plCharAngle;   // valid only while *pflGState has XL_GS_CHARANGLE_VALID
    XLColorCache *pColor;
    XL_UDWORD *pflGState;    // the device state flag word
    BYTE *pbObjectType;
    XLPatternCache *pPattern;
    // The spool-side module's colour-space setting keeps the image format bytes
    // (ColorMapping, palette depth, ColorDepth); the graphics module's forgets them.
    BOOL bKeepImageFormat;
};
