// The watermark's screen DC and GDI font.
#include "spool/watermark/wmgdi.h"

#include "platform/kernel/plat_kernel.h"
#include "settings/devmode.h"

static const MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

LONG WM_ScaleBase(const WMDEV *dev)
{
    return dev->lScaleBase > 0 ? dev->lScaleBase : WM_SCALE_BASE_DEFAULT;
}

BOOL WMInitLocal(tagWMOBJECT *wm)
{
    if (!wm->hdc)
        wm->hdc = GetDC(nullptr);
    wm->fDCTaken = wm->hdc != nullptr;
    return wm->hdc != nullptr;
}

LONG COMWM_CalcFontHeight(const WMDEV *dev, LONG lSize, BOOL fScaled)
{
    double h = (double)lSize * dev->pdm->dmPublic.dmYResolution / 72.0;
    if (fScaled)
        h = h * dev->lScaleY / WM_ScaleBase(dev);
    return (LONG)h;
}

HFONT COMWM_EzCreateFont(const tagWMDEF *def, LONG lHeight, LONG lWidth)
{
    return CreateFontW(lHeight, lWidth, def->lAngle, def->lAngle, def->lWeight, def->bItalic, 0, 0,
                       DEFAULT_CHARSET, OUT_OUTLINE_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       VARIABLE_PITCH, def->szFace);
}

BOOL WMSelectFont(tagWMOBJECT *wm, HFONT hFont)
{
    HGDIOBJ hOld = hFont ? SelectObject(wm->hdc, hFont) : nullptr;
    if (!hOld) {
        if (hFont)
            DeleteObject(hFont);
        return FALSE;
    }
    if (wm->hFont)
        DeleteObject(wm->hFont);
    else
        wm->hOldFont = (HFONT)hOld;
    wm->hFont = hFont;
    return TRUE;
}

BOOL COMWM_EzObjInit(const WMDEV *dev, tagWMOBJECT *wm, const tagWMDEF *def, BOOL fScaled)
{
    if (!WMInitLocal(wm))
        return FALSE;
    LONG lHeight = COMWM_CalcFontHeight(dev, def->lSize, fScaled);
    TEXTMETRICW tm;
    if (!WMSelectFont(wm, COMWM_EzCreateFont(def, lHeight, 0)) || !WMGetTextMetrics(wm, &tm) ||
        !WMSelectFont(wm, COMWM_EzCreateFont(def, lHeight, (LONG)(tm.tmAveCharWidth * WM_WIDTH_FACTOR)))) {
        COMWM_EzObjRelease(wm);
        return FALSE;
    }
    return TRUE;
}

void COMWM_EzObjRelease(tagWMOBJECT *wm)
{
    if (wm->hdc && wm->hOldFont)
        SelectObject(wm->hdc, wm->hOldFont);
    if (wm->hFont)
        DeleteObject(wm->hFont);
    if (wm->hdc)
        ReleaseDC(nullptr, wm->hdc);
    wm->hdc = nullptr;
    wm->hFont = wm->hOldFont = nullptr;
    wm->fDCTaken = FALSE;
}

BOOL WMGetTextMetrics(tagWMOBJECT *wm, TEXTMETRICW *ptm)
{
    return wm->hdc && GetTextMetricsW(wm->hdc, ptm);
}

DWORD WMGetGlyphOutline(tagWMOBJECT *wm, WCHAR ch, UINT format, GLYPHMETRICS *pgm, DWORD cb,
                        LPVOID pv, const MAT2 *pmat)
{
    if (!wm->hdc)
        return GDI_ERROR;
    return GetGlyphOutlineW(wm->hdc, ch, format, pgm, cb, pv, pmat ? pmat : &kIdentity);
}

BOOL WMGetGlyphMetrics(tagWMOBJECT *wm, WCHAR ch, GLYPHMETRICS *pgm)
{
    return WMGetGlyphOutline(wm, ch, GGO_BITMAP, pgm, 0, nullptr, nullptr) != GDI_ERROR;
}
