// The print spooler: printers, their drivers, printer data, forms and the output of a printer.
//
// Results that carry variable data (printer and driver information, forms) are self-relative:
// the structures and every string or DEVMODE they point to lie in the caller's one buffer. A
// buffer too small gets ERROR_INSUFFICIENT_BUFFER and the size needed, and is left untouched.
#pragma once
#include "platform/kernel/plat_types.h"

// The public DEVMODEW; its fields are declared with the driver's settings. The spooler treats
// a DEVMODE as dmSize + dmDriverExtra bytes, the two WORDs at these offsets.
struct _devicemodeW;
typedef struct _devicemodeW DEVMODEW, *PDEVMODEW, *LPDEVMODEW;
#define PLAT_DEVMODE_DMSIZE_OFFSET 68
#define PLAT_DEVMODE_DRIVEREXTRA_OFFSET 70

typedef DWORD ACCESS_MASK;

// ---- access rights (the standard rights and the value types are shared with the registry;
// each is defined once, by whichever header comes first)
#ifndef DELETE
#define DELETE 0x00010000u
#endif
#ifndef READ_CONTROL
#define READ_CONTROL 0x00020000u
#endif
#ifndef WRITE_DAC
#define WRITE_DAC 0x00040000u
#endif
#ifndef WRITE_OWNER
#define WRITE_OWNER 0x00080000u
#endif
#ifndef SYNCHRONIZE
#define SYNCHRONIZE 0x00100000u
#endif
#ifndef STANDARD_RIGHTS_REQUIRED
#define STANDARD_RIGHTS_REQUIRED 0x000F0000u
#endif
#ifndef STANDARD_RIGHTS_READ
#define STANDARD_RIGHTS_READ READ_CONTROL
#endif
#ifndef STANDARD_RIGHTS_WRITE
#define STANDARD_RIGHTS_WRITE READ_CONTROL
#endif
#ifndef STANDARD_RIGHTS_EXECUTE
#define STANDARD_RIGHTS_EXECUTE READ_CONTROL
#endif
#ifndef MAXIMUM_ALLOWED
#define MAXIMUM_ALLOWED 0x02000000u
#endif

#define SERVER_ACCESS_ADMINISTER 0x00000001u
#define SERVER_ACCESS_ENUMERATE 0x00000002u
#define PRINTER_ACCESS_ADMINISTER 0x00000004u
#define PRINTER_ACCESS_USE 0x00000008u
#define PRINTER_ALL_ACCESS                                                                         \
    (STANDARD_RIGHTS_REQUIRED | PRINTER_ACCESS_ADMINISTER | PRINTER_ACCESS_USE)
#define PRINTER_READ (STANDARD_RIGHTS_READ | PRINTER_ACCESS_USE)
#define PRINTER_WRITE (STANDARD_RIGHTS_WRITE | PRINTER_ACCESS_USE)
#define PRINTER_EXECUTE (STANDARD_RIGHTS_EXECUTE | PRINTER_ACCESS_USE)

// ---- printer-data value types
#ifndef REG_NONE
#define REG_NONE 0u
#endif
#ifndef REG_SZ
#define REG_SZ 1u
#endif
#ifndef REG_EXPAND_SZ
#define REG_EXPAND_SZ 2u
#endif
#ifndef REG_BINARY
#define REG_BINARY 3u
#endif
#ifndef REG_DWORD
#define REG_DWORD 4u
#endif
#ifndef REG_DWORD_LITTLE_ENDIAN
#define REG_DWORD_LITTLE_ENDIAN 4u
#endif
#ifndef REG_DWORD_BIG_ENDIAN
#define REG_DWORD_BIG_ENDIAN 5u
#endif
#ifndef REG_LINK
#define REG_LINK 6u
#endif
#ifndef REG_MULTI_SZ
#define REG_MULTI_SZ 7u
#endif

