// The device record, the live list and the device writer.
#include "spool/spdev.h"
#include "graphics/gdpdev.h"
#include "layout/laypsi.h"
#include "platform/kernel/platform.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"
#include "spool/spsort.h"

#include <string.h>

namespace {

CRITICAL_SECTION gLiveLock;
_UMPDDATA *gpLive;

// The one body of the device engine hooks: nothing to do on this side.
BOOL DRVENGUM_Hook(_UMPDDATA *)
{
    return TRUE;
}

}  // namespace

BOOL DRVENGUM_EnableDriver(_UMPDDATA *dev) { return DRVENGUM_Hook(dev); }
BOOL DRVENGUM_DisableDriver(_UMPDDATA *dev) { return DRVENGUM_Hook(dev); }
BOOL DRVENGUM_StartJob(_UMPDDATA *dev) { return DRVENGUM_Hook(dev); }
BOOL DRVENGUM_EndJob(_UMPDDATA *dev) { return DRVENGUM_Hook(dev); }
BOOL DRVENGUM_FlushPage(_UMPDDATA *dev) { return DRVENGUM_Hook(dev); }

void SPL_DeviceAttach(void)
{
    InitializeCriticalSection(&gLiveLock);
    gpLive = nullptr;
}

void SPL_DeviceDetach(void)
{
    DeleteCriticalSection(&gLiveLock);
}

_UMPDDATA *CreateUMPDDev(tagSPLJOB *pJob)
{
    _UMPDDATA *dev = (_UMPDDATA *)DRVLIB_AllocBlock(sizeof(_UMPDDATA));
    if (!dev)
        return nullptr;
    dev->pJob = pJob;
    SetPaperInfoToUnknown(&dev->LastPsi);
    dev->Inserts.iCursor = -1;
    DRVENGUM_EnableDriver(dev);
    DRVENGUM_StartJob(dev);
    EnterCriticalSection(&gLiveLock);
    dev->pNextLive = gpLive;
    gpLive = dev;
    LeaveCriticalSection(&gLiveLock);
    return dev;
}

void FreeUMPDDev(_UMPDDATA *dev)
{
    if (!dev)
        return;
    EnterCriticalSection(&gLiveLock);
    for (_UMPDDATA **pp = &gpLive; *pp; pp = &(*pp)->pNextLive) {
        if (*pp == dev) {
            *pp = dev->pNextLive;
            break;
        }
    }
    LeaveCriticalSection(&gLiveLock);
    DRVLIB_FreeBlock(dev);
}

// The live record p names, or its list; compared as addresses only, never followed first.
static BOOL IsLive(const void *p, BOOL fList)
{
    if (!p)
        return FALSE;
    BOOL found = FALSE;
    EnterCriticalSection(&gLiveLock);
    for (const _UMPDDATA *d = gpLive; d && !found; d = d->pNextLive)
        found = fList ? p == &d->Inserts : p == d;
    LeaveCriticalSection(&gLiveLock);
    return found;
}

BOOL SPL_IsLiveDevice(const void *p)
{
    return IsLive(p, FALSE);
}

BOOL SPL_IsLiveInsertList(const void *pList)
{
    return IsLive(pList, TRUE);
}

BOOL SPL_Fail(_UMPDDATA *dev, DWORD dwError)
{
    if (dev && dev->dwError == 0)
        dev->dwError = dwError ? dwError : ERROR_GEN_FAILURE;
    SetLastError(dev ? dev->dwError : dwError);
    return FALSE;
}

BOOL SPL_Failed(const _UMPDDATA *dev)
{
    if (!dev || dev->dwError == 0)
        return FALSE;
    SetLastError(dev->dwError);
    return TRUE;
}

BOOL DevWrite(_UMPDDATA *dev, LPCVOID pv, DWORD cb)
{
    if (cb == 0)
        return TRUE;
    if (!dev || !pv || dev->fWriteFailed || dev->dwError || (dev->flState & PDEVF_OUTPUTFAILED))
        return FALSE;
    BOOL ok;
    if (dev->Layout.dwLayout != 0 && SPLSORT_IsCapturing(dev)) {
        ok = SPLSORT_WriteData(dev, pv, cb);
    } else {
        DWORD written = 0;
        SetLastError(ERROR_SUCCESS);
        ok = WritePrinter(dev->hPrinter, (LPVOID)pv, cb, &written) && written == cb;
        if (!ok && GetLastError() == ERROR_SUCCESS)
            SetLastError(ERROR_WRITE_FAULT);  // a short write sets no error of its own
    }
    if (!ok) {
        DWORD err = GetLastError();
        dev->fWriteFailed = TRUE;
        dev->flState |= PDEVF_OUTPUTFAILED;
        SPL_Fail(dev, err ? err : ERROR_WRITE_FAULT);
    }
    return ok;
}

LAYDEV SPL_LayDev(_UMPDDATA *dev)
{
    LAYDEV d = {};
    d.pdm = dev->pSettings;
    d.pLayout = &dev->Layout;
    d.pPageFormat = &dev->PaperFmt;
    d.cPagesSent = (LONG)dev->cPagesSent;
    d.lSequence = dev->cSubPages;
    d.pbPageFlags = nullptr;
    return d;
}

// The renderer bit alone is not enough: without a consumer of object records every page
// byte would be dropped, and no job of this system attaches one.
BOOL SPL_ObjectMode(const _UMPDDATA *dev)
{
    return dev->pSettings && (dev->pSettings->wEmulation & DMEMU_RENDERER) && dev->pJob &&
           dev->pJob->pObjectSink;
}

DWORD ADSJOB_WriteObjects(ADSSINK *pSink, LPCVOID pv, DWORD cb, LPDWORD pcWritten)
{
    DWORD written = 0;
    if (!pSink || !pSink->pfnWrite || !pSink->pfnWrite(pSink, pSink->dwUser, pv, cb, &written))
        written = 0;
    if (pcWritten)
        *pcWritten = written;
    return written;
}

BOOL DevWriteADS(_UMPDDATA *dev, LPCVOID pv, DWORD cb, WORD wType)
{
    if (!dev || !dev->pJob || !SPL_ObjectMode(dev) || (cb && !pv) || cb > 0x7FFFFFFFu - 6)
        return FALSE;
    BYTE *p = (BYTE *)DRVLIB_AllocBlock(cb + 6);
    if (!p)
        return FALSE;
    p[0] = LOBYTE(wType);
    p[1] = HIBYTE(wType);
    for (int i = 0; i < 4; i++)
        p[2 + i] = (BYTE)(cb >> (8 * i));
    if (cb)
        memcpy(p + 6, pv, cb);
    BOOL ok;
    if (dev->Layout.dwLayout != 0 && SPLSORT_IsCapturing(dev)) {
        ok = SPLSORT_WriteData(dev, p, cb + 6);
    } else {
        DWORD written = 0;
        ADSJOB_WriteObjects((ADSSINK *)dev->pJob->pObjectSink, p, cb + 6, &written);
        ok = written == cb + 6;
    }
    DRVLIB_FreeBlock(p);
    return ok;
}
