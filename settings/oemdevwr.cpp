// Binding "PDLDeviceWrite" and writing the plug-in's header bytes through it.
#include "settings/oemdevwr.h"

#include "platform/kernel/plat_kernel.h"
#include "settings/cfgcacheread.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"
#include "settings/oemstate.h"

#include <string.h>

namespace {

// The binding: exists from the first device write until FreeDevWrite.
struct DEVWRITE {
    HMODULE hModule;
    PFN_PDLDeviceWrite pfnWrite;
};
static_assert(sizeof(DEVWRITE) == 8);

DEVWRITE *JW;

void DropBinding(DEVWRITE *p)
{
    if (!p)
        return;
    if (p->hModule)
        FreeLibrary(p->hModule);
    DRVLIB_FreeBlock(p);
}

}  // namespace

PFN_PDLDeviceWrite LoadDevWrite(PrivateDevmode *pdm)
{
    OEM_Lock();
    DEVWRITE *pOld = JW;
    if (pOld && pOld->pfnWrite) {
        PFN_PDLDeviceWrite pfn = pOld->pfnWrite;
        OEM_Unlock();
        return pfn;
    }
    JW = nullptr;
    OEM_Unlock();
    if (pOld) {
        DropBinding(pOld);
        return nullptr;
    }

    // The name comes from the printer description: only a bare file name of the driver
    // directory is loaded.
    WCHAR szName[CFG_PLUGIN_NAME_MAX + 1];
    if (!pdm || GetPlugInName(pdm, szName, CFG_PLUGIN_NAME_MAX + 1) <= 0)
        return nullptr;
    DEVWRITE *p = (DEVWRITE *)DRVLIB_AllocBlock(sizeof(DEVWRITE));
    if (!p)
        return nullptr;
    p->hModule = DRVLIB_LoadDriverModule(szName);
    if (p->hModule)
        p->pfnWrite = PLAT_ProcCast<PFN_PDLDeviceWrite>(GetProcAddress(p->hModule, OEM_DEVICEWRITE_NAME));
    if (!p->pfnWrite) {
        DropBinding(p);
        return nullptr;
    }
    OEM_Lock();
    if (JW) {
        // Another thread bound it meanwhile; its binding serves.
        DEVWRITE *pMine = p;
        p = JW;
        OEM_Unlock();
        DropBinding(pMine);
        return p->pfnWrite;
    }
    JW = p;
    OEM_Unlock();
    return p->pfnWrite;
}

void FreeDevWrite(PrivateDevmode *)
{
    OEM_Lock();
    DEVWRITE *p = JW;
    JW = nullptr;
    OEM_Unlock();
    DropBinding(p);
}

LONG DeviceWrite(PrivateDevmode *pdm, LPCVOID pBuffer, LONG cbBuffer)
{
    if (!pdm || !pBuffer || cbBuffer <= 0)
        return 0;
    PFN_PDLDeviceWrite pfn = LoadDevWrite(pdm);
    return pfn ? pfn(pdm, pBuffer, cbBuffer) : 0;
}

LONG OldHookWrite(PrivateDevmode *pdm, PFN_OEM_LegacyHeader pfnHook)
{
    // The buffer is the call's own, so two threads never fill one buffer.
    BYTE buf[OEM_CUSTCMD_SIZE];
    memset(buf, 0, sizeof buf);
    LONG total = 0;
    LONG retries = 0;
    for (LONG calls = 0; calls < OEM_LEGACY_MAX_CALLS; calls++) {
        LONG n = pfnHook(pdm, buf, OEM_CUSTCMD_SIZE, pdm->dwHeaderHookArg, pdm->pCustData);
        if (n == 0)
            break;
        if (n < 0) {
            if (++retries >= OEM_LEGACY_MAX_RETRIES)
                break;
            continue;
        }
        retries = 0;
        // More than the buffer holds is not in it.
        if (n > OEM_CUSTCMD_SIZE)
            n = OEM_CUSTCMD_SIZE;
        DeviceWrite(pdm, buf, n);
        total += n;
    }
    FreeDevWrite(pdm);
    return total;
}
