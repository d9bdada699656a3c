// Storing a driver DEVMODE as its printer's default: the spooler's default DEVMODE, the
// plug-in's own store, and the printer-data value "SPLUserModePrinterDriver" naming the
// module the spooler's user-mode side uses.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

#define ENV_UMPD_VALUE u"SPLUserModePrinterDriver"
#define ENV_UMPD_STUB u"KTUMSTUB.DLL"

// Stores the DEVMODE as the printer's default; the result of the module-name step.
BOOL ENV_SetPrinterDefaults(HANDLE hPrinter, PrivateDevmode *pdm);
// Sets the checksums, stores the DEVMODE with the spooler (its result is not reported), lets
// the plug-in write its data, then writes the module name with force.
BOOL ENV_SetRegDefaults(HANDLE hPrinter, PrivateDevmode *pdm);
// Puts the DEVMODE into the printer's level-2 information and writes it back; 1 or 0.
BOOL StoreDefaultDevmode(PrivateDevmode *pdm, HANDLE hPrinter);
// Writes the module name: the companion stub for drivers of version 3 and later on Windows
// 2000 and later (then the plug-in module's name again for PostScript emulation), else the
// plug-in module's name. The result of the last write.
BOOL Reg_CreateUMPDKey(HANDLE hPrinter, PrivateDevmode *pdm, BOOL fForce);
// Writes a module name (NULL or empty: the configuration's plug-in module) as REG_SZ under a
// value name (NULL or empty: "SPLUserModePrinterDriver"). Unless forced, a value already
// holding the name in any case is left as it is. 1 when nothing had to be written, the write
// succeeded or access was denied; 0 when no name can be had or the write failed.
BOOL StoreUMPDNameAtKey(HANDLE hPrinter, PrivateDevmode *pdm, LPCWSTR pszValue, LPCWSTR pszModule,
                        BOOL fForce);
