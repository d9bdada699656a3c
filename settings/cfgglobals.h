// Process-wide settings state that every module holds its own copy of.
#pragma once
#include "platform/kernel/platform.h"

extern HGLOBAL ghCfg;           // the module's one configuration block, NULL until first used
extern HANDLE ghProcessMutex;   // guards validating and reloading the cached configuration
extern HANDLE ghCFGMutex;       // held during every access to the configuration block
extern HGLOBAL hFontSubs;       // the font substitution table, NULL until built
extern HINSTANCE hUIAPI;        // the module's instance, handed to the plug-in's sessions

// Creates both configuration mutexes (unnamed, not owned); FALSE when either cannot be made.
BOOL CreateCfgMutexes(void);
// Closes the configuration mutex, then the process mutex, clearing both handles.
void CloseCfgMutexes(void);
