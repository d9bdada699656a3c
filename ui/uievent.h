// The spooler's printer events to the interface module.
#pragma once
#include "platform/kernel/plat_types.h"
#include "platform/kernel/plat_user.h"

// PRINTER_EVENT_INITIALIZE builds the printer's defaults, stores them (unless another thread
// holds the defaults section), adds its forms and tells the plug-in it was installed: FALSE
// when no defaults can be built (no plug-in, no configuration), with ERROR_GEN_FAILURE.
// PRINTER_EVENT_DELETE tells the plug-in. TRUE for every other event, and for a printer that
// cannot be opened with every right.
KTQ_DLLEXPORT BOOL WINAPI DrvPrinterEvent(LPCWSTR pszPrinterName, INT iDriverEvent, DWORD dwFlags, LPARAM lParam);
