// The watermark's drawing in PCL XL.
#include "spool/watermark/wmdraw.h"
#include "spool/watermark/wmads.h"
#include "spool/watermark/wmdl.h"
#include "spool/watermark/wmflow.h"
#include "spool/watermark/wmgdi.h"

#include "fonts/fntdl.h"
#include "pclxl/xlattrid.h"
#include "pclxl/xlcolor.h"
#include "pclxl/xlfontop.h"
#include "pclxl/xlgsop.h"
#include "pclxl/xlimage.h"
#include "pclxl/xlops.h"
#include "pclxl/xlsource.h"
#include "pclxl/xltext.h"
#include "pclxl/xltoken.h"
#include "platform/kernel/plat_string.h"
#include "settings/devmode.h"

#include <limits.h>
#include <math.h>
#include <string.h>

#define XL_SPACE_GRAY 1
#define XL_SPACE_RGB 2
#define XL_TX_TRANSPARENT 1
#define XL_CLIP_INTERIOR 0
#define WM_WHITE 0x00FFFFFFu

const BYTE WM_Pattern[64] = {
    0xF0, 0xF0, 0, 0, 0xE0, 0xE0, 0, 0, 0x0E, 0x0F, 0, 0, 0x0F, 0x0F, 0, 0,
    0x0F, 0x0F, 0, 0, 0x0E, 0x0E, 0, 0, 0xF0, 0xF0, 0, 0, 0xF0, 0xF0, 0, 0,
    0xF0, 0xF0, 0, 0, 0xE0, 0xE0, 0, 0, 0x0F, 0x0F, 0, 0, 0x0F, 0x0F, 0, 0,
    0x0F, 0x0F, 0, 0, 0x0E, 0x0E, 0, 0, 0xF0, 0xF0, 0, 0, 0xF0, 0xF0, 0, 0,
};

static DWORD Colour(const tagWMDEF *def)
{
    return (DWORD)def->lRed | (DWORD)def->lGreen << 8 | (DWORD)def->lBlue << 16;
}

static LONG Clamp(LONGLONG v)
{
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : (LONG)v;
}

static BOOL InShort(LONGLONG v)
{
    return v >= SHRT_MIN && v <= SHRT_MAX;
}

BOOL UndoScale(WMDEV *dev)
{
    if (dev->lScaleX <= 0 || dev->lScaleY <= 0)
        return TRUE;
    FLOAT b = (FLOAT)WM_ScaleBase(dev);
    return PCLSetPageScale(dev->xl, b / dev->lScaleX, b / dev->lScaleY) &&
           PCLSetPageScale(dev->xl, 1.0f, 1.0f);
}

BOOL RedoScale(WMDEV *dev)
{
    if (dev->lScaleX <= 0 || dev->lScaleY <= 0)
        return TRUE;
    FLOAT b = (FLOAT)WM_ScaleBase(dev);
    return PCLSetPageScale(dev->xl, dev->lScaleX / b, dev->lScaleY / b);
}

// The grey level of a colour through the transfer tables (luminance without them).
static BYTE Grey(const WMDEV *dev, DWORD dwColour)
{
    BYTE r = (BYTE)dwColour, g = (BYTE)(dwColour >> 8), b = (BYTE)(dwColour >> 16);
    if (dev->apXfer[0] && dev->apXfer[1] && dev->apXfer[2])
        return (BYTE)(dev->apXfer[0][r] + dev->apXfer[1][g] + dev->apXfer[2][b]);
    return (BYTE)((30 * r + 59 * g + 11 * b) / 100);
}

BOOL SetWaterMarkColor(WMDEV *dev, DWORD dwColour)
{
    XLGraphicsStateCache gs = XL_GetGraphicsStateCache(dev->xl);
    dwColour &= WM_WHITE;
    BYTE level;
    BYTE code = XL_SRC_BLACKWHITE;
    if (dwColour == WM_WHITE) {
        level = 255;
    } else if (dwColour == 0) {
        level = 0;
    } else {
        gs.pPattern->sLastPattern = 0;
        level = Grey(dev, dwColour);
        code = XL_SRC_GRAY;
    }
    gs.pColor->dwBrushColor = level;
    return PCLSetGrayBrush(dev->xl, level, code);
}

