// File handles: opening and creating files with access, sharing and creation modes, and the
// synchronous reads, writes and seeks on them.
//
// Each handle owns a host descriptor of its own, so each has its own file pointer. The table
// of open files holds every file object still alive (a mapping keeps its file's alive), and a
// new open is checked against the sharing of those of the same host file.
#include "platform/kernel/plat_file.h"
#include "platform/kernel/plat_fileobj.h"
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_path.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr DWORD kAccessAll = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kChunk = 1u << 30;  // largest single host read or write

struct FileTable {
    std::mutex lock;
    std::vector<PLAT_FILE *> opens;
};

FileTable &Files()
{
    static FileTable *t = new FileTable;  // never destroyed: handles may close at exit
    return *t;
}

void DestroyFile(PLAT_OBJECT *p)
{
    PLAT_FILE *f = reinterpret_cast<PLAT_FILE *>(p);
    {
        // The descriptor closes inside the lock, so the host cannot reuse the file's identity
        // while the table still lists it.
        std::lock_guard<std::mutex> g(Files().lock);
        std::vector<PLAT_FILE *> &v = Files().opens;
        for (size_t i = 0; i < v.size(); i++)
            if (v[i] == f) {
                v.erase(v.begin() + (ptrdiff_t)i);
                break;
            }
        close(f->fd);
    }
    delete f;
}

// Whether an open with this access and sharing conflicts with an open of the same file. Only
// opens with data access take part, as on the real system.
BOOL ShareConflict(dev_t dev, ino_t ino, DWORD access, DWORD share)
{
    if (!(access & kAccessAll))
        return FALSE;
    for (const PLAT_FILE *e : Files().opens) {
        if (e->dev != dev || e->ino != ino || !(e->access & kAccessAll))
            continue;
        if (((access & GENERIC_READ) && !(e->share & FILE_SHARE_READ)) ||
            ((access & GENERIC_WRITE) && !(e->share & FILE_SHARE_WRITE)) ||
            ((e->access & GENERIC_READ) && !(share & FILE_SHARE_READ)) ||
            ((e->access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE)))
            return TRUE;
    }
    return FALSE;
}

// Opens or creates the host file as the disposition asks; *pfExisted tells whether the file
// was there before. -1 with errno on failure.
int OpenHost(const char *host, int oflags, DWORD disp, mode_t mode, BOOL *pfExisted)
{
    *pfExisted = TRUE;
    if (disp == OPEN_EXISTING || disp == TRUNCATE_EXISTING)
        return open(host, oflags);
    for (int tries = 0; tries < 8; tries++) {
        int fd = open(host, oflags | O_CREAT | O_EXCL, mode);
        if (fd >= 0) {
            *pfExisted = FALSE;
            return fd;
        }
        if (errno != EEXIST || disp == CREATE_NEW)
            return -1;
        fd = open(host, oflags);
        if (fd >= 0 || errno != ENOENT)
            return fd;
        // removed between the two calls: create it after all
    }
    errno = EEXIST;
    return -1;
}

