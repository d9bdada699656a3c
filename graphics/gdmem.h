// The module's movable memory: zero-filled global blocks, locked while in use.
#pragma once
#include "platform/plat_types.h"

// A locked, zero-filled movable block of cb bytes, or NULL.
PVOID GdAllocBlock(DWORD cb);
// Unlocks and frees a block by its locked pointer; nothing for NULL.
void GdFreeBlock(PVOID p);
