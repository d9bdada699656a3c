// A machine root for one test program: a fresh directory under /tmp with the standard
// layout, and files of the build copied into it.
#pragma once
#include "platform/kernel/plat_path.h"
#include "platform/kernel/platform.h"
#include "tests/support/hostfile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

class TestMachine {
public:
    TestMachine()
    {
        char tmpl[] = "/tmp/ktqmachine.XXXXXX";
        const char *dir = mkdtemp(tmpl);
        EXPECT_NE(dir, nullptr);
        root_ = dir ? dir : "";
        EXPECT_TRUE(PLAT_MachineCreate(root_.c_str()));
    }
    ~TestMachine()
    {
        if (!root_.empty() && !getenv("KTQ_KEEP_MACHINE"))
            (void)!system(("rm -rf '" + root_ + "'").c_str());
    }

    const std::string &Root() const { return root_; }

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
    std::string root_;
};
