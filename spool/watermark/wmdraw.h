// The watermark's drawing: the text centred on the page (or sub-page) at the definition's
// offset and angle, in PCL XL, with the font that the download put in place.
#pragma once
#include "spool/watermark/wmdev.h"
#include "spool/watermark/wmobj.h"

#define WM_ROP_TRANSPARENT 236
#define WM_ROP_COLOUR 252
#define WM_PATTERN_SIZE 16
#define WM_FLAG_SOLID 0x1   // drawing mode bit: a solid colour instead of the pattern
#define WM_PI 3.1415927f

// Each character's cell advance, from the glyph metrics of the font in the object's DC.
typedef struct WMADVANCE {
    LONG dx;
    LONG dy;
} WMADVANCE;

// Nothing unless the page's font is in place; by kind.
BOOL DrawWaterMark(WMDEV *dev, tagWMOBJECT *wm);
BOOL COMWM_DrawWaterMark(WMDEV *dev, tagWMOBJECT *wm);
// The angle in whole degrees, its sine and cosine, each character's advance (cch of them)
// and the start offset from the centre; FALSE when a metric cannot be had.
BOOL COMWM_GetFontInfo(tagWMOBJECT *wm, const tagWMDEF *def, DWORD cch, WMADVANCE *pAdv,
                       LONG *plTheta, LONG *pdx, LONG *pdy);
BOOL SendWaterMarkCommands(WMDEV *dev, tagWMOBJECT *wm, const tagWMDEF *def, DWORD dwFlags,
                           BOOL fBitmap, BOOL fScaled, LONG x, LONG y, LONG dx, LONG dy, DWORD cch,
                           const WMADVANCE *pAdv, LONG lTheta);
BOOL PCLXL_SendWaterMarkCommands(WMDEV *dev, tagWMOBJECT *wm, const tagWMDEF *def, DWORD dwFlags,
                                 BOOL fBitmap, BOOL fScaled, LONG x, LONG y, LONG dx, LONG dy,
                                 DWORD cch, const WMADVANCE *pAdv, LONG lTheta);
// The grey brush of a colour on a monochrome device.
BOOL SetWaterMarkColor(WMDEV *dev, DWORD dwColour);
BOOL ResetWaterMarkColor(WMDEV *dev);
// The watermark's raster pattern as the brush, defined in the sheet's unscaled frame: under
// N-up the sub-page's scale is undone around it unless the watermark is scaled (drawn with the
// scale already undone).
BOOL PCLXL_SetWMPatternBrush(WMDEV *dev, BOOL fScaled);
// The sub-page scale undone and put back.
BOOL UndoScale(WMDEV *dev);
BOOL RedoScale(WMDEV *dev);

// The 16 x 16 pattern, 4 bytes a row.
extern const BYTE WM_Pattern[64];