BOOL ResetWaterMarkColor(WMDEV *dev)
{
    XLGraphicsStateCache gs = XL_GetGraphicsStateCache(dev->xl);
    XLColorCache *c = gs.pColor;
    if (WM_IsColour(dev)) {
        BOOL fOk = PCLSetColorSpace(dev->xl, XL_SPACE_RGB);
        DWORD dw = dev->dwPaletteColor & WM_WHITE;
        if (c->dwBrushColor == dw && c->bBrushSource == XL_SRC_RGB)
            return fOk;
        c->dwBrushColor = dw;
        return PCLSetColorBrush(dev->xl, (BYTE)dw, (BYTE)(dw >> 8), (BYTE)(dw >> 16)) && fOk;
    }
    BOOL fOk = PCLSetColorSpace(dev->xl, XL_SPACE_GRAY);
    if (!(c->dwBrushColor == 0 && c->bBrushSource == XL_SRC_BLACKWHITE)) {
        c->dwBrushColor = 0;
        fOk = PCLSetGrayBrush(dev->xl, 0, XL_SRC_BLACKWHITE) && fOk;
    }
    gs.pPattern->sLastPattern = 0;
    return fOk;
}

BOOL PCLXL_SetWMPatternBrush(WMDEV *dev, BOOL fScaled)
{
    // The pattern is defined in the sheet's unscaled frame: a scaled watermark is already in it.
    BOOL fUnscale = dev->fNup && !fScaled;
    BOOL fOk = (!fUnscale || UndoScale(dev)) &&
               PCLBeginRastPattern(dev->xl, WM_PATTERN_SIZE, WM_PATTERN_SIZE, WM_PATTERN_SIZE,
                                   WM_PATTERN_SIZE, XL_PATTERN_ID, 0) &&
               PCLReadRastPattern(dev->xl, 0, WM_PATTERN_SIZE, 0) &&
               WriteBYTEArray(dev->xl, WM_Pattern, sizeof WM_Pattern) &&
               WriteOperator(dev->xl, XL_OP_ENDRASTPATTERN) && PCLSetPatternBrush(dev->xl, XL_SRC_PATTERN) &&
               (!fUnscale || RedoScale(dev));
    return fOk;
}

