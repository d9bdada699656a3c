// Readers of the configuration's flag word.
#include "ui/uicfgflags.h"

#include "settings/cfgcache.h"
#include "settings/cfglock.h"
#include "settings/cfgrecords.h"
#include "settings/devmode.h"

LONG IsCfgFlagSet(PrivateDevmode *pdm, DWORD dwMask)
{
    if (!pdm || !dwMask)
        return 0;
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return 0;
    LONG r = (p->CfgFlags & dwMask) ? 1 : 0;
    ReleaseCFGHandle(pdm->hCfg);
    return r;
}

LONG GetHideROMFontFlag(PrivateDevmode *pdm)
{
    return IsCfgFlagSet(pdm, CFGF_HIDEROMFONTS);
}

LONG GetMonoDitherDefault(PrivateDevmode *pdm)
{
    return IsCfgFlagSet(pdm, CFGF_DEFPRINTERDITHER);
}

LONG GetDuplexSupport(PrivateDevmode *pdm)
{
    return IsCfgFlagSet(pdm, CFGF_DUPLEX);
}

LONG GetCollateSupport(PrivateDevmode *pdm)
{
    return IsCfgFlagSet(pdm, CFGF_COLLATE);
}

LONG GetDefaultTextClip(PrivateDevmode *pdm)
{
    return IsCfgFlagSet(pdm, CFGF_TEXTCLIPPING);
}

LONG GetLandscapeReversal(PrivateDevmode *pdm)
{
    return IsCfgFlagSet(pdm, CFGF_LANDMINUS90);
}

LONG GetPaperLockingDefault(PrivateDevmode *pdm, LONG index)
{
    static const DWORD kLocks[] = {CFGF_LOCKBOOKLET, CFGF_LOCKZOOM, CFGF_LOCKFITTOSIZE,
                                   CFGF_LOCKBINDMARGINS, CFGF_LOCKNUP};
    if (index < 0 || index > 4)
        return 0;
    return IsCfgFlagSet(pdm, kLocks[index]);
}

LONG GetDeviceScaling(PrivateDevmode *pdm)
{
    return IsCfgFlagSet(pdm, CFGF_DRIVERSCALING);
}

LONG GetDeviceTranslation(PrivateDevmode *pdm)
{
    return IsCfgFlagSet(pdm, CFGF_DRIVERTRANSLATION);
}

LONG GetDriver_FillTraps(PrivateDevmode *pdm)
{
    return IsCfgFlagSet(pdm, CFGF_DRIVERFILLTRAPS);
}

LONG GetDriver_StrokeTraps(PrivateDevmode *pdm)
{
    return IsCfgFlagSet(pdm, CFGF_DRIVERRASTERROT);
}

LONG GetDriver_RastRotate(PrivateDevmode *pdm)
{
    return IsCfgFlagSet(pdm, CFGF_DRIVERSTROKETRAPS);
}

LONG GetDriver_LoadBalance(PrivateDevmode *pdm)
{
    return IsCfgFlagSet(pdm, CFGF_LOADBALANCE);
}

LONG GetFullBleedDefault(PrivateDevmode *pdm)
{
    return IsCfgFlagSet(pdm, CFGF_FULLBLEED);
}

LONG GetPreviewDefault(PrivateDevmode *pdm)
{
    return IsCfgFlagSet(pdm, CFGF_PREVIEW);
}

// The flag word of the attached configuration under a mask as 0 or 1; fallback without one.
static LONG AttachedFlag(PrivateDevmode *pdm, DWORD dwMask, LONG fallback)
{
    CfgInfo *p = CfgLockAttached(pdm);
    if (!p)
        return fallback;
    LONG r = (p->CfgFlags & dwMask) ? 1 : 0;
    ReleaseCFGHandle(pdm->hCfg);
    return r;
}

LONG GetStapler(PrivateDevmode *pdm)
{
    return AttachedFlag(pdm, CFGF_STAPLE, 0);
}

LONG GetColorSpecified(PrivateDevmode *pdm)
{
    return AttachedFlag(pdm, CFGF_COLOR, 0);
}

LONG GetApplyButtonVisibility(PrivateDevmode *pdm, LONG where)
{
    return AttachedFlag(pdm, where == 0 ? CFGF_APPLYINAPPS : CFGF_APPLYINPRINTERS, where);
}
