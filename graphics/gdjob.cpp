// Documents, pages, poster bands and escapes.
#include "graphics/gdjob.h"
#include "fonts/fntjob.h"
#include "graphics/gdclass.h"
#include "graphics/gdenable.h"
#include "graphics/gdengine.h"
#include "graphics/gdhooks.h"
#include "graphics/gdframe.h"
#include "graphics/gdlayout.h"
#include "layout/laymode.h"
#include "layout/laynup.h"
#include "layout/layposter.h"
#include "layout/layscale.h"
#include "layout/laysub.h"
#include "graphics/gdsink.h"
#include "graphics/gdumpd.h"
#include "pclxl/xlpage.h"
#include "platform/kernel/plat_bndread.h"
#include "platform/kernel/platform.h"
#include "raster/rsdither.h"
#include "raster/rstable.h"
#include "raster/rsxfer.h"
#include "settings/cfgcache.h"
#include "settings/drvlib.h"

#include <string.h>

#define PDEVPF_SUBPAGE_FRAME 0x10  // the page's sub-page frame is still to be drawn
#define GS_PAGE_START 0x10         // a clip is taken to be present at a page start

// The PDEV of a job hook's surface; ERROR_INVALID_PARAMETER when it does not pass the check.
static PDEV *JobPdev(SURFOBJ *pso)
{
    PDEV *pdev = PdevOfSurface(pso);
    if (bValidatePDEV(pdev))
        return pdev;
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

static BOOL Fail(DWORD dwError)
{
    SetLastError(dwError);
    return FALSE;
}

static BOOL Monochrome(const PDEV *pdev)
{
    return !(pdev->pdm->wEmulation & DMEMU_COLOR);
}

// The requests of the byte sink. A flush with nothing waiting, or a record that is not taken,
// does not fail the hook: the sink's sticky failure and the spool side carry it.
static void Flush(PDEV *pdev)
{
    (void)DevWrite(pdev, nullptr, DEVWRITE_FLUSH);
}

static void SendDevice(PDEV *pdev)
{
    (void)DevWrite(pdev, nullptr, DEVWRITE_DEVINFO);
    (void)DevWrite(pdev, nullptr, DEVWRITE_DEVMODE);
}

// A job from the spool-side module when there is none yet; FALSE when none can be had.
static BOOL HaveJob(PDEV *pdev, BOOL *pfCreated)
{
    *pfCreated = FALSE;
    if (!pdev->pJob && UMPDfn.pfnStartDoc) {
        pdev->pJob = UMPDfn.pfnStartDoc(pdev->hPrinter, 1);
        *pfCreated = pdev->pJob != nullptr;
    }
    return pdev->pJob != nullptr;
}

// Poster printing: a layout with pages per sheet, columns and rows.
static BOOL PosterOn(PDEV *pdev)
{
    const LayoutState &l = pdev->Layout;
    return l.lPagesPerSheet >= 0 && l.Poster.lColumns != 0 && l.Poster.lRows != 0;
}

// Poster printing off until the next page sets the layout up.
static void PosterOff(PDEV *pdev)
{
    pdev->Layout.Poster.lColumns = pdev->Layout.Poster.lRows = 0;
}

// The current tile's point after a step of the walk, (-1, -1) when none is left.
static POINTL NextTile(PDEV *pdev)
{
    GetNextPosterPage(&pdev->Layout);
    const LAYDEV dev = GdLayoutDevice(pdev);
    POINTL pt = {-1, -1};
    GetPosterCoordinates(&dev, &pt);
    return pt;
}

static void SetTranslation(PDEV *pdev)
{
    const LAYDEV dev = GdLayoutDevice(pdev);
    PDL_SetTranslation(&dev, &pdev->Layout);
}

static void SubPages(PDEV *pdev)
{
    const LAYDEV dev = GdLayoutDevice(pdev);
    InitSubPages(&dev);
}

BOOL InitDeviceDither(PDEV *pdev)
{
    (void)RetrieveDeviceInfo(pdev->pdm, pdev->pwszDataFile);
    pdev->pDitherSet = DRVHT_CreateDithers(pdev->pdm);
    return pdev->pDitherSet != nullptr;
}

BOOL FreeDeviceDither(PDEV *pdev)
{
    pdev->pDitherSet = DRVHT_DeleteDithers((DITHERLIST *)pdev->pDitherSet);
    return TRUE;
}

BOOL isSupported(ULONG iEsc)
{
    return iEsc == QUERYESCSUPPORT || iEsc == SETCOPYCOUNT || iEsc == PASSTHROUGH;
}

// Undoes a document start that failed after it took a job: the job is ended and closed, and
// the PDEV is idle again.
static BOOL FailStartDoc(PDEV *pdev, BOOL fCreatedJob, DWORD dwError)
{
    if (fCreatedJob) {
        if (UMPDfn.pfnEndDoc)
            UMPDfn.pfnEndDoc(pdev->pJob);
        if (UMPDfn.pfnClose)
            UMPDfn.pfnClose(pdev->pJob);
        pdev->pJob = nullptr;
    }
    pdev->flState &= ~PDEVF_DOCSTARTED;
    return Fail(dwError);
}

BOOL WINAPI DrvStartDoc(SURFOBJ *pso, LPWSTR pwszDocName, DWORD)
{
    PDEV *pdev = JobPdev(pso);
    if (!pdev)
        return FALSE;
    // Without the spool side's record entry the job's framing could not be written, while its
    // pages would still reach the printer: no document is started.
    BOOL fCreated = FALSE;
    if (!UMPDfn.pfnWritePrinter || !HaveJob(pdev, &fCreated))
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    pdev->flState |= PDEVF_DOCSTARTED;
    if (pdev->flState & PDEVF_RESETDOC) {
        Flush(pdev);
    } else {
        if (!DIBFUNC_InitTable(pdev))
            return FailStartDoc(pdev, fCreated, ERROR_NOT_ENOUGH_MEMORY);
        if (!InitXLClassLevel(pdev) || !InitDeviceDither(pdev)) {
            FreeDeviceDither(pdev);
            DIBFUNC_FreeTable(pdev);
            return FailStartDoc(pdev, fCreated, ERROR_GEN_FAILURE);
        }
        pdev->cPagesSent = pdev->cLayoutPages = 0;
        if (pdev->cbDLFontMem) {
            ClearDownloadedFonts(pdev, FALSE);
            FreeDLFontMem(pdev);
            InitDLFontMem(pdev);
        }
        InitLayout(&pdev->Layout, pdev->pdm->bNup & DMNUP_PAGES);
        const LAYDEV dev = GdLayoutDevice(pdev);
        DefaultLayout(&dev);
        if (GdNupOn(pdev))
            SubPages(pdev);
        DRVLIB_FreeBlock(pdev->pwszDocName);
        pdev->pwszDocName = nullptr;
        if (pwszDocName) {
            const DWORD cb = ((DWORD)lstrlenW(pwszDocName) + 1) * sizeof(WCHAR);
            pdev->pwszDocName = (LPWSTR)DRVLIB_AllocBlock(cb);
            if (!pdev->pwszDocName)
                return FailStartDoc(pdev, fCreated, ERROR_NOT_ENOUGH_MEMORY);
            memcpy(pdev->pwszDocName, pwszDocName, cb);
        }
    }
    pdev->cbCmdBuf = 0;
    SendDevice(pdev);
    if (pdev->pwszDocName)
        (void)DevWrite(pdev, nullptr, DEVWRITE_DOCNAME);
    if (Monochrome(pdev)) {
        BYTE **t = (BYTE **)pdev->apXferTables;
        if (!AllocXfers(&t[0], &t[1], &t[2]))
            return Fail(ERROR_NOT_ENOUGH_MEMORY);
        if (!InitializeXfers(pdev->pdm, t[0], t[1], t[2]))
            return Fail(ERROR_GEN_FAILURE);
    }
    if (!DRVENG_StartJob(pdev))
        return Fail(ERROR_GEN_FAILURE);
    return TRUE;
}

BOOL WINAPI DrvStartPage(SURFOBJ *pso)
{
    PDEV *pdev = JobPdev(pso);
    if (!pdev)
        return FALSE;
    BOOL fCreated;
    if (!HaveJob(pdev, &fCreated))
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    // The spool side writes its sheet and page headers here, before any page content. A
    // refusal keeps the spool side's reason when it gives one (a disk too full for a
    // recorded job); without one, or without the entry point, the page has no job to go to.
    if (!UMPDfn.pfnStartPage)
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    SetLastError(ERROR_SUCCESS);
    if (!UMPDfn.pfnStartPage(pdev->pJob)) {
        const DWORD dwSplError = GetLastError();
        return Fail(dwSplError != ERROR_SUCCESS ? dwSplError : ERROR_NOT_ENOUGH_MEMORY);
    }
    if (pdev->flState & PDEVF_OUTPUTFAILED)
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    pdev->flState |= PDEVF_PAGESTARTED;
    pdev->bPageFlags |= PDEVPF_SUBPAGE_FRAME;
    pdev->flGState = GS_PAGE_START;
    if (GdNupOn(pdev)) {
        if (pdev->cPagesSent == 0) {
            SubPages(pdev);
            pdev->cLayoutPages = 0;
        }
        const LAYDEV dev = GdLayoutDevice(pdev);
        NewSubPage(&dev);
    }
    PCL6InitializePageGS(pdev);
    SendDevice(pdev);
    if (!DRVENG_FlushPage(pdev))
        return Fail(ERROR_GEN_FAILURE);
    return TRUE;
}

// The job's downloaded fonts removed from the printer and forgotten.
static void ClearFonts(PDEV *pdev)
{
    ClearDownloadedFonts(pdev, TRUE);
    FreeDLFontMem(pdev);
    InitDLFontMem(pdev);
}

// Every step runs whatever happened before; a page whose bytes did not reach the printer is
// reported, so that the last page of a document cannot fail unseen.
BOOL WINAPI DrvSendPage(SURFOBJ *pso)
{
    PDEV *pdev = JobPdev(pso);
    if (!pdev)
        return FALSE;
    if (GdNupOn(pdev))
        GdDrawSubPageFrame(pdev);
    Flush(pdev);
    pdev->cPagesSent++;
    pdev->cLayoutPages++;
    BOOL fCleared = FALSE;
    if (pdev->pdm->dwFlags & DMF_LARGE_WATERMARK) {
        ClearFonts(pdev);
        Flush(pdev);
        fCleared = TRUE;
    }
    // The spool side captures the pages: each must stand alone.
    if (pdev->Layout.dwLayout) {
        if (!fCleared)
            ClearFonts(pdev);
        DefaultDevice(pdev, FALSE);
        Flush(pdev);
    }
    SendDevice(pdev);
    pdev->bPageFlags &= ~PDEVPF_MARKS;
    if (pdev->pJob && UMPDfn.pfnEndPage)
        (void)UMPDfn.pfnEndPage(pdev->pJob);
    if (GdNupOn(pdev)) {
        const LAYDEV dev = GdLayoutDevice(pdev);
        EndSubPage(&dev);
    }
    if (pdev->flState & PDEVF_OUTPUTFAILED)
        return Fail(ERROR_GEN_FAILURE);
    return TRUE;
}

BOOL WINAPI DrvEndDoc(SURFOBJ *pso, FLONG)
{
    PDEV *pdev = JobPdev(pso);
    if (!pdev)
        return FALSE;
    if (!pdev->Layout.dwLayout) {
        PCLClrFontDown(pdev);
        Flush(pdev);
    }
    pdev->flState &= ~(PDEVF_DOCSTARTED | PDEVF_PAGESTARTED | PDEVF_RESETDOC);
    pdev->flGState = 0;
    pdev->alReset536[3] = -1;
    pdev->bRop3 = pdev->bSourceTx = pdev->bPaintTx = pdev->bStretchState = 255;
    FreeDeviceDither(pdev);
    DIBFUNC_FreeTable(pdev);
    if (Monochrome(pdev)) {
        BYTE **t = (BYTE **)pdev->apXferTables;
        FreeXfers(&t[0], &t[1], &t[2]);
    }
    // A job the spool side could not end did not print: the document end reports it, with the
    // spool side's error where it gave one, once the job is closed and the engine let go.
    DWORD dwEndError = ERROR_SUCCESS;
    if (pdev->pJob) {
        if (UMPDfn.pfnEndDoc) {
            SetLastError(ERROR_SUCCESS);
            if (!UMPDfn.pfnEndDoc(pdev->pJob)) {
                dwEndError = GetLastError();
                if (dwEndError == ERROR_SUCCESS)
                    dwEndError = ERROR_GEN_FAILURE;
            }
        }
        if (UMPDfn.pfnClose)
            UMPDfn.pfnClose(pdev->pJob);
        pdev->pJob = nullptr;
    }
    if (!DRVENG_EndJob(pdev))
        return Fail(ERROR_GEN_FAILURE);
    if (dwEndError != ERROR_SUCCESS)
        return Fail(dwEndError);
    return TRUE;
}

// ---- poster bands

BOOL WINAPI DrvStartBanding(SURFOBJ *pso, POINTL *pptl)
{
    PDEV *pdev = JobPdev(pso);
    if (!pdev || !pptl)
        return pdev ? Fail(ERROR_INVALID_PARAMETER) : FALSE;
    pptl->x = pptl->y = 0;
    if (!PosterOn(pdev))
        return TRUE;
    ResetPosterPage(&pdev->Layout.Poster);
    POINTL pt = NextTile(pdev);
    if (pt.x == -1 || pt.y == -1) {
        // No tile is selected: the page is the one band, as without a poster.
        PosterOff(pdev);
        return TRUE;
    }
    *pptl = pt;
    SetTranslation(pdev);
    return TRUE;
}

BOOL WINAPI DrvNextBand(SURFOBJ *pso, POINTL *pptl)
{
    PDEV *pdev = JobPdev(pso);
    if (!pdev || !pptl)
        return pdev ? Fail(ERROR_INVALID_PARAMETER) : FALSE;
    BOOL ok = DrvSendPage(pso);
    pptl->x = pptl->y = -1;
    if (!ok)
        return FALSE;
    if (!PosterOn(pdev))
        return TRUE;
    POINTL pt = NextTile(pdev);
    if (pt.x == -1 || pt.y == -1) {
        // The walk is over; poster printing is off until the next page sets the layout up.
        PosterOff(pdev);
        return TRUE;
    }
    // The next tile is a page of its own on the spool side.
    *pptl = pt;
    (void)DevWrite(pdev, DEVWRITE_ENDPAGE_TEXT, DEVWRITE_ENDPAGE);
    SendDevice(pdev);
    SetTranslation(pdev);
    (void)DevWrite(pdev, DEVWRITE_STARTPAGE_TEXT, DEVWRITE_STARTPAGE);
    PCL6InitializePageGS(pdev);
    return TRUE;
}

// ---- escapes

ULONG WINAPI DrvEscape(SURFOBJ *pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut)
{
    if (!isSupported(iEsc))
        return 0;
    BNDREAD in;
    BR_Init(&in, pvIn, pvIn ? cjIn : 0);
    if (iEsc == QUERYESCSUPPORT) {
        const DWORD asked = BR_U32(&in);
        if (!BR_Ok(&in))
            return 0;
        return asked == SETCOPYCOUNT ? GD_MAX_COPIES : isSupported(asked) ? 1 : 0;
    }
    PDEV *pdev = JobPdev(pso);
    if (!pdev)
        return 0;
    if (iEsc == PASSTHROUGH) {
        // The count and the bytes must lie inside the input.
        const WORD cb = BR_U16(&in);
        const BYTE *pb = BR_Take(&in, cb);
        if (!BR_Ok(&in))
            return (ULONG)-1;
        if (cb == 0)
            return 0;
        // Bytes that cannot reach the printer are not reported written.
        if (pdev->flState & PDEVF_OUTPUTFAILED)
            return (ULONG)-1;
        return DevWrite(pdev, pb, cb) ? cb : (ULONG)-1;
    }
    // SETCOPYCOUNT
    DWORD copies = BR_U32(&in);
    if (!BR_Ok(&in))
        return (ULONG)-1;
    if (copies >= GD_MAX_COPIES)
        copies = GD_MAX_COPIES;
    pdev->pdm->dmPublic.dmCopies = (SHORT)copies;
    if (pdev->pdm->dmPublic.dmCopies < 1)
        pdev->pdm->dmPublic.dmCopies = 1;
    if (pvOut && cjOut >= sizeof(DWORD)) {
        DWORD out = (DWORD)pdev->pdm->dmPublic.dmCopies;
        memcpy(pvOut, &out, sizeof out);
    }
    return 1;
}
