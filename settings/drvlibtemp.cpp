// The directory for the driver's temporary files.
#include "settings/drvlib.h"

#include "platform/kernel/plat_file.h"
#include "platform/kernel/plat_kernel.h"

// Whether the drive of a path (its first three characters, a root such as C:\) can hold
// temporary files: a removable, fixed, remote or RAM drive that answers a free-space query.
static BOOL DriveHoldsTempFiles(LPCWSTR pszPath)
{
    WCHAR szRoot[4] = {pszPath[0], pszPath[0] ? pszPath[1] : u'\0', 0, 0};
    if (szRoot[1])
        szRoot[2] = pszPath[2];
    switch (GetDriveTypeW(szRoot)) {
    case DRIVE_REMOVABLE:
    case DRIVE_FIXED:
    case DRIVE_REMOTE:
    case DRIVE_RAMDISK:
        break;
    default:
        return FALSE;
    }
    ULARGE_INTEGER cbAvail, cbTotal, cbFree;
    return GetDiskFreeSpaceExW(szRoot, &cbAvail, &cbTotal, &cbFree);
}

DWORD DRVLIB_GetTempPathW(DWORD cchBuffer, LPWSTR pszBuffer)
{
    DWORD cch = GetTempPathW(cchBuffer, pszBuffer);
    if (cch == 0 || cch >= cchBuffer)
        return cch;
    if (!DriveHoldsTempFiles(pszBuffer)) {
        cch = GetWindowsDirectoryW(pszBuffer, cchBuffer);
        if (cch == 0 || cch >= cchBuffer)
            return cch;
    }
    if (pszBuffer[cch - 1] == u'\\' || pszBuffer[cch - 1] == u'/')
        pszBuffer[--cch] = 0;
    return cch;
}
