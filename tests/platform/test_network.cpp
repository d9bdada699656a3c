// Redirected ports: the network name of a local device, its size protocol, and a table that
// every process of the machine sees.
#include "platform/kernel/plat_setup.h"
#include "platform/kernel/platform.h"
#include "tests/testmachine.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

TEST(WNet, ConnectionsAndTheSizeProtocol)
{
    TestMachine m;
    WCHAR buf[64];
    DWORD len = 64;
    EXPECT_EQ(WNetGetConnectionW(u"LPT1:", buf, &len), ERROR_NOT_CONNECTED);
    ASSERT_TRUE(PLAT_WNetAddConnection(u"LPT1:", u"\\\\server\\printer"));
    ASSERT_TRUE(PLAT_WNetAddConnection(u"LPT2:", u"\\\\other\\queue"));

    const std::u16string unc = u"\\\\server\\printer";
    const DWORD need = (DWORD)unc.size() + 1;
    const struct {
        const char *name;
        const char16_t *local;
        BOOL buffer;
        DWORD len;
        DWORD result, lenAfter;
    } cases[] = {
        {"fits", u"LPT1:", TRUE, 64, NO_ERROR, 64},
        {"without regard to case", u"lpt1:", TRUE, 64, NO_ERROR, 64},
        {"exact fit", u"LPT1:", TRUE, need, NO_ERROR, need},
        {"one short", u"LPT1:", TRUE, need - 1, ERROR_MORE_DATA, need},
        {"size query", u"LPT1:", FALSE, 0, ERROR_MORE_DATA, need},
        {"not redirected", u"LPT3:", TRUE, 64, ERROR_NOT_CONNECTED, 64},
        {"no colon is another device", u"LPT1", TRUE, 64, ERROR_NOT_CONNECTED, 64},
        {"empty name", u"", TRUE, 64, ERROR_BAD_DEVICE, 64},
    };
    for (const auto &c : cases) {
        for (WCHAR &w : buf)
            w = u'#';
        len = c.len;
        EXPECT_EQ(WNetGetConnectionW(c.local, c.buffer ? buf : nullptr, &len), c.result) << c.name;
        EXPECT_EQ(len, c.lenAfter) << c.name;
        EXPECT_EQ(GetLastError(), c.result) << c.name;
        if (c.result == NO_ERROR) {
            EXPECT_EQ(std::u16string(buf), unc) << c.name;
        } else {
            EXPECT_EQ(buf[0], u'#') << c.name;
        }
    }
    EXPECT_EQ(WNetGetConnectionW(u"LPT1:", buf, nullptr), ERROR_INVALID_PARAMETER);

    ASSERT_TRUE(PLAT_WNetAddConnection(u"LPT1:", nullptr));
    len = 64;
    EXPECT_EQ(WNetGetConnectionW(u"LPT1:", buf, &len), ERROR_NOT_CONNECTED);
    len = 64;
    EXPECT_EQ(WNetGetConnectionW(u"LPT2:", buf, &len), NO_ERROR);
}

TEST(WNet, AnotherProcessSeesTheTable)
{
    TestMachine m;
    ASSERT_TRUE(PLAT_WNetAddConnection(u"LPT1:", u"\\\\server\\printer"));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WCHAR buf[64];
        DWORD len = 64;
        BOOL ok = WNetGetConnectionW(u"LPT1:", buf, &len) == NO_ERROR &&
                  std::u16string(buf) == u"\\\\server\\printer";
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(WNet, NoMachineNoTable)
{
    // Without a machine root there is nowhere to keep connections.
    std::string saved = PLAT_MachineRoot() ? PLAT_MachineRoot() : "";
    unsetenv("KTQ_MACHINE");
    EXPECT_FALSE(PLAT_WNetAddConnection(u"LPT1:", u"\\\\server\\printer"));
    WCHAR buf[8];
    DWORD len = 8;
    EXPECT_EQ(WNetGetConnectionW(u"LPT1:", buf, &len), ERROR_NOT_CONNECTED);
    if (!saved.empty())
        setenv("KTQ_MACHINE", saved.c_str(), 1);
}

}  // namespace
