// The recording of a sorted job.
#include "spool/srtrec.h"
#include "spool/srtfile.h"
#include "platform/kernel/platform.h"

BOOL SORTFailRecording(tagSORTINFO *pSort, DWORD dwError)
{
    if (!(pSort->wFlags & SORT_DAMAGED)) {
        pSort->wFlags |= SORT_DAMAGED;
        pSort->dwError = dwError ? dwError : ERROR_WRITE_FAULT;
        SORTRemoveFiles(pSort);
    }
    SetLastError(pSort->dwError);
    return FALSE;
}

BOOL SORTStartJob(SORTDEVICE *dev)
{
    if (!dev || !dev->pSort) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    tagSORTINFO *pSort = dev->pSort;
    SORTRemoveFiles(pSort);  // a job starts its recording once; anything earlier goes
    pSort->lSheets = 0;
    pSort->wFlags = SORT_RECORDING;
    pSort->lSubPages = 0;
    pSort->dwError = 0;
    if (!SORTCreateFiles(pSort)) {
        DWORD err = GetLastError();
        SORTRemoveFiles(pSort);
        pSort->wFlags = 0;
        SetLastError(err);
        return FALSE;
    }
    return TRUE;
}

BOOL SORTAbortJob(SORTDEVICE *dev)
{
    if (!dev || !dev->pSort)
        return FALSE;
    SORTRemoveFiles(dev->pSort);
    dev->pSort->wFlags = 0;
    return TRUE;
}

BOOL SORTWriteTags(SORTDEVICE *dev, DWORD dwType)
{
    return SORTWriteTagsEx(dev, dwType, 0);
}

BOOL SORTWriteTagsEx(SORTDEVICE *dev, DWORD dwType, DWORD dwValue)
{
    if (!dev || !dev->pSort)
        return TRUE;
    tagSORTINFO *pSort = dev->pSort;
    if (pSort->wFlags & SORT_DAMAGED)
        return SORTFailRecording(pSort, 0);
    if (!pSort->hData || !pSort->hTag)
        return TRUE;
    tagSORTTAG tag = {dwType, dwValue, 0};
    if (!SORTTell(pSort->hData, &tag.dwPosition))
        return SORTFailRecording(pSort, GetLastError());
    if (dwType == TAG_JOB_HEADER)
        pSort->wFlags |= SORT_CAPTURING;
    if (dwType == TAG_SHEET)
        pSort->lSheets++;
    if (!SORTWrite(pSort->hTag, &tag, sizeof tag))
        return SORTFailRecording(pSort, GetLastError());
    return TRUE;
}

BOOL SORTIsCapturing(const SORTDEVICE *dev)
{
    return dev && dev->pSort && dev->pLayout && dev->pLayout->dwLayout != 0 &&
           (dev->pSort->wFlags & SORT_CAPTURING);
}

BOOL SORTWriteData(SORTDEVICE *dev, LPCVOID pv, DWORD cb)
{
    if (!dev || !dev->pSort) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    tagSORTINFO *pSort = dev->pSort;
    if (pSort->wFlags & SORT_DAMAGED)
        return SORTFailRecording(pSort, 0);
    if (!pSort->hData) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (cb == 0)
        return TRUE;
    // Positions are 32-bit: a data file may not grow past 4 GiB.
    DWORD dwPos;
    if (!SORTTell(pSort->hData, &dwPos) || cb > 0xFFFFFFFFu - dwPos)
        return SORTFailRecording(pSort, ERROR_DISK_FULL);
    if (!SORTWrite(pSort->hData, pv, cb))
        return SORTFailRecording(pSort, GetLastError());
    return TRUE;
}

BOOL SORTStoreOriginData(SORTDEVICE *dev, LONG dx, LONG dy, LONG ox, LONG oy)
{
    if (!dev || !dev->pLayout || !dev->pOut) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const SubPageGeometry &g = dev->pLayout->Geometry;
    tagSUBPAGEORIGIN rec = {dx, dy, ox, oy, g.lImageX, g.lImageY, g.lCentreX, g.lCentreY};
    return dev->pOut->pfnDevWrite(dev->pCtx, &rec, sizeof rec);
}
