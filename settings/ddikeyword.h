// The numeric settings of the keyword interface (DDIGetDWord and DDISetDWord,
// settings/ddiexport.h): the keyword numbers the dispatch knows and the fixed answers some of
// them give.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

// The numeric keywords run from 9 to 258; not every number in between is one.
#define DDIKW_FIRST 9
#define DDIKW_LAST 258

// Whether a keyword has a getter, and whether it has a setter.
BOOL DDI_KeywordHasGetter(LONG keyword);
BOOL DDI_KeywordHasSetter(LONG keyword);

// The getter of the reserved keywords 191 to 198: 0.
LONG DDIGetNoCompression(PrivateDevmode *pdm);
