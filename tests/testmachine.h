// A machine root for one test program: a fresh directory under /tmp with the standard
// layout, and files of the build copied into it.
#pragma once
#include "platform/kernel/plat_path.h"
#include "platform/kernel/platform.h"
#include "tests/support/hostfile.h"

#include <gtest/gtest.h>

#include <string>

class TestMachine {
public:
    TestMachine() { EXPECT_TRUE(PLAT_MachineCreate(root_.Path().c_str())); }

    const std::string &Root() const { return root_.Path(); }

    // Copies a host file to a Windows path inside the machine root; returns that path.
    std::u16string Install(const std::string &hostFile, const std::u16string &winPath)
    {
        EXPECT_TRUE(HostExists(hostFile)) << hostFile;
        HostWrite(HostOf(winPath), HostRead(hostFile));
        return winPath;
    }

    // Copies a host file into the driver directory (version 3); returns its Windows path.
    std::u16string InstallDriverFile(const std::string &hostFile)
    {
        std::string base = hostFile.substr(hostFile.rfind('/') + 1);
        WCHAR w[1024];
        EXPECT_TRUE(PLAT_FromUtf8(base.c_str(), w, 1024));
        return Install(hostFile, std::u16string(PLAT_DRIVER_DIR) + u"\\3\\" + w);
    }

private:
    HostTempFolder root_{"ktqmachine"};
};
