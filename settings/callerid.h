// Caller identification: the executable of the process the module runs in, its file name and
// the version words of its version resource, for the job header's application line.
#pragma once
#include "platform/kernel/plat_types.h"

// Capacity of the work buffers for the executable's path and name, in characters.
#define CALLERID_PATHSIZE 512

// One movable zero-filled block, in memory only; the two texts are blocks of their own.
typedef struct CallerInfo {
    LPWSTR pszModName;   // the executable's file name without its directory
    LPWSTR pszPath;      // the executable's full path
    BYTE fVersionValid;  // 1 when wVersion was read
    WORD wVersion[4];    // most significant first
} CallerInfo;

// A new record for the calling application, or NULL when an allocation fails or its path or
// version cannot be read. The file name keeps no control characters (each becomes "?"), so it
// can stand in a PJL line. Freed with CALLERID_FreeAppInfo.
CallerInfo *CALLERID_InitAppInfo(void);
// Frees the record and its two texts; NULL is ignored. Returns NULL.
CallerInfo *CALLERID_FreeAppInfo(CallerInfo *pInfo);
// Copies the file name when its length is below *pcch (1, *pcch = length + 1); otherwise sets
// *pcch = length + 1 and returns 0. A missing record, name, buffer or size gives *pcch = 0
// (when given) and 0.
BOOL CALLERID_GetModName(const CallerInfo *pInfo, LPWSTR pszBuffer, LPDWORD pcch);
// The executable's full path, with the size rules of CALLERID_GetModName.
BOOL CALLERID_GetExePath(const CallerInfo *pInfo, LPWSTR pszBuffer, LPDWORD pcch);
// The four version words into the outputs given; 0 when the record has no valid version.
BOOL CALLERID_GetAppVersion(const CallerInfo *pInfo, LPWORD pw1, LPWORD pw2, LPWORD pw3,
                            LPWORD pw4);
// Reads the version words of the file at a path into the record and records whether that
// worked; 0 for a NULL record or a NULL or empty path.
BOOL CALLERID_GetExeVersion(CallerInfo *pInfo, LPCWSTR pszPath);

// The full path of the process's executable into pszPath (capacity *pcchPath in, length out)
// and its file name into pszName (capacity cchName, length in *pcchName). 0 when the path
// cannot be had whole or the name does not fit.
BOOL GetCallingAppName(LPWSTR pszName, DWORD cchName, LPDWORD pcchName, LPWSTR pszPath,
                       LPDWORD pcchPath);
// Copies the text after the last "/" or "\" of the first cchPath characters of a path (the
// whole path when no separator follows its first character) into a destination of cchDest
// characters, terminated; returns its length, or 0 with an empty destination when it does
// not fit.
DWORD FilenameFromPath(LPWSTR pszDest, DWORD cchDest, LPCWSTR pszPath, DWORD cchPath);
