// The document events around making a device context.
#include "host/hostdocevent.h"
#include "host/hosterror.h"
#include "platform/kernel/platform.h"
#include "settings/devmode.h"
#include "settings/oemabi.h"

#include <string.h>

namespace {

typedef INT(WINAPI *PFN_DrvDocumentEvent)(HANDLE, HANDLE, INT, ULONG, LPVOID, ULONG, LPVOID);

// The input of DOCUMENTEVENT_CREATEDCPRE.
struct CreateDCPre {
    LPWSTR pszDriver;
    LPWSTR pszDevice;
    DEVMODEW *pdm;
    BOOL bIC;
};

} // namespace

BOOL HOST_CreateDCPre(LPCWSTR pszConfigFile, HANDLE hPrinter, LPCWSTR pszDevice, const DEVMODEW *pdmApp,
                      HOST_DOCEVENTS *pEv, const DEVMODEW **ppJob, std::string *pWhy)
{
    *ppJob = pdmApp;
    pEv->hModule = pszConfigFile ? LoadLibraryExW(pszConfigFile, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH) : nullptr;
    if (!pEv->hModule)
        return HOST_Fail(GetLastError(), pWhy, "cannot load the interface module: " + HOST_ErrorText(GetLastError()));
    FARPROC p = GetProcAddress(pEv->hModule, "DrvDocumentEvent");
    if (!p) {
        FreeLibrary(pEv->hModule);
        pEv->hModule = nullptr;
        return HOST_Fail(ERROR_PROC_NOT_FOUND, pWhy, "the interface module has no DrvDocumentEvent");
    }
    pEv->pfnEvent = (void *)p;
    pEv->hPrinter = hPrinter;
    if (pdmApp) {
        const BYTE *b = (const BYTE *)pdmApp;
        pEv->app.assign(b, b + pdmApp->dmSize + pdmApp->dmDriverExtra);
    }
    std::u16string device = pszDevice ? pszDevice : u"";
    CreateDCPre in = {nullptr, &device[0], pEv->app.empty() ? nullptr : (DEVMODEW *)pEv->app.data(), FALSE};
    DEVMODEW *made = nullptr;
    const INT r = PLAT_ProcCast<PFN_DrvDocumentEvent>(p)(hPrinter, nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof in,
                                                         &in, sizeof made, &made);
    if (r == 1 && made) {
        pEv->pMade = made;
        *ppJob = made;
    } else if (in.pdm) {
        *ppJob = in.pdm;  // the application's, as the module may have mended it
    }
    return TRUE;
}

void HOST_CreateDCPost(HOST_DOCEVENTS *pEv)
{
    if (!pEv->hModule)
        return;
    if (pEv->pMade) {
        DEVMODEW *made = pEv->pMade;
        (void)PLAT_ProcCast<PFN_DrvDocumentEvent>((FARPROC)pEv->pfnEvent)(
            pEv->hPrinter, nullptr, DOCUMENTEVENT_CREATEDCPOST, sizeof made, &made, 0, nullptr);
        pEv->pMade = nullptr;
    }
    FreeLibrary(pEv->hModule);
    pEv->hModule = nullptr;
}
