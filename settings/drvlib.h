// The driver library: small wrappers over the system services that every module uses.
//
// The private INI file and the per-printer INI file; printer data with a write that is skipped
// when nothing changes; spooler queries that return their result in a new block after checking
// the information level against the running system; the temporary directory; loading a module
// from the printer-driver directory; the version words of an executable; the code of the
// running Windows version; UTF-16 to ANSI conversion.
//
// Every block a function here returns is a movable, zero-filled global block, locked; it
// belongs to the caller, who releases it with DRVLIB_FreeBlock.
#pragma once
#include "platform/kernel/plat_types.h"

struct _devicemodeW;

// ---- the running system
// The version codes used by all three modules and recorded in the DEVMODE. 2 and 3 are never
// produced.
enum WindowsVersionCode {
    WVC_WIN32S = 1,
    WVC_WIN95 = 4,
    WVC_WIN98 = 5,
    WVC_NT351 = 6,
    WVC_NT40 = 7,
    WVC_WIN2000 = 8,
    WVC_WINME = 9,
    WVC_WINXP = 10,
    WVC_WIN2003 = 11,
    WVC_VISTA = 12,
    WVC_OTHER = 13,  // any other version, or the query failed
};

// The code of the running system, asked afresh on every call.
WindowsVersionCode DRVLIB_GetWindowsVersion(void);
// 1 for Windows 2000 and later (codes 8, 10, 11, 12), the set most callers test for.
BOOL DRVLIB_IsWin2000OrLater(WindowsVersionCode code);

// ---- memory
// A movable zero-filled block of cb bytes, locked; NULL when it cannot be had.
LPVOID DRVLIB_AllocBlock(DWORD cb);
// Unlocks and frees a block from DRVLIB_AllocBlock or any function here; NULL is ignored.
void DRVLIB_FreeBlock(LPCVOID pBlock);

// ---- the private INI file and the per-printer INI file
// The driver's private INI file (in the Windows directory) and its debugging switches.
#define DRVINI_PCLINI u"QuorPCL.INI"
#define DRVINI_DEBUGFLAGS u"DebugFlags"
#define DRVINI_KEEPSORT u"KEEPSORT"
#define DRVINI_JOBTIME u"JOBTIME"
// The capacity of a per-printer INI name, in characters.
#define DRVINI_NAMESIZE 260

// An integer from "QuorPCL.INI"; the default when the key is missing.
INT GetPCLProfileInt(LPCWSTR pszSection, LPCWSTR pszKey, INT nDefault);

// The per-printer INI name in a new block of DRVINI_NAMESIZE characters: the file name of the
// printer's driver data file with ".INI" in place of its extension (added when it has none),
// without a directory. NULL when the printer cannot be opened or the name does not fit.
LPWSTR DRVINI_GetProfileName(LPCWSTR pszPrinterName);
// A string from the per-printer INI into a buffer of cchBuffer characters; returns the
// characters copied. A NULL buffer or a size below 1 gives 0. Without a printer name or INI
// name the default is copied, cut to cchBuffer - 1 characters (a NULL default gives 0).
INT DRVINI_GetDevProfileString(LPCWSTR pszPrinterName, LPCWSTR pszSection, LPCWSTR pszKey,
                               LPCWSTR pszDefault, LPWSTR pszBuffer, INT cchBuffer);
// An integer from the per-printer INI; the default without a printer name or INI name.
INT DRVINI_GetDevProfileInt(LPCWSTR pszPrinterName, LPCWSTR pszSection, LPCWSTR pszKey,
                            INT nDefault);
// Writes a string to the per-printer INI; a NULL key deletes the section and a NULL value the
// key. 0 without a printer name or INI name.
BOOL DRVINI_PutDevProfileString(LPCWSTR pszPrinterName, LPCWSTR pszSection, LPCWSTR pszKey,
                                LPCWSTR pszValue);
// Writes an integer ("%d") to the per-printer INI.
BOOL DRVINI_PutDevProfileInt(LPCWSTR pszPrinterName, LPCWSTR pszSection, LPCWSTR pszKey,
                             INT nValue);
// The same with a DEVMODE standing for its printer: its dmDeviceName, read to at most its 32
// characters.
LPWSTR DRVINI_GetProfileName(const struct _devicemodeW *pDevmode);
INT DRVINI_GetDevProfileString(const struct _devicemodeW *pDevmode, LPCWSTR pszSection,
                               LPCWSTR pszKey, LPCWSTR pszDefault, LPWSTR pszBuffer, INT cchBuffer);
INT DRVINI_GetDevProfileInt(const struct _devicemodeW *pDevmode, LPCWSTR pszSection, LPCWSTR pszKey,
                            INT nDefault);
BOOL DRVINI_PutDevProfileString(const struct _devicemodeW *pDevmode, LPCWSTR pszSection,
                                LPCWSTR pszKey, LPCWSTR pszValue);
