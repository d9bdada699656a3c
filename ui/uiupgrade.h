// The spooler's call when the driver is installed anew over a printer that has it.
#pragma once
#include "platform/kernel/plat_types.h"

// Level 1 (DRIVER_UPGRADE_INFO_1W) only: the printer's defaults are had, the stored ones when
// they are a sound DEVMODE of this driver version, else rebuilt and stored. TRUE when the
// printer has defaults; FALSE with ERROR_INVALID_PARAMETER for another level, no information
// or a printer that cannot be opened with every right, and with ERROR_GEN_FAILURE when no
// defaults can be built (no plug-in, no configuration).
KTQ_DLLEXPORT BOOL WINAPI DrvUpgradePrinter(DWORD dwLevel, LPBYTE pDriverUpgradeInfo);
