// The Hollis plug-in's entry, sessions, configuration check, settings data, device queries,
// installation and documents.
#include "plugin/hldata.h"
#include "plugin/hlplug.h"

#include "platform/kernel/plat_kernel.h"
#include "settings/devmode.h"
#include "settings/oemabi.h"

#include <string.h>

// Device capabilities the plug-in answers itself.
#define HL_DC_STAPLE 30
#define HL_DC_COLORDEVICE 32
// Room for a model name, terminator included.
#define HL_MODEL_SIZE 65
// The session handles it gives: a tag and the reason.
#define HL_SESSION_TAG 0x484C0000u

HINSTANCE ghHollis;

extern "C" BOOL WINAPI HollisEntry(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH) {
        ghHollis = hInstance;
        DisableThreadLibraryCalls(hInstance);
    }
    return TRUE;
}

// ---- sessions: the plug-in keeps no state between calls, so a handle only names its reason
HL_PROC HANDLE WINAPI OEM_BeginSession(PrivateDevmode *pdm, HMODULE, LPCWSTR, DWORD, DWORD dwReason)
{
    if (!pdm || dwReason > OEMSESS_WRITEDATA)
        return nullptr;
    return (HANDLE)(UINT_PTR)(HL_SESSION_TAG | (dwReason + 1));
}

HL_PROC VOID WINAPI OEM_EndSession(PrivateDevmode *)
{
}

// The configuration is usable once it was read into the DEVMODE's handle.
HL_PROC LONG WINAPI OEM_GetConfig(PrivateDevmode *pdm, DWORD)
{
    return pdm && pdm->hCfg ? 1 : 0;
}

// ---- the settings data
HL_PROC LONG WINAPI OEM_GetCustDataSize(void)
{
    return sizeof(HLDATA);
}

HL_PROC LONG WINAPI OEM_GetCustDataSizeEx(LPCWSTR, DWORD)
{
    return 0;
}

// A new DEVMODE starts from the printer's own settings, else from the defaults.
HL_PROC LONG WINAPI OEM_InitCustDataEx(PrivateDevmode *pdm, HMODULE)
{
    HLDATA *p = HL_Data(pdm);
    if (!p)
        return 0;
    if (!HL_LoadStored(HL_Printer(pdm), p))
        HL_Defaults(p);
    return 1;
}

// Reading takes the printer's own settings when it has valid ones; the DEVMODE's are repaired
// otherwise.
HL_PROC LONG WINAPI OEM_ReadCustData(PrivateDevmode *pdm)
{
    HLDATA *p = HL_Data(pdm);
    if (!p)
        return 0;
    if (!HL_LoadStored(HL_Printer(pdm), p))
        HL_Repair(p);
    return 1;
}

// Writing makes the DEVMODE's settings the printer's own.
HL_PROC LONG WINAPI OEM_WriteCustData(PrivateDevmode *pdm)
{
    HLDATA *p = HL_Data(pdm);
    if (!p)
        return 0;
    HL_Repair(p);
    return HL_Store(HL_Printer(pdm), p) == NO_ERROR;
}

// After a change of the settings: keep them valid.
HL_PROC LONG WINAPI OEM_UpdateCustData(PrivateDevmode *pdm, DWORD)
{
    HLDATA *p = HL_Data(pdm);
    if (!p)
        return 0;
    HL_Repair(p);
    return 1;
}

// ---- the device
HL_PROC LONG WINAPI OEM_DevCaps(LPCWSTR, LPCWSTR, WORD wCapability, LPVOID, PrivateDevmode *pdm,
                                INT *pfHandled)
{
    switch (wCapability) {
    case HL_DC_STAPLE:
        *pfHandled = 1;
        return 1;  // both models have the stapler bin
    case HL_DC_COLORDEVICE: {
        // The colour model's name ends in "C".
        *pfHandled = 1;
        WCHAR szModel[HL_MODEL_SIZE];
        LONG cch = HL_MODEL_SIZE;
        return pdm && HL_GetString(pdm, HL_SKW_MODEL, szModel, &cch) && cch > 1 && szModel[cch - 2] == u'C';
    }
    default:
        return 0;
    }
}

// A new printer gets the default settings as its own, unless it has valid ones already.
HL_PROC LONG WINAPI OEM_DevInstall(PrivateDevmode *pdm, DWORD, LPCWSTR, DWORD, DWORD, DWORD)
{
    HLDATA d;
    if (pdm && !HL_LoadStored(HL_Printer(pdm), &d)) {
        HL_Defaults(&d);
        (void)HL_Store(HL_Printer(pdm), &d);
    }
    return 1;
}

HL_PROC LONG WINAPI OEM_DevDelete(LPCWSTR, DWORD, DWORD, LPARAM)
{
    return 1;
}

HL_PROC LONG WINAPI OEM_BidiGetPrinterData(PrivateDevmode *, DWORD)
{
    return 0;  // the printer reports nothing back
}

// ---- documents
HL_PROC LONG WINAPI OEM_StartDoc(PrivateDevmode *pdm, LPCWSTR)
{
    HLDATA *p = HL_Data(pdm);
    if (p)
        HL_Repair(p);
    return 1;
}

HL_PROC LONG WINAPI OEM_EndDoc(PrivateDevmode *)
{
    return 1;
}

HL_PROC VOID WINAPI OEM_AbortDoc(PrivateDevmode *)
{
}

// Every device context gets valid settings; other events are not the plug-in's.
HL_PROC LONG WINAPI OEM_DocumentEvent(HANDLE, HANDLE, INT iEsc, ULONG, LPVOID pvIn, ULONG, LPVOID pvOut)
{
    PrivateDevmode *pdm = nullptr;
    if (iEsc == DOCUMENTEVENT_CREATEDCPRE || iEsc == DOCUMENTEVENT_RESETDCPRE)
        pdm = (PrivateDevmode *)pvOut;
    else if (iEsc == DOCUMENTEVENT_CREATEDCPOST || iEsc == DOCUMENTEVENT_RESETDCPOST)
        pdm = (PrivateDevmode *)pvIn;
    else
        return 0;
    if (HLDATA *p = HL_Data(pdm))
        HL_Repair(p);
    return 1;
}
