// Memory of a driver DEVMODE: its long-printer-name block and its release.
#pragma once
#include "platform/kernel/plat_types.h"
#include "settings/devmode.h"

// Clears the long-name field (without freeing what it held: a caller that owns a block frees
// it first); for a name of more than 30 characters keeps the whole name in a new movable
// zero-filled block, locked, whose address goes into the field. 0 when the block cannot be
// had (the field stays NULL) or pdm is NULL; else 1.
BOOL ENV_AttachLongPrinterName(PrivateDevmode *pdm, LPCWSTR pszName);

// Frees the long-name block and clears the field, then the DEVMODE's own movable block;
// returns NULL. Only a DEVMODE that is a global block is freed, and only a field that names
// a global block is released: a stale or foreign value is never followed.
PrivateDevmode *ENV_FreeDevmode(PrivateDevmode *pdm);
