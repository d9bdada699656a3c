// The GDI-emulation watermark as object records.
#include "spool/watermark/wmads.h"
#include "settings/wmdef.h"
#include "spool/watermark/wmdraw.h"

#include "platform/kernel/plat_profile.h"
#include "platform/kernel/plat_string.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"

#include <math.h>
#include <string.h>

static LONG NupHt(WMDEV *dev, LONG v)
{
    return dev->fNup && dev->pHooks && dev->pHooks->pfnScaleNupHt ? dev->pHooks->pfnScaleNupHt(dev->pCtx, v) : v;
}

static void WriteObject(WMDEV *dev, WORD wType, LPCVOID pv, DWORD cb)
{
    // Without a sink the object writer refuses the records; that is no failure here.
    if (dev->pHooks && dev->pHooks->pfnWriteObject)
        dev->pHooks->pfnWriteObject(dev->pCtx, wType, pv, cb);
}

FIXED FixedFromDouble(double x)
{
    LONG l = (LONG)(x * 65536.0);
    FIXED f;
    f.fract = (WORD)(l & 0xFFFF);
    f.value = (SHORT)(l >> 16);
    return f;
}

BOOL ADS_DownloadWaterMarkFont(WMDEV *dev, tagWMOBJECT *wm)
{
    // The size stays unscaled here: the drawing scales it to the sub-page once.
    return GetWaterMarkInfo(dev->pdm, &wm->WM, &wm->dwWMFlags);
}

HDC CreatePrinterDC(LPCWSTR pszPrinter)
{
    if (!pszPrinter || !*pszPrinter)
        return nullptr;
    WCHAR sz[ADS_DEVICES_SIZE];
    if (!GetProfileStringW(u"devices", pszPrinter, u"", sz, ADS_DEVICES_SIZE) || !sz[0])
        return nullptr;
    WCHAR *pPort = sz;
    while (*pPort && *pPort != u',')
        pPort++;
    if (!*pPort)
        return nullptr;
    *pPort++ = 0;
    WCHAR *pEnd = pPort;
    while (*pEnd && *pEnd != u',' && *pEnd != u' ')
        pEnd++;
    *pEnd = 0;
    if (!sz[0] || !*pPort)
        return nullptr;
    return CreateDCW(sz, pszPrinter, pPort, nullptr);
}

HFONT EzCreateFont(WMDEV *dev, HDC hdc, LPCWSTR pszFace, LONG lHeight, LONG lWidth, LONG,
                   BOOL fUsePixelsPerInch)
{
    static const XFORM kIdentity = {1, 0, 0, 1, 0, 0};
    SetGraphicsMode(hdc, GM_ADVANCED);
    SetWorldTransform(hdc, &kIdentity);
    SetViewportOrgEx(hdc, 0, 0, nullptr);
    SetWindowOrgEx(hdc, 0, 0, nullptr);
    LONG h = lHeight;
    if (fUsePixelsPerInch) {
        POINT pt[2] = {{0, 0}, {0, (LONG)((LONGLONG)NupHt(dev, lHeight) * GetDeviceCaps(hdc, LOGPIXELSY) / 72)}};
        DPtoLP(hdc, pt, 2);
        h = pt[1].y - pt[0].y;
    }
    LONG a = h < 0 ? -h : h;
    HFONT hFont = CreateFontW(-((a + 5) / 10), lWidth, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, pszFace);
    if (!hFont)
        return nullptr;
    HFONT hOld = (HFONT)SelectObject(hdc, hFont);
    if (!hOld)
        DeleteObject(hFont);
    return hOld;
}

// One glyph's record: its rows cut from GDI's 32-bit rows to whole bytes of the width rounded
// up to 8. FALSE when the bitmap GDI gave cannot hold its rows.
static BOOL SendGlyph(WMDEV *dev, HDC hdc, WCHAR ch, WORD wGlyph, const MAT2 *pmat, DWORD cbBits,
                      GLYPHMETRICS *pgm)
{
    DWORD w = pgm->gmBlackBoxX, h = pgm->gmBlackBoxY;
    DWORD rowOut = ((w + 7) & ~7u) / 8;
    if (h == 0 || w == 0)
        return FALSE;
    DWORD pitch = cbBits / h;
    if (pitch < rowOut || (ULONGLONG)pitch * h > cbBits || (ULONGLONG)rowOut * h > 0x7FFFFFFF - ADS_WM_GLYPH_HEAD)
        return FALSE;
    BYTE *pBits = (BYTE *)DRVLIB_AllocBlock(cbBits);
    DWORD cbRec = ADS_WM_GLYPH_HEAD + rowOut * h;
    BYTE *pRec = pBits ? (BYTE *)DRVLIB_AllocBlock(cbRec) : nullptr;
    BOOL fOk = pRec && GetGlyphOutlineW(hdc, ch, GGO_BITMAP, pgm, cbBits, pBits, pmat) == cbBits &&
               pgm->gmBlackBoxX == w && pgm->gmBlackBoxY == h;
    if (fOk) {
        ADSWMGLYPH head = {0, rowOut * h, 0, ch, wGlyph, 0, w, h};
        memcpy(pRec, &head, sizeof head);
        for (DWORD y = 0; y < h; y++)
            memcpy(pRec + ADS_WM_GLYPH_HEAD + y * rowOut, pBits + y * pitch, rowOut);
        WriteObject(dev, ADS_WM_GLYPH, pRec, cbRec);
    }
    DRVLIB_FreeBlock(pRec);
    DRVLIB_FreeBlock(pBits);
    return fOk;
}

