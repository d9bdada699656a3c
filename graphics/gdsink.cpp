// The byte sink: the output buffer, its two roads, and the control records.
#include "graphics/gdsink.h"
#include "graphics/gdumpd.h"
#include "platform/kernel/platform.h"
#include "settings/drvlib.h"
#include "settings/envhdr.h"

#include <string.h>

// One record to the spool-side module: a fresh block of the type byte and the payload. A
// missing DrvSplWritePrinter counts as a write that failed. The job handle goes as it is,
// also when no document holds one: the receiver decides what a record without a job means.
static BOOL SendRecord(PDEV *pdev, BYTE bType, LPCVOID pv, DWORD cb)
{
    if (!UMPDfn.pfnWritePrinter || cb == 0xFFFFFFFFu)
        return FALSE;
    BYTE *p = (BYTE *)DRVLIB_AllocBlock(cb + 1);
    if (!p)
        return FALSE;
    p[0] = bType;
    if (cb)
        memcpy(p + 1, pv, cb);
    DWORD written = 0;
    BOOL ok = UMPDfn.pfnWritePrinter(pdev->pJob, p, cb + 1, &written);
    DRVLIB_FreeBlock(p);
    return ok;
}

BOOL WriteData(PDEV *pdev, BYTE bType, HANDLE hPrinter, LPCVOID pv, DWORD cb)
{
    if (bType == SPLREC_PDL && pdev->Layout.dwLayout == 0) {
        DWORD written = 0;
        return WritePrinter(hPrinter, pv, cb, &written) && written == cb;
    }
    return SendRecord(pdev, bType, pv, cb);
}

// Page bytes to their road; a failure is sticky.
static BOOL WritePdl(PDEV *pdev, const BYTE *pb, DWORD cb)
{
    if (WriteData(pdev, SPLREC_PDL, pdev->hPrinter, pb, cb))
        return TRUE;
    pdev->flState |= PDEVF_OUTPUTFAILED;
    return FALSE;
}

// The bytes waiting in the buffer; FALSE also when nothing waits.
static BOOL Flush(PDEV *pdev)
{
    DWORD cb = pdev->cbOutBuf;
    if (cb == 0)
        return FALSE;
    pdev->cbOutBuf = 0;
    return WritePdl(pdev, pdev->OutBuf, cb);
}

// n bytes into the buffer; each time it fills, it goes out whole, and a rest of a buffer or
// more goes out at once without being copied.
static BOOL Append(PDEV *pdev, const BYTE *pb, DWORD n)
{
    DWORD waiting = pdev->cbOutBuf;
    if (waiting + n < PDEV_OUTBUF_SIZE) {
        memcpy(pdev->OutBuf + waiting, pb, n);
        pdev->cbOutBuf = (WORD)(waiting + n);
        return TRUE;
    }
    DWORD fill = PDEV_OUTBUF_SIZE - waiting;
    memcpy(pdev->OutBuf + waiting, pb, fill);
    pdev->cbOutBuf = 0;
    if (!WritePdl(pdev, pdev->OutBuf, PDEV_OUTBUF_SIZE))
        return FALSE;
    pb += fill;
    n -= fill;
    if (n >= PDEV_OUTBUF_SIZE)
        return WritePdl(pdev, pb, n);
    memcpy(pdev->OutBuf, pb, n);
    pdev->cbOutBuf = (WORD)n;
    return TRUE;
}

// A record whose payload is the bytes of a zero-terminated text, without the zero.
static BOOL SendText(PDEV *pdev, BYTE bType, LPCVOID pv)
{
    if (!pv)
        return FALSE;
    LPCSTR psz = (LPCSTR)pv;
    return WriteData(pdev, bType, pdev->hPrinter, psz, (DWORD)lstrlenA(psz));
}

BOOL DevWrite(PDEV *pdev, LPCVOID pv, LONG n)
{
    if (n == 0)
        return TRUE;
    if (pdev->flState & PDEVF_OUTPUTFAILED)
        return FALSE;
    if (n > 0)
        return pv ? Append(pdev, (const BYTE *)pv, (DWORD)n) : FALSE;
    switch (n) {
    case DEVWRITE_DEVINFO:
        return WriteData(pdev, SPLREC_DEVINFO, pdev->hPrinter, pdev, sizeof(PDEV));
    case DEVWRITE_DEVMODE:
        if (!pdev->pdm)
            return FALSE;
        return WriteData(pdev, SPLREC_DEVMODE, pdev->hPrinter, pdev->pdm, ENV_DevmodeTotal(pdev->pdm));
    case DEVWRITE_DOCNAME:
        if (!pdev->pwszDocName)
            return FALSE;
        return WriteData(pdev, SPLREC_DOCNAME, pdev->hPrinter, pdev->pwszDocName,
                         (DWORD)lstrlenW(pdev->pwszDocName) * sizeof(WCHAR));
    case DEVWRITE_FLUSH:
        return Flush(pdev);
    case DEVWRITE_TEXT:
        return SendText(pdev, SPLREC_TEXT, pv);
    case DEVWRITE_STARTPAGE:
        return SendText(pdev, SPLREC_STARTPAGE, pv);
    case DEVWRITE_ENDPAGE:
        return SendText(pdev, SPLREC_ENDPAGE, pv);
    default:
        return FALSE;  // -3 and every code not listed
    }
}
