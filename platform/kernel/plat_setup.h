// What the host and tests set up of the machine's system services: the system version, the
// version records of executables, redirected ports, the answer of message boxes and extra
// values of the installed-fonts key. The modules never call these.
#pragma once
#include "platform/kernel/plat_types.h"

// ---- the system version (Windows XP, 5.1 build 2600, VER_PLATFORM_WIN32_NT, no service
// pack text, until set otherwise)
PLATAPI void PLAT_SetSystemVersion(DWORD dwMajor, DWORD dwMinor, DWORD dwBuild,
                                   DWORD dwPlatformId, LPCWSTR pszCSDVersion);
// While set, GetVersionExA and GetVersionExW fail (ERROR_GEN_FAILURE).
PLATAPI void PLAT_FailSystemVersion(BOOL fFail);

// ---- the program
// The path GetModuleFileNameW(NULL) reports for the process from now on, a Windows path such
// as "C:\WINDOWS\Explorer.exe"; NULL or empty gives back the program's own host path.
PLATAPI void PLAT_SetProcessPath(LPCWSTR pszPath);

// ---- version records of executables
// A version record: the fixed file and product versions and the texts of its string table
// (language 0x0409, code page 1200, "040904B0"); a NULL text is left out of the table. Texts
// are kept up to 255 characters.
typedef struct PLAT_FILEVERSION {
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    LPCWSTR pszCompanyName;
    LPCWSTR pszFileDescription;
    LPCWSTR pszFileVersion;
    LPCWSTR pszInternalName;
    LPCWSTR pszOriginalFilename;
    LPCWSTR pszProductName;
    LPCWSTR pszProductVersion;
} PLAT_FILEVERSION;
// Gives the file at a path (a Windows path, or the host path GetModuleFileNameW reports for
// the process) this version record, for this process; NULL takes it away. Paths are
// compared in their full form without regard to case.
PLATAPI BOOL PLAT_RegisterFileVersion(LPCWSTR pszPath, const PLAT_FILEVERSION *pVersion);

// ---- network connections, kept with the machine root
// Redirects a local device ("LPT1:") to a network name ("\\server\printer"); a NULL remote
// name removes the redirection. FALSE without a machine root.
PLATAPI BOOL PLAT_WNetAddConnection(LPCWSTR pszLocalName, LPCWSTR pszRemoteName);

// ---- message boxes
// The answer every message box gives from now on (IDOK until set).
PLATAPI void PLAT_MessageBoxSetAnswer(int nAnswer);
// The number of message boxes shown since the last reset.
PLATAPI LONG PLAT_MessageBoxCount(void);
// The text, caption and style of box i (0 = the first since the reset); the last 256 are
// kept, so FALSE for an older or a later one. Texts are cut to the buffers.
PLATAPI BOOL PLAT_MessageBoxGet(LONG i, LPWSTR pszText, DWORD cchText, LPWSTR pszCaption,
                                DWORD cchCaption, UINT *puType);
// Forgets the boxes shown and sets the answer back to IDOK.
PLATAPI void PLAT_MessageBoxReset(void);

// ---- the installed-fonts key, kept with the machine root
// Adds a value to SOFTWARE\Microsoft\Windows NT\CurrentVersion\Fonts beside those made from
// the fonts folder ("Arial (TrueType)" = "DejaVuSans.ttf"), or replaces one of them; a NULL
// file name takes the added value away. FALSE without a machine root.
PLATAPI BOOL PLAT_RegSetFontValue(LPCWSTR pszValueName, LPCWSTR pszFileName);