BOOL DRVINI_PutDevProfileInt(const struct _devicemodeW *pDevmode, LPCWSTR pszSection,
                             LPCWSTR pszKey, INT nValue);

// ---- printer data and spooler queries
// The printer-data value names, slots of 40 characters.
#define REGKEY_COUNT 36
#define REGKEY_SIZE 40
#define REGKEY_TTSUBSTTABLE 0
#define REGKEY_DRAFTMODE 1
#define REGKEY_DLFONTS 2
#define REGKEY_OLDPORT 3
#define REGKEY_WRITEPDLCOMMENT 4
extern const WCHAR RegKeys[REGKEY_COUNT][REGKEY_SIZE];

// Printer information of a level (PRINTER_INFO_n) in a new block; NULL when the level is not
// valid on the running system, its size cannot be learned or the query fails.
LPVOID DRVLIB_GetPrinter(HANDLE hPrinter, DWORD dwLevel);
// Printer driver information of a level (DRIVER_INFO_n, this machine's environment) likewise.
LPVOID DRVLIB_GetPrinterDriver(HANDLE hPrinter, DWORD dwLevel);
// A printer-data value's bytes in a new block, with its type and size (either output may be
// NULL); NULL, type and size 0 when it cannot be read. A NULL handle or empty name gives NULL.
LPVOID DRVLIB_GetPrinterData(HANDLE hPrinter, LPCWSTR pszValueName, LPDWORD pdwType,
                             LPDWORD pcbSize);
// Stores a printer-data value unless the stored one has the same size, type and bytes; the
// error code, 0 for success (also when nothing had to be written).
DWORD DRVLIB_SetPrinterData(HANDLE hPrinter, LPCWSTR pszValueName, DWORD dwType, LPCVOID pData,
                            DWORD cbData);
DWORD NTSetPrinterData(HANDLE hPrinter, LPCWSTR pszValueName, DWORD dwType, LPCVOID pData,
                       DWORD cbData);
// Stores data as REG_BINARY under the name of a RegKeys slot; 1 when it was stored.
BOOL SavePrinterDataToRegistry(HANDLE hPrinter, LPCVOID pData, DWORD cbData, DWORD dwSlot);
// The printer's name (level 2, else level 5) into a buffer of cchBuffer characters; 0 with an
// empty buffer when it cannot be read or does not fit.
BOOL GetPrinterName(HANDLE hPrinter, LPWSTR pszBuffer, DWORD cchBuffer);
// The path of the printer's driver data file (driver level 2) likewise.
BOOL GetPrinterDriverDataFile(HANDLE hPrinter, LPWSTR pszBuffer, DWORD cchBuffer);
// Stores the font substitution table as the printer's "TTSubstTable", through a handle of
// its own opened with the administer right; 1 when stored.
BOOL SaveTrueTypeSubstTable(HANDLE hPrinter, LPCVOID pData, DWORD cbData);

// ---- temporary directory, modules, versions, text
// The temporary directory without a trailing separator, or the Windows directory when the
// temporary one is on a drive that is not removable, fixed, remote or a RAM disk, or that does
// not answer a free-space query. Returns its length; 0, or a value of cchBuffer or more, is
// the system's failure or needed size, returned unchanged.
DWORD DRVLIB_GetTempPathW(DWORD cchBuffer, LPWSTR pszBuffer);
// Loads a module. A full path inside the printer-driver directory is loaded as given; when it
// does not load (or any other path was given), its file name is looked for in the driver
// directory's "3" (Windows 2000 and later), "2" and top folders. The process's search path and
// current directory are never used. NULL for a NULL or empty path or one with a ".." part.
HMODULE DRVLIB_LoadLibrary(LPCWSTR pszPath);
// Loads a module that the printer description or a setting names: a bare file name, looked
// for in the driver directory as above. A name with a directory, drive or ".." part gives NULL.
HMODULE DRVLIB_LoadDriverModule(LPCWSTR pszName);
// The four version words of an executable, most significant first (the product version, else
// the file version); any output may be NULL. 0 when none can be read.
BOOL DRVLIB_GetExeVersion(LPCWSTR pszPath, LPWORD pw1, LPWORD pw2, LPWORD pw3, LPWORD pw4);
// Converts at most nLimit characters of text, the terminator counted, to the ANSI code page;
// the last of them is always the terminator. nLimit 0 or less converts the whole text.
LPSTR CopyUnicode2Str(LPSTR pszDest, LPCWSTR pszText, INT nLimit);
// The same into at most cbLimit bytes of the destination, which always end terminated.
LPSTR CopyUnicode2StrEx(LPSTR pszDest, LPCWSTR pszText, INT nLimit, INT cbLimit);

// ---- for tests
// Forgets the printer-information levels chosen for the running system, so the next query
// chooses them again.
void DRVLIB_ResetLevels(void);
