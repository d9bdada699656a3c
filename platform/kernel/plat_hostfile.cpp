// Whole writes to host files, counted against the disk test switches.
#include "platform/kernel/plat_hostfile.h"
#include "platform/kernel/plat_fileobj.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PLATAPI DWORD PLAT_HostWrite(int fd, const void *pv, size_t cb)
{
    if (cb == 0)
        return NO_ERROR;
    ULONGLONG growth = 0;
    if (PLAT_DiskLimited()) {
        int flags = fcntl(fd, F_GETFL);
        off_t pos = lseek(fd, 0, SEEK_CUR);
        struct stat st;
        if (flags < 0 || pos < 0 || fstat(fd, &st) != 0)
            return PLAT_HostError(errno, nullptr);
        if (flags & O_APPEND)
            pos = st.st_size;
        if ((ULONGLONG)pos + cb > (ULONGLONG)st.st_size)
            growth = (ULONGLONG)pos + cb - (ULONGLONG)st.st_size;
    }
    if (DWORD err = PLAT_DiskWrite(growth))
        return err;
    for (size_t done = 0; done < cb;) {
        ssize_t n = write(fd, (const BYTE *)pv + done, cb - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? PLAT_HostError(errno, nullptr) : ERROR_DISK_FULL;
        done += (size_t)n;
    }
    return NO_ERROR;
}
