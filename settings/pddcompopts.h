// The head of the compiled configuration from the description: the flag word, the option
// words with their environment overrides, and the custom size records.
#pragma once
#include "settings/cfginfo.h"
#include "settings/pdddata.h"

// CfgFlags from the description's flag word and colour value (3 colour).
DWORD PDD_GetCfgFlags(DWORD dwPddFlags, LONG colorDevice);

// Copy the description's option words, then, when an environment entry is given, override
// every word from the bits of its value ("PageLayout", "1UPBinder", "General").
void CopyLayoutOptions(LONG *plCfg, const LONG *plPdd, const PDDENV *pEnv);
void Copy1UPBinderOptions(LONG *plCfg, const LONG *plPdd, const PDDENV *pEnv);
void CopyGeneralOptions(LONG *plCfg, const LONG *plPdd, const PDDENV *pEnv);

// Fills the three custom size records from the description; their paper indices are kept.
// The print and cover records fall back to the custom paper's sizes and margins when the
// description declares no such size.
void CopyCustPaperInfo(CfgInfo *pCfg, const PDDDATA *pdd);
