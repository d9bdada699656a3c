// Plug-in function tables: binding a printer's plug-in, counting references, and the registry
// of live tables that stands between a pointer from a DEVMODE or a caller and its use.
#include "settings/oemftab.h"

#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_string.h"
#include "platform/spooler/plat_spool.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"
#include "settings/oemstate.h"

#include <string.h>

namespace {

FTAB *s_apLive[FTAB_REGISTRY_SIZE];

// The registry slot of a table, -1 when it is not live. The lock is held.
int FindLive(const FTAB *pTab)
{
    if (!pTab)
        return -1;
    for (int i = 0; i < FTAB_REGISTRY_SIZE; i++)
        if (s_apLive[i] == pTab)
            return i;
    return -1;
}

BOOL AddLive(FTAB *pTab)
{
    OEM_Lock();
    int i;
    for (i = 0; i < FTAB_REGISTRY_SIZE && s_apLive[i]; i++) {
    }
    BOOL ok = i < FTAB_REGISTRY_SIZE;
    if (ok)
        s_apLive[i] = pTab;
    OEM_Unlock();
    return ok;
}

// A table's module, name and block go; the table is no longer in the registry.
void DestroyTable(FTAB *pTab)
{
    if (pTab->hModule)
        FreeLibrary(pTab->hModule);
    DRVLIB_FreeBlock(pTab->pszName);
    DRVLIB_FreeBlock(pTab);
}

// A procedure of the table: the name looked up, the older name tried when it is missing.
struct Slot {
    const char *pszName;
    const char *pszOlder;
    size_t off;
};

#define SLOT(name, older, field) {name, older, offsetof(FTAB, field)}

// In the order they are looked up. "OEM_InitCustData" and its older name are handled apart:
// the older name is tried only when "OEM_InitCustDataEx" is missing too.
const Slot kSlots[] = {
    SLOT("OEM_AbortDoc", nullptr, pfnAbortDoc),
    SLOT("OEM_BeginSession", nullptr, pfnBeginSession),
    SLOT("OEM_DevInstall", nullptr, pfnDevInstall),
    SLOT("OEM_DevDelete", nullptr, pfnDevDelete),
    SLOT("OEM_EndDoc", nullptr, pfnEndDoc),
    SLOT("OEM_EndSession", nullptr, pfnEndSession),
    SLOT("OEM_GetPropertyPages", nullptr, pfnGetPropertyPages),
    SLOT("OEM_StartDoc", nullptr, pfnStartDoc),
    SLOT("OEM_GetWmarkParams", nullptr, pfnGetWmarkParams),
    SLOT("OEM_GetWmarkParamsEx", nullptr, pfnGetWmarkParamsEx),
    SLOT("OEM_GetIPPInfo", nullptr, pfnGetIPPInfo),
    SLOT("OEM_GetDiskFontList", nullptr, pfnGetDiskFontList),
    SLOT("OEM_DocumentEvent", nullptr, pfnDocumentEvent),
    SLOT("OEM_InitCustData", nullptr, pfnInitCustData),
    SLOT("OEM_InitCustDataEx", nullptr, pfnInitCustDataEx),
    SLOT("OEM_DevCaps", "OEMDevCaps", pfnDevCaps),
    SLOT("OEM_GetCustDataSize", "OEMGetCustDataSize", pfnGetCustDataSize),
    SLOT("OEM_GetCustDataSizeEx", "OEMGetCustDataSizeEx", pfnGetCustDataSizeEx),
    SLOT("OEM_ReadCustData", "OEMReadCustData", pfnReadCustData),
    SLOT("OEM_WriteCustData", "OEMWriteCustData", pfnWriteCustData),
    SLOT("OEM_UpdateCustData", "OEMUpdateCustData", pfnUpdateCustData),
    SLOT("DrvDocumentPropertySheets", nullptr, pfnDocPropertySheets),
    SLOT("DrvDevicePropertySheets", nullptr, pfnDevPropertySheets),
    SLOT("OEMDriverDialog", nullptr, pfnOldDriverDialog),
    SLOT("OEMPropSheet", nullptr, pfnPropSheet),
    SLOT("OEM_PJLCustJobHeader", nullptr, pfnPJLCustJobHeader),
    SLOT("OEM_PDLCustJobHeader", nullptr, pfnPDLCustJobHeader),
    SLOT("OEM_PDLCustPageHeader", nullptr, pfnPDLCustPageHeader),
    SLOT("OEM_PJLCustJobFooter", nullptr, pfnPJLCustJobFooter),
    SLOT("OEMPJLCustJobHeader", nullptr, pfnOldPJLCustJobHeader),
    SLOT("OEMPCLCustJobHeader", nullptr, pfnOldPCLCustJobHeader),
    SLOT("OEMPCLCustPageHeader", nullptr, pfnOldPCLCustPageHeader),
    SLOT("OEMPJLCustJobFooter", nullptr, pfnOldPJLCustJobFooter),
    SLOT("OEM_BidiGetPrinterData", nullptr, pfnBidiGetPrinterData),
    SLOT("OEM_DriverDialog", nullptr, pfnDriverDialog),
    SLOT("OEM_GetConfig", nullptr, pfnGetConfig),
    SLOT("OEM_InitUIData", nullptr, pfnInitUIData),
};

void SetSlot(FTAB *pTab, size_t off, FARPROC pfn)
{
    memcpy((BYTE *)pTab + off, &pfn, sizeof pfn);
}

}  // namespace

