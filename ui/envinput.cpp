// The working DEVMODE: the printer's defaults merged with an application's DEVMODE.
#include "ui/envinput.h"

#include "platform/kernel/platform.h"
#include "settings/cfgcache.h"
#include "settings/cfgcacheread.h"
#include "settings/cfglock.h"
#include "settings/cfgsect.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"
#include "settings/envchk.h"
#include "settings/envcopy.h"
#include "settings/envhdr.h"
#include "settings/envmem.h"
#include "settings/envvalid.h"
#include "platform/kernel/plat_string.h"
// ENV_GetPrinterDefaults is each module's own: the interface module's builds and stores the
// defaults, the graphics module's only reads the stored ones.
#include "ui/envdefault.h"
#include "ui/envversion.h"
#include "ui/uicfglists.h"

#include <string.h>

WORD CheckDevmodeVersion(const DEVMODEW *pdm)
{
    if (!pdm)
        return 0;
    switch (pdm->dmSize) {
    case 188:
        return 0x320;
    case 212:
        return 0x400;
    case DM_PUBLIC_SIZE:
        return DM_SPECVERSION;
    default:
        return pdm->dmSpecVersion;
    }
}

void InitPrivateDMSettings(MergeDependencies deps)
{
    deps[0] = -1;
    deps[1] = -1;
}

// A current public part: the one application DEVMODE the merges take anything from.
static BOOL CurrentPublic(const DEVMODEW *pdm)
{
    return pdm && pdm->dmSize == DM_PUBLIC_SIZE && pdm->dmSpecVersion == DM_SPECVERSION;
}

BOOL ENV_ValidDeviceName(const PrivateDevmode *pdm, LPCWSTR pszPrinterName)
{
    if (!pdm || !pszPrinterName)
        return FALSE;
    const WCHAR *name = pdm->pszLongName ? pdm->pszLongName : pdm->dmPublic.dmDeviceName;
    const size_t cchMax = pdm->pszLongName ? (size_t)-1 : CCHDEVICENAME;
    size_t n = 0;
    while (n < cchMax && name[n])
        n++;
    if (n == (size_t)lstrlenW(pszPrinterName) && PLAT_StrCmpNIW(name, pszPrinterName, (int)n) == 0)
        return TRUE;
    WCHAR model[DM_MODEL_NAME_SIZE + 1] = {};
    const int cb = (int)strnlen(pdm->szModelName, DM_MODEL_NAME_SIZE);
    if (cb && MultiByteToWideChar(CP_ACP, 0, pdm->szModelName, cb, model, DM_MODEL_NAME_SIZE) <= 0)
        return FALSE;
    return lstrcmpW(model, pszPrinterName) == 0;
}

BOOL ValidFormName(HGLOBAL hCfg, LPCWSTR pszName, LONG cch)
{
    if (!pszName || cch < 0)
        return FALSE;
    CfgInfo *p = SecureCFGHandle(hCfg);
    if (!p)
        return FALSE;
    const SectInfo &s = p->CfgSections[CFGSECT_PAPER_DISPLAY];
    BOOL found = FALSE;
    for (LONG i = 0; i < s.nCount && !found; i++) {
        const BYTE *e = CfgLockEntry(p, CFGSECT_PAPER_DISPLAY, i);
        if (!e)
            continue;
        found = CfgEntryTextLen(e, s.nEntrySize) >= (size_t)cch && memcmp(e, pszName, (size_t)cch * sizeof(WCHAR)) == 0;
        CfgUnlockEntry(p, CFGSECT_PAPER_DISPLAY);
    }
    ReleaseCFGHandle(hCfg);
    return found;
}

// A list of the printer's in a block of its own, as many entries as the reader gives.
template <typename T> struct Listed {
    T *p = nullptr;
    LONG n = 0;
    ~Listed() { DRVLIB_FreeBlock(p); }
};

// Each fills a list of the printer's: FALSE only when its block cannot be had, so that a
// field asked for is never dropped for want of memory; an empty list is no failure.
static BOOL PaperIds(PrivateDevmode *pdm, Listed<SHORT> *l)
{
    l->n = GetPaperList(pdm, nullptr, nullptr, nullptr, nullptr, 0);
    if (l->n <= 0)
        return l->n = 0, TRUE;
    if (!(l->p = (SHORT *)DRVLIB_AllocBlock((DWORD)l->n * sizeof(SHORT))))
        return l->n = 0, FALSE;
    l->n = GetPaperList(pdm, l->p, nullptr, nullptr, nullptr, l->n) < l->n ? 0 : l->n;
    return TRUE;
}

static BOOL BinIds(PrivateDevmode *pdm, Listed<SHORT> *l)
{
    l->n = GetBinList(pdm, nullptr, nullptr, nullptr, 0);
    if (l->n <= 0)
        return l->n = 0, TRUE;
    if (!(l->p = (SHORT *)DRVLIB_AllocBlock((DWORD)l->n * sizeof(SHORT))))
        return l->n = 0, FALSE;
    l->n = GetBinList(pdm, l->p, nullptr, nullptr, l->n) < l->n ? 0 : l->n;
    return TRUE;
}