// ---- printers
#define PRINTER_ATTRIBUTE_QUEUED 0x00000001u
#define PRINTER_ATTRIBUTE_DIRECT 0x00000002u
#define PRINTER_ATTRIBUTE_DEFAULT 0x00000004u
#define PRINTER_ATTRIBUTE_SHARED 0x00000008u
#define PRINTER_ATTRIBUTE_NETWORK 0x00000010u
#define PRINTER_ATTRIBUTE_HIDDEN 0x00000020u
#define PRINTER_ATTRIBUTE_LOCAL 0x00000040u
#define PRINTER_ATTRIBUTE_ENABLE_DEVQ 0x00000080u
#define PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS 0x00000100u
#define PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST 0x00000200u
#define PRINTER_ATTRIBUTE_WORK_OFFLINE 0x00000400u
#define PRINTER_ATTRIBUTE_ENABLE_BIDI 0x00000800u
#define PRINTER_ATTRIBUTE_RAW_ONLY 0x00001000u
#define PRINTER_ATTRIBUTE_PUBLISHED 0x00002000u

#define PRINTER_ENUM_ICON8 0x00800000u

#define PRINTER_CONTROL_PAUSE 1u
#define PRINTER_CONTROL_RESUME 2u
#define PRINTER_CONTROL_PURGE 3u
#define PRINTER_CONTROL_SET_STATUS 4u

typedef struct _PRINTER_DEFAULTSW {
    LPWSTR pDatatype;
    LPDEVMODEW pDevMode;
    ACCESS_MASK DesiredAccess;
} PRINTER_DEFAULTSW, *PPRINTER_DEFAULTSW, *LPPRINTER_DEFAULTSW;
static_assert(sizeof(PRINTER_DEFAULTSW) == 12, "PRINTER_DEFAULTSW");

typedef struct _PRINTER_INFO_1W {
    DWORD Flags;
    LPWSTR pDescription;
    LPWSTR pName;
    LPWSTR pComment;
} PRINTER_INFO_1W, *PPRINTER_INFO_1W, *LPPRINTER_INFO_1W;
static_assert(sizeof(PRINTER_INFO_1W) == 16, "PRINTER_INFO_1W");

typedef struct _PRINTER_INFO_2W {
    LPWSTR pServerName;
    LPWSTR pPrinterName;
    LPWSTR pShareName;
    LPWSTR pPortName;
    LPWSTR pDriverName;
    LPWSTR pComment;
    LPWSTR pLocation;
    LPDEVMODEW pDevMode;
    LPWSTR pSepFile;
    LPWSTR pPrintProcessor;
    LPWSTR pDatatype;
    LPWSTR pParameters;
    PVOID pSecurityDescriptor;
    DWORD Attributes;
    DWORD Priority;
    DWORD DefaultPriority;
    DWORD StartTime;
    DWORD UntilTime;
    DWORD Status;
    DWORD cJobs;
    DWORD AveragePPM;
} PRINTER_INFO_2W, *PPRINTER_INFO_2W, *LPPRINTER_INFO_2W;
static_assert(sizeof(PRINTER_INFO_2W) == 84, "PRINTER_INFO_2W");
static_assert(offsetof(PRINTER_INFO_2W, pDevMode) == 28, "PRINTER_INFO_2W.pDevMode");
static_assert(offsetof(PRINTER_INFO_2W, Attributes) == 52, "PRINTER_INFO_2W.Attributes");

typedef struct _PRINTER_INFO_5W {
    LPWSTR pPrinterName;
    LPWSTR pPortName;
    DWORD Attributes;
    DWORD DeviceNotSelectedTimeout;
    DWORD TransmissionRetryTimeout;
} PRINTER_INFO_5W, *PPRINTER_INFO_5W, *LPPRINTER_INFO_5W;
static_assert(sizeof(PRINTER_INFO_5W) == 20, "PRINTER_INFO_5W");

// ---- printer drivers
// The one environment of this machine: 32-bit x86 drivers, in PLAT_DRIVER_DIR.
#define PLAT_SPOOL_ENVIRONMENT u"Windows NT x86"

