// The configuration's layout and binder option words into the DEVMODE.
#include "ui/uicfgopts.h"

#include "settings/cfgcache.h"
#include "settings/cfglock.h"
#include "settings/devmode.h"
#include "settings/dwflag.h"

// Bits 8 to 15 of the sub-page options, which no option uses.
#define DMSPO_UNUSED 0xFF00

BOOL GetCfgLayoutOptions(PrivateDevmode *pdm)
{
    CfgInfo *p = CfgLockAttached(pdm);
    if (!p)
        return FALSE;
    const LONG *w = p->CfgLayoutOptions;
    DWORD b = pdm->bLayout;
    b = MergeDWORDFlag(b, (DWORD)w[CFGLAYOUT_AUTOROTATE], DMLAY_AUTOROTATE);
    b = MergeDWORDFlag(b, (DWORD)w[CFGLAYOUT_LOCKORIENT], DMLAY_LOCKORIENT);
    b = MergeDWORDFlag(b, (DWORD)w[CFGLAYOUT_USE270ROT], DMLAY_USE270ROT);
    b = MergeDWORDFlag(b, (DWORD)w[CFGLAYOUT_USEBESTFIT], DMLAY_USEBESTFIT);
    b = MergeDWORDFlag(b, (DWORD)w[CFGLAYOUT_LAYOUTORIENT], DMLAY_ORIENT);
    pdm->bLayout = (BYTE)b;
    DWORD o = pdm->wSubPageOptions;
    o = MergeDWORDFlag(o, (DWORD)w[CFGLAYOUT_SUBPGBINDING], DMSPO_BINDING);
    o = MergeDWORDFlag(o, (DWORD)w[CFGLAYOUT_SCALEDOWNTOFIT], DMSPO_SCALEDOWNTOFIT);
    pdm->wSubPageOptions = (WORD)(o & ~DMSPO_UNUSED);
    ReleaseCFGHandle(pdm->hCfg);
    return TRUE;
}

BOOL GetCfgOneUpBinderOptions(PrivateDevmode *pdm)
{
    CfgInfo *p = CfgLockAttached(pdm);
    if (!p)
        return FALSE;
    const LONG *w = p->CfgBinderOptions;
    DWORD b = pdm->wBinder;
    b = MergeDWORDFlag(b, (DWORD)w[CFGBINDER_COVERLOCATION], DMBND_COVERLOCATION);
    b = MergeDWORDFlag(b, (DWORD)w[CFGBINDER_BINDINGEDGE], DMBND_BINDINGEDGE);
    b = MergeDWORDFlag(b, (DWORD)w[CFGBINDER_COVERALIGNMENT], DMBND_COVERALIGNMENT);
    pdm->wBinder = (WORD)b;
    ReleaseCFGHandle(pdm->hCfg);
    return TRUE;
}