BOOL FolderExists(const char *host)
{
    const char *slash = strrchr(host, '/');
    if (!slash)
        return FALSE;
    std::string dir(host, (size_t)(slash - host));
    struct stat st;
    return stat(dir.empty() ? "/" : dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The checks every read and write makes before it touches the file; 0 when they pass.
DWORD CheckIo(const PLAT_FILE *f, DWORD need, LPCVOID buf, DWORD n, LPDWORD pDone, LPOVERLAPPED ov)
{
    if (ov)
        return ERROR_NOT_SUPPORTED;
    if (!pDone)
        return ERROR_INVALID_PARAMETER;
    if (!(f->access & need))
        return ERROR_ACCESS_DENIED;
    if (!buf && n)
        return ERROR_NOACCESS;
    return 0;
}

// Moves the file pointer to a position no larger than maxPos; FALSE with the last error set.
BOOL Seek(PLAT_FILE *f, LONGLONG dist, DWORD method, LONGLONG maxPos, LONGLONG *pNew)
{
    if (method > FILE_END) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> g(f->io);
    LONGLONG base = 0;
    struct stat st;
    if (method == FILE_CURRENT)
        base = lseek(f->fd, 0, SEEK_CUR);
    else if (method == FILE_END)
        base = fstat(f->fd, &st) == 0 ? (LONGLONG)st.st_size : -1;
    if (base < 0) {
        SetLastError(PLAT_HostError(errno, nullptr));
        return FALSE;
    }
    LONGLONG pos;
    if (__builtin_add_overflow(base, dist, &pos) || pos > maxPos) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (pos < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return FALSE;
    }
    if (lseek(f->fd, (off_t)pos, SEEK_SET) < 0) {
        SetLastError(PLAT_HostError(errno, nullptr));
        return FALSE;
    }
    *pNew = pos;
    return TRUE;
}

BOOL FileSize(PLAT_FILE *f, ULONGLONG *pcb)
{
    struct stat st;
    if (fstat(f->fd, &st) != 0) {
        SetLastError(PLAT_HostError(errno, nullptr));
        return FALSE;
    }
    *pcb = (ULONGLONG)st.st_size;
    return TRUE;
}

}  // namespace

PLAT_FILE *PLAT_FileRef(HANDLE h)
{
    PLAT_OBJECT *o = PLAT_HandleRef(h, PLAT_OBJ_FILE);
    return o ? reinterpret_cast<PLAT_FILE *>(o) : nullptr;
}

BOOL PLAT_FileDone(PLAT_FILE *f, DWORD err)
{
    PLAT_ObjectRelease(&f->obj);
    if (err) {
        SetLastError(err);
        return FALSE;
    }
    return TRUE;
}

std::mutex &PLAT_FileTableLock(void)
{
    return Files().lock;
}

BOOL PLAT_FileOpenWithout(dev_t dev, ino_t ino, DWORD shareBit)
{
    for (const PLAT_FILE *e : Files().opens)
        if (e->dev == dev && e->ino == ino && (e->access & kAccessAll) &&
            (shareBit == 0 || !(e->share & shareBit)))
            return TRUE;
    return FALSE;
}

DWORD PLAT_HostError(int err, const char *pszHost)
{
    switch (err) {
    case ENOENT:
        return pszHost && FolderExists(pszHost) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ENXIO:
    case ETXTBSY:
    case ENOTEMPTY:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    default:
        return ERROR_GEN_FAILURE;
    }
}

PLATAPI HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                                  LPSECURITY_ATTRIBUTES, DWORD dwCreationDisposition,
                                  DWORD dwFlagsAndAttributes, HANDLE)
{
    DWORD access = dwDesiredAccess, disp = dwCreationDisposition;
    if ((access & ~kAccessAll) || (dwShareMode & ~kShareAll) || disp < CREATE_NEW ||
        disp > TRUNCATE_EXISTING || (disp == TRUNCATE_EXISTING && !(access & GENERIC_WRITE))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (dwFlagsAndAttributes & FILE_FLAG_OVERLAPPED) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    char host[PATH_MAX];
    if (!PLAT_MapPath(lpFileName, host, sizeof host))
        return INVALID_HANDLE_VALUE;

    // Non-blocking while opening, so that a pipe planted under a file's name cannot hang the
    // caller before it is refused.
    int oflags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (access & GENERIC_WRITE)
        oflags |= (access & GENERIC_READ) ? O_RDWR : O_WRONLY;
    else
        oflags |= O_RDONLY;
    if (dwFlagsAndAttributes & FILE_FLAG_WRITE_THROUGH)
        oflags |= O_DSYNC;
    mode_t mode = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    BOOL truncating = disp == CREATE_ALWAYS || disp == TRUNCATE_EXISTING;

    PLAT_FILE *f = nullptr;
    BOOL existed = FALSE;
    DWORD err = 0;
    {
        std::lock_guard<std::mutex> g(Files().lock);
        int fd = OpenHost(host, oflags, disp, mode, &existed);
        struct stat st = {};
        if (fd < 0 || fstat(fd, &st) != 0)
            err = PLAT_HostError(errno, host);
        else if (!S_ISREG(st.st_mode))
            err = ERROR_ACCESS_DENIED;
        else if (existed && ((access & GENERIC_WRITE) || truncating) && !(st.st_mode & S_IWUSR))
            err = ERROR_ACCESS_DENIED;  // a read-only file, refused even to a privileged host user
        else if (existed && ShareConflict(st.st_dev, st.st_ino, access, dwShareMode))
            err = ERROR_SHARING_VIOLATION;
        else if (existed && truncating &&
                 ((access & GENERIC_WRITE) ? ftruncate(fd, 0) : truncate(host, 0)) != 0)
            err = PLAT_HostError(errno, host);
        else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
            err = PLAT_HostError(errno, host);
        if (err) {
            if (fd >= 0) {
                close(fd);
                if (!existed)
                    unlink(host);
            }
        } else {
            f = new PLAT_FILE;
            f->obj = {PLAT_OBJ_FILE, 1, DestroyFile};
            f->fd = fd;
            f->access = access;
            f->share = dwShareMode;
            f->dev = st.st_dev;
            f->ino = st.st_ino;
            Files().opens.push_back(f);
        }
    }
    if (!f) {
        SetLastError(err);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE h = PLAT_HandleCreate(&f->obj);
    if (!h) {
        PLAT_ObjectRelease(&f->obj);
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(existed && (disp == CREATE_ALWAYS || disp == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                           : NO_ERROR);
    return h;
}

// Reads until the count is read or the file ends; 0 bytes read at the end is success.
PLATAPI BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                             LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped)
{
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = 0;
    PLAT_FILE *f = PLAT_FileRef(hFile);
    if (!f)
        return FALSE;
    DWORD n = nNumberOfBytesToRead, got = 0;
    DWORD err = CheckIo(f, GENERIC_READ, lpBuffer, n, lpNumberOfBytesRead, lpOverlapped);
    if (!err) {
        std::lock_guard<std::mutex> g(f->io);
        while (got < n) {
            DWORD want = n - got < kChunk ? n - got : kChunk;
            ssize_t r = read(f->fd, (BYTE *)lpBuffer + got, want);
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0) {
                err = PLAT_HostError(errno, nullptr);
                break;
            }
            if (r == 0)
                break;
            got += (DWORD)r;
        }
    }
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = got;
    return PLAT_FileDone(f, err);
}

// Writes the whole count at the file pointer; a write the disk test switches refuse writes
// nothing and fails with ERROR_DISK_FULL.
PLATAPI BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                              LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped)
{
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = 0;
    PLAT_FILE *f = PLAT_FileRef(hFile);
    if (!f)
        return FALSE;
    DWORD n = nNumberOfBytesToWrite, put = 0;
    DWORD err = CheckIo(f, GENERIC_WRITE, lpBuffer, n, lpNumberOfBytesWritten, lpOverlapped);
    if (!err && n) {
        std::lock_guard<std::mutex> g(f->io);
        ULONGLONG growth = 0;
        if (PLAT_DiskLimited()) {
            off_t pos = lseek(f->fd, 0, SEEK_CUR);
            struct stat st;
            if (pos < 0 || fstat(f->fd, &st) != 0)
                err = PLAT_HostError(errno, nullptr);
            else if ((ULONGLONG)pos + n > (ULONGLONG)st.st_size)
                growth = (ULONGLONG)pos + n - (ULONGLONG)st.st_size;
        }
        if (!err)
            err = PLAT_DiskWrite(growth);
        while (!err && put < n) {
            DWORD want = n - put < kChunk ? n - put : kChunk;
            ssize_t r = write(f->fd, (const BYTE *)lpBuffer + put, want);
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0) {
                err = r < 0 ? PLAT_HostError(errno, nullptr) : ERROR_DISK_FULL;
                break;
            }
            put += (DWORD)r;
        }
    }
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = put;
    return PLAT_FileDone(f, err);
}

