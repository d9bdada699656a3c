// Settings accessors of the configuration's flags and language.
#include "settings/ddiflags.h"

#include "settings/cfgcache.h"
#include "settings/cfglock.h"
#include "settings/cfgrecords.h"
#include "settings/devmode.h"

#define LANGID_ENGLISH 9

// The configuration flags; 0 without a configuration.
static DWORD Flags(PrivateDevmode *pdm)
{
    CfgInfo *p = CfgLockAttached(pdm);
    if (!p)
        return 0;
    DWORD dw = p->CfgFlags;
    ReleaseCFGHandle(pdm->hCfg);
    return dw;
}

LONG DDIGetMeasUnits(PrivateDevmode *pdm)
{
    return (Flags(pdm) & CFGF_LOCALISED) ? 1 : 0;
}

LONG DDIGetHideROMFontsFlag(PrivateDevmode *pdm)
{
    return (Flags(pdm) & CFGF_HIDEROMFONTS) ? 1 : 0;
}

BOOL DDISetHideROMFontsFlag(PrivateDevmode *pdm, LONG value)
{
    if (value != 0 && value != 1)
        return FALSE;
    CfgInfo *p = CfgLockAttached(pdm);
    if (!p)
        return FALSE;
    p->CfgFlags = value ? p->CfgFlags | CFGF_HIDEROMFONTS : p->CfgFlags & ~CFGF_HIDEROMFONTS;
    ReleaseCFGHandle(pdm->hCfg);
    return TRUE;
}

LONG DDIGetMonoDitherDefault(PrivateDevmode *pdm)
{
    return (Flags(pdm) & CFGF_DEFPRINTERDITHER) ? 1 : 0;
}

LONG DDIGetMonoDitherOptions(PrivateDevmode *pdm)
{
    const DWORD dw = Flags(pdm) & (CFGF_PRINTERDITHER | CFGF_DRIVERDITHER);
    return dw == CFGF_PRINTERDITHER ? 1 : dw == (CFGF_PRINTERDITHER | CFGF_DRIVERDITHER) ? 2 : 0;
}

LONG DDIGetLangVersion(PrivateDevmode *pdm)
{
    CfgInfo *p = CfgLockAttached(pdm);
    if (!p)
        return LANGID_ENGLISH;
    LONG id = p->CfgLanguageId;
    ReleaseCFGHandle(pdm->hCfg);
    return id;
}
