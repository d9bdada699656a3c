// The start-up call that prepares the module's configuration block before every compile or
// load of a configuration, and the configuration handle a DEVMODE carries.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

// Under the configuration mutex: obtains the module's configuration block (allocated the
// first time), frees the section blocks it held, writes its chain headers and clears the
// chain's data. The block's handle, or NULL when it cannot be allocated or locked.
HGLOBAL DDIStartup(void);
// The DEVMODE's configuration handle (NULL for a NULL DEVMODE); the DEVMODE is not changed.
HGLOBAL DDISetCfgHandle(PrivateDevmode *pdm, HGLOBAL hCfg);