PLATAPI DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh,
                                    DWORD dwMoveMethod)
{
    PLAT_FILE *f = PLAT_FileRef(hFile);
    if (!f)
        return INVALID_SET_FILE_POINTER;
    // Without the high part the distance is a signed 32-bit value and the new position must
    // fit 32 bits.
    LONGLONG dist = lDistanceToMove, maxPos = 0xFFFFFFFFll;
    if (lpDistanceToMoveHigh) {
        dist = (LONGLONG)(((ULONGLONG)(DWORD)*lpDistanceToMoveHigh << 32) | (DWORD)lDistanceToMove);
        maxPos = INT64_MAX;
    }
    LONGLONG pos = 0;
    BOOL ok = Seek(f, dist, dwMoveMethod, maxPos, &pos);
    PLAT_ObjectRelease(&f->obj);
    if (!ok)
        return INVALID_SET_FILE_POINTER;
    if (lpDistanceToMoveHigh)
        *lpDistanceToMoveHigh = (LONG)((ULONGLONG)pos >> 32);
    SetLastError(NO_ERROR);  // tells a position whose low part is 0xFFFFFFFF from a failure
    return (DWORD)pos;
}

PLATAPI BOOL WINAPI SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove,
                                     PLARGE_INTEGER lpNewFilePointer, DWORD dwMoveMethod)
{
    PLAT_FILE *f = PLAT_FileRef(hFile);
    if (!f)
        return FALSE;
    LONGLONG pos = 0;
    BOOL ok = Seek(f, liDistanceToMove.QuadPart, dwMoveMethod, INT64_MAX, &pos);
    PLAT_ObjectRelease(&f->obj);
    if (ok && lpNewFilePointer)
        lpNewFilePointer->QuadPart = pos;
    return ok;
}

// The low part of the size (the high part through lpFileSizeHigh); INVALID_FILE_SIZE with a
// last error other than 0 on failure.
PLATAPI DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh)
{
    PLAT_FILE *f = PLAT_FileRef(hFile);
    if (!f)
        return INVALID_FILE_SIZE;
    ULONGLONG cb = 0;
    BOOL ok = FileSize(f, &cb);
    PLAT_ObjectRelease(&f->obj);
    if (!ok)
        return INVALID_FILE_SIZE;
    if (lpFileSizeHigh)
        *lpFileSizeHigh = (DWORD)(cb >> 32);
    SetLastError(NO_ERROR);
    return (DWORD)cb;
}

PLATAPI BOOL WINAPI GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize)
{
    if (!lpFileSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PLAT_FILE *f = PLAT_FileRef(hFile);
    if (!f)
        return FALSE;
    ULONGLONG cb = 0;
    BOOL ok = FileSize(f, &cb);
    PLAT_ObjectRelease(&f->obj);
    if (ok)
        lpFileSize->QuadPart = (LONGLONG)cb;
    return ok;
}

PLATAPI BOOL WINAPI FlushFileBuffers(HANDLE hFile)
{
    PLAT_FILE *f = PLAT_FileRef(hFile);
    if (!f)
        return FALSE;
    DWORD err = 0;
    if (!(f->access & GENERIC_WRITE))
        err = ERROR_ACCESS_DENIED;
    else if (fdatasync(f->fd) != 0)
        err = PLAT_HostError(errno, nullptr);
    return PLAT_FileDone(f, err);
}
