// The memory of the job sort tree: pieces carved from movable, zero-filled global blocks that
// stay locked while any piece in them lives. Every piece comes zero-filled. A tree of a
// 100,000-page job has millions of nodes, more than global handles can name one by one.
#pragma once
#include "platform/kernel/plat_types.h"

#include <stddef.h>

// A zero-filled piece of cb bytes; NULL when no block can be had.
void *SORTAlloc(size_t cb);
// Returns a piece; NULL is ignored.
void SORTFree(void *pv);

// Bytes of pieces now in use, and the most in use since the last reset (for benchmarks).
size_t SORTMemInUse(void);
size_t SORTMemPeak(void);
void SORTMemResetPeak(void);
