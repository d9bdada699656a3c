// Loading the stored configuration into the process block.
#include "graphics/gdcfg.h"
#include "graphics/gdpdev.h"
#include "platform/kernel/platform.h"
#include "settings/cfgcache.h"
#include "settings/cfgcacheread.h"
#include "settings/cfgglobals.h"
#include "settings/cfglock.h"
#include "settings/cfgsect.h"
#include "settings/cfgstore.h"
#include "settings/cfgupdate.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"
#include "settings/paperpass.h"

// This module's paper-number routine: the passes of the other modules without the one that
// adds forms; the graphics module never adds forms.
// A paper left without a number (the forms list could not be read, memory ran out) fails the
// update, and with it the load: a configuration whose papers cannot be told apart is not used.
static BOOL UpdatePaperIDs(SectInfo *pSect, CfgInfo *pCfg, HANDLE hPrinter)
{
    CfgResolvePaperIDs(pSect, pCfg, hPrinter, FALSE);
    for (LONG i = 0; i < pSect->nCount; i++) {
        SHORT id = 0;
        if (!CfgReadWord(pCfg, CFGSECT_PAPER_ID, i, &id) || id == 0)
            return FALSE;
    }
    return TRUE;
}

// The description path of the PDEV that the settings name, when they name one of this module.
static LPCWSTR PdevDataFile(const PrivateDevmode *pdm)
{
    const PDEV *pdev = (const PDEV *)pdm->pDevice;
    // The field comes with the settings: only a PDEV block of this process is followed.
    if (!pdev || !GlobalHandle(pdev) || !bValidatePDEV(pdev))
        return nullptr;
    return pdev->pwszDataFile;
}

// The configuration cache's loader: without a path, the one of the settings' PDEV.
static BOOL LoadStoredCfg(PrivateDevmode *pdm, LPCWSTR *ppszPath, DWORD)
{
    if (!*ppszPath)
        *ppszPath = PdevDataFile(pdm);
    if (!*ppszPath || !(*ppszPath)[0])
        return FALSE;
    return LoadCfgInfo(pdm, *ppszPath);
}

void GdCfgAttach(void)
{
    CfgSetConfigBuilder(LoadStoredCfg);
    CfgSetPaperIDUpdate(UpdatePaperIDs);
}

void GdCfgDetach(void)
{
    CfgSetConfigBuilder(nullptr);
    CfgSetPaperIDUpdate(nullptr);
}

BOOL LoadCfgInfo(PrivateDevmode *pdm, LPCWSTR pszPath)
{
    if (!pdm)
        return FALSE;
    switch (pdm->wWinVersion) {
    case WVC_NT40:
    case WVC_WIN2000:
    case WVC_WINXP:
    case WVC_WIN2003:
    case WVC_VISTA:
        return LoadRegistryCfgInfo(pdm, pszPath);
    default:
        return LoadFileCfgInfo(pdm, pszPath);
    }
}

// The process block in settings offset 624, locked; NULL when it cannot be had.
static CfgInfo *LockProcessBlock(PrivateDevmode *pdm)
{
    HGLOBAL h = GetGlobalCfgHandle();
    pdm->hCfg = h;
    return h ? SecureCFGHandle(h) : nullptr;
}

BOOL LoadRegistryCfgInfo(PrivateDevmode *pdm, LPCWSTR)
{
    if (!pdm)
        return FALSE;
    CfgInfo *p = LockProcessBlock(pdm);
    if (!p)
        return FALSE;
    // The value's chain is checked against the block's own, so the block starts clean.
    CfgDropLoad(p);
    BOOL ok = ReadCfgRegistry(pdm->hPrinter, p);
    // Printer data hold the block as compiled: names still ANSI, paper numbers pending. A block
    // whose update fails is not a configuration.
    if (ok && !UpdateCfgInfo(p, pdm->hPrinter)) {
        CfgDropLoad(p);
        ok = FALSE;
    }
    ReleaseCFGHandle(pdm->hCfg);
    return ok;
}

BOOL LoadFileCfgInfo(PrivateDevmode *pdm, LPCWSTR pszPath)
{
    if (!pdm)
        return FALSE;
    WCHAR szBinary[CFG_PATH_SIZE];
    if (!MakeCfgBinaryName(pszPath, szBinary, CFG_PATH_SIZE))
        return FALSE;
    CfgInfo *p = LockProcessBlock(pdm);
    if (!p)
        return FALSE;
    // The cache file holds an updated block; a slot left pending by its writer is still
    // updated, so that no reader takes ANSI names for UTF-16.
    BOOL ok = ReadCfgBinary(p, szBinary);
    if (ok && !UpdateCfgInfo(p, pdm->hPrinter)) {
        CfgDropLoad(p);
        ok = FALSE;
    }
    ReleaseCFGHandle(pdm->hCfg);
    if (!ok)
        DiscardDeviceInfo(pdm, TRUE);
    return ok;
}

LONG CfgGetDLPrinterMemory(PDEV *pdev)
{
    if (!pdev || !pdev->pdm)
        return -1;
    (void)RetrieveDeviceInfo(pdev->pdm, pdev->pwszDataFile);
    LPSTR psz = GetEnvironmentEntry(pdev->pdm, "PrinterMemory");
    if (!psz)
        return -1;
    LONGLONG v = 0;
    for (const char *s = psz; *s >= '0' && *s <= '9'; s++)
        if ((v = v * 10 + (*s - '0')) > 0x7FFFFFFF)
            v = 0x7FFFFFFF;
    FreeEnvironmentEntry(psz);
    return v ? (LONG)v : -1;
}
