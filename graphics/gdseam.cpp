// Stand-ins for code of other subsystems that the module's entry and device code calls.
#include "graphics/gdseam.h"
#include "graphics/gddefaults.h"
#include "graphics/gdpdev.h"
#include "settings/cfgcache.h"
#include "settings/cfgcachepaper.h"
#include "settings/cfgcacheread.h"
#include "settings/envchk.h"
#include "settings/envhdr.h"
#include "settings/envmem.h"
#include "settings/envvalid.h"
#include "graphics/gdoutfn.h"
#include "platform/kernel/platform.h"
#include "raster/rsbrush.h"
#include "raster/rscache.h"
#include "settings/drvlib.h"

#include <string.h>

#include <utility>

WORD GdDriverVersion(void)
{
    return DRVLIB_GetWindowsVersion() == WVC_VISTA ? 0x061F : 0x051F;
}

LONG GdPickDefaultHTPatSize(LONG xdpi, LONG ydpi, BOOL bReduce)
{
    static const struct {
        LONG dpi;
        LONG size;
    } steps[] = {{2400, 15}, {1800, 13}, {1200, 11}, {900, 9}, {400, 7}, {180, 5}};
    LONG m = xdpi < ydpi ? xdpi : ydpi;
    LONG size = 3;
    for (const auto &s : steps)
        if (m >= s.dpi) {
            size = s.size;
            break;
        }
    return bReduce ? size - 2 : size;
}

// Whether the settings' resolution and paper are entries of the configuration's lists.
static BOOL ListedResolutionAndPaper(PrivateDevmode *pdm)
{
    const BYTE *e = (const BYTE *)GetAndHoldSectionData(pdm, pdm->iResolution, CFGSECT_RES_VALUE);
    if (!e)
        return FALSE;
    LONG xy[2];
    memcpy(xy, e, sizeof xy);
    ReleaseSectionData(pdm, CFGSECT_RES_VALUE);
    return xy[0] == pdm->dmPublic.dmPrintQuality && xy[1] == pdm->dmPublic.dmYResolution &&
           GetPaperID(pdm, pdm->iPaper) == pdm->dmPublic.dmPaperSize;
}

PrivateDevmode *GdCreateInputDM(const DEVMODEW *pdmIn, HANDLE hPrinter, LPCWSTR pszName, LPCWSTR pszPath)
{
    PrivateDevmode *pdmDef = ENV_GetPrinterDefaults(hPrinter, pszPath, pszName);
    if (!pdmDef || !pdmIn)
        return pdmDef;
    const PrivateDevmode *pdmApp = (const PrivateDevmode *)pdmIn;
    const DWORD cb = ENV_DevmodeTotal(pdmDef);
    CHAR szModel[DM_MODEL_NAME_SIZE + 1] = {};
    memcpy(szModel, pdmDef->szModelName, DM_MODEL_NAME_SIZE);
    // The DEVMODE's own sizes first: only then are its private fields read.
    if (pdmIn->dmSize != DM_PUBLIC_SIZE || pdmIn->dmDriverExtra < DM_DRIVER_EXTRA ||
        ENV_DevmodeTotal(pdmApp) != cb || pdmApp->wCustDataOffset != DM_CUSTDATA_OFFSET ||
        pdmIn->dmDriverVersion != GdDriverVersion() ||
        !ENV_ValidDevmode(pdmApp, szModel, GdDriverVersion()) || !ENV_ValidateChkSums(pdmApp))
        return pdmDef;
    // The copy and the lists it is checked against must be had: without them the settings
    // asked for would be dropped for the defaults without a word.
    PrivateDevmode *pdm = RetrieveDeviceInfo(pdmDef, pszPath) ? (PrivateDevmode *)DRVLIB_AllocBlock(cb) : nullptr;
    if (!pdm) {
        ENV_FreeDevmode(pdmDef);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    memcpy(pdm, pdmApp, cb);
    // What refers to this process stays the defaults': the device name, the fields the refresh
    // cleared, the run-time section, the long name.
    memcpy(pdm->dmPublic.dmDeviceName, pdmDef->dmPublic.dmDeviceName, sizeof pdm->dmPublic.dmDeviceName);
    pdm->bFontSubOpen = pdmDef->bFontSubOpen;
    pdm->cFontSubDevFaces = pdmDef->cFontSubDevFaces;
    pdm->cFontSubHostFaces = pdmDef->cFontSubHostFaces;
    pdm->bOverride = pdmDef->bOverride;
    pdm->hSession = pdmDef->hSession;
    pdm->hSavedSession = pdmDef->hSavedSession;
    memcpy(&pdm->hPrinter, &pdmDef->hPrinter,
           offsetof(PrivateDevmode, hdrTerminal) - offsetof(PrivateDevmode, hPrinter));
    ENV_SetCustDataPtr(pdm);
    if (!ListedResolutionAndPaper(pdm)) {
        DRVLIB_FreeBlock(pdm);
        return pdmDef;
    }
    ENV_SetChkSums(pdm);
    pdmDef->pszLongName = nullptr;  // the copy holds it now
    ENV_FreeDevmode(pdmDef);
    return pdm;
}

void GdFreeScanBuffers(struct _PDEV *pdev)
{
    FreeStretchBuffers(pdev);
}

// ---- SEAM: the image block

void GdFreeImageBlock(struct _PDEV *)
{
}

// ---- SEAM: realized brushes

BOOL GdReadRealizedBrush(PVOID pvRbrush, BOOL *pbHasColour, ULONG *pColour, ULONG *pStyle)
{
    return RbReadRealizedBrush((const RealizedBrush *)pvRbrush, pbHasColour, pColour, pStyle);
}

BOOL GdWritePattern(struct _PDEV *pdev, PVOID pvRbrush, ULONG *pColour0, ULONG *pColour1)
{
    return PCLNTWritePattern(pdev, (const RealizedBrush *)pvRbrush, pColour0, pColour1);
}
