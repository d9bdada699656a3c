// The watermark's page flow: refresh, ids, the download by kind and font, and deletion.
#include "spool/watermark/wmflow.h"
#include "spool/watermark/wmads.h"
#include "spool/watermark/wmdl.h"
#include "spool/watermark/wmdraw.h"
#include "spool/watermark/wmfind.h"
#include "spool/watermark/wmgdi.h"

#include "platform/kernel/plat_kernel.h"
#include "settings/cfgcacheread.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"
#include "settings/oemhooks.h"

#include "pclxl/xlfontop.h"

#include <string.h>

#define WM_KIND_PCL5 1
#define WM_KIND_PCL5E 2
#define WM_KIND_PCLXL 4
#define WM_KIND_GDI 8
#define WM_KIND_PS 16
#define WM_HPV_VALUE 32766

// The kind without its colour bit.
static WORD BaseKind(const WMDEV *dev)
{
    return (WORD)(WM_Kind(dev) & ~DMEMU_COLOR);
}

tagWMOBJECT *WM_CreateWMObject(void)
{
    return (tagWMOBJECT *)DRVLIB_AllocBlock(sizeof(tagWMOBJECT));
}

void DeleteWMObject(tagWMOBJECT *wm)
{
    if (!wm)
        return;
    for (WMIDENTRY *p = wm->pIds; p;) {
        WMIDENTRY *pNext = p->pNext;
        DRVLIB_FreeBlock(p);
        p = pNext;
    }
    COMWM_EzObjRelease(wm);
    DRVLIB_FreeBlock(wm);
}

BOOL WM_IsRefreshable(const WMDEV *)
{
    return TRUE;
}

BOOL WM_RefreshFont(WMDEV *dev, tagWMOBJECT *wm, BOOL fRefreshable)
{
    WMKEY key = {dev->lScaleX, dev->lScaleY, dev->lRotation};
    BOOL fRefresh = dev->fNup && fRefreshable &&
                    (key.lScaleX != wm->Key.lScaleX || key.lScaleY != wm->Key.lScaleY ||
                     key.lRotation != wm->Key.lRotation);
    wm->Key = key;
    return fRefresh;
}

LONG WM_GetID(WMIDENTRY **ppList, const WMKEY *pKey)
{
    LONG n = 0;
    WMIDENTRY **pp = ppList;
    for (; *pp; pp = &(*pp)->pNext, n++) {
        const WMIDENTRY *e = *pp;
        if (e->lScaleX == pKey->lScaleX && e->lScaleY == pKey->lScaleY && e->lRotation == pKey->lRotation)
            return e->lId;
    }
    WMIDENTRY *e = (WMIDENTRY *)DRVLIB_AllocBlock(sizeof(WMIDENTRY));
    if (!e)
        return 0;
    *e = {n + 1, pKey->lScaleX, pKey->lScaleY, pKey->lRotation, nullptr};
    *pp = e;
    return e->lId;
}

void WM_ChooseFont(const WMDEV *dev, const tagWMDEF *def, BOOL *pfBitmap, BOOL *pfScaled)
{
    LONG lType = CfgGetDefaultWMarkFontType(dev->pdm);
    BOOL fOutline = def->szFace[0] != u'@' && lType != 0 && ((dev->pdm->bTTDownload & 1) || lType == 1);
    *pfBitmap = !fOutline;
    *pfScaled = dev->fNup && *pfBitmap;
}

static BOOL PCLXL_DownloadBitmap(WMDEV *dev, tagWMOBJECT *wm, BOOL fScaled)
{
    if (!COMWM_EzObjInit(dev, wm, &wm->WM, fScaled))
        return FALSE;
    GetWMFontName(dev, WM_FONT_NAME);
    BOOL fOk = SelectBitmapWaterMarkFont(dev, wm) != 0;
    if (fOk) {
        wm->fFontPresent = TRUE;
        // With the large-watermark flag each character goes down as it is drawn.
        if (!(dev->pdm->dwFlags & DMF_LARGE_WATERMARK))
            fOk = DownloadBitmapWaterMarkChars(dev, wm, 0, wm->WM.szText,
                                               (DWORD)lstrlenW(wm->WM.szText)) != 0;
    }
    COMWM_EzObjRelease(wm);
    return fOk;
}

static BOOL PCLXL_DownloadOutline(WMDEV *dev, tagWMOBJECT *wm)
{
    WCHAR szPath[WM_PATH_SIZE];
    WMTTLOOKUP info = {};
    if (!PCLGetWmarkNameFromRegistry(dev, szPath, &wm->WM, &info))
        return FALSE;
    WMTTFINFO ti = {};
    WMGLYPHMAP map = {};
    BOOL fOk = FALSE;
    if (InitializeWaterMarkFont(&ti, szPath, info.dwOffset)) {
        GetWMFontName(dev, WM_FONT_NAME);
        if (SelectWaterMarkFont(dev, &wm->WM, &ti, &map)) {
            wm->fFontPresent = TRUE;
            fOk = DownloadWaterMarkChars(dev, &wm->WM, &ti, &map) != 0;
        }
    }
    CloseWaterMarkFont(&ti, &map);
    return fOk;
}

