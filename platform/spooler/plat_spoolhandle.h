// Printer handles: the printer a handle names and the access it was opened with. Not exported.
#pragma once
#include "platform/kernel/plat_handle.h"
#include "platform/spooler/plat_spool.h"
#include "platform/spooler/plat_spoolstore.h"
#include "platform/spooler/plat_spooltest.h"

#include <mutex>
#include <string>

struct SPL_HANDLE {
    PLAT_OBJECT obj;
    std::u16string printer;  // the name as the spooler keeps it
    DWORD access;            // the rights granted at open
    std::mutex lock;         // guards the output file
    int fdOutput;            // the port's output file, opened by the first WritePrinter; -1
};

// The rights that let a handle read the printer, its driver, data and forms.
#define SPL_NEED_READ (PRINTER_ACCESS_USE | PRINTER_ACCESS_ADMINISTER)

// The printer handle h, referenced, when its access holds any of the rights in need (0: no
// right needed); else NULL with ERROR_INVALID_HANDLE or ERROR_ACCESS_DENIED.
SPL_HANDLE *SPL_HandleRef(HANDLE h, DWORD need);
void SPL_HandleRelease(SPL_HANDLE *p);
// The handle's printer in state; NULL with ERROR_INVALID_PRINTER_NAME once it is gone.
SPL_PRINTER *SPL_HandlePrinter(const SPL_HANDLE *p, SPL_STATE &state);

// Counts a successful call in the process's spooler counters.
void SPL_Count(LONG PLAT_SPOOLCOUNTS::*pField);
