// The device lifecycle hooks: enabling, completing, resetting and disabling a PDEV, and its
// device surface.
#include "fonts/fntntm.h"
#include "graphics/gdcaps.h"
#include "graphics/gdenable.h"
#include "graphics/gdengine.h"
#include "graphics/gdhooks.h"
#include "layout/laymode.h"
#include "graphics/gdpdev.h"
#include "graphics/gdumpd.h"
#include "platform/spooler/plat_spool.h"
#include "settings/cfgcacheread.h"
#include "settings/drvlib.h"
#include "settings/envchk.h"

#include <string.h>

#define GD_FONTMAP_FORCEHOST 1   // host fonts only: no resident font records
#define GD_RESET_COPY_FROM 349   // the font-name buffer and what follows it, carried by a reset
#define GD_RESET_COPY_TO 423

// Drawing the engine hands to the module: bit-block transfers always, text unless the
// settings have it drawn as graphics, paths likewise.
#define GD_HOOKS_ALWAYS (HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_COPYBITS | HOOK_STRETCHBLTROP)
#define GD_HOOKS_TEXT HOOK_TEXTOUT
#define GD_HOOKS_PATHS (HOOK_STROKEPATH | HOOK_FILLPATH | HOOK_STROKEANDFILLPATH)
static_assert((GD_HOOKS_ALWAYS | GD_HOOKS_TEXT | GD_HOOKS_PATHS) == 0x24EB);

// Sets ERROR_INVALID_PARAMETER when the PDEV does not pass the check.
static BOOL Valid(const PDEV *pdev)
{
    if (bValidatePDEV(pdev))
        return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

// A movable copy of a text with its terminator; NULL when memory runs out.
static LPWSTR CopyText(LPCWSTR psz)
{
    const DWORD cch = (DWORD)lstrlenW(psz) + 1;
    LPWSTR p = (LPWSTR)DRVLIB_AllocBlock(cch * sizeof(WCHAR));
    if (p)
        memcpy(p, psz, cch * sizeof(WCHAR));
    return p;
}

// Frees a PDEV that could not be made, with the engine objects it already holds.
static DHPDEV Fail(PDEV *pdev, DWORD dwError)
{
    if (pdev->hpalDefault)
        EngDeletePalette(pdev->hpalDefault);
    pdev->hpalDefault = nullptr;
    DRVENG_Disable(pdev);
    FreePdevMemory(pdev);
    SetLastError(dwError);
    return nullptr;
}

// The device for a job: the settings, the stored configuration, the capabilities, the
// resident fonts and the drawing engines. Every failure frees what was built.
DHPDEV WINAPI DrvEnablePDEV(DEVMODEW *pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF *phsurfPatterns,
                            ULONG cjCaps, ULONG *pdevcaps, ULONG cjDevInfo, DEVINFO *pdi, HDEV,
                            LPWSTR pwszDeviceName, HANDLE hDriver)
{
    BindUMPDMod();
    PDEV *pdev = (PDEV *)DRVLIB_AllocBlock(sizeof(PDEV));
    if (!pdev) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    pdev->hPrinter = hDriver;
    pdev->hModule = ghInstance;

    DRIVER_INFO_2W *pdi2 = (DRIVER_INFO_2W *)DRVLIB_GetPrinterDriver(hDriver, 2);
    if (!pdi2 || !pdi2->pDataFile)
        return DRVLIB_FreeBlock(pdi2), Fail(pdev, ERROR_INVALID_PARAMETER);
    // The device is named by the printer's name as GDI gives it; the driver's own name stands in
    // only when GDI gives none. The settings merge takes an application's DEVMODE only for the
    // printer's name or its model's, and a driver's name is neither on a printer named otherwise:
    // every device context with a DEVMODE would fail there.
    LPCWSTR pszName = pwszDeviceName;
    if ((!pwszDeviceName || !pwszDeviceName[0]) && pdi2->pName && pdi2->pName[0])
        pszName = pdi2->pName;
    LPWSTR pszName2 = pszName ? CopyText(pszName) : nullptr;
    pdev->pwszDataFile = CopyText(pdi2->pDataFile);
    DRVLIB_FreeBlock(pdi2);
    if (!pdev->pwszDataFile || (pszName && !pszName2))
        return DRVLIB_FreeBlock(pszName2), Fail(pdev, ERROR_NOT_ENOUGH_MEMORY);

    BOOL ok = FillPCLDevData(pdev, pdm, pszName2, hDriver, pwszLogAddress, pdev->pwszDataFile);
    DRVLIB_FreeBlock(pszName2);
    if (!ok)
        return Fail(pdev, ERROR_INVALID_PARAMETER);
    pdev->pdm->bOverride = 0;
    vFillDevCaps(pdev, cjCaps, pdevcaps);

    pdev->cResidentFonts = pdev->pdm->bFontMapping == GD_FONTMAP_FORCEHOST
                               ? 0
                               : (DWORD)CfgGetROMFontCount(pdev->pdm);
    pdev->cExtraFonts = 0;
    if (!FillDevInfo(pdev, cjDevInfo, pdi))
        return Fail(pdev, ERROR_NOT_ENOUGH_MEMORY);
    const DWORD cFonts = pdev->cResidentFonts + pdev->cExtraFonts;
    if (cFonts) {
        pdev->ppDevFonts = (PVOID *)DRVLIB_AllocBlock(cFonts * (DWORD)sizeof(PVOID));
        if (!pdev->ppDevFonts)
            return Fail(pdev, ERROR_NOT_ENOUGH_MEMORY);
        for (DWORD i = 1; i <= cFonts; i++)
            if (!(pdev->ppDevFonts[i - 1] = GetFont(pdev, i)))
                return Fail(pdev, ERROR_NOT_ENOUGH_MEMORY);
    }
    // No standard patterns are supplied.
    for (ULONG i = 0; phsurfPatterns && i < cPat; i++)
        phsurfPatterns[i] = nullptr;
    pdev->cPatterns = cPat;
    // A PDEV whose drawing table could not be made would refuse every drawing: it is not made.
    if (!DRVENG_Enable(pdev) || !pdev->pDrvEngines || !pdev->pOutFuncs)
        return Fail(pdev, ERROR_NOT_ENOUGH_MEMORY);
    return (DHPDEV)pdev;
}

// A document running on the old PDEV goes on on the new one: its settings under N-up, its
// counters, job, class, layout, raster tables and fonts, and its name. The old PDEV keeps no
// share of what moved.
BOOL WINAPI DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew)
{
    PDEV *pdevOld = (PDEV *)dhpdevOld, *pdevNew = (PDEV *)dhpdevNew;
    if (!Valid(pdevOld) || !Valid(pdevNew))
        return FALSE;
    if (pdevOld->flState & PDEVF_DOCSTARTED) {
        // The one step that can fail comes first, so that a failure moves nothing.
        LPWSTR pszDoc = nullptr;
        if (pdevOld->pwszDocName && !(pszDoc = CopyText(pdevOld->pwszDocName))) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
        CopyDevmodeSettings(pdevOld, pdevNew);
        pdevNew->cPagesSent = pdevOld->cPagesSent;
        pdevNew->cLayoutPages = pdevOld->cLayoutPages;
        pdevNew->bReset348 = pdevOld->bReset348;
        pdevNew->bPageFlags = pdevOld->bPageFlags;
        pdevNew->pJob = pdevOld->pJob;
        pdevNew->XLClassLevel = pdevOld->XLClassLevel;
        CopyLayout(&pdevNew->Layout, &pdevOld->Layout);
        memcpy((BYTE *)pdevNew + GD_RESET_COPY_FROM, (const BYTE *)pdevOld + GD_RESET_COPY_FROM,
               GD_RESET_COPY_TO - GD_RESET_COPY_FROM);
        pdevNew->pStretcherTable = pdevOld->pStretcherTable;
        pdevNew->pDitherSet = pdevOld->pDitherSet;
        pdevOld->pStretcherTable = nullptr;
        pdevOld->pDitherSet = nullptr;
        CopyJobFontsInfo(pdevNew, pdevOld);
        pdevNew->flState |= PDEVF_RESETDOC | (pdevOld->flState & (PDEVF_DOCSTARTED | PDEVF_PAGESTARTED));
        DRVLIB_FreeBlock(pdevNew->pwszDocName);
        pdevNew->pwszDocName = pszDoc;
        ENV_SetChkSums(pdevNew->pdm);
    }
    return DRVENG_Reset(pdevNew, pdevOld);
}