static BOOL Resolutions(PrivateDevmode *pdm, Listed<LONG> *l)
{
    l->n = GetResList(pdm, nullptr, nullptr, nullptr, 0);
    if (l->n <= 0)
        return l->n = 0, TRUE;
    if (!(l->p = (LONG *)DRVLIB_AllocBlock((DWORD)l->n * 2 * sizeof(LONG))))
        return l->n = 0, FALSE;
    l->n = GetResList(pdm, l->p, nullptr, nullptr, l->n) < l->n ? 0 : l->n;
    return TRUE;
}

// What the public merge did.
#define MERGE_NONE 0     // nothing: no DEVMODE, or not a current one
#define MERGE_DONE 1
#define MERGE_NOMEM (-1) // a list to check against could not be had; what came before is merged

static LONG MergePublic(DEVMODEW *pdmApp, PrivateDevmode *pdmWork, MergeDependencies deps)
{
    if (!CurrentPublic(pdmApp) || !pdmWork)
        return MERGE_NONE;
    DEVMODEW &a = *pdmApp, &w = pdmWork->dmPublic;
    auto both = [&](DWORD bit) { return (a.dmFields & bit) && (w.dmFields & bit); };

    if (both(DM_ORIENTATION) && (a.dmOrientation == DMORIENT_PORTRAIT || a.dmOrientation == DMORIENT_LANDSCAPE))
        w.dmOrientation = a.dmOrientation;
    if (both(DM_COPIES)) {
        if (a.dmCopies < 1)
            a.dmCopies = 1;
        w.dmCopies = a.dmCopies;
    }
    if (both(DM_SCALE))
        w.dmScale = a.dmScale;
    const DWORD kRes = DM_PRINTQUALITY | DM_YRESOLUTION;
    if ((a.dmFields & kRes) && (w.dmFields & kRes) && a.dmPrintQuality > 0) {
        Listed<LONG> res;
        if (!Resolutions(pdmWork, &res))
            return MERGE_NOMEM;
        for (LONG i = 0; i < res.n; i++)
            if (res.p[2 * i] == a.dmPrintQuality && res.p[2 * i + 1] == a.dmYResolution) {
                w.dmPrintQuality = a.dmPrintQuality;
                w.dmYResolution = a.dmYResolution;
                deps[0] = i;
                break;
            }
    }
    if (both(DM_TTOPTION) && a.dmTTOption >= DMTT_BITMAP && a.dmTTOption <= DMTT_DOWNLOAD_OUTLINE)
        w.dmTTOption = a.dmTTOption;
    if (both(DM_DUPLEX))
        w.dmDuplex = a.dmDuplex >= DMDUP_SIMPLEX && a.dmDuplex <= DMDUP_HORIZONTAL ? a.dmDuplex : DMDUP_SIMPLEX;
    if (both(DM_COLLATE) && (a.dmCollate == DMCOLLATE_FALSE || a.dmCollate == DMCOLLATE_TRUE))
        w.dmCollate = a.dmCollate;
    if (both(DM_PAPERSIZE)) {
        Listed<SHORT> ids;
        BOOL fCustom = FALSE;
        if (!PaperIds(pdmWork, &ids))
            return MERGE_NOMEM;
        for (LONG i = 0; i < ids.n; i++)
            if (ids.p[i] == a.dmPaperSize) {
                w.dmPaperSize = a.dmPaperSize;
                deps[1] = i;
                fCustom = a.dmPaperSize == DMPAPER_USER;
                break;
            }
        if (fCustom) {
            w.dmPaperWidth = a.dmPaperWidth;
            w.dmPaperLength = a.dmPaperLength;
        } else {
            if (both(DM_PAPERWIDTH))
                w.dmPaperWidth = a.dmPaperWidth;
            if (both(DM_PAPERLENGTH))
                w.dmPaperLength = a.dmPaperLength;
        }
    }
    if (both(DM_DEFAULTSOURCE)) {
        Listed<SHORT> bins;
        if (!BinIds(pdmWork, &bins))
            return MERGE_NOMEM;
        for (LONG i = 0; i < bins.n; i++)
            if (bins.p[i] == a.dmDefaultSource) {
                w.dmDefaultSource = a.dmDefaultSource;
                break;
            }
    }
    if (both(DM_COLOR) && (a.dmColor == DMCOLOR_MONOCHROME || a.dmColor == DMCOLOR_COLOR))
        w.dmColor = a.dmColor;
    if (both(DM_FORMNAME)) {
        // The name need not be terminated inside its field.
        LONG n = 0;
        while (n < CCHFORMNAME - 1 && a.dmFormName[n])
            n++;
        WCHAR name[CCHFORMNAME] = {};
        memcpy(name, a.dmFormName, (size_t)n * sizeof(WCHAR));
        if (ValidFormName(pdmWork->hCfg, name, n))
            memcpy(w.dmFormName, name, sizeof name);
    }
    if (both(DM_LOGPIXELS))
        w.dmLogPixels = a.dmLogPixels;
    if (both(DM_BITSPERPEL))
        w.dmBitsPerPel = a.dmBitsPerPel;
    if (both(DM_PELSWIDTH))
        w.dmPelsWidth = a.dmPelsWidth;
    if (both(DM_PELSHEIGHT))
        w.dmPelsHeight = a.dmPelsHeight;
    if (both(DM_DISPLAYFLAGS))
        w.dmDisplayFlags = a.dmDisplayFlags;
    if (both(DM_DISPLAYFREQUENCY))
        w.dmDisplayFrequency = a.dmDisplayFrequency & 4;
    if (both(DM_ICMMETHOD) && a.dmICMMethod >= 1 && a.dmICMMethod <= 4)
        w.dmICMMethod = a.dmICMMethod;
    if (both(DM_ICMINTENT) && ((a.dmICMIntent >= 1 && a.dmICMIntent <= 4) || a.dmICMIntent == 256))
        w.dmICMIntent = a.dmICMIntent;
    if (both(DM_MEDIATYPE) && ((a.dmMediaType >= 1 && a.dmMediaType <= 3) || a.dmMediaType == 256))
        w.dmMediaType = a.dmMediaType;
    if (both(DM_DITHERTYPE) && ((a.dmDitherType >= 1 && a.dmDitherType <= 10) || a.dmDitherType == 256))
        w.dmDitherType = a.dmDitherType;
    if (both(DM_NUP) && (a.dmNup == 1 || a.dmNup == 2))
        w.dmNup = a.dmNup;
    return MERGE_DONE;
}

