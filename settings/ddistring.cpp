// The text settings of the keyword interface.
#include "settings/ddistring.h"

#include "settings/ddiexport.h"
#include "settings/ddinames.h"
#include "settings/devmode.h"
#include "settings/envhdr.h"

#include <stdio.h>

BOOL DDI_StringCapacity(LPCWSTR pszBuffer, const LONG *pcch, LONG *pcchCapacity)
{
    if (!pcch || (pszBuffer && *pcch <= 0))
        return FALSE;
    *pcchCapacity = pszBuffer ? *pcch : 0;
    return TRUE;
}

BOOL DDI_StringResult(LPCWSTR pszBuffer, LONG cchCapacity, LONG cchReported, LONG *pcch)
{
    *pcch = cchReported;
    return cchReported > 0 && !(pszBuffer && cchCapacity < cchReported);
}

LONG DDIGetCallerName(PrivateDevmode *, LPWSTR, LONG)
{
    return 0;
}

LONG FillVersionString(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch)
{
    if (!pdm || cch < 0)
        return 0;
    char sz[32];
    const int n = snprintf(sz, sizeof sz, "%d.%d.%04d", pdm->bDrvMajor, pdm->bDrvMinor, pdm->wDrvBuild);
    if (n <= 0 || n >= (int)sizeof sz)
        return 0;
    if (cch > n && pszBuffer) {
        for (int i = 0; i <= n; i++)
            pszBuffer[i] = (WCHAR)(unsigned char)sz[i];
    }
    return n + 1;
}

BOOL WINAPI DDIGetString(PrivateDevmode *pdm, LONG keyword, LPWSTR pszBuffer, LONG *pcch)
{
    static const struct {
        LONG keyword;
        LONG (*pfn)(PrivateDevmode *, LPWSTR, LONG);
    } kStrings[] = {
        {DDISKW_CALLER, DDIGetCallerName},   {DDISKW_PRINTER, DDIGetDeviceName},
        {DDISKW_PLUGIN, DDIGetPlugInName},   {DDISKW_CFGMODEL, DDIGetCfgModelName},
        {DDISKW_MODEL, DDIGetModelName},     {DDISKW_JOB, DDIGetJobName},
        {DDISKW_PORT, DDIGetDevicePort},     {DDISKW_UNC, DDIGetUNCName},
        {DDISKW_VERSION, FillVersionString}, {DDISKW_PDDVERSION, DDIGetPDDVersion},
        {DDISKW_PDDNAME, DDIGetPDDName},     {DDISKW_PDDPATH, DDIGetPDDPath},
    };
    // The accessors read the DEVMODE's fixed part: a shorter one is refused.
    if (!pdm || ENV_DevmodeTotal(pdm) < DM_CUSTDATA_OFFSET)
        return FALSE;
    LONG cch = 0;
    if (!DDI_StringCapacity(pszBuffer, pcch, &cch))
        return FALSE;
    for (const auto &s : kStrings)
        if (s.keyword == keyword)
            return DDI_StringResult(pszBuffer, cch, s.pfn(pdm, pszBuffer, cch), pcch);
    return FALSE;
}

BOOL WINAPI DDISetString(PrivateDevmode *, LONG, LPCWSTR, LONG)
{
    return FALSE;
}