void WINAPI DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev)
{
    PDEV *pdev = (PDEV *)dhpdev;
    if (Valid(pdev))
        pdev->hdev = hdev;
}

void WINAPI DrvDisablePDEV(DHPDEV dhpdev)
{
    PDEV *pdev = (PDEV *)dhpdev;
    if (!Valid(pdev))
        return;
    if (pdev->hpalDefault)
        EngDeletePalette(pdev->hpalDefault);
    pdev->hpalDefault = nullptr;
    DRVENG_Disable(pdev);
    FreePdevMemory(pdev);
}

// A 24-bit device surface of the printable area in device pixels, marked for banding when
// the settings print posters (the tiles are the bands), associated with the device with the
// hooks the settings leave to the module. A surface the engine will not associate is
// deleted again: the engine could not draw on it.
HSURF WINAPI DrvEnableSurface(DHPDEV dhpdev)
{
    PDEV *pdev = (PDEV *)dhpdev;
    if (!Valid(pdev))
        return nullptr;
    if (!pdev->pdm) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    SIZEL sizl;
    sizl.cx = GdToPixels(pdev->PaperFmt.lPrintableWidth, pdev->pdm->dmPublic.dmPrintQuality);
    sizl.cy = GdToPixels(pdev->PaperFmt.lPrintableLength, pdev->pdm->dmPublic.dmYResolution);
    HSURF hsurf = EngCreateDeviceSurface((DHSURF)pdev, sizl, BMF_24BPP);
    if (!hsurf) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (pdev->pdm->dwFlags & DMF_POSTER)
        EngMarkBandingSurface(hsurf);
    BYTE bOut = pdev->pdm->bOutputFlags;
    FLONG flHooks = GD_HOOKS_ALWAYS;
    if (!(bOut & DMOUT_TEXT_AS_GRAPHICS))
        flHooks |= GD_HOOKS_TEXT;
    if (!(bOut & DMOUT_PATHS_AS_GRAPHICS))
        flHooks |= GD_HOOKS_PATHS;
    if (!EngAssociateSurface(hsurf, pdev->hdev, flHooks)) {
        EngDeleteSurface(hsurf);
        SetLastError(ERROR_GEN_FAILURE);
        return nullptr;
    }
    pdev->hsurf = hsurf;
    return hsurf;
}

void WINAPI DrvDisableSurface(DHPDEV dhpdev)
{
    PDEV *pdev = (PDEV *)dhpdev;
    if (!Valid(pdev))
        return;
    if (pdev->hsurf)
        EngDeleteSurface(pdev->hsurf);
    pdev->hsurf = nullptr;
}
