// Switches and counters of the platform that tests use; the modules never call these.
#pragma once
#include "platform/plat_types.h"

// Global memory blocks allocated and not yet freed.
PLATAPI LONG PLAT_GlobalLiveBlocks(void);
// Makes the k-th global allocation from now fail (1 = the next one); 0 turns it off.
PLATAPI void PLAT_FailAllocation(LONG k);
// Kernel object handles open (mutexes and the objects later services add).
PLATAPI LONG PLAT_LiveHandles(void);
