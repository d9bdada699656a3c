// The module's process-wide configuration cache: one compiled configuration (ghCfg) valid
// for one printer description at a time, bound to a DEVMODE through its configuration
// handle, and the section access the readers build on. Lock order: the process mutex, then
// the configuration mutex, never the reverse.
#pragma once
#include "platform/kernel/plat_types.h"
#include "settings/cfginfo.h"

struct PrivateDevmode;

// What the cache holds: the ANSI model name and the UTF-16 description path, or no block.
extern HGLOBAL CfgModel;
extern HGLOBAL CfgFileName;

// Builds (or loads) the configuration of a DEVMODE's printer into ghCfg and stores the handle
// in the DEVMODE; 1 when built. *ppszPath is the description path asked for (may be NULL); a
// builder that finds the path itself stores it there, and that path is what the cache records.
// Each module sets its own: the plug-in bridge in the modules that load the plug-in, the
// reader of the stored forms in the graphics module. Until one is set, none is built.
typedef BOOL (*PFNCFGBUILD)(PrivateDevmode *pdm, LPCWSTR *ppszPath, DWORD dwReason);
// Sets the builder; returns the previous one.
PFNCFGBUILD CfgSetConfigBuilder(PFNCFGBUILD pfn);

// ghCfg, allocating a zero-filled block the first time; NULL when no memory is left.
HGLOBAL GetGlobalCfgHandle(void);
// Makes the DEVMODE's configuration handle refer to a configuration of its printer, reusing
// the cached one for the same model name or the same description path. 1 or 0.
BOOL RetrieveDeviceInfo(PrivateDevmode *pdm, LPCWSTR pszPath);
// Frees the section blocks of ghCfg; with fFree also the block itself, clearing ghCfg, the
// cached names and the DEVMODE's handle (pdm may be NULL).
void DiscardDeviceInfo(PrivateDevmode *pdm, BOOL fFree);

// Forgets what the cache holds (CfgModel, CfgFileName), so the next request rebuilds; the
// caller holds the process mutex.
void CfgForgetNames(void);

BOOL ValidCfgModel(const PrivateDevmode *pdm);
BOOL ValidCfgFileName(LPCWSTR pszPath);
BOOL SetCfgModel(CfgInfo *pCfg);
BOOL SetCfgFileName(LPCWSTR pszPath);

// The DEVMODE's configuration made current (RetrieveDeviceInfo with no path) and locked;
// NULL when there is none. Release it with ReleaseCFGHandle(pdm->hCfg).
CfgInfo *CfgLockCurrent(PrivateDevmode *pdm);

// The configuration the DEVMODE's handle refers to, as it is (nothing is made current),
// locked; NULL for a NULL DEVMODE, a handle of 0, a handle other than the module's own block
// (one the DEVMODE brought from elsewhere), or one that cannot be locked. Release it with
// ReleaseCFGHandle(pdm->hCfg).
CfgInfo *CfgLockAttached(const PrivateDevmode *pdm);

// Slot k of the locked configuration with the configuration mutex held; NULL when there is
// none. ReleaseSectionLock releases both.
SectInfo *GetAndLockSection(PrivateDevmode *pdm, LONG k);
void ReleaseSectionLock(PrivateDevmode *pdm);
// Entry i of section k with the section's data block left locked (the configuration lock is
// released); NULL for an index outside the list. ReleaseSectionData unlocks the block.
void *GetAndHoldSectionData(PrivateDevmode *pdm, LONG i, LONG k);
void ReleaseSectionData(PrivateDevmode *pdm, LONG k);
