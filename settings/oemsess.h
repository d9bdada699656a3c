// Plug-in sessions: the plug-in's handle of the open session in the DEVMODE (388), and the
// handle of the session it interrupted (392).
#pragma once
#include "platform/kernel/plat_types.h"

struct FTAB;
struct PrivateDevmode;

// Stores the handle of an interrupted session; PopSession gives it back and clears it.
void PushSession(PrivateDevmode *pdm, HANDLE hSession);
HANDLE PopSession(PrivateDevmode *pdm);

// Opens a session when the plug-in has "OEM_BeginSession": with fSave an open session is saved
// first; the plug-in's handle goes to 388. FALSE when the plug-in answers 0: 388 then gets the
// saved handle back. TRUE, with no session, when the plug-in has none.
BOOL OEMSess_Begin(FTAB *pTab, PrivateDevmode *pdm, HMODULE hModule, LPCWSTR pszName,
                   DWORD dwReason, BOOL fSave);
// Ends the session when the plug-in has "OEM_EndSession"; with fRestore 388 gets the saved
// handle back (or 0).
void OEMSess_End(FTAB *pTab, PrivateDevmode *pdm, BOOL fRestore);