typedef struct _DRIVER_INFO_1W {
    LPWSTR pName;
} DRIVER_INFO_1W, *PDRIVER_INFO_1W, *LPDRIVER_INFO_1W;
static_assert(sizeof(DRIVER_INFO_1W) == 4, "DRIVER_INFO_1W");

typedef struct _DRIVER_INFO_2W {
    DWORD cVersion;
    LPWSTR pName;
    LPWSTR pEnvironment;
    LPWSTR pDriverPath;
    LPWSTR pDataFile;
    LPWSTR pConfigFile;
} DRIVER_INFO_2W, *PDRIVER_INFO_2W, *LPDRIVER_INFO_2W;
static_assert(sizeof(DRIVER_INFO_2W) == 24, "DRIVER_INFO_2W");
static_assert(offsetof(DRIVER_INFO_2W, pDataFile) == 16, "DRIVER_INFO_2W.pDataFile");

// ---- forms (sizes in thousandths of a millimetre)
#define FORM_USER 0x00000000u
#define FORM_BUILTIN 0x00000001u
#define FORM_PRINTER 0x00000002u

typedef struct _FORM_INFO_1W {
    DWORD Flags;
    LPWSTR pName;
    struct {
        LONG cx;
        LONG cy;
    } Size;
    struct {
        LONG left;
        LONG top;
        LONG right;
        LONG bottom;
    } ImageableArea;
} FORM_INFO_1W, *PFORM_INFO_1W, *LPFORM_INFO_1W;
static_assert(sizeof(FORM_INFO_1W) == 32, "FORM_INFO_1W");
static_assert(offsetof(FORM_INFO_1W, ImageableArea) == 16, "FORM_INFO_1W.ImageableArea");

// ---- what the spooler asks of a printer interface module
// DrvPrinterEvent's events.
#define PRINTER_EVENT_INITIALIZE 3
#define PRINTER_EVENT_DELETE 4
// DrvConvertDevMode's modes.
#define CDM_CONVERT 0x01
#define CDM_CONVERT351 0x02
#define CDM_DRIVER_DEFAULT 0x04

// DeviceCapabilities queries a printer interface module answers.
#define DC_FIELDS 1
#define DC_PAPERS 2            // WORD paper numbers
#define DC_PAPERSIZE 3         // POINT width and length pairs, 0.1 mm
#define DC_MINEXTENT 4         // length in the high word, width in the low, 0.1 mm
#define DC_MAXEXTENT 5
#define DC_BINS 6              // WORD bin numbers
#define DC_DUPLEX 7
#define DC_SIZE 8
#define DC_EXTRA 9
#define DC_VERSION 10
#define DC_DRIVER 11
#define DC_BINNAMES 12         // names in slots of 24 characters
#define DC_ENUMRESOLUTIONS 13  // LONG x and y dots per inch pairs
#define DC_FILEDEPENDENCIES 14
#define DC_TRUETYPE 15
#define DC_PAPERNAMES 16       // names in slots of 64 characters
#define DC_ORIENTATION 17
#define DC_COPIES 18
#define DC_COLLATE 22
#define DC_PERSONALITY 25
#define DC_PRINTRATE 26
#define DC_PRINTRATEUNIT 27
#define DC_PRINTERMEM 28
#define DC_MEDIAREADY 29       // names in slots of 64 characters
#define DC_STAPLE 30
#define DC_PRINTRATEPPM 31
#define DC_COLORDEVICE 32
#define DC_NUP 33              // DWORD pages-per-sheet counts
// DC_TRUETYPE bits.
#define DCTT_BITMAP 0x1
#define DCTT_DOWNLOAD 0x2
#define DCTT_SUBDEV 0x4
// DC_PRINTRATEUNIT: pages per minute.
#define PRINTRATEUNIT_PPM 1

