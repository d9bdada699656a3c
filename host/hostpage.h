// The host's page model: what an application draws on a page, in device pixels and device
// colours (0x00BBGGRR), before the host turns it into engine objects and hook calls.
#pragma once
#include "platform/engine/plat_ddifont.h"

#include <string>
#include <vector>

// ---- bitmaps: pixel data as an application hands it over, in any format a module reads
struct HOST_BITMAP {
    ULONG iFormat; // BMF_1BPP ... BMF_32BPP, BMF_4RLE, BMF_8RLE
    LONG cx, cy;
    BOOL fTopDown; // rows stored top first; otherwise bottom first
    LONG lStride;  // bytes a row (32-bit aligned); 0 for run-length data
    std::vector<BYTE> bits;
    ULONG iPalMode;               // PAL_INDEXED, PAL_BITFIELDS, PAL_BGR or PAL_RGB
    std::vector<ULONG> colors;    // PAL_INDEXED: the colour of each index
    FLONG flRed, flGreen, flBlue; // PAL_BITFIELDS
};

// A bitmap of zero pixels with its format's usual palette: black and white for 1 bit, grey
// ramps for 4 and 8 bits, 5-5-5 bit fields for 16 bits, blue-green-red for 24 and 32 bits.
HOST_BITMAP HOST_MakeBitmap(ULONG iFormat, LONG cx, LONG cy, BOOL fTopDown);
// A run-length bitmap (BMF_4RLE or BMF_8RLE) of the given data, with a grey palette.
HOST_BITMAP HOST_MakeRleBitmap(ULONG iFormat, LONG cx, LONG cy, const std::vector<BYTE> &data);
// A pixel value at (x, y) counted from the top, whatever the row order.
void HOST_BitmapSet(HOST_BITMAP *pbm, LONG x, LONG y, ULONG v);
ULONG HOST_BitmapGet(const HOST_BITMAP &bm, LONG x, LONG y);

// ---- pens and brushes
enum HOST_BRUSHKIND : ULONG { HOST_BRUSH_NULL, HOST_BRUSH_SOLID, HOST_BRUSH_HATCH, HOST_BRUSH_PATTERN };

struct HOST_BRUSH {
    HOST_BRUSHKIND kind;
    ULONG color;     // solid, or a hatch's lines
    ULONG backColor; // a hatch's gaps
    ULONG iHatch;    // HS_*
    LONG iPattern;   // a pattern brush's bitmap (index into the document's bitmaps)
};

struct HOST_PEN {
    ULONG color;
    BOOL fGeometric;
    LONG lWidth;   // cosmetic: device pixels
    FLOATL eWidth; // geometric: world units
    ULONG iJoin;
    ULONG iEndCap;
    FLOATL eMiterLimit;
    std::vector<FLOAT_LONG> style; // dashes: LONG pixels (cosmetic) or FLOATL (geometric)
    BOOL fStartGap;
    XFORML xform; // world to device
};

HOST_BRUSH HOST_NullBrush(void);
HOST_BRUSH HOST_SolidBrush(ULONG color);
HOST_BRUSH HOST_HatchBrush(ULONG iHatch, ULONG color, ULONG backColor);
HOST_BRUSH HOST_PatternBrush(LONG iBitmap);
HOST_PEN HOST_CosmeticPen(ULONG color, LONG lWidth);
HOST_PEN HOST_GeometricPen(ULONG color, FLOATL eWidth, ULONG iJoin, ULONG iEndCap);

// ---- fonts
struct HOST_FONT {
    BOOL fDevice;
    std::u16string file; // TrueType: Windows path of the font file
    ULONG iFaceIndex;
    ULONG iDeviceFace; // device: the driver's face number
    LONG lHeight;      // em height in device pixels
    LONG lWidth;       // 0 for the same as the height
    LONG lEscapement;  // tenths of a degree
    FLONG flSim;       // FO_SIM_BOLD, FO_SIM_ITALIC
};

HOST_FONT HOST_TrueTypeFont(const std::u16string &file, LONG lHeight);
HOST_FONT HOST_DeviceFont(ULONG iFace, LONG lHeight);

