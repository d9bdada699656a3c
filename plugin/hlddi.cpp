// The driver's settings interface as the Hollis plug-in reaches it: the exports of the driver
// module that loaded it. A job's process holds the spool-side module, the spooler's and the
// dialogs' the interface module; the first of them loaded with the interface is the one.
#include "plugin/hlplug.h"

#include "platform/kernel/plat_kernel.h"
#include "settings/ddiexport.h"

namespace {

const WCHAR *const kHosts[] = {u"KTQLDSa3.DLL", u"KTQLIFa3.DLL"};

template <typename T> T HostProc(const char *pszName)
{
    for (const WCHAR *host : kHosts) {
        HMODULE h = GetModuleHandleW(host);
        FARPROC p = h ? GetProcAddress(h, pszName) : nullptr;
        if (p)
            return PLAT_ProcCast<T>(p);
    }
    return nullptr;
}

}  // namespace

LONG HL_GetDWord(PrivateDevmode *pdm, LONG keyword)
{
    PFN_DDIGetDWord pfn = HostProc<PFN_DDIGetDWord>("DDIGetDWord");
    return pfn ? pfn(pdm, keyword) : -1;
}

BOOL HL_GetString(PrivateDevmode *pdm, LONG keyword, LPWSTR pszBuffer, LONG *pcch)
{
    PFN_DDIGetString pfn = HostProc<PFN_DDIGetString>("DDIGetString");
    return pfn && pfn(pdm, keyword, pszBuffer, pcch);
}

BYTE *HL_CustData(PrivateDevmode *pdm)
{
    PFN_DDIGetCustDataPtr pfn = HostProc<PFN_DDIGetCustDataPtr>("DDIGetCustDataPtr");
    LPVOID p = nullptr;
    if (pfn)
        pfn(pdm, &p);
    return (BYTE *)p;
}

HANDLE HL_Printer(PrivateDevmode *pdm)
{
    const LONG h = HL_GetDWord(pdm, HL_KW_PRINTER);
    return h == -1 ? nullptr : (HANDLE)(ULONG_PTR)(ULONG)h;
}