BOOL PCLXL_SendWaterMarkCommands(WMDEV *dev, tagWMOBJECT *wm, const tagWMDEF *def, DWORD dwFlags,
                                 BOOL fBitmap, BOOL fScaled, LONG x, LONG y, LONG dx, LONG dy,
                                 DWORD cch, const WMADVANCE *pAdv, LONG lTheta)
{
    PXLDEV xl = dev->xl;
    LONG yres = dev->pdm->dmPublic.dmYResolution;
    BYTE rop = WM_ROP_TRANSPARENT;
    BOOL fOk;
    if (!dev->fNup) {
        fOk = WriteOperator(xl, XL_OP_SETCLIPTOPAGE);
    } else {
        RECTL rc = {Clamp((LONGLONG)dev->lPrintableLeft * yres / 720),
                    Clamp((LONGLONG)dev->lPrintableTop * yres / 720),
                    Clamp(((LONGLONG)dev->lPrintableLeft + dev->lPrintableWidth) * yres / 720),
                    Clamp(((LONGLONG)dev->lPrintableTop + dev->lPrintableLength) * yres / 720)};
        RECTL out;
        if (dev->pHooks && dev->pHooks->pfnAdjustClip && dev->pHooks->pfnAdjustClip(dev->pCtx, &out, &rc))
            rc = out;
        fOk = PCLSetClipRectangle(xl, rc.left, rc.top, rc.right, rc.bottom, XL_CLIP_INTERIOR);
    }
    if (dev->fNup && fScaled)
        fOk = UndoScale(dev) && fOk;
    if (WM_IsColour(dev)) {
        rop = WM_ROP_COLOUR;
        if (dwFlags & WM_FLAG_SOLID) {
            fOk = PCLSetColorSpace(xl, XL_SPACE_RGB) && fOk;
            fOk = PCLSetColorBrush(xl, (BYTE)def->lRed, (BYTE)def->lGreen, (BYTE)def->lBlue) && fOk;
        } else {
            // The palette and space are sent whatever the writer last sent.
            XLColorCache *c = XL_GetGraphicsStateCache(xl).pColor;
            c->bPaletteKind = XL_PALETTE_NONE;
            c->dwOneBit0 = c->dwOneBit1 = XL_GS_NONE_ONEBIT;
            c->bColorSpace = XL_GS_NONE_COLOR;
            fOk = SetOneBitPalette(xl, Colour(def), WM_WHITE, XL_SPACE_RGB) && fOk;
            fOk = PCLXL_SetWMPatternBrush(dev, fScaled) && fOk;
            fOk = PCLSetPaintTxMode(xl, XL_TX_TRANSPARENT) && PCLSetSourceTxMode(xl, XL_TX_TRANSPARENT) && fOk;
        }
    } else {
        fOk = PCLSetColorSpace(xl, XL_SPACE_GRAY) && fOk;
        fOk = SetWaterMarkColor(dev, Colour(def)) && fOk;
        if (dwFlags & WM_FLAG_SOLID)
            rop = WM_ROP_COLOUR;
    }
    fOk = PCLSetROP(xl, rop) && fOk;
    if (!fBitmap) {
        fOk = PCLSetCharAngle(xl, lTheta) && fOk;
    } else {
        // Interpreters refuse a bitmap font under a character angle, scale or shear that the
        // page may have left: its glyphs come rotated instead.
        fOk = PCLSetCharAngle(xl, 0) && PCLSetCharScale(xl, 1.0f, 1.0f) && PCLSetCharShear(xl, 0.0f, 0.0f) && fOk;
    }
    const CHAR *pszName = XL_GetFontNameBuffer(xl);
    fOk = PCLSetFont(xl, pszName, (DWORD)strlen(pszName), (FLOAT)def->lSize * yres / 72.0f, FNT_SYMSET_19U) && fOk;

    // Each character at its own position; equal characters together, after the download of
    // their glyph in one-at-a-time mode.
    LONGLONG ax[WM_TEXT_SIZE], ay[WM_TEXT_SIZE];
    LONGLONG px = (LONGLONG)x + dx, py = (LONGLONG)y + dy;
    for (DWORD i = 0; i < cch; i++) {
        ax[i] = px;
        ay[i] = py;
        px += pAdv[i].dx;
        py += pAdv[i].dy;
    }
    BOOL fOneAtATime = fBitmap && (dev->pdm->dwFlags & DMF_LARGE_WATERMARK);
    BOOL fDrawn[WM_TEXT_SIZE] = {};
    const WCHAR *text = def->szText;
    for (DWORD i = 0; i < cch; i++) {
        if (fDrawn[i])
            continue;
        BOOL fShow = TRUE;
        if (fOneAtATime) {
            BOOL fOpen = FALSE;
            // Without a glyph under code 65 its Text would show the character before.
            fShow = PCL6_DownloadBitmapCharacter(dev, wm, 0, text[i], TRUE, &fOpen) != 0;
            if (fOpen)
                fOk = WriteOperator(xl, XL_OP_ENDCHAR) && fOk;
        }
        WORD wCode = fOneAtATime ? WM_FIXED_CODE : text[i];
        for (DWORD j = i; j < cch; j++) {
            if (text[j] != text[i])
                continue;
            fDrawn[j] = TRUE;
            // A position the point type cannot hold would land somewhere else: left out.
            if (!fShow || !InShort(ax[j]) || !InShort(ay[j]))
                continue;
            fOk = PCLSetCursor(xl, (LONG)ax[j], (LONG)ay[j]) && PCLText(xl, &wCode) && fOk;
        }
    }
    if (fOneAtATime)
        fOk = PCL6_DestroyBitmapChar(dev, WM_FIXED_CODE) && fOk;

    fOk = ResetWaterMarkColor(dev) && fOk;
    if (dev->fNup && fScaled)
        fOk = RedoScale(dev) && fOk;
    if (dev->fNup)
        fOk = WriteOperator(xl, XL_OP_SETCLIPTOPAGE) && fOk;
    return fOk;
}

