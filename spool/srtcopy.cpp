// Copy-out of data-file ranges.
#include "spool/srtcopy.h"
#include "spool/srtfile.h"
#include "spool/srtread.h"
#include "platform/kernel/plat_bndread.h"
#include "platform/kernel/platform.h"
#include "settings/devmode.h"

#include <string.h>

// Object mode needs the settings to ask for it and the job to have an object writer: a job
// without one records device bytes and is replayed as such.
static BOOL IsObjectMode(const SORTDEVICE *dev)
{
    return dev->pSettings && (dev->pSettings->wEmulation & DMEMU_RENDERER) && dev->pOut &&
           dev->pOut->pfnWriteObjects;
}

// Hands the object whose first cbHave bytes are at pHave to the sink whole, reading the rest
// of it from the data file at *pdwPos; *pcbLeft (what the range still holds) loses what is
// read ahead.
static BOOL WriteCutObject(SORTDEVICE *dev, HANDLE hData, const BYTE *pHave, DWORD cbHave,
                           DWORD *pdwPos, DWORD *pcbLeft)
{
    BYTE hdr[sizeof(tagADSOBJECT)];
    DWORD cbHdrHave = cbHave < sizeof hdr ? cbHave : (DWORD)sizeof hdr;
    memcpy(hdr, pHave, cbHdrHave);
    if (cbHdrHave < sizeof hdr) {
        DWORD cbMore = (DWORD)sizeof hdr - cbHdrHave;
        if (cbMore > *pcbLeft || !SORTReadAt(hData, *pdwPos, hdr + cbHdrHave, cbMore))
            return FALSE;
        *pdwPos += cbMore;
        *pcbLeft -= cbMore;
    }
    BNDREAD r;
    BR_Init(&r, hdr, sizeof hdr);
    BR_U16(&r);
    ULONGLONG cbObject = (ULONGLONG)BR_U32(&r) + sizeof hdr;
    ULONGLONG cbAtHand = cbHdrHave < sizeof hdr ? sizeof hdr : cbHave;
    // A whole header at hand means the sink refused a whole object when the object is no
    // longer than what the chunk held; and the object must end in the range.
    if ((cbHdrHave == sizeof hdr && cbObject <= cbHave) || cbObject - cbAtHand > *pcbLeft ||
        cbObject > 0xFFFFFFFFull) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (SIZE_T)cbObject);
    BYTE *p = h ? (BYTE *)GlobalLock(h) : nullptr;
    if (!p) {
        if (h)
            GlobalFree(h);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    if (cbHdrHave < sizeof hdr)
        memcpy(p, hdr, sizeof hdr);
    else
        memcpy(p, pHave, cbHave);
    DWORD cbMissing = (DWORD)(cbObject - cbAtHand);
    BOOL ok = SORTReadAt(hData, *pdwPos, p + cbAtHand, cbMissing);
    if (ok) {
        *pdwPos += cbMissing;
        *pcbLeft -= cbMissing;
        ok = dev->pOut->pfnWriteObjects(dev->pCtx, p, (DWORD)cbObject) == cbObject;
        if (!ok)
            SetLastError(ERROR_WRITE_FAULT);
    }
    GlobalUnlock(h);
    GlobalFree(h);
    return ok;
}

BOOL WriteBlock(SORTDEVICE *dev, HANDLE hData, DWORD dwPosition, DWORD cb)
{
    if (cb == 0)
        return TRUE;
    if (!dev || !dev->pOut || !hData)
        return FALSE;
    BOOL fObjects = IsObjectMode(dev);
    BYTE buf[SORT_COPY_CHUNK];
    DWORD cbLeft = cb, dwPos = dwPosition;
    while (cbLeft) {
        DWORD cbChunk = cbLeft < sizeof buf ? cbLeft : (DWORD)sizeof buf;
        if (!SORTReadAt(hData, dwPos, buf, cbChunk))
            return FALSE;
        dwPos += cbChunk;
        cbLeft -= cbChunk;
        if (!fObjects) {
            if (!dev->pOut->pfnDevWrite(dev->pCtx, buf, cbChunk))
                return FALSE;
            continue;
        }
        DWORD cbTaken = dev->pOut->pfnWriteObjects(dev->pCtx, buf, cbChunk);
        if (cbTaken > cbChunk) {
            SetLastError(ERROR_WRITE_FAULT);
            return FALSE;
        }
        if (cbTaken < cbChunk &&
            !WriteCutObject(dev, hData, buf + cbTaken, cbChunk - cbTaken, &dwPos, &cbLeft))
            return FALSE;
    }
    return TRUE;
}
