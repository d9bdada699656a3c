// ktqprint's printing: the sample document through the printer's graphics module, as the
// graphics engine drives it, and what reaches the spooler copied to the printer's output file.
#pragma once
#include "platform/kernel/plat_types.h"

#include <stdio.h>

#include <string>
#include <vector>

struct HOST_DOCUMENT;

struct KTQP_PRINT {
    std::string machine;    // host folder of the machine root
    std::u16string printer; // the printer's name
    ULONG cPages;           // pages of the sample document
    FILE *pTrace;           // where each hook call is told, or NULL
    const std::vector<BYTE> *pDevmode = nullptr;  // the job's settings, or NULL: the printer's
    const HOST_DOCUMENT *pDocument = nullptr;     // what to print, or NULL: the sample document
};

// Prints the sample document on the printer. A message for the person either way: what was
// printed, or what stopped it (the module's own failure: the hook and the last error).
BOOL KTQP_Print(const KTQP_PRINT *pPrint, std::string *pMessage);