BOOL SendWaterMarkCommands(WMDEV *dev, tagWMOBJECT *wm, const tagWMDEF *def, DWORD dwFlags,
                           BOOL fBitmap, BOOL fScaled, LONG x, LONG y, LONG dx, LONG dy, DWORD cch,
                           const WMADVANCE *pAdv, LONG lTheta)
{
    return PCLXL_SendWaterMarkCommands(dev, wm, def, dwFlags, fBitmap, fScaled, x, y, dx, dy, cch,
                                       pAdv, lTheta);
}

BOOL COMWM_GetFontInfo(tagWMOBJECT *wm, const tagWMDEF *def, DWORD cch, WMADVANCE *pAdv,
                       LONG *plTheta, LONG *pdx, LONG *pdy)
{
    LONG theta = (def->lAngle % 3600) / 10;
    float r = theta * WM_PI / 180.0f, s = sinf(r), c = cosf(r);
    TEXTMETRICW tm;
    if (!WMGetTextMetrics(wm, &tm))
        return FALSE;
    LONGLONG sx = 0, sy = 0;
    for (DWORD i = 0; i < cch; i++) {
        GLYPHMETRICS gm;
        if (!WMGetGlyphMetrics(wm, def->szText[i], &gm))
            return FALSE;
        pAdv[i] = {gm.gmCellIncX, gm.gmCellIncY};
        sx += gm.gmCellIncX;
        sy += gm.gmCellIncY;
    }
    LONG h = (LONG)sqrt((double)sx * sx + (double)sy * sy) / 2;
    LONG v = tm.tmHeight / 2 - tm.tmAscent;
    *plTheta = theta;
    *pdx = (LONG)-(h * c + v * s);
    *pdy = (LONG)-(v * c - h * s);
    return TRUE;
}

BOOL COMWM_DrawWaterMark(WMDEV *dev, tagWMOBJECT *wm)
{
    const tagWMDEF *def = &wm->WM;
    BOOL fBitmap, fScaled;
    WM_ChooseFont(dev, def, &fBitmap, &fScaled);
    DWORD cch = (DWORD)lstrlenW(def->szText);
    if (cch == 0 || (dev->cPagesSent > 1 && dev->pdm->bWatermarkFirstOnly))
        return TRUE;
    if (!COMWM_EzObjInit(dev, wm, def, fScaled))
        return FALSE;
    LONG xres = dev->pdm->dmPublic.dmPrintQuality, yres = dev->pdm->dmPublic.dmYResolution;
    LONGLONG x = (LONGLONG)xres * dev->lPaperWidth / 1440 + (LONGLONG)xres * def->lX / 720;
    LONGLONG y = (LONGLONG)yres * dev->lPaperLength / 1440 + (LONGLONG)yres * def->lY / 720;
    if (fScaled) {
        x = x * dev->lScaleX / WM_ScaleBase(dev);
        y = y * dev->lScaleY / WM_ScaleBase(dev);
    }
    WMADVANCE adv[WM_TEXT_SIZE];
    LONG theta, dx, dy;
    BOOL fOk = COMWM_GetFontInfo(wm, def, cch, adv, &theta, &dx, &dy) &&
               SendWaterMarkCommands(dev, wm, def, wm->dwWMFlags, fBitmap, fScaled, Clamp(x), Clamp(y),
                                     dx, dy, cch, adv, theta);
    COMWM_EzObjRelease(wm);
    return fOk;
}

BOOL DrawWaterMark(WMDEV *dev, tagWMOBJECT *wm)
{
    if (!wm->fDownloaded)
        return FALSE;
    switch (WM_Kind(dev) & ~DMEMU_COLOR) {
    case 1:
    case 2:
    case 4:
        return COMWM_DrawWaterMark(dev, wm);
    case 8:
        return HandleADSWaterMark(dev, wm);
    case 16:
        return TRUE;
    default:
        return FALSE;
    }
}
