// Opening and reading a printer description file (a Windows path in the machine root).
#pragma once
#include "platform/kernel/plat_types.h"

// Opens the file for reading, sharing read access; INVALID_HANDLE_VALUE when it cannot be.
HANDLE PDD_OpenFile(LPCWSTR pszName);
// Reads up to cb bytes; 0 at the end of the file or on a read error.
DWORD PDD_ReadFile(HANDLE hFile, BYTE *pb, DWORD cb);
void PDD_CloseFile(HANDLE hFile);
