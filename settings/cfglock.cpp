// Configuration locks: the module's two mutexes are Windows mutexes, so the owning thread
// may take one again and releases it as often as it took it.
#include "settings/cfglock.h"
#include "settings/cfgglobals.h"

void LockMutex(HANDLE hMutex)
{
    if (hMutex)
        WaitForSingleObject(hMutex, INFINITE);
}

void UnLockMutex(HANDLE hMutex)
{
    if (hMutex)
        ReleaseMutex(hMutex);
}

void LockCFGMutex(void)
{
    LockMutex(ghCFGMutex);
}

void UnLockCFGMutex(void)
{
    UnLockMutex(ghCFGMutex);
}

CfgInfo *SecureCFGHandle(HGLOBAL hCfg)
{
    LockCFGMutex();
    CfgInfo *pCfg = nullptr;
    // A handle smaller than the block (a stale or foreign handle) is no configuration: reading
    // the head through it would run past its end.
    if (hCfg && GlobalSize(hCfg) >= sizeof(CfgInfo))
        pCfg = (CfgInfo *)GlobalLock(hCfg);
    if (!pCfg)
        UnLockCFGMutex();
    return pCfg;
}

BOOL ReleaseCFGHandle(HGLOBAL hCfg)
{
    GlobalUnlock(hCfg);
    UnLockCFGMutex();
    return TRUE;
}
