// Files by name: deleting, renaming and attributes.
#include "platform/kernel/plat_file.h"
#include "platform/kernel/plat_fileobj.h"
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_path.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>

namespace {

BOOL Fail(DWORD err)
{
    SetLastError(err);
    return FALSE;
}

BOOL ReadOnly(mode_t mode)
{
    return S_ISREG(mode) && !(mode & S_IWUSR);
}

// Replaces the last component of a host path by the last component of the Windows path, in
// the case the caller wrote it; a "." or ".." ending leaves the host path as it is.
BOOL WithNameAsWritten(char *pszHost, size_t cbHost, LPCWSTR pszWin)
{
    const WCHAR *name = pszWin;
    for (const WCHAR *p = pszWin; *p; p++)
        if (*p == u'\\' || *p == u'/' || *p == u':')
            name = p + 1;
    std::u16string last(name);
    while (!last.empty() && (last.back() == u'\\' || last.back() == u'/'))
        last.pop_back();
    if (last.empty() || last == u"." || last == u"..")
        return TRUE;
    char utf8[NAME_MAX * 4 + 1];
    char *slash = strrchr(pszHost, '/');
    if (!slash || !PLAT_ToUtf8(last.c_str(), utf8, sizeof utf8))
        return FALSE;
    size_t head = (size_t)(slash + 1 - pszHost);
    if (head + strlen(utf8) + 1 > cbHost)
        return FALSE;
    memcpy(slash + 1, utf8, strlen(utf8) + 1);
    return TRUE;
}

// Writes the folder holding a host path to the disk.
void SyncFolder(const char *pszHost)
{
    std::string dir(pszHost, (size_t)(strrchr(pszHost, '/') - pszHost));
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

DWORD Attributes(mode_t mode)
{
    if (S_ISDIR(mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    return ReadOnly(mode) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
}

}  // namespace

// Deletes a file; a folder or a read-only file is refused, and so is a file open without
// delete sharing.
PLATAPI BOOL WINAPI DeleteFileW(LPCWSTR lpFileName)
{
    char host[PATH_MAX];
    if (!PLAT_MapPath(lpFileName, host, sizeof host))
        return FALSE;
    std::lock_guard<std::mutex> g(PLAT_FileTableLock());
    struct stat st;
    if (lstat(host, &st) != 0)
        return Fail(PLAT_HostError(errno, host));
    if (S_ISDIR(st.st_mode) || ReadOnly(st.st_mode))
        return Fail(ERROR_ACCESS_DENIED);
    if (PLAT_FileOpenWithout(st.st_dev, st.st_ino, FILE_SHARE_DELETE))
        return Fail(ERROR_SHARING_VIOLATION);
    if (unlink(host) != 0)
        return Fail(PLAT_HostError(errno, host));
    return TRUE;
}

PLATAPI BOOL WINAPI MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName)
{
    return MoveFileExW(lpExistingFileName, lpNewFileName, 0);
}

// Renames a file or folder. An existing target is ERROR_ALREADY_EXISTS unless
// MOVEFILE_REPLACE_EXISTING asks to replace it; a target that is a folder, read-only or open
// is then ERROR_ACCESS_DENIED. The source must not be open without delete sharing.
PLATAPI BOOL WINAPI MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags)
{
    if ((dwFlags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) || !lpNewFileName)
        return Fail(ERROR_INVALID_PARAMETER);
    char from[PATH_MAX], to[PATH_MAX];
    if (!PLAT_MapPath(lpExistingFileName, from, sizeof from) ||
        !PLAT_MapPath(lpNewFileName, to, sizeof to))
        return FALSE;
    std::lock_guard<std::mutex> g(PLAT_FileTableLock());
    struct stat s, d;
    if (lstat(from, &s) != 0)
        return Fail(PLAT_HostError(errno, from));
    if (PLAT_FileOpenWithout(s.st_dev, s.st_ino, FILE_SHARE_DELETE))
        return Fail(ERROR_SHARING_VIOLATION);
    if (lstat(to, &d) == 0) {
        if (d.st_dev == s.st_dev && d.st_ino == s.st_ino) {
            // The target names the source itself (the lookup ignores case): the rename only
            // changes the case of the name.
            if (!WithNameAsWritten(to, sizeof to, lpNewFileName))
                return Fail(ERROR_FILENAME_EXCED_RANGE);
            if (strcmp(from, to) == 0)
                return TRUE;
        } else {
            if (!(dwFlags & MOVEFILE_REPLACE_EXISTING))
                return Fail(ERROR_ALREADY_EXISTS);
            if (S_ISDIR(d.st_mode) || S_ISDIR(s.st_mode) || ReadOnly(d.st_mode) ||
                PLAT_FileOpenWithout(d.st_dev, d.st_ino, 0))
                return Fail(ERROR_ACCESS_DENIED);
        }
    }
    if (rename(from, to) != 0)
        return Fail(PLAT_HostError(errno, to));
    if (dwFlags & MOVEFILE_WRITE_THROUGH)
        SyncFolder(to);
    return TRUE;
}

PLATAPI DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName)
{
    char host[PATH_MAX];
    struct stat st;
    if (!PLAT_MapPath(lpFileName, host, sizeof host))
        return INVALID_FILE_ATTRIBUTES;
    if (stat(host, &st) != 0) {
        SetLastError(PLAT_HostError(errno, host));
        return INVALID_FILE_ATTRIBUTES;
    }
    return Attributes(st.st_mode);
}

PLATAPI BOOL WINAPI GetFileAttributesExW(LPCWSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId,
                                         LPVOID lpFileInformation)
{
    if (fInfoLevelId != GetFileExInfoStandard || !lpFileInformation)
        return Fail(ERROR_INVALID_PARAMETER);
    char host[PATH_MAX];
    PLAT_FILESTAT fs;
    if (!PLAT_MapPath(lpFileName, host, sizeof host))
        return FALSE;
    if (!PLAT_FileStat(-1, host, &fs))
        return Fail(PLAT_HostError(errno, host));
    WIN32_FILE_ATTRIBUTE_DATA *p = (WIN32_FILE_ATTRIBUTE_DATA *)lpFileInformation;
    ULONGLONG cb = S_ISDIR(fs.mode) ? 0 : fs.size;
    p->dwFileAttributes = Attributes(fs.mode);
    p->ftCreationTime = fs.created;
    p->ftLastAccessTime = fs.accessed;
    p->ftLastWriteTime = fs.written;
    p->nFileSizeHigh = (DWORD)(cb >> 32);
    p->nFileSizeLow = (DWORD)cb;
    return TRUE;
}

PLATAPI BOOL WINAPI SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes)
{
    char host[PATH_MAX];
    struct stat st;
    if (!PLAT_MapPath(lpFileName, host, sizeof host))
        return FALSE;
    if (stat(host, &st) != 0)
        return Fail(PLAT_HostError(errno, host));
    if (!S_ISREG(st.st_mode))
        return TRUE;  // a folder keeps no attributes here
    mode_t mode = st.st_mode & 07777;
    mode = (dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~(mode_t)0222) : (mode | S_IWUSR);
    if (chmod(host, mode) != 0)
        return Fail(PLAT_HostError(errno, host));
    return TRUE;
}
