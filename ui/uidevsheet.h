// The device property sheet: the printer's defaults edited by the plug-in's pages and stored.
#pragma once
#include "platform/kernel/plat_propsheet.h"
#include "platform/kernel/plat_types.h"

// Stores the printer's port name as its "OldPort" printer data (UTF-16 without terminator);
// 1, or 0 when the port cannot be read or the value not stored.
BOOL RegSavePortName(HANDLE hPrinter);

// The device sheet: a positive result when done, -1 on failure (no info or header, no printer
// name, no defaults).
KTQ_DLLEXPORT LONG WINAPI DrvDevicePropertySheets(PROPSHEETUI_INFO *pInfo, LPARAM lParam);
