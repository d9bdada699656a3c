// Where a path that a module names lives on the host.
#pragma once
#include "platform/plat_types.h"

// Turns a path as a module writes it into a host path (UTF-8). FALSE with the last error set
// when the path cannot be mapped or does not fit cbHost bytes.
PLATAPI BOOL PLAT_MapPath(LPCWSTR pszPath, char *pszHost, DWORD cbHost);
// UTF-16 to UTF-8 and back, for the platform's own use of host names.
PLATAPI BOOL PLAT_ToUtf8(LPCWSTR psz, char *pszOut, DWORD cbOut);
PLATAPI BOOL PLAT_FromUtf8(const char *psz, LPWSTR pszOut, DWORD cchOut);
