// Opening and reading a printer description file.
#include "settings/pddfile.h"

#include "platform/kernel/plat_file.h"
#include "platform/kernel/plat_kernel.h"

HANDLE PDD_OpenFile(LPCWSTR pszName)
{
    return CreateFileW(pszName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

DWORD PDD_ReadFile(HANDLE hFile, BYTE *pb, DWORD cb)
{
    DWORD got = 0;
    if (!ReadFile(hFile, pb, cb, &got, nullptr))
        return 0;
    return got;
}

void PDD_CloseFile(HANDLE hFile) { CloseHandle(hFile); }
