// Settings accessors of the font mapping and TrueType download method lists.
#include "settings/ddifonts.h"

#include "settings/cfgcache.h"
#include "settings/cfglock.h"
#include "settings/cfgsect.h"
#include "settings/ddisect.h"
#include "settings/devmode.h"

LONG DDIGetFontMappingCount(PrivateDevmode *pdm)
{
    return SECTINFO_GetEntryCount(pdm, CFGSECT_FONTMAP_DISPLAY);
}

LONG DDIDefaultFontMapping(PrivateDevmode *pdm)
{
    return SECTINFO_GetDefaultEntry(pdm, CFGSECT_FONTMAP_DISPLAY);
}

LONG DDIGetFontMappingName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i)
{
    return SECTINFO_GetString(pdm, pszBuffer, cch, i, CFGSECT_FONTMAP_DISPLAY);
}

LONG DDIGetInternalFontMappingName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i)
{
    return SECTINFO_GetString(pdm, pszBuffer, cch, i, CFGSECT_FONTMAP_NAME);
}

LONG DDIGetDownloadMethodCount(PrivateDevmode *pdm)
{
    return SECTINFO_GetEntryCount(pdm, CFGSECT_TTDL_DISPLAY);
}

LONG DDIDefaultDownloadMethod(PrivateDevmode *pdm)
{
    return SECTINFO_GetDefaultEntry(pdm, CFGSECT_TTDL_DISPLAY);
}

LONG DDIGetDownloadMethodName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i)
{
    return SECTINFO_GetString(pdm, pszBuffer, cch, i, CFGSECT_TTDL_DISPLAY);
}

LONG DDIGetInternalDownloadMethodName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i)
{
    return SECTINFO_GetString(pdm, pszBuffer, cch, i, CFGSECT_TTDL_NAME);
}

// The first entry of a 16-bit section of a locked configuration that holds the value; -1
// for none.
static LONG FindWord(const CfgInfo *pCfg, LONG k, LONG value)
{
    const LONG n = pCfg->CfgSections[k].nCount;
    for (LONG i = 0; i < n; i++) {
        SHORT s;
        if (!CfgReadWord(pCfg, k, i, &s))
            return -1;
        if (s == value)
            return i;
    }
    return -1;
}

LONG DDIGetFontMapping(PrivateDevmode *pdm)
{
    if (!pdm)
        return -1;
    return pdm->bFontMapping < DDIFONTMAP_COUNT ? pdm->bFontMapping : 0;
}

LONG DDIGetFontMappingIndex(PrivateDevmode *pdm)
{
    CfgInfo *p = CfgLockAttached(pdm);
    if (!p)
        return -1;
    LONG i = FindWord(p, CFGSECT_FONTMAP_ID, pdm->bFontMapping);
    ReleaseCFGHandle(pdm->hCfg);
    return i;
}

BOOL DDISetFontMapping(PrivateDevmode *pdm, LONG mapping)
{
    if (mapping < 0 || mapping > DDIFONTMAP_LAST_SETTABLE)
        return FALSE;
    CfgInfo *p = CfgLockAttached(pdm);
    if (!p)
        return FALSE;
    const BOOL ok = p->CfgSections[CFGSECT_FONTMAP_DISPLAY].nCount == 0 ||
                    FindWord(p, CFGSECT_FONTMAP_ID, mapping) >= 0;
    ReleaseCFGHandle(pdm->hCfg);
    if (ok)
        pdm->bFontMapping = (BYTE)mapping;
    return ok;
}

BOOL DDISetFontMappingByIndex(PrivateDevmode *pdm, LONG i)
{
    CfgInfo *p = CfgLockAttached(pdm);
    if (!p)
        return FALSE;
    SHORT id = 0;
    const BOOL ok = CfgReadWord(p, CFGSECT_FONTMAP_ID, i, &id);
    ReleaseCFGHandle(pdm->hCfg);
    if (ok)
        pdm->bFontMapping = (BYTE)id;
    return ok;
}

LONG DDIGetTTDownloadMethod(PrivateDevmode *pdm)
{
    return pdm ? (LONG)pdm->bTTDownload : -1;
}

LONG DDISetTTDownloadMethod(PrivateDevmode *pdm, LONG method)
{
    if (!pdm || (method != DDITTDL_BITMAP && method != DDITTDL_OUTLINE))
        return -1;
    CfgInfo *p = CfgLockAttached(pdm);
    if (!p)
        return 0;
    const BOOL ok = p->CfgSections[CFGSECT_TTDL_DISPLAY].nCount == 0 ||
                    FindWord(p, CFGSECT_TTDL_ID, method) >= 0;
    ReleaseCFGHandle(pdm->hCfg);
    if (ok)
        pdm->bTTDownload = (BYTE)method;
    return ok;
}
