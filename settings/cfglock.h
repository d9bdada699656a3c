// The lock protocol around every access to the configuration block: the module's
// configuration mutex is held from SecureCFGHandle to ReleaseCFGHandle.
#pragma once
#include "platform/kernel/platform.h"
#include "settings/cfginfo.h"

// Waits for a mutex without time-out; nothing for a NULL handle.
void LockMutex(HANDLE hMutex);
// Releases a mutex; nothing for a NULL handle.
void UnLockMutex(HANDLE hMutex);
void LockCFGMutex(void);
void UnLockCFGMutex(void);

// Takes the configuration mutex and locks the configuration block. NULL, with the mutex
// released again, when the handle is NULL or does not lock to a whole CfgInfo.
CfgInfo *SecureCFGHandle(HGLOBAL hCfg);
// Unlocks the configuration block, then releases the configuration mutex; 1.
BOOL ReleaseCFGHandle(HGLOBAL hCfg);
