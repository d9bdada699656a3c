// File times and the system time: FILETIME counts 100-nanosecond intervals since 1 January
// 1601 (UTC); SYSTEMTIME is its calendar form in the proleptic Gregorian calendar.
#include "platform/kernel/plat_file.h"
#include "platform/kernel/plat_fileobj.h"
#include "platform/kernel/plat_kernel.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace {

constexpr LONGLONG kTicksPerSecond = 10000000;
constexpr LONGLONG kTicksPerMs = 10000;
constexpr LONGLONG kMsPerDay = 86400000;
constexpr LONGLONG kTicks1601To1970 = 116444736000000000LL;
constexpr LONGLONG kDays1601To1970 = 134774;
constexpr ULONGLONG kTicksMax = 0x7FFFFFFFFFFFFFFFull;  // larger values are not valid times

ULONGLONG Ticks(const FILETIME *p)
{
    return ((ULONGLONG)p->dwHighDateTime << 32) | p->dwLowDateTime;
}

void SetTicks(FILETIME *p, ULONGLONG t)
{
    p->dwLowDateTime = (DWORD)t;
    p->dwHighDateTime = (DWORD)(t >> 32);
}

struct timespec ToTimespec(ULONGLONG t)
{
    LONGLONG since1970 = (LONGLONG)t - kTicks1601To1970;
    LONGLONG sec = since1970 / kTicksPerSecond, rem = since1970 % kTicksPerSecond;
    if (rem < 0) {
        sec--;
        rem += kTicksPerSecond;
    }
    struct timespec ts;
    ts.tv_sec = (time_t)sec;
    ts.tv_nsec = (long)(rem * 100);
    return ts;
}

// Days since 1 January 1970 of a date.
LONGLONG DaysFromCivil(LONGLONG y, unsigned m, unsigned d)
{
    y -= m <= 2;
    LONGLONG era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = (unsigned)(y - era * 400);
    unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + (LONGLONG)doe - 719468;
}

// The date of a day counted from 1 January 1970.
void CivilFromDays(LONGLONG z, LONGLONG *py, unsigned *pm, unsigned *pd)
{
    z += 719468;
    LONGLONG era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = (unsigned)(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    *pd = doy - (153 * mp + 2) / 5 + 1;
    *pm = mp < 10 ? mp + 3 : mp - 9;
    *py = (LONGLONG)yoe + era * 400 + (*pm <= 2);
}

BOOL LeapYear(unsigned y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned DaysInMonth(unsigned y, unsigned m)
{
    static const unsigned char kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && LeapYear(y) ? 29 : kDays[m - 1];
}

// Host time to FILETIME.
void ToFileTime(const struct timespec *pts, FILETIME *pft)
{
    // Host times before 1601 become 0, times past the last valid FILETIME its largest value.
    LONGLONG t;
    if (__builtin_mul_overflow((LONGLONG)pts->tv_sec, kTicksPerSecond, &t) ||
        __builtin_add_overflow(t, (LONGLONG)(pts->tv_nsec / 100) + kTicks1601To1970, &t))
        t = pts->tv_sec < 0 ? 0 : (LONGLONG)kTicksMax;
    SetTicks(pft, t < 0 ? 0 : (ULONGLONG)t);
}

ULONGLONG NowTicks()
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    FILETIME ft;
    ToFileTime(&ts, &ft);
    return Ticks(&ft);
}

// The time zone's offset from UTC now, in ticks.
LONGLONG LocalOffsetTicks()
{
    time_t now = time(nullptr);
    struct tm tm;
    if (!localtime_r(&now, &tm))
        return 0;
    return (LONGLONG)tm.tm_gmtoff * kTicksPerSecond;
}

}  // namespace

BOOL PLAT_FileStat(int fd, const char *pszHost, PLAT_FILESTAT *pfs)
{
    struct statx x;
    int dirfd = pszHost ? AT_FDCWD : fd;
    const char *path = pszHost ? pszHost : "";
    if (statx(dirfd, path, pszHost ? 0 : AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &x) == 0) {
        struct timespec a = {(time_t)x.stx_atime.tv_sec, (long)x.stx_atime.tv_nsec};
        struct timespec w = {(time_t)x.stx_mtime.tv_sec, (long)x.stx_mtime.tv_nsec};
        struct timespec b = {(time_t)x.stx_btime.tv_sec, (long)x.stx_btime.tv_nsec};
        pfs->mode = x.stx_mode;
        pfs->size = x.stx_size;
        ToFileTime(&a, &pfs->accessed);
        ToFileTime(&w, &pfs->written);
        ToFileTime((x.stx_mask & STATX_BTIME) ? &b : &w, &pfs->created);
        return TRUE;
    }
    if (errno != ENOSYS)
        return FALSE;
    struct stat st;
    if ((pszHost ? stat(pszHost, &st) : fstat(fd, &st)) != 0)
        return FALSE;
    pfs->mode = st.st_mode;
    pfs->size = (ULONGLONG)st.st_size;
    ToFileTime(&st.st_atim, &pfs->accessed);
    ToFileTime(&st.st_mtim, &pfs->written);
    pfs->created = pfs->written;
    return TRUE;
}

