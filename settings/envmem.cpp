// The long printer name of a driver DEVMODE, and freeing a DEVMODE.
#include "settings/envmem.h"

#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_string.h"

#include <string.h>

BOOL ENV_AttachLongPrinterName(PrivateDevmode *pdm, LPCWSTR pszName)
{
    if (!pdm)
        return FALSE;
    pdm->pszLongName = nullptr;
    const int cch = lstrlenW(pszName);
    if (cch <= DM_SHORTNAME_MAX)
        return TRUE;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 2 * (SIZE_T)cch + 2);
    WCHAR *p = h ? (WCHAR *)GlobalLock(h) : nullptr;
    if (!p) {
        GlobalFree(h);
        return FALSE;
    }
    memcpy(p, pszName, 2 * (size_t)cch);
    pdm->pszLongName = p;
    return TRUE;
}

PrivateDevmode *ENV_FreeDevmode(PrivateDevmode *pdm)
{
    if (!pdm)
        return nullptr;
    HGLOBAL h = GlobalHandle(pdm);
    if (!h)
        return nullptr;  // not a block of ours: neither it nor its references are freed
    // A block too short for the field holds no long name.
    if (GlobalSize(h) >= offsetof(PrivateDevmode, pszLongName) + sizeof(pdm->pszLongName)) {
        // The field is looked up, not followed: a value that names no block (a stale one, or
        // the DEVMODE itself) frees nothing.
        HGLOBAL hName = pdm->pszLongName ? GlobalHandle(pdm->pszLongName) : nullptr;
        if (hName && hName != h) {
            GlobalUnlock(hName);
            GlobalFree(hName);
        }
        pdm->pszLongName = nullptr;
    }
    GlobalUnlock(h);
    GlobalFree(h);
    return nullptr;
}
