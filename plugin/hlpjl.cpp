// The Hollis plug-in's job text: PJL settings of the printer's own features before the job,
// and a reset to the printer's defaults after it. The PCL XL stream needs nothing of it.
// Collated copies are the printer's: the driver sends each page once for them, and the job
// asks the printer for the copies of the whole job.
#include "plugin/hldata.h"
#include "plugin/hlplug.h"

#include "platform/kernel/plat_kernel.h"
#include "settings/devmode.h"
#include "settings/oemabi.h"

#include <stdio.h>
#include <string.h>

#define HL_WRITER_MODULE u"KTQLDSa3.DLL"

LONG HL_DeviceWrite(PrivateDevmode *pdm, const char *pszText)
{
    HMODULE h = GetModuleHandleW(HL_WRITER_MODULE);
    PFN_PDLDeviceWrite pfn =
        h ? PLAT_ProcCast<PFN_PDLDeviceWrite>(GetProcAddress(h, OEM_DEVICEWRITE_NAME)) : nullptr;
    const LONG cb = (LONG)strlen(pszText);
    return pfn && cb ? pfn(pdm, pszText, cb) : 0;
}

HL_PROC LONG WINAPI OEM_PJLCustJobHeader(PrivateDevmode *pdm, DWORD, LPVOID)
{
    HLDATA d;
    if (HLDATA *p = HL_Data(pdm)) {
        d = *p;
        HL_Repair(&d);
    } else {
        HL_Defaults(&d);
    }
    char text[256];
    int n = snprintf(text, sizeof text, "@PJL SET ECONOMODE=%s\n@PJL SET DENSITY=%u\n",
                     (d.wFlags & HLF_ECONOMODE) ? "ON" : "OFF", (unsigned)d.wDensity);
    const DEVMODEW &pub = pdm->dmPublic;
    if ((pub.dmFields & DM_COLLATE) && pub.dmCollate == DMCOLLATE_TRUE && pub.dmCopies > 1 && n > 0 &&
        (size_t)n < sizeof text)
        n += snprintf(text + n, sizeof text - (size_t)n, "@PJL SET QTY=%u\n", (unsigned)pub.dmCopies);
    if ((d.wFlags & HLF_HOLD) && n > 0 && (size_t)n < sizeof text)
        snprintf(text + n, sizeof text - (size_t)n, "@PJL SET HOLD=STORE\n@PJL SET JOBNAME=\"%s\"\n",
                 d.szHoldKey[0] ? d.szHoldKey : "KTQ");
    return HL_DeviceWrite(pdm, text);
}

// After the job the printer returns to its own settings; the answer asks for the closing
// language switch when the reset was written.
HL_PROC LONG WINAPI OEM_PJLCustJobFooter(PrivateDevmode *pdm, DWORD, LPVOID)
{
    return HL_DeviceWrite(pdm, "@PJL RESET\n") > 0;
}

HL_PROC LONG WINAPI OEM_PDLCustJobHeader(PrivateDevmode *, DWORD, LPVOID)
{
    return 1;
}

HL_PROC LONG WINAPI OEM_PDLCustPageHeader(PrivateDevmode *, DWORD, LPVOID)
{
    return 1;
}
