// The spool-side entry points: the job from document start to close, its pages and its abort,
// and the plug-in's device write.
#include "layout/laynup.h"
#include "platform/kernel/platform.h"
#include "raster/rsdither.h"
#include "raster/rsxfer.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"
#include "settings/envhdr.h"
#include "settings/envmem.h"
#include "settings/oemftab.h"
#include "settings/oemhooks.h"
#include "spool/spdev.h"
#include "spool/spexport.h"
#include "spool/spinsert.h"
#include "spool/sppage.h"
#include "spool/spsort.h"
#include "spool/spwmark.h"

namespace {

tagSPLJOB *JobOf(HANDLE hJob)
{
    tagSPLJOB *job = (tagSPLJOB *)hJob;
    return job && job->dwSignature == SPLJOB_SIGNATURE ? job : nullptr;
}

BOOL Monochrome(const PrivateDevmode *pdm)
{
    return !(pdm->wEmulation & DMEMU_COLOR);
}

// What every entry with a job does first: the job's persistent page state and pages per
// sheet replace what the last record 1 brought, and the settings name the job's printer.
void Prologue(tagSPLJOB *job)
{
    _UMPDDATA *dev = job->pDev;
    dev->pJob = job;
    dev->bPageState = job->bPageState;
    dev->Layout.lPagesPerSheet = job->cNup;
    dev->hPrinter = job->hPrinter;
    if (PrivateDevmode *pdm = dev->pSettings) {
        pdm->hPrinter = job->hPrinter;
        ENV_SetCustDataPtr(pdm);
    }
}

void Epilogue(tagSPLJOB *job)
{
    job->bPageState = job->pDev->bPageState;
    job->cNup = job->pDev->Layout.lPagesPerSheet;
}

// The plug-in's session and table, which every settings record replaces, back into the
// settings before the plug-in is called; and kept from the settings after it was.
void RestorePlugin(tagSPLJOB *job, PrivateDevmode *pdm)
{
    pdm->hSession = job->hSession;
    pdm->hSavedSession = job->hSavedSession;
    pdm->pFuncTable = job->pFuncTable;
}

void SavePlugin(tagSPLJOB *job, const PrivateDevmode *pdm)
{
    job->hSession = pdm->hSession;
    job->hSavedSession = pdm->hSavedSession;
    job->pFuncTable = pdm->pFuncTable;
}

// Whether the job can go on: not failed, not aborted or ended, with its settings current.
BOOL Usable(tagSPLJOB *job)
{
    _UMPDDATA *dev = job->pDev;
    if (SPL_Failed(dev))
        return FALSE;
    if (job->dwFlags & (SPLJF_ABORTED | SPLJF_ENDED)) {
        SetLastError(ERROR_CANCELLED);
        return FALSE;
    }
    if (!dev->pSettings || dev->fSettingsDue)
        return SPL_Fail(dev, ERROR_INVALID_DATA);
    return TRUE;
}

// The first page of the job: the plug-in's document, the transfer tables and the recording.
BOOL StartJob(tagSPLJOB *job, LPCWSTR pszDocName)
{
    _UMPDDATA *dev = job->pDev;
    PrivateDevmode *pdm = dev->pSettings;
    job->dwFlags |= SPLJF_STARTED;
    RestorePlugin(job, pdm);
    LONG r = OEMStartDoc(pdm, pszDocName);
    // Kept whatever the answer, so that the abort reaches an open session.
    SavePlugin(job, pdm);
    if (r != 1) {
        SetLastError(ERROR_CANCELLED);
        return FALSE;
    }
    if (Monochrome(pdm) && (!AllocXfers(&dev->apXfer[0], &dev->apXfer[1], &dev->apXfer[2]) ||
                            !InitializeXfers(pdm, dev->apXfer[0], dev->apXfer[1], dev->apXfer[2]))) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    if (dev->Layout.dwLayout != 0 && !SPLSORT_Start(dev))
        return FALSE;
    dev->fHasInsert = FALSE;
    dev->cSubPages = 0;
    dev->cTrailing = 0;
    return TRUE;
}

// The plug-in's document aborted and the recording removed.
void AbortJob(tagSPLJOB *job)
{
    _UMPDDATA *dev = job->pDev;
    if (dev && dev->pSettings) {
        RestorePlugin(job, dev->pSettings);
        OEMAbortDoc(dev->pSettings);
        SavePlugin(job, dev->pSettings);
    }
    if (dev && dev->Layout.dwLayout != 0)
        SPLSORT_Abort(dev);
    job->dwFlags |= SPLJF_ABORTED;
}

// A plug-in table still kept when the job goes (its document neither ended nor aborted).
void ReleasePlugin(tagSPLJOB *job)
{
    if (!job->pFuncTable)
        return;
    _UMPDDATA *dev = job->pDev;
    if (dev && dev->pSettings) {
        RestorePlugin(job, dev->pSettings);
        OEMAbortDoc(dev->pSettings);
        SavePlugin(job, dev->pSettings);
    }
    if (job->pFuncTable)
        FreeFunctionTable((FTAB *)job->pFuncTable, TRUE);
    job->pFuncTable = nullptr;
}

void FreeJob(tagSPLJOB *job)
{
    ReleasePlugin(job);
    if (_UMPDDATA *dev = job->pDev) {
        SPL_ClearInsertPages(&dev->Inserts);
        FreeXfers(&dev->apXfer[0], &dev->apXfer[1], &dev->apXfer[2]);
        if (dev->pSettings)
            ENV_FreeDevmode(dev->pSettings);
        dev->pSettings = nullptr;
        DRVLIB_FreeBlock(dev->pTextBuf);
        SPLSORT_Destroy(dev);
        SPLWM_Destroy(job);
        dev->pDithers = DRVHT_DeleteDithers(dev->pDithers);
        FreeUMPDDev(dev);
        job->pDev = nullptr;
    } else {
        SPLWM_Destroy(job);
    }
    JT_ShowEndTime(&job->Timer, job->hDocName);
    if (job->hDocName)
        GlobalFree(job->hDocName);
    DRVLIB_FreeBlock(job);
}

}  // namespace

