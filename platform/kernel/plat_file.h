// Files through Windows paths: create and open with access, sharing and creation modes; read,
// write, seek and size; delete, rename and attributes; file times and system time; read-only
// file mapping; the Windows, system and temporary directories; drive types and free space.
//
// Every name is a path inside the machine root (plat_path.h). Handles are synchronous: an
// OVERLAPPED structure is refused. Sharing is enforced between the handles (and mappings) of
// this process; other processes see plain host files.
#pragma once
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_types.h"

// ---- access, sharing, creation, attributes
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u

#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u

#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u
#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_OVERLAPPED 0x40000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u

#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu

#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u

#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

typedef struct _OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    union {
        struct {
            DWORD Offset;
            DWORD OffsetHigh;
        } s;
        PVOID Pointer;
    } u;
    HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;
static_assert(sizeof(OVERLAPPED) == 20, "OVERLAPPED");

// 100-nanosecond intervals since 1 January 1601 (UTC).
typedef struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;
static_assert(sizeof(FILETIME) == 8, "FILETIME");

typedef struct _SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;  // 0 = Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME, *PSYSTEMTIME, *LPSYSTEMTIME;
static_assert(sizeof(SYSTEMTIME) == 16, "SYSTEMTIME");

typedef enum _GET_FILEEX_INFO_LEVELS {
    GetFileExInfoStandard = 0,
    GetFileExMaxInfoLevel = 1,
} GET_FILEEX_INFO_LEVELS;

typedef struct _WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
} WIN32_FILE_ATTRIBUTE_DATA, *LPWIN32_FILE_ATTRIBUTE_DATA;
static_assert(sizeof(WIN32_FILE_ATTRIBUTE_DATA) == 36, "WIN32_FILE_ATTRIBUTE_DATA");

// ---- handles and their data
// Access is GENERIC_READ, GENERIC_WRITE, both, or 0 (size and times only; such an open takes
// no part in sharing). Regular files only: a directory, device or pipe is refused with
// ERROR_ACCESS_DENIED, and so is write access to a read-only file. CREATE_ALWAYS and OPEN_ALWAYS
// report an existing file with ERROR_ALREADY_EXISTS (and succeed); every other success sets the
// last error to 0.
PLATAPI HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                                  LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                                  DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                                  HANDLE hTemplateFile);
PLATAPI BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                             LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped);
PLATAPI BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                              LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped);
// Returns the low part of the new position (and the high part through lpDistanceToMoveHigh);
// INVALID_SET_FILE_POINTER with a last error other than 0 on failure.
PLATAPI DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh,
                                    DWORD dwMoveMethod);
PLATAPI BOOL WINAPI SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove,
                                     PLARGE_INTEGER lpNewFilePointer, DWORD dwMoveMethod);
PLATAPI DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
PLATAPI BOOL WINAPI GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize);
PLATAPI BOOL WINAPI FlushFileBuffers(HANDLE hFile);

// ---- files by name
PLATAPI BOOL WINAPI DeleteFileW(LPCWSTR lpFileName);
PLATAPI BOOL WINAPI MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName);
PLATAPI BOOL WINAPI MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags);
// A file reports FILE_ATTRIBUTE_READONLY when its owner may not write it, else
// FILE_ATTRIBUTE_NORMAL; a folder reports FILE_ATTRIBUTE_DIRECTORY.
PLATAPI DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName);
PLATAPI BOOL WINAPI GetFileAttributesExW(LPCWSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId,
                                         LPVOID lpFileInformation);
// Only FILE_ATTRIBUTE_READONLY has an effect (on files); the other attributes are not kept.
PLATAPI BOOL WINAPI SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes);

// ---- times
// The creation time is the host's birth time where it keeps one, else the last write time;
// SetFileTime cannot change it and leaves it. A NULL or zero time is left unchanged.
PLATAPI BOOL WINAPI GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime,
                                LPFILETIME lpLastAccessTime, LPFILETIME lpLastWriteTime);
PLATAPI BOOL WINAPI SetFileTime(HANDLE hFile, const FILETIME *lpCreationTime,
                                const FILETIME *lpLastAccessTime, const FILETIME *lpLastWriteTime);
PLATAPI LONG WINAPI CompareFileTime(const FILETIME *lpFileTime1, const FILETIME *lpFileTime2);
PLATAPI void WINAPI GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime);
PLATAPI void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime);
PLATAPI void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime);
PLATAPI BOOL WINAPI FileTimeToSystemTime(const FILETIME *lpFileTime, LPSYSTEMTIME lpSystemTime);
PLATAPI BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME *lpSystemTime, LPFILETIME lpFileTime);
// Uses the time zone's current offset from UTC, daylight saving included.
PLATAPI BOOL WINAPI FileTimeToLocalFileTime(const FILETIME *lpFileTime, LPFILETIME lpLocalFileTime);

// ---- file mapping, for reading
// The mapping takes the file's bytes when it is made; the mapping and its views keep them
// (and the file's sharing) after the file handle is closed, until the last view is unmapped
// and the mapping closed. Named, writable and pagefile-backed mappings are not supported.
#define PAGE_READONLY 0x02u
#define FILE_MAP_READ 0x0004u

PLATAPI HANDLE WINAPI CreateFileMappingW(HANDLE hFile, LPSECURITY_ATTRIBUTES lpAttributes,
                                         DWORD flProtect, DWORD dwMaximumSizeHigh,
                                         DWORD dwMaximumSizeLow, LPCWSTR lpName);
// The offset must be a multiple of 65536 (the allocation granularity); 0 bytes maps the rest.
PLATAPI LPVOID WINAPI MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess,
                                    DWORD dwFileOffsetHigh, DWORD dwFileOffsetLow,
                                    SIZE_T dwNumberOfBytesToMap);
PLATAPI BOOL WINAPI UnmapViewOfFile(LPCVOID lpBaseAddress);

// ---- directories, drives, free space
#define DRIVE_UNKNOWN 0u
#define DRIVE_NO_ROOT_DIR 1u
#define DRIVE_REMOVABLE 2u
#define DRIVE_FIXED 3u
#define DRIVE_REMOTE 4u
#define DRIVE_CDROM 5u
#define DRIVE_RAMDISK 6u

// Each returns the length copied without the terminator, or, when the buffer is too small,
// the size needed with the terminator. The temporary path ends in "\".
PLATAPI UINT WINAPI GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize);
PLATAPI UINT WINAPI GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize);
PLATAPI DWORD WINAPI GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer);
// DRIVE_FIXED for a drive whose folder exists in the machine root, DRIVE_NO_ROOT_DIR for any
// other drive or for a path that is not a drive's root ("C:", "C:\"); NULL means drive C:.
PLATAPI UINT WINAPI GetDriveTypeW(LPCWSTR lpRootPathName);
PLATAPI BOOL WINAPI GetDiskFreeSpaceExW(LPCWSTR lpDirectoryName,
                                        PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                                        PULARGE_INTEGER lpTotalNumberOfBytes,
                                        PULARGE_INTEGER lpTotalNumberOfFreeBytes);
// Counts above 32 bits are reported as 0xFFFFFFFF.
PLATAPI BOOL WINAPI GetDiskFreeSpaceW(LPCWSTR lpRootPathName, LPDWORD lpSectorsPerCluster,
                                      LPDWORD lpBytesPerSector, LPDWORD lpNumberOfFreeClusters,
                                      LPDWORD lpTotalNumberOfClusters);
