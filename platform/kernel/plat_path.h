// The machine root and where a Windows path lives on the host.
//
// KTQ_MACHINE names a host directory that holds the emulated machine. Drive C: is its folder
// "c" (any drive letter is the folder of that letter); the platform keeps its own state (the
// registry, the spooler) in folders of the root that no Windows path reaches. A path maps
// component by component, each looked up without regard to case; "\" and "/" both separate,
// "." and ".." are resolved within the drive, so no path, however written, leaves the root.
#pragma once
#include "platform/kernel/plat_types.h"

// The standard layout of a machine root, relative to the root.
#define PLAT_WINDOWS_DIR u"C:\\WINDOWS"
#define PLAT_SYSTEM_DIR u"C:\\WINDOWS\\system32"
#define PLAT_FONTS_DIR u"C:\\WINDOWS\\Fonts"
#define PLAT_TEMP_DIR u"C:\\WINDOWS\\Temp"
#define PLAT_DRIVER_DIR u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86"

// The host directory of the machine root (KTQ_MACHINE); NULL when none is set.
PLATAPI const char *PLAT_MachineRoot(void);
// Creates the standard layout under hostDir (which may exist) and makes it the machine root
// of this process (sets KTQ_MACHINE). FALSE when a folder cannot be made.
PLATAPI BOOL PLAT_MachineCreate(const char *pszHostDir);
// The host path of a folder of the root that holds platform state ("registry", "spooler"),
// created when missing.
PLATAPI BOOL PLAT_MachineStateDir(const char *pszName, char *pszHost, DWORD cbHost);

// Turns a Windows path into a host path (UTF-8) inside the machine root. FALSE with
// ERROR_PATH_NOT_FOUND when it cannot be placed there (no root, a UNC name, a drive that does
// not exist), ERROR_INVALID_NAME for characters no file name may hold, and
// ERROR_FILENAME_EXCED_RANGE when the result does not fit cbHost bytes.
PLATAPI BOOL PLAT_MapPath(LPCWSTR pszPath, char *pszHost, DWORD cbHost);
// The full Windows form of a path: drive, "\" separators, "." and ".." resolved.
PLATAPI BOOL PLAT_FullPath(LPCWSTR pszPath, LPWSTR pszFull, DWORD cchFull);
// UTF-16 to UTF-8 and back, for the platform's own use of host names.
PLATAPI BOOL PLAT_ToUtf8(LPCWSTR psz, char *pszOut, DWORD cbOut);
PLATAPI BOOL PLAT_FromUtf8(const char *psz, LPWSTR pszOut, DWORD cchOut);