BOOL OEM_CopyName(LPCWSTR pszName, LPWSTR pszBuffer, DWORD cch)
{
    if (!pszName || !pszBuffer || cch == 0)
        return FALSE;
    DWORD n = 0;
    while (n < cch && pszName[n])
        n++;
    if (n == 0 || n == cch)
        return FALSE;
    memcpy(pszBuffer, pszName, (n + 1) * sizeof(WCHAR));
    return TRUE;
}

BOOL OEM_DevmodePrinterName(const PrivateDevmode *pdm, LPWSTR pszBuffer, DWORD cch)
{
    if (!pdm || !pszBuffer || cch == 0)
        return FALSE;
    // The long name is followed only when it is a block of this process; its block bounds it.
    if (pdm->pszLongName) {
        HGLOBAL h = GlobalHandle(pdm->pszLongName);
        DWORD cchBlock = h ? (DWORD)(GlobalSize(h) / sizeof(WCHAR)) : 0;
        if (cchBlock) {
            DWORD n = 0;
            while (n < cchBlock && pdm->pszLongName[n])
                n++;
            if (n == 0 || n == cchBlock || n >= cch)
                return FALSE;
            memcpy(pszBuffer, pdm->pszLongName, n * sizeof(WCHAR));
            pszBuffer[n] = 0;
            return TRUE;
        }
    }
    DWORD n = 0;
    while (n < CCHDEVICENAME && pdm->dmPublic.dmDeviceName[n])
        n++;
    if (n == 0 || n >= cch)
        return FALSE;
    memcpy(pszBuffer, pdm->dmPublic.dmDeviceName, n * sizeof(WCHAR));
    pszBuffer[n] = 0;
    return TRUE;
}

WCHAR *AllocAndCopyString(LPCWSTR pszName)
{
    if (!pszName || !pszName[0])
        return nullptr;
    DWORD n = (DWORD)lstrlenW(pszName);
    WCHAR *p = (WCHAR *)DRVLIB_AllocBlock(4 * n + 4);
    if (p)
        memcpy(p, pszName, n * sizeof(WCHAR));
    return p;
}

BOOL FTAB_Valid(const FTAB *pTab)
{
    OEM_Lock();
    BOOL ok = FindLive(pTab) >= 0 && pTab->cbSize == FTAB_SIZE &&
              pTab->dwVersion == FTAB_VERSION && pTab->hModule;
    OEM_Unlock();
    return ok;
}

BOOL FTAB_ThisDevice(LPCWSTR pszName, const FTAB *pTab)
{
    if (!pszName || !pTab || !pTab->pszName)
        return FALSE;
    return lstrcmpW(pszName, pTab->pszName) == 0;
}

BOOL GetOEMDLLName(LPCWSTR pszPrinterName, LPWSTR pszBuffer)
{
    if (!pszPrinterName || !pszBuffer)
        return FALSE;
    pszBuffer[0] = 0;
    HANDLE hPrinter = nullptr;
    if (!OpenPrinterW(pszPrinterName, &hPrinter, nullptr))
        return FALSE;
    BOOL ok = GetPrinterDriverDataFile(hPrinter, pszBuffer, OEM_DLLNAME_SIZE);
    ClosePrinter(hPrinter);
    DWORD n = ok ? (DWORD)lstrlenW(pszBuffer) : 0;
    if (n < 3) {
        pszBuffer[0] = 0;
        return FALSE;
    }
    pszBuffer[n - 3] = u'D';
    pszBuffer[n - 2] = u'L';
    pszBuffer[n - 1] = u'L';
    return TRUE;
}

