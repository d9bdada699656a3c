// The object queue of the byte sink.
#include "graphics/gdobjq.h"
#include "graphics/gdsink.h"
#include "graphics/gdumpd.h"
#include "platform/kernel/platform.h"
#include "settings/drvlib.h"

#include <string.h>

// One record to the spool-side module; a missing DrvSplWritePrinter fails it. With
// bWholeCount, only a record reported written whole counts as taken.
static BOOL Send(PDEV *pdev, BYTE *pb, DWORD cb, BOOL bWholeCount)
{
    if (!UMPDfn.pfnWritePrinter)
        return FALSE;
    DWORD written = 0;
    BOOL ok = UMPDfn.pfnWritePrinter(pdev->pJob, pb, cb, &written);
    return ok && (!bWholeCount || written == cb);
}

// An empty queue: its type byte alone.
static void StartQueue(PDEV *pdev)
{
    BYTE *q = (BYTE *)pdev->pObjQueue;
    memset(q, 0, ADS_QUEUE_SIZE);
    q[0] = SPLREC_ADSOBJECTS;
    pdev->cbObjQueue = 1;
}

BOOL DumpQueue(PDEV *pdev)
{
    if (!pdev || !pdev->pObjQueue)
        return FALSE;
    BOOL ok = Send(pdev, (BYTE *)pdev->pObjQueue, (DWORD)pdev->cbObjQueue, FALSE);
    StartQueue(pdev);
    return ok;
}

// Writes an entry head at the fill position.
static void PutHead(BYTE *pb, SHORT sType, DWORD cb)
{
    WORD w = (WORD)sType;
    memcpy(pb, &w, sizeof w);
    memcpy(pb + sizeof w, &cb, sizeof cb);
}

// An object too large for any queue, as a record of its own.
static BOOL SendAlone(PDEV *pdev, const BYTE *pv, DWORD cb, SHORT sType)
{
    ULONGLONG cbRecord = 1 + ADS_ENTRY_HEAD + (ULONGLONG)cb;
    if (cbRecord > 0xFFFFFFFFu)
        return FALSE;
    BYTE *pb = (BYTE *)DRVLIB_AllocBlock((DWORD)cbRecord);
    if (!pb)
        return FALSE;
    pb[0] = SPLREC_ADSOBJECTS;
    PutHead(pb + 1, sType, cb);
    memcpy(pb + 1 + ADS_ENTRY_HEAD, pv, cb);
    BOOL ok = Send(pdev, pb, (DWORD)cbRecord, TRUE);
    DRVLIB_FreeBlock(pb);
    return ok;
}

BOOL DevWriteADS(PDEV *pdev, LPCVOID pv, DWORD cb, SHORT sType)
{
    // Once page bytes are lost no record follows them, as with every request of the sink.
    if (!pdev || (pdev->flState & PDEVF_OUTPUTFAILED))
        return FALSE;
    if (sType == ADS_OBJ_FLUSH)
        return pdev->pObjQueue && pdev->cbObjQueue > 1 ? DumpQueue(pdev) : TRUE;
    if (!pv && cb)
        return FALSE;
    if (!pdev->pObjQueue) {
        pdev->pObjQueue = DRVLIB_AllocBlock(ADS_QUEUE_SIZE);
        if (!pdev->pObjQueue)
            return FALSE;
        pdev->cbObjQueue = 0;
    }
    if (pdev->cbObjQueue <= 0 || pdev->cbObjQueue > ADS_QUEUE_SIZE)
        StartQueue(pdev);
    BOOL ok = TRUE;
    ULONGLONG entry = ADS_ENTRY_HEAD + (ULONGLONG)cb;
    if ((ULONGLONG)pdev->cbObjQueue + entry > ADS_QUEUE_SIZE && pdev->cbObjQueue > 1)
        ok = DumpQueue(pdev);
    const BYTE *pb = (const BYTE *)pv;
    if (entry > ADS_QUEUE_SIZE)
        return SendAlone(pdev, pb, cb, sType) && ok;
    BYTE *q = (BYTE *)pdev->pObjQueue;
    if (sType != 0) {
        PutHead(q + pdev->cbObjQueue, sType, cb);
        pdev->cbObjQueue += ADS_ENTRY_HEAD;
    }
    while (cb) {
        DWORD n = ADS_QUEUE_SIZE - (DWORD)pdev->cbObjQueue;
        if (n > cb)
            n = cb;
        memcpy(q + pdev->cbObjQueue, pb, n);
        pdev->cbObjQueue += (LONG)n;
        pb += n;
        cb -= n;
        if (cb && !DumpQueue(pdev))
            ok = FALSE;
    }
    return ok;
}

void GdFreeObjQueue(PDEV *pdev)
{
    if (!pdev)
        return;
    DRVLIB_FreeBlock(pdev->pObjQueue);
    pdev->pObjQueue = nullptr;
    pdev->cbObjQueue = 0;
}
