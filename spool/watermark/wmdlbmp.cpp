// The watermark's bitmap font: its header, and characters rendered by GDI.
#include "spool/watermark/wmdl.h"
#include "spool/watermark/wmgdi.h"

#include "fonts/fntdl.h"

#include "pclxl/xlfontop.h"
#include "pclxl/xlops.h"
#include "pclxl/xltoken.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#define WM_PI 3.1415927f

static void PutBE16(BYTE *p, DWORD v)
{
    p[0] = (BYTE)(v >> 8);
    p[1] = (BYTE)v;
}

// The quadrant (0 to 3) of the negated sub-page rotation while N-up is on, else 0.
static BYTE Orientation(const WMDEV *dev)
{
    if (!dev->fNup)
        return 0;
    LONG r = (-dev->lRotation) % 360;
    if (r < 0)
        r += 360;
    return (BYTE)(r / 90);
}

DWORD PCL6_DownloadBitmapHeader(WMDEV *dev, const CHAR *pszName, WORD wXRes, WORD wYRes)
{
    BYTE h[FNT_BITMAP_HEADER_SIZE];
    FNT_BitmapFontHeader(h, Orientation(dev), wXRes, wYRes);
    PutBE16(h + 6, WM_BITMAP_CHARS);  // the graphics module's fonts hold more
    BOOL fOk = PCLBeginFontHeader(dev->xl, pszName, (DWORD)strlen(pszName), 0) &&
               PCLReadFontHeader(dev->xl, FNT_BITMAP_HEADER_SIZE) &&
               WriteEmbedHeader(dev->xl, FNT_BITMAP_HEADER_SIZE) && XL_DevWrite(dev->xl, h, sizeof h) &&
               WriteOperator(dev->xl, XL_OP_ENDFONTHEADER);
    return fOk ? FNT_BITMAP_HEADER_SIZE : 0;
}

DWORD SelectBitmapWaterMarkFont(WMDEV *dev, tagWMOBJECT *)
{
    return PCL6_DownloadBitmapHeader(dev, XL_GetFontNameBuffer(dev->xl),
                                      (WORD)dev->pdm->dmPublic.dmPrintQuality,
                                      (WORD)dev->pdm->dmPublic.dmYResolution);
}

static FIXED Fixed(float v)
{
    LONG l = (LONG)(v * 65536.0f);
    FIXED f;
    f.fract = (WORD)(l & 0xFFFF);
    f.value = (SHORT)(l >> 16);
    return f;
}

DWORD PCL6_DownloadBitmapCharacter(WMDEV *dev, tagWMOBJECT *wm, LONG lAngle, WCHAR ch,
                                   BOOL fFixedCode, BOOL *pfOpen)
{
    float a = lAngle * WM_PI / 180.0f;
    float c = cosf(a), s = sinf(a);
    MAT2 mat = {Fixed(c), Fixed(s), Fixed(-s), Fixed(c)};
    GLYPHMETRICS gm;
    DWORD cbBits = WMGetGlyphOutline(wm, ch, GGO_BITMAP, &gm, 0, nullptr, &mat);
    if (cbBits == 0 || cbBits == GDI_ERROR)
        return 0;
    // Rows as GDI delivers them, padded to 32 bits: the size must hold them all.
    DWORD w = gm.gmBlackBoxX, h = gm.gmBlackBoxY, pitch = (w + 31) / 32 * 4, rowBytes = (w + 7) / 8;
    if (w == 0 || h == 0 || w > 0xFFFF || h > 0xFFFF || (ULONGLONG)pitch * h > cbBits)
        return 0;
    BYTE *pBits = (BYTE *)DRVLIB_AllocBlock(cbBits);
    DWORD cbData = FNT_CHAR_HEADER_SIZE + rowBytes * h;
    BYTE *pData = pBits ? (BYTE *)DRVLIB_AllocBlock(cbData) : nullptr;
    BOOL fOk = pData && WMGetGlyphOutline(wm, ch, GGO_BITMAP, &gm, cbBits, pBits, &mat) == cbBits &&
               gm.gmBlackBoxX == w && gm.gmBlackBoxY == h;
    if (fOk) {
        // The top offset is the origin's y as GDI gives it, y up.
        FNT_BitmapCharHeader(pData, (SHORT)gm.gmptGlyphOrigin.x, (SHORT)gm.gmptGlyphOrigin.y,
                             (WORD)w, (WORD)h);
        for (DWORD y = 0; y < h; y++)
            memcpy(pData + FNT_CHAR_HEADER_SIZE + y * rowBytes, pBits + y * pitch, rowBytes);
    }
    DRVLIB_FreeBlock(pBits);
    if (fOk && !*pfOpen) {
        const CHAR *pszName = XL_GetFontNameBuffer(dev->xl);
        fOk = PCLBeginChar(dev->xl, pszName, (DWORD)strlen(pszName));
        *pfOpen = fOk;
    }
    if (fOk)
        fOk = PCLReadChar(dev->xl, fFixedCode ? WM_FIXED_CODE : ch, cbData) &&
              WriteEmbedHeader(dev->xl, cbData) && XL_DevWrite(dev->xl, pData, cbData);
    DRVLIB_FreeBlock(pData);
    return fOk ? cbData : 0;
}

int QCompare(const void *a, const void *b)
{
    return (int)*(const WORD *)a - (int)*(const WORD *)b;
}

DWORD DownloadBitmapWaterMarkChars(WMDEV *dev, tagWMOBJECT *wm, LONG lAngle, const WCHAR *pch,
                                   DWORD cch)
{
    WORD aw[WM_BITMAP_CHARS];
    DWORD n = cch < WM_BITMAP_CHARS ? cch : WM_BITMAP_CHARS;
    for (DWORD i = 0; i < n; i++)
        aw[i] = pch[i];
    qsort(aw, n, sizeof aw[0], QCompare);
    BOOL fOpen = FALSE;
    DWORD cbTotal = 0;
    for (DWORD i = 0; i < n; i++)
        if (i == 0 || aw[i] != aw[i - 1])
            cbTotal += PCL6_DownloadBitmapCharacter(dev, wm, lAngle, aw[i], FALSE, &fOpen);
    if (fOpen)
        WriteOperator(dev->xl, XL_OP_ENDCHAR);
    return cbTotal;
}

BOOL PCL6_DestroyBitmapChar(WMDEV *dev, WORD wCode)
{
    static const BYTE kEmpty[FNT_CHAR_HEADER_SIZE] = {};
    const CHAR *pszName = XL_GetFontNameBuffer(dev->xl);
    return PCLBeginChar(dev->xl, pszName, (DWORD)strlen(pszName)) &&
           PCLReadChar(dev->xl, wCode, sizeof kEmpty) && WriteEmbedHeader(dev->xl, sizeof kEmpty) &&
           XL_DevWrite(dev->xl, kEmpty, sizeof kEmpty) && WriteOperator(dev->xl, XL_OP_ENDCHAR);
}
