// Switches and counters of the spooler that tests use; the modules never call these.
#pragma once
#include "platform/kernel/plat_types.h"

// How WritePrinter behaves once the bytes allowed by PLAT_SetWritePrinterFault are spent.
enum PLAT_WRITEFAULT : DWORD {
    PLAT_WRITE_NORMAL = 0,  // no fault
    PLAT_WRITE_FAIL = 1,    // FALSE with ERROR_WRITE_FAULT, nothing written
    PLAT_WRITE_SHORT = 2,   // TRUE, but only the bytes still allowed are written and counted
};

// From now on WritePrinter in this process writes cbAllowed more bytes normally, then faults
// as mode says (cbAllowed 0: the next write). PLAT_WRITE_NORMAL turns the fault off.
PLATAPI void PLAT_SetWritePrinterFault(PLAT_WRITEFAULT mode, DWORD cbAllowed);

// Successful calls in this process that changed or wrote something.
typedef struct _PLAT_SPOOLCOUNTS {
    LONG cSetPrinter;
    LONG cSetPrinterData;
    LONG cAddForm;
    LONG cWritePrinter;
} PLAT_SPOOLCOUNTS;
PLATAPI void PLAT_GetSpoolCounts(PLAT_SPOOLCOUNTS *pCounts);
