// Helpers of the file service tests: host files inside a test machine, and a guard that
// turns the file test switches off again.
#pragma once
#include "platform/kernel/plat_path.h"
#include "platform/kernel/plat_test.h"
#include "platform/kernel/platform.h"
#include "tests/testmachine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

// The host path of a Windows path (which must map).
inline std::string HostOf(LPCWSTR pszWin)
{
    char host[4096];
    EXPECT_TRUE(PLAT_MapPath(pszWin, host, sizeof host));
    return host;
}

inline void PutFile(LPCWSTR pszWin, const std::string &content)
{
    std::ofstream out(HostOf(pszWin), std::ios::binary | std::ios::trunc);
    out << content;
    EXPECT_TRUE(out.good());
}

inline std::string GetFile(LPCWSTR pszWin)
{
    std::ifstream in(HostOf(pszWin), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool HostExists(LPCWSTR pszWin)
{
    struct stat64 st;
    return stat64(HostOf(pszWin).c_str(), &st) == 0;
}

// Restores the temporary path, drive types and free space when a test ends.
struct FileSwitchGuard {
    ~FileSwitchGuard()
    {
        PLAT_SetTempPath(nullptr);
        for (WCHAR c = u'A'; c <= u'Z'; c++)
            PLAT_SetDriveType(c, PLAT_DRIVE_DEFAULT);
        PLAT_SetDiskFree(-1);
    }
};

inline HANDLE OpenFile(LPCWSTR pszWin, DWORD access, DWORD share, DWORD disp)
{
    return CreateFileW(pszWin, access, share, nullptr, disp, FILE_ATTRIBUTE_NORMAL, nullptr);
}
