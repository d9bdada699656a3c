// The receiver of the record stream: one record a call, checked as the outside input it is.
#include "graphics/gdpdev.h"
#include "graphics/gdsink.h"
#include "layout/laymode.h"
#include "platform/kernel/plat_bndread.h"
#include "platform/kernel/platform.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"
#include "settings/envchk.h"
#include "settings/envhdr.h"
#include "settings/envmem.h"
#include "spool/spdev.h"
#include "spool/spexport.h"
#include "spool/spjob.h"
#include "spool/spsort.h"

#include <string.h>

#define SPL_PRINTER_NAME_CCH 261     // 522 bytes
#define SPL_DOCNAME_MAX_CCH 32767    // a longer document name is cut

// ---- record 1: the graphics module's device state

// Whether a PDEV image can be taken: both signatures, and pages per sheet off or of a grid
// the origin tables hold.
static BOOL ValidPdev(const PDEV &pd)
{
    const LONG n = pd.Layout.lPagesPerSheet;
    return pd.dwSignature == PDEV_SIGNATURE && pd.dwSignature2 == PDEV_SIGNATURE &&
           (n == -1 || (n >= 1 && n <= LAY_MAX_NUP));
}

static void DropSettings(_UMPDDATA *dev)
{
    if (dev->pSettings)
        ENV_FreeDevmode(dev->pSettings);
    dev->pSettings = nullptr;
}

// Takes the device fields of a PDEV image; the settings copy goes, since its record 2 follows.
// The sender's pending-byte count is not taken: those bytes lie in the sender's buffer, and
// this module's writer sends only its own.
static BOOL CopyDeviceInfo(_UMPDDATA *dev, BNDREAD *pr)
{
    PDEV *pd = (PDEV *)DRVLIB_AllocBlock(sizeof(PDEV));
    if (!pd)
        return SPL_Fail(dev, ERROR_NOT_ENOUGH_MEMORY);
    BOOL ok = BR_Read(pr, pd, sizeof(PDEV)) && pr->cbLeft == 0 && ValidPdev(*pd);
    if (ok) {
        DropSettings(dev);
        dev->XLClassLevel = pd->XLClassLevel;
        dev->Char = pd->Char;
        dev->flState = pd->flState;
        dev->hPrinter = pd->hPrinter;
        dev->PaperFmt = pd->PaperFmt;
        dev->cPagesSent = pd->cPagesSent;
        dev->bKept516 = pd->bReset516;
        dev->Pattern.sLastPattern = pd->Pattern.sLastPattern;
        dev->sKept556 = pd->sReset556;
        dev->bObjectType = pd->bObjectType;
        dev->flGState = pd->flGState;
        dev->bKept232 = pd->bSpoolFlag232;
        dev->lCharAngle = pd->lCharAngle;
        dev->Color.bColorSpace = pd->Color.bColorSpace;
        dev->Color.bBrushSource = pd->Color.bBrushSource;
        dev->Color.bPenSource = pd->Color.bPenSource;
        dev->Color.dwBrushColor = pd->Color.dwBrushColor;
        dev->Color.dwPenColor = pd->Color.dwPenColor;
        memcpy(dev->abKept272, (const BYTE *)pd + 272, sizeof dev->abKept272);
        memcpy(dev->abKept536, pd->alReset536, sizeof dev->abKept536);
        CopyLayout(&dev->Layout, &pd->Layout);
        dev->fSettingsDue = TRUE;
    }
    DRVLIB_FreeBlock(pd);
    return ok ? TRUE : SPL_Fail(dev, ERROR_INVALID_DATA);
}

// ---- record 2: the settings

// Whether a settings copy of cb bytes is a driver DEVMODE that holds what it claims, with
// every checksum right and resolutions the layout can divide by.
static BOOL ValidSettings(const PrivateDevmode *pdm, DWORD cb)
{
    const DEVMODEW &dm = pdm->dmPublic;
    return dm.dmSize == DM_PUBLIC_SIZE && (DWORD)dm.dmSize + dm.dmDriverExtra == cb &&
           pdm->wCustDataOffset == DM_CUSTDATA_OFFSET && pdm->wHeaderEnd == DM_HEADER_END &&
           pdm->cbCustData == cb - DM_CUSTDATA_OFFSET && dm.dmPrintQuality > 0 &&
           dm.dmYResolution > 0 && ENV_ValidateChkSums(pdm);
}

// The printer's whole name kept beside the copy when it is longer than a DEVMODE holds.
static BOOL UMPD_AttachLongPrinterName(_UMPDDATA *dev, PrivateDevmode *pdm)
{
    WCHAR szName[SPL_PRINTER_NAME_CCH];
    if (!GetPrinterName(dev->hPrinter, szName, SPL_PRINTER_NAME_CCH))
        return FALSE;
    return ENV_AttachLongPrinterName(pdm, szName);
}

