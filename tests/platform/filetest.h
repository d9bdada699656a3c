// Helpers of the file service tests: host files inside a test machine, and a guard that
// turns the file test switches off again.
#pragma once
#include "platform/kernel/plat_path.h"
#include "platform/kernel/plat_test.h"
#include "platform/kernel/platform.h"
#include "tests/support/hostfile.h"
#include "tests/testmachine.h"

#include <gtest/gtest.h>

#include <string>

// Host files at Windows paths of the machine.
inline void PutFile(LPCWSTR pszWin, const std::string &content)
{
    HostWrite(HostOf(pszWin), content);
}

inline std::string GetFile(LPCWSTR pszWin)
{
    return HostRead(HostOf(pszWin));
}

inline bool HostExists(LPCWSTR pszWin)
{
    return HostExists(HostOf(pszWin));
}

// Restores the temporary path, drive types and free space when a test ends.
struct FileSwitchGuard {
    ~FileSwitchGuard()
    {
        PLAT_SetTempPath(nullptr);
        for (WCHAR c = u'A'; c <= u'Z'; c++)
            PLAT_SetDriveType(c, PLAT_DRIVE_DEFAULT);
        PLAT_SetDiskFree(-1);
        PLAT_FailWrite(0);
    }
};

inline HANDLE OpenFile(LPCWSTR pszWin, DWORD access, DWORD share, DWORD disp)
{
    return CreateFileW(pszWin, access, share, nullptr, disp, FILE_ATTRIBUTE_NORMAL, nullptr);
}
