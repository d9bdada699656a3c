// Finding, loading and binding the spool-side module.
#include "graphics/gdumpd.h"
#include "graphics/gdentry.h"
#include "platform/kernel/platform.h"

HMODULE hUMPDMod;
UMPDFN UMPDfn;

#define UMPD_PREFIX u"KTQLG"
#define UMPD_PREFIX_LEN 5
#define UMPD_NEW_PREFIX u"KTQLDS"
#define UMPD_KEPT_CHARS 2  // characters after the prefix that the new name keeps
#define UMPD_OTHER_EXT u".UPD"

// Appends cch characters of psz to the name being built; FALSE when they do not fit.
static BOOL Put(LPWSTR pszName, DWORD cchName, DWORD *pcch, LPCWSTR psz, DWORD cch)
{
    if (cch >= cchName - *pcch)
        return FALSE;
    for (DWORD i = 0; i < cch; i++)
        pszName[(*pcch)++] = psz[i];
    pszName[*pcch] = 0;
    return TRUE;
}

BOOL DeriveUMPDModName(LPCWSTR pszOwnPath, LPWSTR pszName, DWORD cchName)
{
    if (!pszOwnPath || !pszName || cchName == 0)
        return FALSE;
    pszName[0] = 0;
    // Drive and directory end at the last separator; the extension is the file name's last
    // dot and what follows it.
    DWORD cchPath = (DWORD)lstrlenW(pszOwnPath);
    DWORD iName = 0;
    for (DWORD i = 0; i < cchPath; i++)
        if (pszOwnPath[i] == u'\\' || pszOwnPath[i] == u'/' || pszOwnPath[i] == u':')
            iName = i + 1;
    DWORD iExt = cchPath;
    for (DWORD i = iName; i < cchPath; i++)
        if (pszOwnPath[i] == u'.')
            iExt = i;
    LPCWSTR pszFile = pszOwnPath + iName;
    DWORD cchFile = iExt - iName;

    DWORD cch = 0;
    if (!Put(pszName, cchName, &cch, pszOwnPath, iName))
        return FALSE;
    if (cchFile >= UMPD_PREFIX_LEN && PLAT_StrCmpNIW(pszFile, UMPD_PREFIX, UMPD_PREFIX_LEN) == 0) {
        DWORD cchKept = cchFile - UMPD_PREFIX_LEN;
        if (cchKept > UMPD_KEPT_CHARS)
            cchKept = UMPD_KEPT_CHARS;
        return Put(pszName, cchName, &cch, UMPD_NEW_PREFIX, lstrlenW(UMPD_NEW_PREFIX)) &&
               Put(pszName, cchName, &cch, pszFile + UMPD_PREFIX_LEN, cchKept) &&
               Put(pszName, cchName, &cch, pszOwnPath + iExt, cchPath - iExt);
    }
    return Put(pszName, cchName, &cch, pszFile, cchFile) &&
           Put(pszName, cchName, &cch, UMPD_OTHER_EXT, lstrlenW(UMPD_OTHER_EXT));
}

HMODULE LoadUMPDMod(HINSTANCE hOwn)
{
    // A path that fills the buffer may have been cut short: it is not used.
    WCHAR szOwn[UMPD_PATH_MAX + 1];
    DWORD cch = GetModuleFileNameW(hOwn, szOwn, UMPD_PATH_MAX);
    if (cch == 0 || cch >= UMPD_PATH_MAX)
        return nullptr;
    szOwn[cch] = 0;
    WCHAR szName[UMPD_PATH_MAX + 8];
    if (!DeriveUMPDModName(szOwn, szName, UMPD_PATH_MAX + 8))
        return nullptr;
    return LoadLibraryW(szName);
}

template <typename T> static T Bind(HMODULE hMod, LPCSTR pszName)
{
    return PLAT_ProcCast<T>(GetProcAddress(hMod, pszName));
}

BOOL InitUmpdSplFuncs(HMODULE hMod)
{
    UMPDfn = UMPDFN{};
    if (!hMod)
        return FALSE;
    UMPDfn.pfnStartDoc = Bind<PFN_UMPDStartDoc>(hMod, "DrvSplStartDoc");
    UMPDfn.pfnStartPage = Bind<PFN_UMPDJob>(hMod, "DrvSplStartPage");
    UMPDfn.pfnEndPage = Bind<PFN_UMPDJob>(hMod, "DrvSplEndPage");
    UMPDfn.pfnEndDoc = Bind<PFN_UMPDJob>(hMod, "DrvSplEndDoc");
    UMPDfn.pfnClose = Bind<PFN_UMPDClose>(hMod, "DrvSplClose");
    UMPDfn.pfnAbort = Bind<PFN_UMPDAbort>(hMod, "DrvSplAbort");
    UMPDfn.pfnWritePrinter = Bind<PFN_UMPDWritePrinter>(hMod, "DrvSplWritePrinter");
    return TRUE;
}

void FreeUMPDMod(HMODULE hMod)
{
    if (hMod)
        FreeLibrary(hMod);
}

void BindUMPDMod(void)
{
    if (hUMPDMod)
        return;
    hUMPDMod = LoadUMPDMod(ghInstance);
    InitUmpdSplFuncs(hUMPDMod);
}

void UnbindUMPDMod(void)
{
    // The slots point into the module: they go with it.
    InitUmpdSplFuncs(nullptr);
    if (hUMPDMod)
        FreeUMPDMod(hUMPDMod);
    hUMPDMod = nullptr;
}
