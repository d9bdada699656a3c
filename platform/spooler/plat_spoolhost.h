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
// Adds a port (as PLAT_SpoolAddPort) and a printer on it (as PLAT_SpoolAddPrinter) in one
// change of the spooler's state: both are stored, or neither (an existing port of the same
// name and file is kept as it is).
PLATAPI BOOL PLAT_SpoolAddPrinterOnPort(const PLAT_PRINTERSPEC *pSpec, LPCWSTR pszOutputFile);

// The spooler's own record of its stores: from the mark on, the error of the first change of
// this process that could not be written to its state file (NO_ERROR while every one was).
// A change the spooler refused (a form name in use, missing rights) is no store failure.
PLATAPI void PLAT_SpoolMarkStores(void);
PLATAPI DWORD PLAT_SpoolStoreFailure(void);

// The host path of the file that holds the spooler's state, for telling a person about it.
// Every spooler call fails with ERROR_INVALID_DATA while that file is damaged.
PLATAPI BOOL PLAT_SpoolStateFile(char *pszHost, DWORD cbHost);
// Starts the spooler afresh when its state file is damaged: the file is kept beside itself
// (renamed "state.dat.damaged", numbered when one is there already) and the spooler then has
// no ports, forms or printers. The kept file's host path goes to pszKept; it is empty when the
// state reads and nothing was done. Needs an administrator.
PLATAPI BOOL PLAT_SpoolSetAsideDamagedState(char *pszKept, DWORD cbKept);