extern "C" HANDLE WINAPI DrvSplStartDoc(HANDLE hPrinter, DWORD dwJobId)
{
    LPVOID pInfo = DRVLIB_GetPrinter(hPrinter, 1);
    if (!pInfo)
        return nullptr;
    DRVLIB_FreeBlock(pInfo);
    tagSPLJOB *job = (tagSPLJOB *)DRVLIB_AllocBlock(sizeof(tagSPLJOB));
    if (!job) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    job->dwSignature = SPLJOB_SIGNATURE;
    job->hPrinter = hPrinter;
    job->dwJobId = dwJobId;
    job->dwFlags = SPLJF_CREATED;
    for (SHORT &s : job->asReserved28)
        s = -1;
    job->pDev = CreateUMPDDev(job);
    BOOL ok = job->pDev && SPLWM_Create(job);
    if (ok) {
        JT_SetStartTime(&job->Timer);
        job->pDev->pTextBuf = (BYTE *)DRVLIB_AllocBlock(SPL_TEXTBUF_SIZE);
        ok = job->pDev->pTextBuf && SPLSORT_Create(job->pDev);
    }
    if (!ok) {
        job->Timer.dwStart = 0;
        FreeJob(job);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return job;
}

extern "C" BOOL WINAPI DrvSplStartPage(HANDLE hJob)
{
    tagSPLJOB *job = JobOf(hJob);
    if (!job || !job->pDev)
        return TRUE;
    if (!Usable(job))
        return FALSE;
    _UMPDDATA *dev = job->pDev;
    Prologue(job);
    PrivateDevmode *pdm = dev->pSettings;
    if (Monochrome(pdm) && !dev->fDithersTried) {
        dev->fDithersTried = TRUE;
        dev->pDithers = DRVHT_CreateDithers(pdm);
    }
    pdm->dmPublic.dmPrintQuality = pdm->dmPublic.dmYResolution;
    pdm->hJobName = job->hDocName;
    LPCWSTR pszName = job->hDocName ? (LPCWSTR)GlobalLock(job->hDocName) : nullptr;
    if (!(job->dwFlags & SPLJF_STARTED) && !StartJob(job, pszName)) {
        DWORD err = GetLastError();
        if (pszName)
            GlobalUnlock(job->hDocName);
        AbortJob(job);
        Epilogue(job);
        SetLastError(err);
        return FALSE;
    }
    if (pszName)
        GlobalUnlock(job->hDocName);
    if (dev->Layout.lPagesPerSheet >= 0 && dev->cPagesSent == 0) {
        LAYDEV ld = SPL_LayDev(dev);
        InitSubPages(&ld);
        dev->cSubPages = 0;
        dev->cTrailing = 0;
    }
    RestorePlugin(job, pdm);
    WriteHeaders(dev);
    Epilogue(job);
    return !SPL_Failed(dev);
}

extern "C" BOOL WINAPI DrvSplEndPage(HANDLE hJob)
{
    tagSPLJOB *job = JobOf(hJob);
    if (!job || !job->pDev)
        return TRUE;
    if (!Usable(job))
        return FALSE;
    _UMPDDATA *dev = job->pDev;
    Prologue(job);
    if (dev->bPageState & SPLPS_PAGEOPEN) {
        if (SPLWM_Wanted(dev)) {
            RestorePlugin(job, dev->pSettings);
            SPLWM_PageEnd(dev);
        }
        WritePageFooter(dev);
        DRVENGUM_FlushPage(dev);
        dev->bPageState &= (BYTE)~SPLPS_PAGEOPEN;
    }
    Epilogue(job);
    return !SPL_Failed(dev);
}

extern "C" BOOL WINAPI DrvSplEndDoc(HANDLE hJob)
{
    tagSPLJOB *job = JobOf(hJob);
    if (!job || !job->pDev)
        return TRUE;
    _UMPDDATA *dev = job->pDev;
    if (job->dwFlags & SPLJF_ENDED) {
        SetLastError(ERROR_CANCELLED);
        return FALSE;
    }
    if (!Usable(job)) {
        // A job that cannot end as asked leaves the plug-in's document aborted.
        DWORD err = GetLastError();
        if (!(job->dwFlags & SPLJF_ABORTED))
            AbortJob(job);
        job->dwFlags |= SPLJF_ENDED;
        SetLastError(err);
        return FALSE;
    }
    Prologue(job);
    PrivateDevmode *pdm = dev->pSettings;
    RestorePlugin(job, pdm);
    const BOOL fHeaders = (dev->bPageState & SPLPS_HEADERS) != 0;
    if (fHeaders)
        FinishLastSheet(dev);
    SPLWM_EndDoc(dev);
    if (fHeaders) {
        WriteDocFooter(dev);
        WriteJobFooter(dev);
    }
    Epilogue(job);
    if (SPL_Failed(dev)) {
        DWORD err = GetLastError();
        AbortJob(job);
        job->dwFlags |= SPLJF_ENDED;
        SetLastError(err);
        return FALSE;
    }
    RestorePlugin(job, pdm);
    OEMEndDoc(pdm);
    SavePlugin(job, pdm);
    job->dwFlags |= SPLJF_ENDED;
    if (dev->Layout.dwLayout != 0 && !SPLSORT_End(dev))
        SPL_Fail(dev, GetLastError());
    DRVENGUM_EndJob(dev);
    DRVENGUM_DisableDriver(dev);
    return !SPL_Failed(dev);
}

extern "C" void WINAPI DrvSplClose(HANDLE hJob)
{
    if (tagSPLJOB *job = JobOf(hJob))
        FreeJob(job);
}

extern "C" HANDLE WINAPI DrvSplAbort(HANDLE hJob)
{
    tagSPLJOB *job = JobOf(hJob);
    if (!job)
        return nullptr;
    if (job->pDev && !(job->dwFlags & SPLJF_ABORTED))
        AbortJob(job);
    job->dwFlags |= SPLJF_ABORTED;
    return job;
}

extern "C" LONG WINAPI PDLDeviceWrite(PrivateDevmode *pdm, LPCVOID pBuffer, LONG cbBuffer)
{
    if (!pdm || !pBuffer || cbBuffer <= 0 || !SPL_IsLiveDevice(pdm->pDevice)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    _UMPDDATA *dev = (_UMPDDATA *)pdm->pDevice;
    if (dev->pSettings != pdm) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return DevWrite(dev, pBuffer, (DWORD)cbBuffer);
}