void FillOEMFuncPtrs(FTAB *pTab, HMODULE hModule)
{
    if (!pTab || !hModule)
        return;
    for (const Slot &s : kSlots) {
        FARPROC pfn = GetProcAddress(hModule, s.pszName);
        if (!pfn && s.pszOlder)
            pfn = GetProcAddress(hModule, s.pszOlder);
        SetSlot(pTab, s.off, pfn);
        if (s.off == offsetof(FTAB, pfnInitCustDataEx) && !pTab->pfnInitCustData &&
            !pTab->pfnInitCustDataEx)
            SetSlot(pTab, offsetof(FTAB, pfnInitCustData), GetProcAddress(hModule, "OEMInitCustData"));
    }
    pTab->pvUnused164 = nullptr;
    pTab->pfnSetHPVList = nullptr;
    const WindowsVersionCode code = DRVLIB_GetWindowsVersion();
    if (code != WVC_NT40 && !DRVLIB_IsWin2000OrLater(code))
        SetSlot(pTab, offsetof(FTAB, pfnSetHPVList), GetProcAddress(hModule, "OEM_SetHPVList"));
}

FTAB *FillFunctionTableEx(PrivateDevmode *pdm, LPCWSTR pszName, FTAB *pCandidate)
{
    return OEM_Rebind(pdm, pszName, pCandidate, nullptr);
}

FTAB *OEM_Rebind(PrivateDevmode *pdm, LPCWSTR pszName, FTAB *pCandidate, BOOL *pfReused)
{
    if (pfReused)
        *pfReused = FALSE;
    if (!pdm && !pszName)
        return nullptr;
    WCHAR szName[OEM_PRINTERNAME_MAX + 1];
    BOOL fName = pszName ? OEM_CopyName(pszName, szName, OEM_PRINTERNAME_MAX + 1)
                         : OEM_DevmodePrinterName(pdm, szName, OEM_PRINTERNAME_MAX + 1);
    if (!fName)
        return nullptr;

    if (pCandidate) {
        OEM_Lock();
        BOOL fLive = FindLive(pCandidate) >= 0 && pCandidate->cbSize == FTAB_SIZE &&
                     pCandidate->dwVersion == FTAB_VERSION && pCandidate->hModule;
        if (fLive && FTAB_ThisDevice(szName, pCandidate)) {
            pCandidate->cRef++;
            OEM_Unlock();
            if (pfReused)
                *pfReused = TRUE;
            return pCandidate;
        }
        OEM_Unlock();
        if (fLive)
            FreeFunctionTable(pCandidate, TRUE);
    }

    FTAB *pTab = (FTAB *)DRVLIB_AllocBlock(FTAB_SIZE);
    if (!pTab)
        return nullptr;
    pTab->cbSize = FTAB_SIZE;
    pTab->dwVersion = FTAB_VERSION;
    pTab->pszName = AllocAndCopyString(szName);
    WCHAR szPath[OEM_DLLNAME_SIZE];
    if (pTab->pszName && GetOEMDLLName(szName, szPath))
        pTab->hModule = DRVLIB_LoadLibrary(szPath);
    if (!pTab->hModule) {
        DestroyTable(pTab);
        return nullptr;
    }
    FillOEMFuncPtrs(pTab, pTab->hModule);
    pTab->cRef = 1;
    if (!AddLive(pTab)) {
        DestroyTable(pTab);
        return nullptr;
    }
    return pTab;
}

FTAB *FillFunctionTable(PrivateDevmode *pdm, LPCWSTR pszName)
{
    return FillFunctionTableEx(pdm, pszName, nullptr);
}

void FreeFunctionTable(FTAB *pTab, BOOL fForce)
{
    if (!pTab)
        return;
    OEM_Lock();
    int i = FindLive(pTab);
    if (i < 0 || (--pTab->cRef > 0 && !fForce)) {
        OEM_Unlock();
        return;
    }
    s_apLive[i] = nullptr;
    OEM_Unlock();
    DestroyTable(pTab);
}

BOOL OEM_AddRef(FTAB *pTab)
{
    OEM_Lock();
    BOOL ok = FindLive(pTab) >= 0;
    if (ok)
        pTab->cRef++;
    OEM_Unlock();
    return ok;
}

void FTAB_ReleaseAll(void)
{
    for (;;) {
        OEM_Lock();
        FTAB *p = nullptr;
        for (FTAB *&q : s_apLive)
            if (q) {
                p = q;
                q = nullptr;
                break;
            }
        OEM_Unlock();
        if (!p)
            return;
        DestroyTable(p);
    }
}

LONG FTAB_LiveCount(void)
{
    OEM_Lock();
    LONG n = 0;
    for (FTAB *p : s_apLive)
        n += p != nullptr;
    OEM_Unlock();
    return n;
}
