// Object records: a device-independent form of GDI paths, rectangles, clip regions, brushes,
// pens and raster operations, each a self-contained little-endian block meant to travel as an
// object entry of record 100 in object mode (the object queue, gdobjq.h). The converters that
// build them are in gdobjpath.h, gdobjclip.h, gdobjbrush.h and gdobjpen.h; each returns a new
// movable block (or NULL) and its size through its last argument (0 when it gives nothing),
// and the caller frees the block with DRVLIB_FreeBlock.
#pragma once
#include "platform/kernel/plat_types.h"

#include <stddef.h>

// The largest record a converter builds: its size must fit a signed 32-bit length. A path or
// a list whose counts ask for more is refused.
#define ADS_RECORD_MAX 0x7FFFFFFFu

#define ADS_KIND_PATH 0x400000u       // a path record
#define ADS_KIND_RECTPATH 0x200000u   // a path record made of rectangles
#define ADS_PATH_CLIPVALUE 4u         // the head's value of a clip's path and of a rectangle path

#pragma pack(push, 1)

// The head of a path record; its subrecords follow.
typedef struct ADSPATHHEAD {
    DWORD dwKind;       // ADS_KIND_PATH or ADS_KIND_RECTPATH
    DWORD cPoints;      // points of all subrecords
    DWORD cSubrecords;
    DWORD dwReserved;   // 0
    DWORD dwValue;      // the caller's value
} ADSPATHHEAD;
static_assert(sizeof(ADSPATHHEAD) == 20);

// One subrecord of a path record: one record of the path's enumeration, its points following.
typedef struct ADSSUBPATH {
    DWORD cPoints;
    DWORD flFlags;  // the enumeration's PD_* flags
    DWORD cbSize;   // sizeof(ADSSUBPATH) + 8 x cPoints
} ADSSUBPATH;
static_assert(sizeof(ADSSUBPATH) == 12);

typedef struct ADSPOINT {
    LONG x;  // 28.4 fixed point in a path record; whole device pixels in a rectangle path
    LONG y;
} ADSPOINT;
static_assert(sizeof(ADSPOINT) == 8);

// A subpath of a rectangle path: the corners (left, top), (left, bottom), (right, bottom),
// (right, top).
#define ADS_RECT_FLAGS 11u  // PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE
typedef struct ADSRECTSUBPATH {
    DWORD cPoints;     // 4
    DWORD flFlags;     // ADS_RECT_FLAGS
    DWORD dwReserved;  // 0
    ADSPOINT apt[4];
} ADSRECTSUBPATH;
static_assert(sizeof(ADSRECTSUBPATH) == 44);

// A clip record; a path clip's path record follows it directly.
#define ADS_CLIP_RECT 0
#define ADS_CLIP_PATH 1
#define ADS_CLIP_NONE 2
#define ADS_CLIPKIND_RECT 1u
typedef struct ADSCLIP {
    DWORD dwKind;  // ADS_CLIPKIND_RECT for a rectangle, else 0
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
    BYTE bType;    // ADS_CLIP_*
} ADSCLIP;
static_assert(sizeof(ADSCLIP) == 21 && offsetof(ADSCLIP, bType) == 20);

// A brush record; a pattern's bits follow it.
#define ADS_BRUSH_SOLID 0x9800u
#define ADS_BRUSH_PATTERN 0x15800u
#define ADS_BRUSH_ORIGIN 0x2000u  // added when the record holds a brush origin
#define ADS_BRUSHKIND_SOLID 0u
#define ADS_BRUSHKIND_PATTERN 3u
typedef struct ADSBRUSH {
    DWORD flFlags;      // ADS_BRUSH_*
    DWORD dwKind;       // ADS_BRUSHKIND_*
    DWORD dwColour;     // the solid colour, or the pattern's foreground
    DWORD dwBackColour; // the pattern's background, else 0
    LONG xOrigin;       // the brush origin, when given
    LONG yOrigin;
    DWORD cBitsPixel;   // of the pattern
    BYTE reserved28[20];
    LONG lRowBytes;     // the realized pattern's row bytes, width and height
    LONG lWidth;
    LONG lHeight;
    BYTE reserved60[16];
    WORD fjBitmap;      // the realized pattern's bitmap flags
    WORD wOne;          // 1
    DWORD cbBits;       // the pattern bits that follow
    DWORD dwPatternId;  // the realized pattern's id
} ADSBRUSH;
static_assert(sizeof(ADSBRUSH) == 88);
static_assert(offsetof(ADSBRUSH, cBitsPixel) == 24 && offsetof(ADSBRUSH, lRowBytes) == 48 &&
              offsetof(ADSBRUSH, fjBitmap) == 76 && offsetof(ADSBRUSH, wOne) == 78 &&
              offsetof(ADSBRUSH, cbBits) == 80 && offsetof(ADSBRUSH, dwPatternId) == 84);

// A pen record: this head, the style lengths from offset 26, and 4 bytes more that stay zero
// (a record is 30 bytes plus 4 a style length).
#define ADS_PEN_ALWAYS 0x6E0u     // 0x20, 0x40, 0x80, the width (0x200) and the colour (0x400)
#define ADS_PEN_MITERLIMIT 0x100u // added for a geometric mitered line
#define ADS_PEN_STYLED 5
#define ADS_PEN_SOLID 0
#define ADS_PEN_GREY 0x7F7F7Fu    // the colour of a pen whose colour is -1
#define ADS_CAP_BUTT 0
#define ADS_CAP_ROUND 1
#define ADS_CAP_SQUARE 2
#define ADS_JOIN_MITER 0
#define ADS_JOIN_ROUND 1
#define ADS_JOIN_BEVEL 2
#define ADS_PEN_TAIL 4            // the zero bytes after the style lengths
typedef struct ADSPEN {
    DWORD flFlags;       // ADS_PEN_*
    DWORD dwColour;
    LONG lMiterLimit;    // with ADS_PEN_MITERLIMIT, else 0
    LONG lWidth;         // device pixels
    BYTE bStyle;         // ADS_PEN_STYLED or ADS_PEN_SOLID
    BYTE bReserved;
    WORD wCap;           // ADS_CAP_*
    WORD wJoin;          // ADS_JOIN_*
    DWORD cStyle;        // style lengths that follow
} ADSPEN;
static_assert(sizeof(ADSPEN) == 26 && offsetof(ADSPEN, wCap) == 18 && offsetof(ADSPEN, cStyle) == 22);

// A render record: the raster operation of a drawing call. The four values fill its first 16
// of 24 bytes; the rest stays zero.
#define ADS_RENDER_KIND 7u
#define ADS_RENDER_ROP2 0u  // the ROP3 of a GDI ROP2 code
#define ADS_RENDER_ROP3 1u  // the value as it is
#define ADS_RENDER_ROP4 2u  // the high byte of a ROP4
typedef struct ADSRENDER {
    DWORD dwKind;  // ADS_RENDER_KIND
    DWORD dwRop3;
    DWORD dwA;
    DWORD dwB;
    BYTE reserved16[8];
} ADSRENDER;
static_assert(sizeof(ADSRENDER) == 24);

#pragma pack(pop)