// ---- paths
enum HOST_SEGKIND : ULONG { HOST_SEG_MOVE, HOST_SEG_LINE, HOST_SEG_BEZIER, HOST_SEG_CLOSE };

struct HOST_SEG {
    HOST_SEGKIND kind;
    POINTFIX pt[3]; // a move or line: pt[0]; a Bézier: its two control points and its end
};

// ---- what a page holds
enum HOST_ITEMKIND : ULONG { HOST_ITEM_PATH, HOST_ITEM_RECT, HOST_ITEM_BITMAP, HOST_ITEM_TEXT };

#define HOST_STROKE 0x1u
#define HOST_FILL 0x2u

struct HOST_ITEM {
    HOST_ITEMKIND kind;
    LONG iClip; // the page's clip region the item is drawn through, or -1
    POINTL ptlBrushOrg;
    MIX mix; // paths and text
    // a path
    std::vector<HOST_SEG> path;
    ULONG flPaint; // HOST_STROKE, HOST_FILL or both
    FLONG flFill;  // FP_ALTERNATEMODE or FP_WINDINGMODE
    HOST_PEN pen;
    HOST_BRUSH brush; // the fill, or a rectangle's or a bitmap ROP's pattern
    // a rectangle, or where a bitmap goes (given right to left or bottom to top, it flips)
    RECTL rcl;
    ROP4 rop4;
    // a bitmap
    LONG iBitmap;
    LONG iMask; // a 1-bit bitmap choosing the ROP4's halves, or -1
    RECTL rclSrc;
    ULONG iHook; // INDEX_DrvBitBlt, INDEX_DrvCopyBits, INDEX_DrvStretchBlt, INDEX_DrvStretchBltROP
    ULONG iStretchMode;
    // a run of text
    HOST_FONT font;
    std::u16string text;
    POINTL ptlOrigin;
    ULONG color;
    BOOL fOpaque;
    ULONG backColor;
    FLONG flAccel; // SO_* the application's call implies
    DWORD dwCodePage;
    ULONG cBatch;      // glyphs per enumeration batch, 0 for all
    BOOL fNoPositions; // the driver must enumerate the glyphs
};

enum HOST_CLIPKIND : ULONG { HOST_CLIP_RECTS, HOST_CLIP_PATH };

struct HOST_CLIP {
    HOST_CLIPKIND kind;
    std::vector<RECTL> rects;
    std::vector<HOST_SEG> path;
    FLONG flFill;
};

struct HOST_PAGE {
    std::vector<HOST_ITEM> items;
    std::vector<HOST_CLIP> clips;
};

struct HOST_DOCUMENT {
    std::u16string name; // empty: the document has no name
    std::vector<HOST_BITMAP> bitmaps;
    std::vector<HOST_PAGE> pages;
};

// ---- building items (coordinates in whole device pixels)
HOST_ITEM HOST_PathItem(ULONG flPaint, const HOST_PEN &pen, const HOST_BRUSH &brush);
void HOST_MoveTo(HOST_ITEM *pItem, LONG x, LONG y);
void HOST_LineTo(HOST_ITEM *pItem, LONG x, LONG y);
void HOST_BezierTo(HOST_ITEM *pItem, LONG x1, LONG y1, LONG x2, LONG y2, LONG x3, LONG y3);
void HOST_CloseFigure(HOST_ITEM *pItem);
void HOST_AddRectangle(HOST_ITEM *pItem, const RECTL &rcl);
// An ellipse in the rectangle, as four Béziers.
void HOST_AddEllipse(HOST_ITEM *pItem, const RECTL &rcl);
HOST_ITEM HOST_RectItem(const RECTL &rcl, const HOST_BRUSH &brush, ROP4 rop4);
HOST_ITEM HOST_BitmapItem(LONG iBitmap, const RECTL &rclDest, const RECTL &rclSrc, ULONG iHook);
HOST_ITEM HOST_TextItem(const HOST_FONT &font, const std::u16string &text, POINTL ptlOrigin, ULONG color);
// Adds a clip region to the page; its index for HOST_ITEM.iClip.
LONG HOST_AddClipRects(HOST_PAGE *pPage, const std::vector<RECTL> &rects);
LONG HOST_AddClipPath(HOST_PAGE *pPage, const std::vector<HOST_SEG> &path, FLONG flFill);
