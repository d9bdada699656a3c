// Kernel services: last error, global memory, mutexes and critical sections, module loading.
#pragma once
#include "platform/kernel/plat_types.h"

// ---- last error (per thread)
PLATAPI DWORD WINAPI GetLastError(void);
PLATAPI void WINAPI SetLastError(DWORD dwErrCode);

// ---- global memory
#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GMEM_MODIFY 0x0080u
#define GMEM_DISCARDED 0x4000u
#define GMEM_LOCKCOUNT 0x00FFu
#define GMEM_INVALID_HANDLE 0x8000u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

PLATAPI HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
PLATAPI HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
PLATAPI LPVOID WINAPI GlobalLock(HGLOBAL hMem);
PLATAPI BOOL WINAPI GlobalUnlock(HGLOBAL hMem);
PLATAPI HGLOBAL WINAPI GlobalFree(HGLOBAL hMem);
PLATAPI HGLOBAL WINAPI GlobalHandle(LPCVOID pMem);
PLATAPI SIZE_T WINAPI GlobalSize(HGLOBAL hMem);
PLATAPI UINT WINAPI GlobalFlags(HGLOBAL hMem);

// ---- handles, mutexes, critical sections
#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu

typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

PLATAPI BOOL WINAPI CloseHandle(HANDLE hObject);
PLATAPI HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES lpAttributes, BOOL bInitialOwner,
                                   LPCWSTR lpName);
PLATAPI BOOL WINAPI ReleaseMutex(HANDLE hMutex);
PLATAPI DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
PLATAPI DWORD WINAPI GetCurrentThreadId(void);
PLATAPI DWORD WINAPI GetCurrentProcessId(void);
PLATAPI void WINAPI Sleep(DWORD dwMilliseconds);
PLATAPI DWORD WINAPI GetTickCount(void);

// The published 24-byte layout; the platform keeps its lock object in DebugInfo.
typedef struct _CRITICAL_SECTION {
    PVOID DebugInfo;
    LONG LockCount;
    LONG RecursionCount;
    HANDLE OwningThread;
    HANDLE LockSemaphore;
    ULONG_PTR SpinCount;
} CRITICAL_SECTION, *PCRITICAL_SECTION, *LPCRITICAL_SECTION;

PLATAPI void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCS);
PLATAPI void WINAPI EnterCriticalSection(LPCRITICAL_SECTION lpCS);
PLATAPI BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION lpCS);
PLATAPI void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION lpCS);
PLATAPI void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION lpCS);

// ---- module loading
#define DLL_PROCESS_DETACH 0u
#define DLL_PROCESS_ATTACH 1u
#define DLL_THREAD_ATTACH 2u
#define DLL_THREAD_DETACH 3u
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008u

PLATAPI HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName);
PLATAPI HMODULE WINAPI LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
PLATAPI BOOL WINAPI FreeLibrary(HMODULE hLibModule);
PLATAPI FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
PLATAPI DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
PLATAPI HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName);
PLATAPI BOOL WINAPI DisableThreadLibraryCalls(HMODULE hLibModule);

// ---- arithmetic
// a × b / c with a 64-bit product, rounded half away from zero; -1 when c is 0 or the result
// does not fit 32 bits.
PLATAPI INT WINAPI MulDiv(INT nNumber, INT nNumerator, INT nDenominator);

// ---- resources of a loaded module, by numeric type and name (MAKEINTRESOURCEW). The data of
// a resource stays valid while its module is loaded; FreeResource releases nothing.
typedef struct KTQ_HRSRC__ *HRSRC;
#define MAKEINTRESOURCEW(i) ((LPWSTR)(ULONG_PTR)(WORD)(i))

PLATAPI HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType);
PLATAPI HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo);
PLATAPI LPVOID WINAPI LockResource(HGLOBAL hResData);
PLATAPI DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo);
PLATAPI BOOL WINAPI FreeResource(HGLOBAL hResData);

// A procedure address as the function type it really has (the cast goes through the one
// function type that converts to every other without a warning).
template <typename T> inline T PLAT_ProcCast(FARPROC pfn)
{
    return reinterpret_cast<T>(reinterpret_cast<void (*)(void)>(pfn));
}
