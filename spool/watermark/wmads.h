// The watermark of the GDI-emulation kind: its glyphs rendered as rotated one-bit bitmaps by
// the printer's GDI and handed to the job's object writer as object records, the colour
// (122), one record per glyph bitmap (130) and the placements (131).
#pragma once
#include "spool/watermark/wmdev.h"
#include "spool/watermark/wmobj.h"

#define ADS_WM_COLOR 122
#define ADS_WM_GLYPH 130
#define ADS_WM_PLACEMENT 131
#define ADS_WM_COLOR_SIZE 88
#define ADS_WM_COLOR_FLAGS 0x8800u  // bits 0x0800 and 0x8000
#define ADS_WM_GLYPH_HEAD 26
#define ADS_WM_PLACEMENT_HEAD 12
#define ADS_DEVICES_SIZE 520        // characters of a "devices" profile entry

#pragma pack(push, 1)
// The head of a glyph record; its rows follow.
typedef struct ADSWMGLYPH {
    DWORD dwZero0;
    DWORD cbBits;      // the rows' bytes
    DWORD dwZero8;
    WORD wCode;        // the character
    WORD wGlyph;       // 0, 1, 2 ... over the glyphs that have a bitmap
    WORD wZero16;
    DWORD dwWidth;     // pixels (black box)
    DWORD dwHeight;    // rows
} ADSWMGLYPH;
static_assert(sizeof(ADSWMGLYPH) == ADS_WM_GLYPH_HEAD);
static_assert(offsetof(ADSWMGLYPH, wCode) == 12 && offsetof(ADSWMGLYPH, dwWidth) == 18 &&
              offsetof(ADSWMGLYPH, dwHeight) == 22);

typedef struct ADSWMPLACE {
    LONG x;
    LONG y;
    LONG lGlyph;
} ADSWMPLACE;
static_assert(sizeof(ADSWMPLACE) == 12);
#pragma pack(pop)

// The kind's download step: the definition fetched; FALSE without one.
BOOL ADS_DownloadWaterMarkFont(WMDEV *dev, tagWMOBJECT *wm);
// The kind's drawing step: the three kinds of records. TRUE also when the printer has no DC
// (no watermark then); FALSE when a glyph cannot be rendered or memory runs out.
BOOL HandleADSWaterMark(WMDEV *dev, tagWMOBJECT *wm);
// A DC of the printer from its "devices" profile entry (driver, port); NULL without one.
HDC CreatePrinterDC(LPCWSTR pszPrinter);
// Creates and selects a font of a height in tenths of a point into the DC, in the advanced
// mode with the identity transform and origins at 0; the font it replaced, NULL on failure.
HFONT EzCreateFont(WMDEV *dev, HDC hdc, LPCWSTR pszFace, LONG lHeight, LONG lWidth, LONG lStyle,
                   BOOL fUsePixelsPerInch);
// x x 65536 truncated: a 16.16 fixed-point value.
FIXED FixedFromDouble(double x);
