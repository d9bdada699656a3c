// Settings accessors of the driver halftone, colour map and colour space lists.
#include "settings/ddicolor.h"

#include "settings/cfgcache.h"
#include "settings/cfglock.h"
#include "settings/cfgsect.h"
#include "settings/ddisect.h"
#include "settings/devmode.h"

// The driver halftones' count and default are those of their identifiers.
LONG DDIGetMonoHTCount(PrivateDevmode *pdm)
{
    return SECTINFO_GetEntryCount(pdm, CFGSECT_MONODITHER_ID);
}

LONG DDIDefaultMonoHT(PrivateDevmode *pdm)
{
    return SECTINFO_GetDefaultEntry(pdm, CFGSECT_MONODITHER_ID);
}

LONG DDIGetMonoHTName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i)
{
    return SECTINFO_GetString(pdm, pszBuffer, cch, i, CFGSECT_MONODITHER_DISPLAY);
}

LONG DDIGetInternalMonoHTName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i)
{
    return SECTINFO_GetString(pdm, pszBuffer, cch, i, CFGSECT_MONODITHER_NAME);
}

LONG DDIGetColorMapCount(PrivateDevmode *pdm)
{
    return SECTINFO_GetEntryCount(pdm, CFGSECT_COLORMAP_DISPLAY);
}

LONG DDIDefaultColorMap(PrivateDevmode *pdm)
{
    return SECTINFO_GetDefaultEntry(pdm, CFGSECT_COLORMAP_DISPLAY);
}

LONG DDIGetColorMapName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i)
{
    return SECTINFO_GetString(pdm, pszBuffer, cch, i, CFGSECT_COLORMAP_DISPLAY);
}

LONG DDIGetInternalColorMapName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i)
{
    return SECTINFO_GetString(pdm, pszBuffer, cch, i, CFGSECT_COLORMAP_NAME);
}

LONG DDIGetColorSpaceCount(PrivateDevmode *pdm)
{
    return SECTINFO_GetEntryCount(pdm, CFGSECT_COLORSPACE_DISPLAY);
}

LONG DDIDefaultColorSpace(PrivateDevmode *pdm)
{
    return SECTINFO_GetDefaultEntry(pdm, CFGSECT_COLORSPACE_DISPLAY);
}

LONG DDIGetColorSpaceName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i)
{
    return SECTINFO_GetString(pdm, pszBuffer, cch, i, CFGSECT_COLORSPACE_DISPLAY);
}

LONG DDIGetInternalColorSpaceName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i)
{
    return SECTINFO_GetString(pdm, pszBuffer, cch, i, CFGSECT_COLORSPACE_NAME);
}

LONG DDIGetGrayscaleColorMapIndex(PrivateDevmode *pdm)
{
    CfgInfo *p = CfgLockAttached(pdm);
    if (!p)
        return -1;
    LONG found = -1;
    SHORT gray;
    for (LONG i = 0; found < 0 && CfgReadWord(p, CFGSECT_COLORMAP_GRAY, i, &gray); i++)
        if (gray != 0)
            found = i;
    ReleaseCFGHandle(pdm->hCfg);
    return found;
}