// The records of the definition's text in the printer DC.
static BOOL SendRecords(WMDEV *dev, HDC hdc, const tagWMDEF *def)
{
    BYTE colour[ADS_WM_COLOR_SIZE] = {};
    DWORD dwFlags = ADS_WM_COLOR_FLAGS;
    DWORD dwRgb = (DWORD)def->lRed | (DWORD)def->lGreen << 8 | (DWORD)def->lBlue << 16;
    memcpy(colour, &dwFlags, 4);
    memcpy(colour + 8, &dwRgb, 4);
    WriteObject(dev, ADS_WM_COLOR, colour, sizeof colour);

    LONG xres = dev->pdm->dmPublic.dmPrintQuality, yres = dev->pdm->dmPublic.dmYResolution;
    LONG cx = (LONG)((LONGLONG)xres * dev->lPaperWidth / 720 / 2);
    LONG cy = (LONG)((LONGLONG)yres * dev->lPaperLength / 720 / 2);
    if (dev->fNup && dev->pHooks && dev->pHooks->pfnScaleNupPosX && dev->pHooks->pfnScaleNupPosY) {
        cx = dev->pHooks->pfnScaleNupPosX(dev->pCtx, cx);
        cy = dev->pHooks->pfnScaleNupPosY(dev->pCtx, cy);
    }
    HFONT hOld = EzCreateFont(dev, hdc, def->szFace, def->lSize * 10, 0, 0, TRUE);
    if (!hOld)
        return FALSE;
    static const MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    DWORD cch = (DWORD)lstrlenW(def->szText);
    TEXTMETRICW tm;
    BOOL fOk = GetTextMetricsW(hdc, &tm);
    // The width of the glyphs that have a bitmap. The font is already at the sub-page's
    // size: its metrics are not scaled again.
    LONG w = 0;
    for (DWORD i = 0; fOk && i < cch; i++) {
        GLYPHMETRICS gm = {};
        DWORD cb = GetGlyphOutlineW(hdc, def->szText[i], GGO_BITMAP, &gm, 0, nullptr, &kIdentity);
        if (cb != GDI_ERROR && cb > 0 && gm.gmCellIncX)
            w += gm.gmCellIncX;
    }
    LONG t = tm.tmHeight;
    double x0 = cx - w / 2, y0 = cy + tm.tmAscent - t / 2;
    LONG theta = def->lAngle / 10;
    double r = theta * (double)WM_PI / 180.0, c = cos(r), s = sin(r);
    LONG sx = (LONG)(cx - c * (cx - x0)), sy = (LONG)(y0 + s * (cx - x0));
    MAT2 mat = {FixedFromDouble(c), FixedFromDouble(s), FixedFromDouble(-s), FixedFromDouble(c)};

    ADSWMPLACE *pPlaces = fOk ? (ADSWMPLACE *)DRVLIB_AllocBlock((cch ? cch : 1) * sizeof(ADSWMPLACE)) : nullptr;
    fOk = pPlaces != nullptr;
    LONG penX = sx, penY = sy, count = 0;
    for (DWORD i = 0; fOk && i < cch; i++) {
        GLYPHMETRICS gm = {};
        DWORD cb = GetGlyphOutlineW(hdc, def->szText[i], GGO_BITMAP, &gm, 0, nullptr, &mat);
        if (cb == GDI_ERROR || cb == 0 || (gm.gmCellIncX == 0 && gm.gmCellIncY == 0)) {
            // A space moves the pen; anything else cannot be placed.
            fOk = cb == 0 && (gm.gmCellIncX || gm.gmCellIncY);
            penX += gm.gmCellIncX;
            penY += gm.gmCellIncY;
            continue;
        }
        if (!SendGlyph(dev, hdc, def->szText[i], (WORD)count, &mat, cb, &gm)) {
            fOk = FALSE;
            break;
        }
        pPlaces[count] = {penX + gm.gmptGlyphOrigin.x, penY - gm.gmptGlyphOrigin.y, count};
        count++;
        penX += gm.gmCellIncX;
        penY += gm.gmCellIncY;
    }
    if (fOk) {
        DWORD cbRec = ADS_WM_PLACEMENT_HEAD + (DWORD)count * sizeof(ADSWMPLACE);
        BYTE *pRec = (BYTE *)DRVLIB_AllocBlock(cbRec);
        fOk = pRec != nullptr;
        if (pRec) {
            LONG head[3] = {sx, sy, count};
            memcpy(pRec, head, sizeof head);
            memcpy(pRec + ADS_WM_PLACEMENT_HEAD, pPlaces, (DWORD)count * sizeof(ADSWMPLACE));
            WriteObject(dev, ADS_WM_PLACEMENT, pRec, cbRec);
            DRVLIB_FreeBlock(pRec);
        }
    }
    DRVLIB_FreeBlock(pPlaces);
    HFONT hFont = (HFONT)SelectObject(hdc, hOld);
    if (hFont)
        DeleteObject(hFont);
    return fOk;
}

BOOL HandleADSWaterMark(WMDEV *dev, tagWMOBJECT *wm)
{
    WM_WriteTag(dev, WM_TAG_WATERMARK_HEADER, 0);
    WCHAR szPrinter[CCHDEVICENAME + 1];
    lstrcpynW(szPrinter, dev->pdm->dmPublic.dmDeviceName, CCHDEVICENAME + 1);
    HDC hdc = CreatePrinterDC(szPrinter);
    BOOL fOk = TRUE;
    if (hdc) {
        fOk = SendRecords(dev, hdc, &wm->WM);
        DeleteDC(hdc);
    }
    WM_WriteTag(dev, WM_TAG_END_SECTION, 0);
    return fOk;
}
