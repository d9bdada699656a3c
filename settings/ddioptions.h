// The option lists of the keyword interface (DDIGetKeywordNumOptions and its companions,
// settings/ddiexport.h): which keywords choose from a list of the configuration, and where
// each list's count, default, internal names and display names come from.
#pragma once
#include "platform/kernel/plat_types.h"

// Whether a keyword chooses from a list.
BOOL DDI_KeywordHasOptions(LONG keyword);
