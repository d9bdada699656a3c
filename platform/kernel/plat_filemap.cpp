// Read-only file mapping.
//
// A mapping copies the file's bytes into a memory file of its own when it is made, and each
// view maps that memory file. A view therefore never faults, whatever happens to the host
// file later: the real system forbids shortening a mapped file, a host file system lets
// another process do it. As on the real system, a view keeps its mapping alive and the
// mapping keeps its file object (with its sharing) alive, until the last view is unmapped and
// the handles are closed.
#include "platform/kernel/plat_file.h"
#include "platform/kernel/plat_fileobj.h"
#include "platform/kernel/plat_kernel.h"

#include <errno.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <vector>

namespace {

constexpr ULONGLONG kGranularity = 65536;  // view offsets are multiples of this
constexpr ULONGLONG kLargest = 0x7FFFFFFFull;  // more than a 32-bit address space can hold

struct Mapping {
    PLAT_OBJECT obj;
    PLAT_FILE *file;  // holds a reference
    int memfd;
    ULONGLONG size;
};

struct View {
    void *base;
    size_t len;
    Mapping *mapping;  // holds a reference
};

struct ViewTable {
    std::mutex lock;
    std::vector<View> views;
};

ViewTable &Views()
{
    static ViewTable *t = new ViewTable;
    return *t;
}

void DestroyMapping(PLAT_OBJECT *p)
{
    Mapping *m = reinterpret_cast<Mapping *>(p);
    close(m->memfd);
    PLAT_ObjectRelease(&m->file->obj);
    delete m;
}

// A memory file holding the first cb bytes of the file; -1 with the last error set. Bytes
// past the file's end (it shrank meanwhile) read as zeros.
int Snapshot(int fd, ULONGLONG cb)
{
    int mfd = memfd_create("ktq-mapping", MFD_CLOEXEC);
    if (mfd < 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return -1;
    }
    void *p = MAP_FAILED;
    if (ftruncate(mfd, (off_t)cb) == 0)
        p = mmap(nullptr, (size_t)cb, PROT_READ | PROT_WRITE, MAP_SHARED, mfd, 0);
    if (p == MAP_FAILED) {
        close(mfd);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return -1;
    }
    ULONGLONG got = 0;
    ssize_t r = 1;
    while (got < cb) {
        size_t want = cb - got < (1u << 30) ? (size_t)(cb - got) : (1u << 30);
        r = pread(fd, (BYTE *)p + got, want, (off_t)got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += (ULONGLONG)r;
    }
    DWORD err = r < 0 ? PLAT_HostError(errno, nullptr) : 0;
    munmap(p, (size_t)cb);
    if (err) {
        close(mfd);
        SetLastError(err);
        return -1;
    }
    return mfd;
}

}  // namespace

// A mapping of a file opened for reading. Size 0 maps the whole file (an empty file is
// ERROR_FILE_INVALID); a size beyond the file's cannot be met by a read-only mapping.
PLATAPI HANDLE WINAPI CreateFileMappingW(HANDLE hFile, LPSECURITY_ATTRIBUTES, DWORD flProtect,
                                         DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow,
                                         LPCWSTR lpName)
{
    if (lpName || hFile == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    if (flProtect != PAGE_READONLY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    PLAT_FILE *f = PLAT_FileRef(hFile);
    if (!f)
        return nullptr;
    ULONGLONG want = ((ULONGLONG)dwMaximumSizeHigh << 32) | dwMaximumSizeLow;
    struct stat st;
    DWORD err = 0;
    if (!(f->access & GENERIC_READ))
        err = ERROR_ACCESS_DENIED;
    else if (fstat(f->fd, &st) != 0)
        err = PLAT_HostError(errno, nullptr);
    else if (want == 0 && st.st_size == 0)
        err = ERROR_FILE_INVALID;
    else if (want > (ULONGLONG)st.st_size || (want == 0 && (ULONGLONG)st.st_size > kLargest) ||
             want > kLargest)
        err = ERROR_NOT_ENOUGH_MEMORY;
    int mfd = -1;
    if (!err) {
        if (want == 0)
            want = (ULONGLONG)st.st_size;
        mfd = Snapshot(f->fd, want);
        if (mfd < 0)
            err = GetLastError();
    }
    if (err) {
        PLAT_ObjectRelease(&f->obj);
        SetLastError(err);
        return nullptr;
    }
    Mapping *m = new Mapping{{PLAT_OBJ_MAPPING, 1, DestroyMapping}, f, mfd, want};
    HANDLE h = PLAT_HandleCreate(&m->obj);
    if (!h) {
        PLAT_ObjectRelease(&m->obj);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    SetLastError(NO_ERROR);
    return h;
}

PLATAPI LPVOID WINAPI MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess,
                                    DWORD dwFileOffsetHigh, DWORD dwFileOffsetLow,
                                    SIZE_T dwNumberOfBytesToMap)
{
    PLAT_OBJECT *o = PLAT_HandleRef(hFileMappingObject, PLAT_OBJ_MAPPING);
    if (!o)
        return nullptr;
    Mapping *m = reinterpret_cast<Mapping *>(o);
    ULONGLONG off = ((ULONGLONG)dwFileOffsetHigh << 32) | dwFileOffsetLow;
    DWORD err = 0;
    if (dwDesiredAccess == 0)
        err = ERROR_INVALID_PARAMETER;
    else if (dwDesiredAccess & ~FILE_MAP_READ)
        err = ERROR_ACCESS_DENIED;  // the mapping is read-only
    else if (off % kGranularity)
        err = ERROR_MAPPED_ALIGNMENT;
    else if (off >= m->size || dwNumberOfBytesToMap > m->size - off)
        err = ERROR_ACCESS_DENIED;
    void *p = MAP_FAILED;
    size_t len = dwNumberOfBytesToMap ? dwNumberOfBytesToMap : (size_t)(m->size - off);
    if (!err) {
        p = mmap(nullptr, len, PROT_READ, MAP_SHARED, m->memfd, (off_t)off);
        if (p == MAP_FAILED)
            err = ERROR_NOT_ENOUGH_MEMORY;
    }
    if (err) {
        PLAT_ObjectRelease(o);
        SetLastError(err);
        return nullptr;
    }
    ViewTable &t = Views();
    std::lock_guard<std::mutex> g(t.lock);
    t.views.push_back(View{p, len, m});
    return p;
}

PLATAPI BOOL WINAPI UnmapViewOfFile(LPCVOID lpBaseAddress)
{
    View v = {};
    {
        ViewTable &t = Views();
        std::lock_guard<std::mutex> g(t.lock);
        for (size_t i = 0; i < t.views.size(); i++)
            if (t.views[i].base == lpBaseAddress) {
                v = t.views[i];
                t.views.erase(t.views.begin() + (ptrdiff_t)i);
                break;
            }
    }
    if (!v.base) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    munmap(v.base, v.len);
    PLAT_ObjectRelease(&v.mapping->obj);
    return TRUE;
}