PLATAPI BOOL WINAPI GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime,
                                LPFILETIME lpLastAccessTime, LPFILETIME lpLastWriteTime)
{
    PLAT_FILE *f = PLAT_FileRef(hFile);
    if (!f)
        return FALSE;
    PLAT_FILESTAT fs;
    DWORD err = PLAT_FileStat(f->fd, nullptr, &fs) ? 0 : PLAT_HostError(errno, nullptr);
    if (!PLAT_FileDone(f, err))
        return FALSE;
    if (lpCreationTime)
        *lpCreationTime = fs.created;
    if (lpLastAccessTime)
        *lpLastAccessTime = fs.accessed;
    if (lpLastWriteTime)
        *lpLastWriteTime = fs.written;
    return TRUE;
}

// Needs a handle with write access. The host keeps no settable creation time, so that one is
// accepted and left as it is.
PLATAPI BOOL WINAPI SetFileTime(HANDLE hFile, const FILETIME *lpCreationTime,
                                const FILETIME *lpLastAccessTime, const FILETIME *lpLastWriteTime)
{
    PLAT_FILE *f = PLAT_FileRef(hFile);
    if (!f)
        return FALSE;
    struct timespec ts[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    const FILETIME *in[2] = {lpLastAccessTime, lpLastWriteTime};
    DWORD err = (f->access & GENERIC_WRITE) ? 0 : ERROR_ACCESS_DENIED;
    for (int i = 0; i < 2 && !err; i++)
        if (in[i] && Ticks(in[i]) != 0) {
            if (Ticks(in[i]) > kTicksMax)
                err = ERROR_INVALID_PARAMETER;
            else
                ts[i] = ToTimespec(Ticks(in[i]));
        }
    if (lpCreationTime && Ticks(lpCreationTime) > kTicksMax)
        err = ERROR_INVALID_PARAMETER;
    if (!err && futimens(f->fd, ts) != 0)
        err = PLAT_HostError(errno, nullptr);
    return PLAT_FileDone(f, err);
}

// -1, 0 or 1 as the first time is earlier than, equal to or later than the second.
PLATAPI LONG WINAPI CompareFileTime(const FILETIME *lpFileTime1, const FILETIME *lpFileTime2)
{
    ULONGLONG a = lpFileTime1 ? Ticks(lpFileTime1) : 0, b = lpFileTime2 ? Ticks(lpFileTime2) : 0;
    return a < b ? -1 : a > b ? 1 : 0;
}

PLATAPI void WINAPI GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime)
{
    if (lpSystemTimeAsFileTime)
        SetTicks(lpSystemTimeAsFileTime, NowTicks());
}

PLATAPI BOOL WINAPI FileTimeToSystemTime(const FILETIME *lpFileTime, LPSYSTEMTIME lpSystemTime)
{
    if (!lpFileTime || !lpSystemTime || Ticks(lpFileTime) > kTicksMax) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LONGLONG ms = (LONGLONG)(Ticks(lpFileTime) / kTicksPerMs);
    LONGLONG days = ms / kMsPerDay, msOfDay = ms % kMsPerDay;
    LONGLONG y;
    unsigned m, d;
    CivilFromDays(days - kDays1601To1970, &y, &m, &d);
    lpSystemTime->wYear = (WORD)y;
    lpSystemTime->wMonth = (WORD)m;
    lpSystemTime->wDay = (WORD)d;
    lpSystemTime->wDayOfWeek = (WORD)((days + 1) % 7);  // 1 January 1601 was a Monday
    lpSystemTime->wHour = (WORD)(msOfDay / 3600000);
    lpSystemTime->wMinute = (WORD)(msOfDay / 60000 % 60);
    lpSystemTime->wSecond = (WORD)(msOfDay / 1000 % 60);
    lpSystemTime->wMilliseconds = (WORD)(msOfDay % 1000);
    return TRUE;
}

// The day of the week is not looked at; any other field out of its range fails.
PLATAPI BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME *lpSystemTime, LPFILETIME lpFileTime)
{
    const SYSTEMTIME *s = lpSystemTime;
    if (!s || !lpFileTime || s->wYear < 1601 || s->wYear > 30827 || s->wMonth < 1 ||
        s->wMonth > 12 || s->wDay < 1 || s->wDay > DaysInMonth(s->wYear, s->wMonth) ||
        s->wHour > 23 || s->wMinute > 59 || s->wSecond > 59 || s->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LONGLONG days = DaysFromCivil(s->wYear, s->wMonth, s->wDay) + kDays1601To1970;
    LONGLONG ms = days * kMsPerDay + s->wHour * 3600000LL + s->wMinute * 60000LL +
                  s->wSecond * 1000LL + s->wMilliseconds;
    SetTicks(lpFileTime, (ULONGLONG)(ms * kTicksPerMs));
    return TRUE;
}

PLATAPI void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime)
{
    FILETIME ft;
    SetTicks(&ft, NowTicks());
    FileTimeToSystemTime(&ft, lpSystemTime);
}

PLATAPI void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime)
{
    FILETIME utc, local;
    SetTicks(&utc, NowTicks());
    if (FileTimeToLocalFileTime(&utc, &local))
        FileTimeToSystemTime(&local, lpSystemTime);
}

PLATAPI BOOL WINAPI FileTimeToLocalFileTime(const FILETIME *lpFileTime, LPFILETIME lpLocalFileTime)
{
    LONGLONG t = lpFileTime ? (LONGLONG)Ticks(lpFileTime) : -1, local;
    if (!lpLocalFileTime || t < 0 || __builtin_add_overflow(t, LocalOffsetTicks(), &local) ||
        local < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SetTicks(lpLocalFileTime, (ULONGLONG)local);
    return TRUE;
}
