// What the host sets up on the spooler: the current user, ports and printers. The modules
// never call these.
#pragma once
#include "platform/kernel/plat_types.h"

// The user this process runs as (by default "Administrator", an administrator). A printer
// grants administrators PRINTER_ALL_ACCESS and every other user PRINTER_READ, so a printer
// opened by a plain user can be used but not configured.
PLATAPI BOOL PLAT_SetUser(LPCWSTR pszUserName, BOOL fAdministrator);
PLATAPI BOOL PLAT_UserIsAdministrator(void);

// Adds a port whose output goes to a file of the machine root (a Windows path). Adding a port
// again with the same file does nothing; with another file it fails with ERROR_ALREADY_EXISTS.
// Needs an administrator.
PLATAPI BOOL PLAT_SpoolAddPort(LPCWSTR pszPortName, LPCWSTR pszOutputFile);

// A printer and its driver. Paths are full Windows paths; the DEVMODE (or NULL) is
// dmSize + dmDriverExtra bytes.
typedef struct _PLAT_PRINTERSPEC {
    LPCWSTR pPrinterName;
    LPCWSTR pDriverName;
    DWORD cVersion;       // driver version, 3 for user-mode drivers
    LPCWSTR pDriverPath;  // the graphics module
    LPCWSTR pDataFile;    // the printer description
    LPCWSTR pConfigFile;  // the interface module
    LPCWSTR pPortName;    // a port added before
    DWORD Attributes;
    const BYTE *pDevMode;
} PLAT_PRINTERSPEC;

// Adds a printer. Fails with ERROR_PRINTER_ALREADY_EXISTS for a name in use (names compare
// without regard to case), ERROR_UNKNOWN_PORT, ERROR_INVALID_PRINTER_NAME for an empty name or
// one holding "\" or ",", ERROR_ACCESS_DENIED for a user who is not an administrator.
PLATAPI BOOL PLAT_SpoolAddPrinter(const PLAT_PRINTERSPEC *pSpec);
