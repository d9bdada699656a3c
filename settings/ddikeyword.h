// The numeric settings of the keyword interface (DDIGetDWord and DDISetDWord,
// settings/ddiexport.h), and the fixed answer of the reserved keywords.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

// The getter of the reserved keywords 191 to 198: 0.
LONG DDIGetNoCompression(PrivateDevmode *pdm);
