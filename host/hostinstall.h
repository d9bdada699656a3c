// Installing a printer into a machine root, as the spooler's printer installation would: the
// driver files into the driver directory, a port with its output file, the printer record.
#pragma once
#include "platform/kernel/plat_types.h"

// A printer to install. Files are host paths; names and the output file are Windows names.
typedef struct _HOST_PRINTERSETUP {
    LPCWSTR pszPrinterName;
    LPCWSTR pszDriverName;
    const char *pszGraphicsModule;   // KTQLGa3.DLL: the driver path
    const char *pszSpoolModule;      // KTQLDSa3.DLL: loaded by the graphics module beside itself
    const char *pszInterfaceModule;  // KTQLIFa3.DLL: the config file
    const char *pszDescription;      // the printer description: the data file
    const char *const *ppszMoreFiles;  // more driver files (the plug-in), NULL-terminated, or NULL
    LPCWSTR pszPortName;
    LPCWSTR pszOutputFile;  // where the port's output goes, e.g. C:\OUTPUT\printer.prn
} HOST_PRINTERSETUP;

// Copies a host file to a host path (created or truncated); FALSE with the last error,
// ERROR_FILE_NOT_FOUND when the source cannot be opened (errno tells why), else ERROR_WRITE_FAULT.
BOOL HOST_CopyFile(const char *pszFrom, const char *pszTo);

// Creates a machine root in hostDir (which may exist) and makes it this process's machine,
// run by an administrator.
BOOL HOST_CreateMachine(const char *pszHostDir);

// Installs a printer into the current machine root: copies the driver files into the driver
// directory's version folder 3 under their own names, creates the port's output file and its
// folder when missing, adds the port and the printer (driver version 3, a local printer), then
// runs the printer's initialisation. FALSE with the last error; a failed copy adds no printer.
BOOL HOST_InstallPrinter(const HOST_PRINTERSETUP *pSetup);

// The printer-initialisation event of the interface module (DrvPrinterEvent with
// PRINTER_EVENT_INITIALIZE), which builds and stores the printer's defaults and forms.
// SEAM: it joins when the interface module exports it; until then it does nothing.
BOOL HOST_InitialisePrinter(LPCWSTR pszPrinterName);