BOOL ENV_MergePublicDM(DEVMODEW *pdmApp, PrivateDevmode *pdmWork, MergeDependencies deps)
{
    const LONG r = MergePublic(pdmApp, pdmWork, deps);
    if (r == MERGE_NOMEM)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return r == MERGE_DONE;
}

void ENV_SetPrivateDMDependencies(PrivateDevmode *pdm, const MergeDependencies deps)
{
    if (!pdm)
        return;
    if (deps[0] != -1)
        pdm->iResolution = (WORD)deps[0];
    if (deps[1] != -1)
        pdm->wPaperFeed = (WORD)GetFeed(pdm, deps[1]);
    pdm->iPaper = (WORD)GetPaperIndex(pdm, pdm->dmPublic.dmPaperSize);
    pdm->iTray = (WORD)GetTrayIndex(pdm, pdm->dmPublic.dmDefaultSource);
}

void ENV_MergePrivateDM(DEVMODEW *pdmApp, PrivateDevmode *pdmWork, LONG kind, const MergeDependencies deps)
{
    if (!pdmWork)
        return;
    if (kind == INPUTDM_FULL && CurrentPublic(pdmApp)) {
        const PrivateDevmode *app = (const PrivateDevmode *)pdmApp;
        char model[DM_MODEL_NAME_SIZE + 1] = {};
        memcpy(model, pdmWork->szModelName, DM_MODEL_NAME_SIZE);
        if (ENV_ValidDevmode(app, model, DriverVersion())) {
            (void)ENV_MergeSections(app, pdmWork);
            // Section 0 brings the application's process's references along: none is ours.
            pdmWork->bFontSubOpen = 0;
            pdmWork->cFontSubDevFaces = 0;
            pdmWork->cFontSubHostFaces = 0;
            pdmWork->bOverride = 0;
            pdmWork->hSession = nullptr;
            pdmWork->hSavedSession = nullptr;
        }
        ENV_SetCustDataPtr(pdmWork);
        // The private fields follow the public ones that were merged, whatever the sections.
        ENV_SetPrivateDMDependencies(pdmWork, deps);
    }
    ENV_SetChkSums(pdmWork);
}

PrivateDevmode *ENV_CreateInputDM(DEVMODEW *pdmApp, HANDLE hPrinter, LPCWSTR pszPrinterName, LPCWSTR pszPath,
                                  MergeDependencies deps)
{
    PrivateDevmode *pdm = ENV_GetPrinterDefaults(hPrinter, pszPath, pszPrinterName);
    if (!pdm || !pdmApp)
        return pdm;
    if (!ENV_ValidDeviceName(pdm, pszPrinterName))
        return ENV_FreeDevmode(pdm);
    if (MergePublic(pdmApp, pdm, deps) == MERGE_NOMEM) {
        ENV_FreeDevmode(pdm);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return pdm;
}

PrivateDevmode *ENV_CreateInputDMExt(DEVMODEW *pdmApp, HANDLE hPrinter, LPCWSTR pszPrinterName, LONG kind,
                                     LPCWSTR pszPath)
{
    MergeDependencies deps;
    InitPrivateDMSettings(deps);
    PrivateDevmode *pdm = ENV_CreateInputDM(pdmApp, hPrinter, pszPrinterName, pszPath, deps);
    if (pdm)
        ENV_MergePrivateDM(pdmApp, pdm, kind, deps);
    return pdm;
}
