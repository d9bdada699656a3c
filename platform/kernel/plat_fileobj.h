// The file object behind a file handle, and what the file services share (not exported).
#pragma once
#include "platform/kernel/plat_file.h"
#include "platform/kernel/plat_handle.h"

#include <sys/types.h>
#include <time.h>

#include <mutex>

// One open of a file: the host descriptor (its position is the handle's file pointer), the
// access and sharing it was opened with, and the host file's identity for sharing checks.
struct PLAT_FILE {
    PLAT_OBJECT obj;
    int fd;
    DWORD access;  // GENERIC_READ | GENERIC_WRITE
    DWORD share;  // FILE_SHARE_*
    dev_t dev;
    ino_t ino;
    std::mutex io;  // one read, write or seek at a time, as on a synchronous handle
};

// The file object of a live file handle, with a reference the caller drops with
// PLAT_ObjectRelease(&f->obj); NULL with ERROR_INVALID_HANDLE otherwise.
PLAT_FILE *PLAT_FileRef(HANDLE h);
// Drops that reference and ends the call: TRUE when err is 0, else FALSE with err as the
// last error.
BOOL PLAT_FileDone(PLAT_FILE *f, DWORD err);

// The lock of the table of open files; hold it across a sharing check and the host call it
// guards.
std::mutex &PLAT_FileTableLock(void);
// Whether some open with data access (read or write) of the host file does not share
// shareBit; 0 for shareBit asks whether the file is open for data access at all.
BOOL PLAT_FileOpenWithout(dev_t dev, ino_t ino, DWORD shareBit);

// The last error for a failed host call on hostPath: a missing file is ERROR_FILE_NOT_FOUND
// when its folder exists, else ERROR_PATH_NOT_FOUND.
DWORD PLAT_HostError(int err, const char *pszHost);

// A host file's type and mode, size and times (the creation time is the birth time where the
// host keeps one, else the last write time).
struct PLAT_FILESTAT {
    mode_t mode;
    ULONGLONG size;
    FILETIME created;
    FILETIME accessed;
    FILETIME written;
};
// The status of the file of a descriptor (path NULL) or of a path; FALSE with errno set.
BOOL PLAT_FileStat(int fd, const char *pszHost, PLAT_FILESTAT *pfs);

// Whether the nearly-full-disk test switch is on; while it is, writes that grow a file take
// the bytes from its free space.
BOOL PLAT_DiskLimited(void);
// Counts one write that grows a file by cbGrowth bytes against the disk test switches:
// ERROR_DISK_FULL when it is the write PLAT_FailWrite named or the bytes do not fit (they are
// then not taken), else NO_ERROR. Every write the platform makes passes here first.
DWORD PLAT_DiskWrite(ULONGLONG cbGrowth);
