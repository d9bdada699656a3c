// Installing a printer into a machine root, as the spooler's printer installation would: the
// driver files into the driver directory, a port with its output file, the printer record.
#pragma once
#include "host/hostfiles.h"
#include "platform/spooler/plat_spool.h"

#include <string>
#include <vector>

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
    BOOL fRefresh;          // a printer of this name with these files and port gets them afresh
    HOST_FILESET *pAlso;    // files the caller staged, placed and undone with the printer's, or NULL
} HOST_PRINTERSETUP;

// The driver and the printer record of an open printer, held in *pBuf; NULL when they
// cannot be read.
const DRIVER_INFO_2W *HOST_DriverInfo(HANDLE hPrinter, std::vector<BYTE> *pBuf);
const PRINTER_INFO_2W *HOST_PrinterInfo(HANDLE hPrinter, std::vector<BYTE> *pBuf);

// Creates a machine root in hostDir (which may exist) and makes it this process's machine,
// run by an administrator.
BOOL HOST_CreateMachine(const char *pszHostDir);

// Installs a printer into the current machine root: copies the driver files into the driver
// directory's version folder 3 under their own names, with the files the description includes
// (found as its reader finds them), creates the port's output file and its folder when
// missing, adds the port and the printer (driver version 3, a local printer), then runs the
// printer's initialisation (for a printer installed again with fRefresh, the driver's upgrade
// in its place). All of it happens or none: a failure at any step leaves the
// machine root as it was. FALSE with the last error and, in *pWhy (may be NULL), a sentence
// that names the file or the printer:
// - ERROR_BAD_FORMAT, ERROR_INVALID_NAME, ERROR_FILE_NOT_FOUND: the description or one of its
//   includes (see HOST_DescriptionFiles), or a file that cannot be read;
// - ERROR_FILE_EXISTS: two files, or a file and a name the driver derives from the
//   description (its compiled cache, its plug-in), would have one name in the driver folder;
// - ERROR_DISK_FULL and other write errors: the file that could not be written;
// - ERROR_PRINTER_ALREADY_EXISTS: the name is in use (with fRefresh: by a printer of other
//   files or another port); ERROR_INVALID_DATA: the spooler's state file is damaged.
BOOL HOST_InstallPrinter(const HOST_PRINTERSETUP *pSetup, std::string *pWhy = nullptr);

// The printer-initialisation event, as the spooler sends it: loads the printer's interface
// module (its config file), calls its DrvPrinterEvent with PRINTER_EVENT_INITIALIZE, which
// builds and stores the printer's default settings and adds its forms, and unloads it. FALSE
// with the last error and *pWhy (may be NULL) when the module cannot be loaded, the event fails
// (the description does not compile, the plug-in is missing), a store of the spooler's failed
// meanwhile, or no default settings were stored.
BOOL HOST_InitialisePrinter(LPCWSTR pszPrinterName, std::string *pWhy = nullptr);
// The driver's upgrade, as the spooler calls it when the driver is installed again over a
// printer: loads the printer's interface module, calls its DrvUpgradePrinter at level 1, which
// keeps the stored default settings when they are this driver version's and rebuilds and stores
// them when they are missing, damaged or another version's, and unloads it. FALSE as
// HOST_InitialisePrinter.
BOOL HOST_UpgradePrinter(LPCWSTR pszPrinterName, std::string *pWhy = nullptr);