static BOOL TakeSettings(_UMPDDATA *dev, BNDREAD *pr)
{
    const DWORD cb = pr->cbLeft;
    const BYTE *p = BR_Take(pr, cb);
    if (!dev->fSettingsDue || cb < DM_CUSTDATA_OFFSET || !p)
        return SPL_Fail(dev, ERROR_INVALID_DATA);
    PrivateDevmode *pdm = (PrivateDevmode *)DRVLIB_AllocBlock(cb);
    if (!pdm)
        return SPL_Fail(dev, ERROR_NOT_ENOUGH_MEMORY);
    memcpy(pdm, p, cb);
    if (!ValidSettings(pdm, cb)) {
        DRVLIB_FreeBlock(pdm);
        return SPL_Fail(dev, ERROR_INVALID_DATA);
    }
    // The run-time references are the sender's: none of them is followed here.
    memset((BYTE *)pdm + offsetof(PrivateDevmode, hPrinter), 0,
           offsetof(PrivateDevmode, hdrTerminal) - offsetof(PrivateDevmode, hPrinter));
    pdm->hSession = nullptr;
    pdm->hSavedSession = nullptr;
    if (!UMPD_AttachLongPrinterName(dev, pdm)) {
        DWORD err = GetLastError();
        ENV_FreeDevmode(pdm);
        return SPL_Fail(dev, err ? err : ERROR_INVALID_PRINTER_NAME);
    }
    pdm->hJobName = dev->pJob->hDocName;
    pdm->hPrinter = dev->pJob->hPrinter;
    pdm->hCfg = nullptr;
    pdm->pDevice = dev;
    ENV_SetCustDataPtr(pdm);
    dev->pSettings = pdm;
    dev->fSettingsDue = FALSE;
    return TRUE;
}

// ---- record 8: the document name

static BOOL TakeDocName(_UMPDDATA *dev, BNDREAD *pr)
{
    tagSPLJOB *job = dev->pJob;
    DWORD cch = pr->cbLeft / sizeof(WCHAR);
    if (cch > SPL_DOCNAME_MAX_CCH)
        cch = SPL_DOCNAME_MAX_CCH;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (cch + 1) * sizeof(WCHAR));
    BYTE *pName = h ? (BYTE *)GlobalLock(h) : nullptr;
    if (!pName) {
        if (h)
            GlobalFree(h);
        return SPL_Fail(dev, ERROR_NOT_ENOUGH_MEMORY);
    }
    BR_Read(pr, pName, cch * sizeof(WCHAR));
    GlobalUnlock(h);
    if (job->hDocName)
        GlobalFree(job->hDocName);
    job->hDocName = h;
    if (dev->pSettings)
        dev->pSettings->hJobName = h;
    return TRUE;
}

// ---- page bytes

static BOOL TakePdl(_UMPDDATA *dev, BNDREAD *pr, LPDWORD pcWritten)
{
    // Page bytes belong inside a page the framing has opened.
    if (!(dev->pJob->bPageState & SPLPS_PAGEOPEN))
        return SPL_Fail(dev, ERROR_INVALID_DATA);
    const DWORD cb = pr->cbLeft;
    const BYTE *p = BR_Take(pr, cb);
    if (dev->pSettings)
        dev->pSettings->hPrinter = dev->pJob->hPrinter;
    dev->hPrinter = dev->pJob->hPrinter;
    if (SPL_ObjectMode(dev)) {
        *pcWritten = cb;
        return TRUE;
    }
    if (!DevWrite(dev, p, cb))
        return FALSE;
    *pcWritten = cb;
    return TRUE;
}

static BOOL TakeObjects(_UMPDDATA *dev, BNDREAD *pr, LPDWORD pcWritten)
{
    const DWORD cb = pr->cbLeft;
    const BYTE *p = BR_Take(pr, cb);
    if (dev->Layout.dwLayout != 0 && SPLSORT_IsRecording(dev))
        return SPLSORT_WriteData(dev, p, cb);
    return ADSJOB_WriteObjects((ADSSINK *)dev->pJob->pObjectSink, p, cb, pcWritten) == cb;
}

static tagSPLJOB *JobOf(HANDLE hJob)
{
    tagSPLJOB *job = (tagSPLJOB *)hJob;
    return job && job->dwSignature == SPLJOB_SIGNATURE ? job : nullptr;
}

extern "C" BOOL WINAPI DrvSplWritePrinter(HANDLE hJob, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten)
{
    DWORD dwDummy = 0;
    if (!pcWritten)
        pcWritten = &dwDummy;
    *pcWritten = cbBuf;
    tagSPLJOB *job = JobOf(hJob);
    if (!job)
        return TRUE;
    _UMPDDATA *dev = job->pDev;
    if (!dev) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    dev->pJob = job;
    *pcWritten = 0;
    if (SPL_Failed(dev))
        return FALSE;
    if (job->dwFlags & (SPLJF_ABORTED | SPLJF_ENDED)) {
        SetLastError(ERROR_CANCELLED);
        return FALSE;
    }
    BNDREAD r;
    BR_Init(&r, pBuf, cbBuf);
    const BYTE bType = BR_U8(&r);
    if (!BR_Ok(&r))
        return SPL_Fail(dev, ERROR_INVALID_DATA);
    // Records 1 and 2 travel as a pair, 1 first.
    if (dev->fSettingsDue != (bType == SPLREC_DEVMODE))
        return SPL_Fail(dev, ERROR_INVALID_DATA);
    switch (bType) {
    case SPLREC_DEVINFO:
        if (!CopyDeviceInfo(dev, &r))
            return FALSE;
        break;
    case SPLREC_DEVMODE:
        if (!TakeSettings(dev, &r))
            return FALSE;
        break;
    case SPLREC_DOCNAME:
        if (!TakeDocName(dev, &r))
            return FALSE;
        break;
    case SPLREC_STARTPAGE:
        return DrvSplStartPage(job);
    case SPLREC_ENDPAGE:
        return DrvSplEndPage(job);
    case SPLREC_PDL:
    case SPLREC_TEXT:
        return TakePdl(dev, &r, pcWritten);
    case SPLREC_ADSOBJECTS:
        if (!SPL_ObjectMode(dev))
            return SPL_Fail(dev, ERROR_INVALID_DATA);
        return TakeObjects(dev, &r, pcWritten);
    default:
        return SPL_Fail(dev, ERROR_INVALID_DATA);
    }
    *pcWritten = cbBuf;
    return TRUE;
}
