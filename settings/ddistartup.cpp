// The start-up call on the module's configuration block.
#include "settings/ddistartup.h"

#include "settings/cfgblock.h"
#include "settings/cfgcache.h"
#include "settings/cfglock.h"
#include "settings/cfgsect.h"
#include "settings/devmode.h"

HGLOBAL DDIStartup(void)
{
    LockCFGMutex();
    HGLOBAL h = GetGlobalCfgHandle();
    CfgInfo *p = h ? SecureCFGHandle(h) : NULL;
    if (p) {
        // Clearing the section table would lose the blocks of the configuration held so far.
        FreeSectionHandles(p->CfgSections, CFG_NUM_SECTIONS);
        InitializeCFGInfoHdrs(p);
        InitializeAllCFGSections(p);
        ReleaseCFGHandle(h);
    }
    UnLockCFGMutex();
    return p ? h : NULL;
}

HGLOBAL DDISetCfgHandle(PrivateDevmode *pdm, HGLOBAL hCfg)
{
    (void)hCfg;  // the handle is reported, not attached
    return pdm ? pdm->hCfg : NULL;
}
