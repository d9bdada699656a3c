// The PDEV's settings, fonts and memory.
#include "graphics/gdenable.h"
#include "fonts/fntjob.h"
#include "fonts/fntntm.h"
#include "fonts/fntttf.h"
#include "graphics/gddefaults.h"
#include "graphics/gdgstate.h"
#include "graphics/gdlayout.h"
#include "layout/laypaper.h"
#include "graphics/gdobjq.h"
#include "graphics/gdraster.h"
#include "platform/kernel/platform.h"
#include "raster/rsdither.h"
#include "raster/rstable.h"
#include "raster/rsxfer.h"
#include "settings/cfgcache.h"
#include "settings/cfgglobals.h"
#include "settings/drvlib.h"
#include "settings/envhdr.h"
#include "settings/envmem.h"
#include "ui/envinput.h"

#include <string.h>

BOOL FillPCLDevData(PDEV *pdev, DEVMODEW *pdmIn, LPCWSTR pszName, HANDLE hPrinter, LPCWSTR,
                    LPCWSTR pszDataFile)
{
    PrivateDevmode *pdm = pdmIn ? ENV_CreateInputDMExt(pdmIn, hPrinter, pszName, INPUTDM_FULL, pszDataFile)
                                : ENV_GetPrinterDefaults(hPrinter, pszDataFile, pszName);
    if (!pdm)
        return FALSE;
    pdev->pdm = pdm;
    // The application's settings were checked against the printer's lists only when the
    // defaults came with the configuration; without it (it could not be loaded just then) the
    // paper, resolution and bin asked for were dropped, and the PDEV would print on the
    // defaults' as if all were well.
    if (pdmIn && !pdm->hCfg)
        return FALSE;
    // A configuration handle is this module's block or none.
    if (pdm->hCfg && pdm->hCfg != ghCfg)
        pdm->hCfg = nullptr;
    ENV_SetCustDataPtr(pdm);
    pdm->pDevice = pdev;
    if (!RetrieveDeviceInfo(pdm, pdev->pwszDataFile))
        return FALSE;
    pdev->dwSignature = PDEV_SIGNATURE;
    pdev->dwSignature2 = PDEV_SIGNATURE;
    pdev->flState = 0;
    pdev->cPagesSent = 0;
    pdev->cLayoutPages = 0;
    pdev->bReset348 = 0;
    DefaultDevice(pdev, TRUE);
    pdev->pCmdBuf = (BYTE *)DRVLIB_AllocBlock(XL_CMDBLOCK_SIZE);
    if (!pdev->pCmdBuf)
        return FALSE;
    if (!GetPaperFormat(pdm, &pdev->PaperFmt, ValidateCurrPaperIndex(pdm), pdm->dmPublic.dmPaperSize,
                        pdm->dmPublic.dmOrientation))
        return FALSE;
    InitDLFontMem(pdev);
    ClearDownloadedFonts(pdev, FALSE);
    return TRUE;
}

void CopyDevmodeSettings(PDEV *pdevOld, PDEV *pdevNew)
{
    if (!GdNupOn(pdevOld) || !(pdevOld->flState & PDEVF_PAGESTARTED))
        return;
    PrivateDevmode *pdmRunning = pdevOld->pdm, *pdmAsked = pdevNew->pdm;
    pdevNew->pdm = pdmRunning;
    pdevOld->pdm = pdmAsked;
    // Each block names the PDEV that now holds it.
    pdmRunning->pDevice = pdevNew;
    pdmAsked->pDevice = pdevOld;
    pdmRunning->dmPublic.dmOrientation = pdmAsked->dmPublic.dmOrientation;
    pdmRunning->dmPublic.dmPaperSize = pdmAsked->dmPublic.dmPaperSize;
    pdmRunning->dmPublic.dmPaperLength = pdmAsked->dmPublic.dmPaperLength;
    pdmRunning->dmPublic.dmPaperWidth = pdmAsked->dmPublic.dmPaperWidth;
    pdmRunning->iPaper = pdmAsked->iPaper;
    if (pdevOld->Layout.lPagesPerSheet == 1) {
        pdmRunning->iTray = pdmAsked->iTray;
        pdmRunning->iOutputBin = pdmAsked->iOutputBin;
    }
}

void CopyJobFontsInfo(PDEV *pdevNew, PDEV *pdevOld)
{
    if (!pdevOld->hJobFonts && !pdevOld->pJobFonts)
        return;
    pdevNew->hJobFonts = pdevOld->hJobFonts;
    pdevNew->pJobFonts = pdevOld->pJobFonts;
    // The account describes those fonts: it goes with them.
    pdevNew->cbDLFontMem = pdevOld->cbDLFontMem;
    pdevOld->hJobFonts = nullptr;
    pdevOld->pJobFonts = nullptr;
    pdevOld->cbDLFontMem = 0;
}

void InitDLFontMem(PDEV *pdev)
{
    pdev->cbDLFontMem = 0;
}

void FreeDLFontMem(PDEV *pdev)
{
    PCLClrFontDown(pdev);
}

void ClearDownloadedFonts(PDEV *pdev, BOOL bFonts)
{
    TTF_FreeGlyphMap(TTF_PdevGlyphMap(pdev));
    if (bFonts)
        PCLClrFontDown(pdev);
}

void FreeDeviceFontMem(PDEV *pdev)
{
    if (!pdev->ppDevFonts)
        return;
    const DWORD n = pdev->cResidentFonts + pdev->cExtraFonts;
    for (DWORD i = 0; i < n && pdev->ppDevFonts[i]; i++)
        PCLFreeNtm((PCLNTM *)pdev->ppDevFonts[i]);
    DRVLIB_FreeBlock(pdev->ppDevFonts);
    pdev->ppDevFonts = nullptr;
}

void FreePdevMemory(PDEV *pdev)
{
    if (!pdev)
        return;
    pdev->pdm = ENV_FreeDevmode(pdev->pdm);
    DRVLIB_FreeBlock(pdev->pwszDocName);
    pdev->pwszDocName = nullptr;
    DRVLIB_FreeBlock(pdev->pwszDataFile);
    pdev->pwszDataFile = nullptr;
    FreeDeviceFontMem(pdev);
    FreeDLFontMem(pdev);
    ClearDownloadedFonts(pdev, FALSE);
    FNT_FreeCharInfo(pdev);
    GdFreeScanBuffers(pdev);
    DRVLIB_FreeBlock(pdev->pStretchInfo);
    pdev->pStretchInfo = nullptr;
    GdFreeUserLineStyle(pdev);
    DRVLIB_FreeBlock(pdev->pCmdBuf);
    pdev->pCmdBuf = nullptr;
    DRVLIB_FreeBlock(pdev->pInstalledDLFonts);
    pdev->pInstalledDLFonts = nullptr;
    // What a document that never ended still holds.
    pdev->pDitherSet = DRVHT_DeleteDithers((DITHERLIST *)pdev->pDitherSet);
    DIBFUNC_FreeTable(pdev);
    FreeXfers((BYTE **)&pdev->apXferTables[0], (BYTE **)&pdev->apXferTables[1],
              (BYTE **)&pdev->apXferTables[2]);
    GdFreeObjQueue(pdev);
    HGLOBAL h = GlobalHandle(pdev);
    if (h) {
        GlobalUnlock(h);
        GlobalFree(h);
    }
}