#pragma pack(push, 1)
// What the spooler hands DevQueryPrintEx: the printer and the job's DEVMODE, and room for a
// text that says why the job cannot print.
typedef struct _DEVQUERYPRINT_INFO {
    WORD cbSize;
    WORD Level;
    HANDLE hPrinter;
    DEVMODEW *pDevMode;
    LPWSTR pszErrorStr;
    DWORD cchErrorStr;
    DWORD cchNeeded;
} DEVQUERYPRINT_INFO, *PDEVQUERYPRINT_INFO;
static_assert(sizeof(DEVQUERYPRINT_INFO) == 24, "DEVQUERYPRINT_INFO");
static_assert(offsetof(DEVQUERYPRINT_INFO, pDevMode) == 8, "DEVQUERYPRINT_INFO.pDevMode");

// What the spooler hands DrvUpgradePrinter at level 1.
typedef struct _DRIVER_UPGRADE_INFO_1W {
    LPWSTR pPrinterName;
    LPWSTR pOldDriverDirectory;
} DRIVER_UPGRADE_INFO_1W, *PDRIVER_UPGRADE_INFO_1W;
static_assert(sizeof(DRIVER_UPGRADE_INFO_1W) == 8, "DRIVER_UPGRADE_INFO_1W");
#pragma pack(pop)

// ---- entry points
// pDefault NULL (or DesiredAccess 0) asks for PRINTER_ACCESS_USE. Access beyond the caller's
// rights on the printer fails with ERROR_ACCESS_DENIED; an unknown name with
// ERROR_INVALID_PRINTER_NAME. The defaults' data type and DEVMODE, which are for print jobs,
// are not kept: this spooler queues no jobs.
PLATAPI BOOL WINAPI OpenPrinterW(LPCWSTR pPrinterName, LPHANDLE phPrinter,
                                 const PRINTER_DEFAULTSW *pDefault);
PLATAPI BOOL WINAPI ClosePrinter(HANDLE hPrinter);
// Levels 1, 2 and 5.
PLATAPI BOOL WINAPI GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf,
                                LPDWORD pcbNeeded);
// Level 2 with command 0: the port, the attributes and the default DEVMODE (NULL keeps it).
// Needs PRINTER_ACCESS_ADMINISTER.
PLATAPI BOOL WINAPI SetPrinterW(HANDLE hPrinter, DWORD Level, const BYTE *pPrinter, DWORD Command);
// Levels 1 and 2; pEnvironment NULL is this machine's.
PLATAPI BOOL WINAPI GetPrinterDriverW(HANDLE hPrinter, LPCWSTR pEnvironment, DWORD Level,
                                      LPBYTE pDriverInfo, DWORD cbBuf, LPDWORD pcbNeeded);
// Level 1, local machine (pName NULL or empty): PLAT_DRIVER_DIR.
PLATAPI BOOL WINAPI GetPrinterDriverDirectoryW(LPCWSTR pName, LPCWSTR pEnvironment, DWORD Level,
                                               LPBYTE pDriverDirectory, DWORD cbBuf,
                                               LPDWORD pcbNeeded);
// Printer data: the result is the error code (also the last error). A value larger than
// nSize gets ERROR_MORE_DATA with its type and size; an absent one ERROR_FILE_NOT_FOUND.
PLATAPI DWORD WINAPI GetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, LPDWORD pType,
                                     LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded);
// Needs PRINTER_ACCESS_ADMINISTER.
PLATAPI DWORD WINAPI SetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, DWORD Type,
                                     const BYTE *pData, DWORD cbData);
// Level 1: the built-in forms in paper-number order (position + 1 is the DEVMODE paper
// number), then the forms added, in the order they were added.
PLATAPI BOOL WINAPI EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf,
                               LPDWORD pcbNeeded, LPDWORD pcReturned);
// Level 1; needs PRINTER_ACCESS_ADMINISTER. A name in use fails with ERROR_FILE_EXISTS.
PLATAPI BOOL WINAPI AddFormW(HANDLE hPrinter, DWORD Level, const BYTE *pForm);
// Appends to the output file of the printer's port.
PLATAPI BOOL WINAPI WritePrinter(HANDLE hPrinter, LPCVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);
