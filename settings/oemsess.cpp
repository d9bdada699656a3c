// Opening and ending plug-in sessions around a procedure.
#include "settings/oemsess.h"

#include "settings/devmode.h"
#include "settings/oemftab.h"

void PushSession(PrivateDevmode *pdm, HANDLE hSession)
{
    pdm->hSavedSession = hSession;
}

HANDLE PopSession(PrivateDevmode *pdm)
{
    HANDLE h = pdm->hSavedSession;
    pdm->hSavedSession = nullptr;
    return h;
}

BOOL OEMSess_Begin(FTAB *pTab, PrivateDevmode *pdm, HMODULE hModule, LPCWSTR pszName,
                   DWORD dwReason, BOOL fSave)
{
    if (!pTab->pfnBeginSession)
        return TRUE;
    if (fSave && pdm->hSession)
        PushSession(pdm, pdm->hSession);
    pdm->hSession = pTab->pfnBeginSession(pdm, hModule, pszName, 0, dwReason);
    if (pdm->hSession)
        return TRUE;
    pdm->hSession = PopSession(pdm);
    return FALSE;
}

void OEMSess_End(FTAB *pTab, PrivateDevmode *pdm, BOOL fRestore)
{
    if (!pTab->pfnEndSession)
        return;
    pTab->pfnEndSession(pdm);
    if (fRestore)
        pdm->hSession = PopSession(pdm);
}
