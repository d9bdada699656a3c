// The Windows, system and temporary directories, drive types and free space, with the test
// switches that change what they report.
#include "platform/kernel/plat_file.h"
#include "platform/kernel/plat_fileobj.h"
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_path.h"
#include "platform/kernel/plat_test.h"

#include <errno.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <mutex>
#include <string>

namespace {

struct DirState {
    std::mutex lock;
    std::u16string temp = PLAT_TEMP_DIR u"\\";
    UINT types[26];
    LONGLONG diskFree = -1;  // bytes the nearly-full disk has left; < 0: the host's real figure
    LONG failWrite = 0;      // writes until the one that fails, that one included; 0: none
    DirState()
    {
        for (UINT &t : types)
            t = PLAT_DRIVE_DEFAULT;
    }
};

DirState &State()
{
    static DirState *s = new DirState;
    return *s;
}

// The size protocol of the directory queries: the length copied without the terminator, or
// the size needed with it when the buffer is too small.
UINT CopyOut(const std::u16string &s, LPWSTR buf, UINT cch)
{
    if (!buf || cch <= s.size())
        return (UINT)s.size() + 1;
    memcpy(buf, s.c_str(), (s.size() + 1) * sizeof(WCHAR));
    return (UINT)s.size();
}

BOOL IsLetter(WCHAR c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Free space of the drive holding a folder: bytes available, total, free.
BOOL DiskSpace(LPCWSTR pszDir, ULONGLONG *pAvail, ULONGLONG *pTotal, ULONGLONG *pFree)
{
    char host[PATH_MAX];
    struct stat st;
    struct statvfs v;
    if (!PLAT_MapPath(pszDir ? pszDir : u"C:\\", host, sizeof host))
        return FALSE;
    if (stat(host, &st) != 0) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (!S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    if (statvfs(host, &v) != 0) {
        SetLastError(PLAT_HostError(errno, host));
        return FALSE;
    }
    *pAvail = (ULONGLONG)v.f_bavail * v.f_frsize;
    *pTotal = (ULONGLONG)v.f_blocks * v.f_frsize;
    *pFree = (ULONGLONG)v.f_bfree * v.f_frsize;
    DirState &s = State();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.diskFree >= 0)
        *pAvail = *pFree = (ULONGLONG)s.diskFree;
    return TRUE;
}

}  // namespace

PLATAPI UINT WINAPI GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize)
{
    return CopyOut(PLAT_WINDOWS_DIR, lpBuffer, uSize);
}

PLATAPI UINT WINAPI GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize)
{
    return CopyOut(PLAT_SYSTEM_DIR, lpBuffer, uSize);
}

PLATAPI DWORD WINAPI GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer)
{
    DirState &s = State();
    std::lock_guard<std::mutex> g(s.lock);
    return CopyOut(s.temp, lpBuffer, nBufferLength);
}

PLATAPI UINT WINAPI GetDriveTypeW(LPCWSTR lpRootPathName)
{
    const WCHAR *p = lpRootPathName;
    WCHAR letter = u'C';
    if (p) {
        if (!IsLetter(p[0]) || p[1] != u':' ||
            !(p[2] == 0 || ((p[2] == u'\\' || p[2] == u'/') && p[3] == 0)))
            return DRIVE_NO_ROOT_DIR;
        letter = (WCHAR)(p[0] & ~0x20);
    }
    {
        DirState &s = State();
        std::lock_guard<std::mutex> g(s.lock);
        if (s.types[letter - u'A'] != PLAT_DRIVE_DEFAULT)
            return s.types[letter - u'A'];
    }
    const char *root = PLAT_MachineRoot();
    if (!root)
        return DRIVE_NO_ROOT_DIR;
    std::string dir = std::string(root) + "/" + (char)(letter | 0x20);
    struct stat st;
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
}

PLATAPI BOOL WINAPI GetDiskFreeSpaceExW(LPCWSTR lpDirectoryName,
                                        PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                                        PULARGE_INTEGER lpTotalNumberOfBytes,
                                        PULARGE_INTEGER lpTotalNumberOfFreeBytes)
{
    ULONGLONG avail, total, free;
    if (!DiskSpace(lpDirectoryName, &avail, &total, &free))
        return FALSE;
    if (lpFreeBytesAvailableToCaller)
        lpFreeBytesAvailableToCaller->QuadPart = avail;
    if (lpTotalNumberOfBytes)
        lpTotalNumberOfBytes->QuadPart = total;
    if (lpTotalNumberOfFreeBytes)
        lpTotalNumberOfFreeBytes->QuadPart = free;
    return TRUE;
}

// Reports clusters of 8 sectors of 512 bytes; the free count is what the caller may use.
PLATAPI BOOL WINAPI GetDiskFreeSpaceW(LPCWSTR lpRootPathName, LPDWORD lpSectorsPerCluster,
                                      LPDWORD lpBytesPerSector, LPDWORD lpNumberOfFreeClusters,
                                      LPDWORD lpTotalNumberOfClusters)
{
    const ULONGLONG kCluster = 4096;
    ULONGLONG avail, total, free;
    if (!DiskSpace(lpRootPathName, &avail, &total, &free))
        return FALSE;
    (void)free;
    if (lpSectorsPerCluster)
        *lpSectorsPerCluster = 8;
    if (lpBytesPerSector)
        *lpBytesPerSector = 512;
    if (lpNumberOfFreeClusters)
        *lpNumberOfFreeClusters =
            (DWORD)(avail / kCluster > 0xFFFFFFFFu ? 0xFFFFFFFFu : avail / kCluster);
    if (lpTotalNumberOfClusters)
        *lpTotalNumberOfClusters =
            (DWORD)(total / kCluster > 0xFFFFFFFFu ? 0xFFFFFFFFu : total / kCluster);
    return TRUE;
}

PLATAPI void PLAT_SetTempPath(LPCWSTR pszPath)
{
    DirState &s = State();
    std::lock_guard<std::mutex> g(s.lock);
    s.temp = pszPath ? pszPath : PLAT_TEMP_DIR;
    if (s.temp.empty() || (s.temp.back() != u'\\' && s.temp.back() != u'/'))
        s.temp += u'\\';
}

PLATAPI void PLAT_SetDriveType(WCHAR chDrive, UINT uType)
{
    if (!IsLetter(chDrive))
        return;
    DirState &s = State();
    std::lock_guard<std::mutex> g(s.lock);
    s.types[(chDrive & ~0x20) - u'A'] = uType;
}

PLATAPI void PLAT_SetDiskFree(LONGLONG cbFree)
{
    DirState &s = State();
    std::lock_guard<std::mutex> g(s.lock);
    s.diskFree = cbFree < 0 ? -1 : cbFree;
}

BOOL PLAT_DiskLimited(void)
{
    DirState &s = State();
    std::lock_guard<std::mutex> g(s.lock);
    return s.diskFree >= 0;
}

DWORD PLAT_DiskWrite(ULONGLONG cbGrowth)
{
    DirState &s = State();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.failWrite > 0 && --s.failWrite == 0)
        return ERROR_DISK_FULL;
    if (s.diskFree < 0)
        return NO_ERROR;
    if (cbGrowth > (ULONGLONG)s.diskFree)
        return ERROR_DISK_FULL;
    s.diskFree -= (LONGLONG)cbGrowth;
    return NO_ERROR;
}

PLATAPI void PLAT_FailWrite(LONG k)
{
    DirState &s = State();
    std::lock_guard<std::mutex> g(s.lock);
    s.failWrite = k > 0 ? k : 0;
}
