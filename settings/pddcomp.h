// The printer description compiler: a parsed description (PDDDATA) into the configuration
// block.
#pragma once
#include "settings/cfginfo.h"

// Compiles the description whose handle CfgPDDHandle holds into the locked block: sizes,
// allocates and fills the 53 sections, then writes the head from the description alone.
// The slots are zeroed first, so blocks an earlier compile left in them must have been
// freed. On success the sections hold their blocks, unlocked, with the name and paper
// updates pending. 0 when there is no description, a resolution, paper or input-slot list
// is empty, or a size does not fit or a block cannot be had: the slots are then empty and
// no block is held, while the head is written all the same.
BOOL PDD_GetConfig(CfgInfo *pCfg);
