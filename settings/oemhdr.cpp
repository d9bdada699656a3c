// The job and page header hooks: the plug-in writes its text through the device write, or
// a legacy plug-in hands it over a buffer at a time.
#include "settings/oemhooks.h"

#include "settings/devmode.h"
#include "settings/oemdevwr.h"
#include "settings/oemftab.h"

static LONG CustHeader(PrivateDevmode *pdm, PFN_OEM_CustHeader FTAB::*pmCurrent,
                       PFN_OEM_LegacyHeader FTAB::*pmLegacy)
{
    if (!pdm)
        return 0;
    FTAB *t = FillFunctionTable(pdm, nullptr);
    if (!t)
        return 0;
    LONG r = 0;
    if (t->*pmCurrent)
        r = (t->*pmCurrent)(pdm, pdm->dwHeaderHookArg, pdm->pCustData);
    else if (t->*pmLegacy)
        r = OldHookWrite(pdm, t->*pmLegacy);
    FreeFunctionTable(t, FALSE);
    return r;
}

LONG WINAPI OEMPJLCustJobHeader(PrivateDevmode *pdm)
{
    return CustHeader(pdm, &FTAB::pfnPJLCustJobHeader, &FTAB::pfnOldPJLCustJobHeader);
}

LONG WINAPI OEMPDLCustJobHeader(PrivateDevmode *pdm)
{
    return CustHeader(pdm, &FTAB::pfnPDLCustJobHeader, &FTAB::pfnOldPCLCustJobHeader);
}

LONG WINAPI OEMPDLCustPageHeader(PrivateDevmode *pdm)
{
    return CustHeader(pdm, &FTAB::pfnPDLCustPageHeader, &FTAB::pfnOldPCLCustPageHeader);
}

LONG WINAPI OEMPJLCustJobFooter(PrivateDevmode *pdm)
{
    return CustHeader(pdm, &FTAB::pfnPJLCustJobFooter, &FTAB::pfnOldPJLCustJobFooter);
}
