// Switches and counters of the platform that tests use; the modules never call these.
#pragma once
#include "platform/kernel/plat_types.h"

// Global memory blocks allocated and not yet freed.
PLATAPI LONG PLAT_GlobalLiveBlocks(void);
// Makes the k-th global allocation from now fail (1 = the next one); 0 turns it off.
PLATAPI void PLAT_FailAllocation(LONG k);
// Kernel object handles open (mutexes and the objects later services add).
PLATAPI LONG PLAT_LiveHandles(void);
// While fFixed, GetTickCount answers dwTick instead of the milliseconds since start-up.
PLATAPI void PLAT_SetTickCount(BOOL fFixed, DWORD dwTick);

// ---- files and drives
// The path GetTempPathW reports ("\" is added when it has none); NULL restores C:\WINDOWS\Temp\.
PLATAPI void PLAT_SetTempPath(LPCWSTR pszPath);
// The type GetDriveTypeW reports for a drive letter; PLAT_DRIVE_DEFAULT restores the default
// (DRIVE_FIXED while the drive's folder exists). A drive given a type need not exist; its
// free-space query then fails.
#define PLAT_DRIVE_DEFAULT 0xFFFFFFFFu
PLATAPI void PLAT_SetDriveType(WCHAR chDrive, UINT uType);
// A nearly full disk: every drive reports cbFree bytes free, writes that grow a file use them
// up, and a write that does not fit writes nothing and fails with ERROR_DISK_FULL. A negative
// value restores the host's real free space.
PLATAPI void PLAT_SetDiskFree(LONGLONG cbFree);
// Makes the k-th write from now fail as on a full disk (1 = the next one): it writes nothing
// and fails with ERROR_DISK_FULL. 0 turns it off. Every write counts: WriteFile, the profile
// and spooler stores, and the host's writes through PLAT_HostWrite.
PLATAPI void PLAT_FailWrite(LONG k);
