// The watermark's GDI: the screen DC and the watermark's font in it, for measuring and
// rendering its glyphs.
#pragma once
#include "spool/watermark/wmdev.h"
#include "spool/watermark/wmobj.h"

#define WM_SCALE_BASE_DEFAULT 1000
#define WM_WIDTH_FACTOR 1.126  // the font is made this much wider than its own average

// The sub-page scale base, 1000 in place of one that is not positive.
LONG WM_ScaleBase(const WMDEV *dev);

// Takes the screen DC into the object; FALSE when there is none.
BOOL WMInitLocal(tagWMOBJECT *wm);
// The font height in device pixels for a size in points: size x y resolution / 72, and with
// scaled the sub-page's y scale applied.
LONG COMWM_CalcFontHeight(const WMDEV *dev, LONG lSize, BOOL fScaled);
// A font of the definition at a height, rotated by its angle, width wWidth (0: its own).
HFONT COMWM_EzCreateFont(const tagWMDEF *def, LONG lHeight, LONG lWidth);
// Selects a font into the object's DC, deleting the font it created before.
BOOL WMSelectFont(tagWMOBJECT *wm, HFONT hFont);
// The screen DC with the definition's font: created at its height, then again with a width
// 1.126 times its average character width. FALSE (and everything released) on failure.
BOOL COMWM_EzObjInit(const WMDEV *dev, tagWMOBJECT *wm, const tagWMDEF *def, BOOL fScaled);
// Puts the replaced font back, deletes the created one and releases the DC.
void COMWM_EzObjRelease(tagWMOBJECT *wm);

BOOL WMGetTextMetrics(tagWMOBJECT *wm, TEXTMETRICW *ptm);
// The glyph's bitmap size (or GDI_ERROR) and metrics under a matrix (NULL: identity).
DWORD WMGetGlyphOutline(tagWMOBJECT *wm, WCHAR ch, UINT format, GLYPHMETRICS *pgm, DWORD cb,
                        LPVOID pv, const MAT2 *pmat);
// Metrics only: the bitmap format without a buffer and the identity matrix.
BOOL WMGetGlyphMetrics(tagWMOBJECT *wm, WCHAR ch, GLYPHMETRICS *pgm);
