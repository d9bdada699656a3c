// The configuration block's own head: its chain of typed blocks and the custom paper entries.
#pragma once
#include "platform/kernel/plat_types.h"
#include "settings/cfginfo.h"

// Writes the five chain headers at their fixed places.
void InitializeCFGInfoHdrs(CfgInfo *pCfg);
// Walks the chain from its first header and zeroes the data of each block; the head before
// the chain is not touched. Stops at a header that does not fit the block or the chain rules.
void InitializeAllCFGSections(CfgInfo *pCfg);
// TRUE when paper entry iPaper is the custom paper size or the entry that stands for it.
BOOL CfgIsCustomPaperIndex(const CfgInfo *pCfg, LONG iPaper);