BOOL PCLXL_DownloadWaterMarkFont(WMDEV *dev, tagWMOBJECT *wm, BOOL fBitmap, BOOL fScaled)
{
    // A header sent before whose characters did not follow is still in the printer: it goes
    // first, so the name is never defined twice.
    if (wm->fFontPresent)
        PCLXL_DeleteWaterMarkFont(dev, wm);
    return fBitmap ? PCLXL_DownloadBitmap(dev, wm, fScaled) : PCLXL_DownloadOutline(dev, wm);
}

BOOL COMWM_DownloadWaterMarkFont(WMDEV *dev, tagWMOBJECT *wm)
{
    if (!GetWaterMarkInfo(dev->pdm, &wm->WM, &wm->dwWMFlags))
        return FALSE;
    // Drawing skips an empty text: a font for it would have no characters.
    if (!wm->WM.szText[0])
        return FALSE;
    BOOL fBitmap, fScaled;
    WM_ChooseFont(dev, &wm->WM, &fBitmap, &fScaled);
    WM_WriteTag(dev, WM_TAG_WATERMARK_HEADER, (DWORD)wm->lCurrentId);
    // The PCL 5 family has no writer on this side: its kinds get no watermark font.
    BOOL fOk = BaseKind(dev) == WM_KIND_PCLXL && PCLXL_DownloadWaterMarkFont(dev, wm, fBitmap, fScaled);
    WM_WriteTag(dev, WM_TAG_END_SECTION, 0);
    return fOk;
}

BOOL DownloadWaterMarkFont(WMDEV *dev, tagWMOBJECT *wm)
{
    wm->LookupKey = wm->Key;
    wm->lCurrentId = WM_GetID(&wm->pIds, &wm->LookupKey);
    if (wm->fDownloaded) {
        // Marks where this id is needed, with an empty download.
        return WM_WriteTag(dev, WM_TAG_WATERMARK_HEADER, (DWORD)wm->lCurrentId) &&
               WM_WriteTag(dev, WM_TAG_END_SECTION, 0);
    }
    BOOL fOk;
    switch (BaseKind(dev)) {
    case WM_KIND_PCL5:
    case WM_KIND_PCL5E:
    case WM_KIND_PCLXL:
        fOk = COMWM_DownloadWaterMarkFont(dev, wm);
        break;
    case WM_KIND_GDI:
        fOk = ADS_DownloadWaterMarkFont(dev, wm);
        break;
    case WM_KIND_PS:
        fOk = TRUE;
        break;
    default:
        fOk = FALSE;
    }
    wm->fDownloaded = fOk;
    return fOk;
}

BOOL PCLXL_DeleteWaterMarkFont(WMDEV *dev, tagWMOBJECT *wm)
{
    const CHAR *pszName = XL_GetFontNameBuffer(dev->xl);
    GetWMFontName(dev, WM_FONT_NAME);
    BOOL fOk = PCLRemoveFont(dev->xl, pszName, (DWORD)strlen(pszName));
    wm->fFontPresent = FALSE;
    return fOk;
}

BOOL DeleteWaterMarkFont(WMDEV *dev, tagWMOBJECT *wm)
{
    if (!wm->fDownloaded && !wm->fFontPresent)
        return TRUE;
    wm->fDownloaded = FALSE;
    WM_WriteTag(dev, WM_TAG_WATERMARK_FOOTER, (DWORD)wm->lCurrentId);
    BOOL fOk = TRUE;
    switch (BaseKind(dev)) {
    case WM_KIND_PCL5:
    case WM_KIND_PCL5E:
    case WM_KIND_GDI:
        if (!(dev->pdm->wEmulation & DMEMU_RENDERER))
            OEMSetHPVList(dev->pdm, (LPVOID)(UINT_PTR)WM_HPV_VALUE);
        break;
    case WM_KIND_PCLXL:
        fOk = PCLXL_DeleteWaterMarkFont(dev, wm);
        break;
    default:
        break;
    }
    WM_WriteTag(dev, WM_TAG_END_SECTION, 0);
    return fOk;
}

void WMShutdown(tagWMOBJECT *)
{
}

BOOL WM_PageEnd(WMDEV *dev)
{
    tagWMOBJECT *wm = dev ? dev->pWm : nullptr;
    if (!wm || !dev->pdm || !DoingWaterMarks(dev->pdm))
        return FALSE;
    if (WM_RefreshFont(dev, wm, WM_IsRefreshable(dev)))
        DeleteWaterMarkFont(dev, wm);
    DownloadWaterMarkFont(dev, wm);
    return DrawWaterMark(dev, wm);
}

BOOL WM_DocumentEnd(WMDEV *dev)
{
    tagWMOBJECT *wm = dev ? dev->pWm : nullptr;
    if (!wm || !dev->pdm)
        return FALSE;
    BOOL fOk = DeleteWaterMarkFont(dev, wm);
    WMShutdown(wm);
    return fOk;
}
