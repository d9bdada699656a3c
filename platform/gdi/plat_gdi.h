// GDI: the drawing contexts the spool-side module renders fonts in, fonts, text metrics,
// glyph outlines and font enumeration, over FreeType and the fonts folder (C:\WINDOWS\Fonts).
//
// What this GDI does, where the callers rely on it:
// - A DC maps logical to device units one to one (MM_TEXT), less its origins and its world
//   transform. The screen DC (GetDC(NULL), CreateDCW("DISPLAY", ...)) has 96 dots per inch;
//   a printer DC (CreateDCW(driver, printer, port, NULL) for a printer the spooler knows)
//   renders only, at the y resolution of the printer's default DEVMODE (600 without one).
// - A font's face is the fonts folder's face whose family or full name is the LOGFONT's face
//   (without regard to case), the one nearest its weight and italic flag; a face of no such
//   name takes the folder's first face of family "DejaVu Sans", else its first face.
//   Negative heights are em heights, positive ones cell heights (ascent + descent), 0 is 16
//   pixels; a width scales the font so that its average character width is that width.
// - Glyphs and advances are rotated counter-clockwise by the escapement (tenths of a degree;
//   in the advanced graphics mode glyphs by the orientation instead), then transformed by the
//   MAT2 given to GetGlyphOutlineW. Glyph origins and black boxes are y-up from the baseline
//   as GDI gives them; cell increments are in device coordinates, y down (text rotated up
//   has a negative gmCellIncY). Bitmaps are one bit a pixel, most significant bit first, top
//   row first, rows padded to 32 bits. A glyph without pixels (a space) has size 0 and a
//   1 x 1 black box.
// - A character the face lacks is drawn with its glyph 0.
#pragma once
#include "platform/engine/plat_ddilogfont.h"
#include "platform/kernel/plat_types.h"
#include "platform/kernel/plat_user.h"

typedef struct KTQ_HDC__ *HDC;
typedef struct KTQ_HGDIOBJ__ *HGDIOBJ;
typedef HGDIOBJ HFONT;

typedef struct _devicemodeW DEVMODEW;

#define GDI_ERROR 0xFFFFFFFFu
#define GGO_METRICS 0
#define GGO_BITMAP 1

#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define GM_COMPATIBLE 1
#define GM_ADVANCED 2

#define OUT_DEFAULT_PRECIS 0
#define OUT_OUTLINE_PRECIS 8
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define TRUETYPE_FONTTYPE 4

typedef struct _FIXED {
    WORD fract;
    SHORT value;
} FIXED;

typedef struct _MAT2 {
    FIXED eM11;
    FIXED eM12;
    FIXED eM21;
    FIXED eM22;
} MAT2;

typedef struct _GLYPHMETRICS {
    UINT gmBlackBoxX;
    UINT gmBlackBoxY;
    POINT gmptGlyphOrigin;
    SHORT gmCellIncX;
    SHORT gmCellIncY;
} GLYPHMETRICS;

typedef struct tagTEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICW;

#define LF_FULLFACESIZE 64
typedef struct tagENUMLOGFONTW {
    LOGFONTW elfLogFont;
    WCHAR elfFullName[LF_FULLFACESIZE];
    WCHAR elfStyle[LF_FACESIZE];
} ENUMLOGFONTW;

typedef struct tagXFORM {
    FLOAT eM11;
    FLOAT eM12;
    FLOAT eM21;
    FLOAT eM22;
    FLOAT eDx;
    FLOAT eDy;
} XFORM;

// The font enumeration's callback: an ENUMLOGFONTW as the LOGFONTW, the face's metrics, the
// font type; 0 ends the enumeration.
typedef int(CALLBACK *FONTENUMPROCW)(const LOGFONTW *plf, const TEXTMETRICW *ptm, DWORD dwType,
                                     LPARAM lParam);

// ---- device contexts
PLATAPI HDC WINAPI GetDC(HWND hWnd);  // NULL: the screen
PLATAPI int WINAPI ReleaseDC(HWND hWnd, HDC hdc);
PLATAPI HDC WINAPI CreateDCW(LPCWSTR pszDriver, LPCWSTR pszDevice, LPCWSTR pszPort,
                             const DEVMODEW *pdm);
PLATAPI BOOL WINAPI DeleteDC(HDC hdc);
PLATAPI int WINAPI GetDeviceCaps(HDC hdc, int index);
PLATAPI int WINAPI SetGraphicsMode(HDC hdc, int mode);  // the previous mode, 0 on failure
// Only in the advanced mode.
PLATAPI BOOL WINAPI SetWorldTransform(HDC hdc, const XFORM *pxf);
PLATAPI BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, POINT *pOld);
PLATAPI BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, POINT *pOld);
PLATAPI BOOL WINAPI DPtoLP(HDC hdc, POINT *ppt, int n);

// ---- fonts
PLATAPI HFONT WINAPI CreateFontIndirectW(const LOGFONTW *plf);
PLATAPI HFONT WINAPI CreateFontW(int height, int width, int escapement, int orientation,
                                 int weight, DWORD italic, DWORD underline, DWORD strikeOut,
                                 DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                                 DWORD quality, DWORD pitchAndFamily, LPCWSTR pszFace);
// The object it replaces, NULL on failure. Every DC starts with a font of its own selected.
PLATAPI HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h);
// FALSE for an object selected into a DC, or one that is not an object.
PLATAPI BOOL WINAPI DeleteObject(HGDIOBJ h);
PLATAPI BOOL WINAPI GetTextMetricsW(HDC hdc, TEXTMETRICW *ptm);
// The size of the glyph's bitmap (GGO_BITMAP; buffer NULL or cb 0 asks for it) or 0
// (GGO_METRICS), GDI_ERROR on failure (a NULL matrix, a buffer too small, another format).
PLATAPI DWORD WINAPI GetGlyphOutlineW(HDC hdc, UINT ch, UINT format, GLYPHMETRICS *pgm, DWORD cb,
                                      LPVOID pv, const MAT2 *pmat);
// Every face of a family (NULL: the first face of every family), in the folder's order. The
// last callback's result, 1 when there was none.
PLATAPI int WINAPI EnumFontFamiliesW(HDC hdc, LPCWSTR pszFamily, FONTENUMPROCW proc, LPARAM lParam);
