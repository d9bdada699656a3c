// The watermarks of a job: the watermark code (spool/watermark) works on a view of the device
// record for the page whose end the framing handles, with this module's writers and layout.
#include "spool/spwmark.h"
#include "layout/layclip.h"
#include "layout/layscale.h"
#include "spool/spdev.h"
#include "spool/spsort.h"
#include "settings/wmdef.h"
#include "spool/watermark/wmflow.h"

namespace {

_UMPDDATA *Dev(void *pCtx)
{
    return static_cast<_UMPDDATA *>(pCtx);
}

BOOL HookWriteTag(void *pCtx, DWORD dwType, DWORD dwValue)
{
    return SPLSORT_TagValue(Dev(pCtx), dwType, dwValue);
}

BOOL HookWriteObject(void *pCtx, WORD wType, LPCVOID pv, DWORD cb)
{
    return DevWriteADS(Dev(pCtx), pv, cb, wType);
}

LONG HookAdjustClip(void *pCtx, RECTL *prclOut, const RECTL *prcl)
{
    LAYDEV ld = SPL_LayDev(Dev(pCtx));
    return AdjustClippingForNUP(&ld, prclOut, prcl);
}

LONG HookScaleNupHt(void *pCtx, LONG v)
{
    LAYDEV ld = SPL_LayDev(Dev(pCtx));
    return ScaleNupHt(&ld, v);
}

LONG HookScaleNupPosX(void *pCtx, LONG v)
{
    LAYDEV ld = SPL_LayDev(Dev(pCtx));
    return ScaleNupPosX(&ld, v, 0);
}

LONG HookScaleNupPosY(void *pCtx, LONG v)
{
    LAYDEV ld = SPL_LayDev(Dev(pCtx));
    return ScaleNupPosY(&ld, v, 0);
}

const WMHOOKS kHooks = {HookWriteTag,   HookWriteObject,  HookAdjustClip,
                        HookScaleNupHt, HookScaleNupPosX, HookScaleNupPosY};

WMDEV View(_UMPDDATA *dev)
{
    WMDEV w = {};
    const LayoutState &L = dev->Layout;
    w.xl = dev;
    w.pdm = dev->pSettings;
    w.pWm = dev->pJob ? (tagWMOBJECT *)dev->pJob->pWatermark : nullptr;
    w.lPaperWidth = dev->PaperFmt.lPaperWidth;
    w.lPaperLength = dev->PaperFmt.lPaperLength;
    w.lPrintableLeft = dev->PaperFmt.lPrintableLeft;
    w.lPrintableTop = dev->PaperFmt.lPrintableTop;
    w.lPrintableWidth = dev->PaperFmt.lPrintableWidth;
    w.lPrintableLength = dev->PaperFmt.lPrintableLength;
    w.cPagesSent = (LONG)dev->cPagesSent;
    w.fNup = L.lPagesPerSheet >= 0;
    w.lScaleX = L.Geometry.lScaleX;
    w.lScaleY = L.Geometry.lScaleY;
    w.lRotation = L.Geometry.lRotation;
    w.lScaleBase = L.lScaleBase;
    w.fRecording = SPLSORT_IsRecording(dev);
    for (int i = 0; i < 3; i++)
        w.apXfer[i] = dev->apXfer[i];
    w.dwPaletteColor = (DWORD)(WORD)dev->sKept556;
    w.pHooks = &kHooks;
    w.pCtx = dev;
    return w;
}

}  // namespace

BOOL SPLWM_Create(tagSPLJOB *pJob)
{
    pJob->pWatermark = WM_CreateWMObject();
    return pJob->pWatermark != nullptr;
}

void SPLWM_Destroy(tagSPLJOB *pJob)
{
    DeleteWMObject((tagWMOBJECT *)pJob->pWatermark);
    pJob->pWatermark = nullptr;
}

BOOL SPLWM_Wanted(const _UMPDDATA *dev)
{
    return dev->pSettings && DoingWaterMarks(dev->pSettings);
}

void SPLWM_PageEnd(_UMPDDATA *dev)
{
    WMDEV w = View(dev);
    WM_PageEnd(&w);
}

void SPLWM_EndDoc(_UMPDDATA *dev)
{
    if (!dev->pSettings || !dev->pJob || !dev->pJob->pWatermark)
        return;
    WMDEV w = View(dev);
    WM_DocumentEnd(&w);
}
