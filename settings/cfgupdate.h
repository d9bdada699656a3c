// The load-time update of a configuration block: names compiled as ANSI become UTF-16, and
// paper identifiers are resolved, section by section in slot order.
#pragma once
#include "platform/kernel/plat_types.h"
#include "settings/cfginfo.h"

// A section's update routine; TRUE when the section's work is done.
typedef BOOL (*PFNCFGUPDATE)(SectInfo *pSect, CfgInfo *pCfg, HANDLE hPrinter);

// Sets the module's routine that resolves paper identifiers (each module has its own);
// returns the previous one. Without one, paper identifier sections stay pending.
PFNCFGUPDATE CfgSetPaperIDUpdate(PFNCFGUPDATE pfn);

// Locks all section blocks and runs the pending update of slots 0 to 52 in order, then
// unlocks them. 0 when the sections cannot be locked (nothing is updated) or a section's
// update failed (that section keeps its pending type).
BOOL UpdateCfgInfo(CfgInfo *pCfg, HANDLE hPrinter);
// Runs the slot's pending update on its locked data and clears the update type; an unknown
// type runs nothing. 0, with the type left pending, when the update could not be done.
BOOL UpdateSectInfo(SectInfo *pSect, CfgInfo *pCfg, HANDLE hPrinter);

// A private locked copy of a slot and its data, with the slot's pending update run on the
// copy; the original is not changed. NULL when no memory is left or the update fails.
SectInfo *DuplicateSectInfo(const SectInfo *pSect, CfgInfo *pCfg, HANDLE hPrinter);
void DeleteDuplicateSect(SectInfo *pDup);
