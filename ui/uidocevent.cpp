// The document events of a device context.
#include "ui/uidocevent.h"

#include "platform/kernel/platform.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"
#include "settings/envchk.h"
#include "settings/envhdr.h"
#include "settings/envmem.h"
#include "settings/oemabi.h"
#include "settings/oemhooks.h"
#include "ui/envinput.h"

#include <string.h>

namespace {

// Characters of the printer's name a document event reads.
constexpr DWORD kNameSize = 260;
// The working DEVMODEs handed out and not yet taken back: the post event frees only these.
constexpr int kMade = 64;
PrivateDevmode *g_made[kMade];
CRITICAL_SECTION g_lock;

BOOL Remember(PrivateDevmode *pdm)
{
    EnterCriticalSection(&g_lock);
    BOOL ok = FALSE;
    for (PrivateDevmode *&slot : g_made)
        if (!slot) {
            slot = pdm;
            ok = TRUE;
            break;
        }
    LeaveCriticalSection(&g_lock);
    return ok;
}

BOOL Forget(PrivateDevmode *pdm)
{
    EnterCriticalSection(&g_lock);
    BOOL found = FALSE;
    for (PrivateDevmode *&slot : g_made)
        if (pdm && slot == pdm) {
            slot = nullptr;
            found = TRUE;
            break;
        }
    LeaveCriticalSection(&g_lock);
    return found;
}

// The application's DEVMODE of a pre event; NULL when the input does not hold one.
DEVMODEW *AppDevmode(INT iEsc, ULONG cbIn, LPVOID pvIn)
{
    if (!pvIn)
        return nullptr;
    if (iEsc == DOCUMENTEVENT_CREATEDCPRE)
        return cbIn >= sizeof(DOCEVENT_CREATEDCPRE) ? ((DOCEVENT_CREATEDCPRE *)pvIn)->pdm : nullptr;
    return cbIn >= sizeof(DEVMODEW *) ? *(DEVMODEW **)pvIn : nullptr;
}

INT Pre(HANDLE hPrinter, HANDLE hdc, INT iEsc, ULONG cbIn, LPVOID pvIn, ULONG cbOut, LPVOID pvOut, LPCWSTR pszName)
{
    DEVMODEW *app = AppDevmode(iEsc, cbIn, pvIn);
    if (!app || !pvOut || cbOut < sizeof(PrivateDevmode *))
        return DOCEVENT_SUCCESS;
    PrivateDevmode *made = MakeOutputDM(hPrinter, app, pszName);
    if (!made)
        return 0;
    if (!Remember(made)) {
        ENV_FreeDevmode(made);
        return 0;
    }
    *(PrivateDevmode **)pvOut = made;
    const INT r = (SHORT)OEMDocumentEvent(hPrinter, hdc, iEsc, cbIn, pvIn, cbOut, made, pszName);
    if (r != DOCEVENT_SUCCESS) {
        Forget(made);
        ENV_FreeDevmode(made);
        *(PrivateDevmode **)pvOut = nullptr;
        return r;
    }
    ENV_SetChkSums(made);
    return DOCEVENT_SUCCESS;
}

INT Post(HANDLE hPrinter, HANDLE hdc, INT iEsc, ULONG cbIn, LPVOID pvIn, ULONG cbOut, LPVOID pvOut, LPCWSTR pszName)
{
    PrivateDevmode *made = pvIn && cbIn >= sizeof(PrivateDevmode *) ? *(PrivateDevmode **)pvIn : nullptr;
    // A pointer this module did not hand out is neither the plug-in's nor freed.
    if (!Forget(made))
        made = nullptr;
    const INT r = (SHORT)OEMDocumentEvent(hPrinter, hdc, iEsc, cbIn, made, cbOut, pvOut, pszName);
    ENV_FreeDevmode(made);
    return r;
}

}  // namespace

void UI_DocEventsAttach(void)
{
    InitializeCriticalSection(&g_lock);
    memset(g_made, 0, sizeof g_made);
}

void UI_DocEventsDetach(void)
{
    for (PrivateDevmode *&slot : g_made) {
        ENV_FreeDevmode(slot);
        slot = nullptr;
    }
    DeleteCriticalSection(&g_lock);
}

PrivateDevmode *MakeOutputDM(HANDLE hPrinter, DEVMODEW *pdmApp, LPCWSTR pszPrinterName)
{
    PrivateDevmode *pdm = ENV_CreateInputDMExt(pdmApp, hPrinter, pszPrinterName, INPUTDM_FULL, nullptr);
    if (pdm)
        ENV_SetCustDataPtr(pdm);
    return pdm;
}

INT WINAPI DrvDocumentEvent(HANDLE hPrinter, HANDLE hdc, INT iEsc, ULONG cbIn, LPVOID pvIn, ULONG cbOut,
                            LPVOID pvOut)
{
    WCHAR szName[kNameSize];
    if (!GetPrinterName(hPrinter, szName, kNameSize))
        return DOCEVENT_FAILURE;
    switch (iEsc) {
    case DOCUMENTEVENT_CREATEDCPRE:
    case DOCUMENTEVENT_RESETDCPRE:
        return Pre(hPrinter, hdc, iEsc, cbIn, pvIn, cbOut, pvOut, szName);
    case DOCUMENTEVENT_CREATEDCPOST:
    case DOCUMENTEVENT_RESETDCPOST:
        return Post(hPrinter, hdc, iEsc, cbIn, pvIn, cbOut, pvOut, szName);
    default:
        return (SHORT)OEMDocumentEvent(hPrinter, hdc, iEsc, cbIn, pvIn, cbOut, pvOut, szName);
    }
}
