// Settings accessors of the tray, resolution, media type and output bin lists.
#include "settings/ddilists.h"

#include "settings/cfgcache.h"
#include "settings/cfglock.h"
#include "settings/cfgrecords.h"
#include "settings/cfgsect.h"
#include "settings/ddisect.h"
#include "settings/devmode.h"

LONG DDIGetPaperSourceCount(PrivateDevmode *pdm)
{
    return SECTINFO_GetEntryCount(pdm, CFGSECT_TRAY_DISPLAY);
}

LONG DDIDefaultPaperSource(PrivateDevmode *pdm)
{
    return SECTINFO_GetDefaultEntry(pdm, CFGSECT_TRAY_DISPLAY);
}

LONG DDIGetPaperSourceName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i)
{
    return SECTINFO_GetString(pdm, pszBuffer, cch, i, CFGSECT_TRAY_DISPLAY);
}

LONG DDIGetInternalPaperSourceName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i)
{
    return SECTINFO_GetString(pdm, pszBuffer, cch, i, CFGSECT_TRAY_NAME);
}

LONG DDICurrentPaperSource(PrivateDevmode *pdm)
{
    return pdm ? (LONG)pdm->iTray : -1;
}

LONG DDIGetResolutionCount(PrivateDevmode *pdm)
{
    return SECTINFO_GetEntryCount(pdm, CFGSECT_RES_DISPLAY);
}

LONG DDIDefaultResolution(PrivateDevmode *pdm)
{
    return SECTINFO_GetDefaultEntry(pdm, CFGSECT_RES_DISPLAY);
}

LONG DDIGetResolutionName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i)
{
    return SECTINFO_GetString(pdm, pszBuffer, cch, i, CFGSECT_RES_DISPLAY);
}

LONG DDIGetInternalResolutionName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i)
{
    return SECTINFO_GetString(pdm, pszBuffer, cch, i, CFGSECT_RES_NAME);
}

LONG DDICurrentResolution(PrivateDevmode *pdm)
{
    return pdm ? (LONG)pdm->iResolution : -1;
}

LONG DDIGetMediaTypeCount(PrivateDevmode *pdm)
{
    return SECTINFO_GetEntryCount(pdm, CFGSECT_MEDIA_DISPLAY);
}

LONG DDIDefaultMediaType(PrivateDevmode *pdm)
{
    return SECTINFO_GetDefaultEntry(pdm, CFGSECT_MEDIA_DISPLAY);
}

LONG DDIGetMediaTypeName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i)
{
    return SECTINFO_GetString(pdm, pszBuffer, cch, i, CFGSECT_MEDIA_DISPLAY);
}

LONG DDIGetInternalMediaTypeName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i)
{
    return SECTINFO_GetString(pdm, pszBuffer, cch, i, CFGSECT_MEDIA_NAME);
}

LONG DDICurrentMediaType(PrivateDevmode *pdm)
{
    return pdm ? (LONG)pdm->iMediaType : -1;
}

LONG DDIGetPaperDestCount(PrivateDevmode *pdm)
{
    return SECTINFO_GetEntryCount(pdm, CFGSECT_DEST_DISPLAY);
}

LONG DDIDefaultPaperDest(PrivateDevmode *pdm)
{
    return SECTINFO_GetDefaultEntry(pdm, CFGSECT_DEST_DISPLAY);
}

LONG DDIGetPaperDestName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i)
{
    return SECTINFO_GetString(pdm, pszBuffer, cch, i, CFGSECT_DEST_DISPLAY);
}

LONG DDIGetInternalPaperDestName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i)
{
    return SECTINFO_GetString(pdm, pszBuffer, cch, i, CFGSECT_DEST_NAME);
}

LONG DDICurrentPaperDest(PrivateDevmode *pdm)
{
    return pdm ? (LONG)pdm->iOutputBin : -1;
}

// Resolution i of a locked configuration.
static BOOL ReadResolution(const CfgInfo *pCfg, LONG i, CfgResolution *pRes)
{
    return CfgReadEntry(pCfg, CFGSECT_RES_VALUE, i, pRes, (LONG)sizeof *pRes);
}

BOOL DDIGetResolutionValues(PrivateDevmode *pdm, LONG i, LONG *pX, LONG *pY)
{
    CfgInfo *p = CfgLockAttached(pdm);
    if (!p)
        return FALSE;
    CfgResolution r;
    const BOOL ok = ReadResolution(p, i, &r);
    ReleaseCFGHandle(pdm->hCfg);
    if (ok && pX)
        *pX = r.xdpi;
    if (ok && pY)
        *pY = r.ydpi;
    return ok;
}

LONG DDIGetPaperDestStacking(PrivateDevmode *pdm, LONG lUnused)
{
    (void)lUnused;
    return pdm ? SECTINFO_GetWord(pdm, pdm->iOutputBin, CFGSECT_DEST_FLAGS) & 1 : 0;
}

LONG DDIGetPaperDestStapleDir(PrivateDevmode *pdm, LONG lUnused)
{
    (void)lUnused;
    return pdm ? (SECTINFO_GetWord(pdm, pdm->iOutputBin, CFGSECT_DEST_FLAGS) >> 1) & 1 : 0;
}

BOOL DDISetPaperSource(PrivateDevmode *pdm, LONG i)
{
    CfgInfo *p = CfgLockAttached(pdm);
    if (!p)
        return FALSE;
    SHORT bin = 0;
    const BOOL ok = CfgReadWord(p, CFGSECT_TRAY_ID, i, &bin);
    ReleaseCFGHandle(pdm->hCfg);
    if (ok) {
        pdm->dmPublic.dmDefaultSource = bin;
        pdm->iTray = (WORD)i;
    }
    return ok;
}

BOOL DDISetResIndex(PrivateDevmode *pdm, LONG i)
{
    CfgInfo *p = CfgLockAttached(pdm);
    if (!p)
        return FALSE;
    CfgResolution r;
    const BOOL ok = ReadResolution(p, i, &r);
    ReleaseCFGHandle(pdm->hCfg);
    if (ok) {
        pdm->iResolution = (WORD)i;
        pdm->dmPublic.dmPrintQuality = (SHORT)r.xdpi;
        pdm->dmPublic.dmYResolution = (SHORT)r.ydpi;
    }
    return ok;
}

BOOL DDISetMediaType(PrivateDevmode *pdm, LONG value)
{
    if (!DDI_HasConfig(pdm))
        return FALSE;
    pdm->iMediaType = (WORD)value;
    return TRUE;
}

BOOL DDISetPaperDest(PrivateDevmode *pdm, LONG value)
{
    if (!DDI_HasConfig(pdm))
        return FALSE;
    pdm->iOutputBin = (WORD)value;
    return TRUE;
}
