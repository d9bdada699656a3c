// The machine the host's tests print on: the fake graphics module installed as "KTQLGx9.DLL"
// with a recording spool-side module beside it as "KTQLDSx9.DLL", a TrueType font in the
// fonts folder, and readers of both modules' logs.
#pragma once
#include "host/hostdrive.h"
#include "platform/engine/plat_engtest.h"
#include "platform/kernel/plat_test.h"
#include "tests/host/fakegd.h"
#include "tests/support/leakcheck.h"
#include "tests/support/modproc.h"
#include "tests/support/printer.h"
#include "tests/support/splview.h"
#include "tests/testmachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class HostMachine : public GlobalBlockTest {
protected:
    void SetUp() override
    {
        GlobalBlockTest::SetUp();
        engLive_ = PLAT_EngLiveObjects();
        gd_ = machine_.Install(KTQ_FAKEGD_PATH, KTQ_DRIVER_DIR u"KTQLGx9.DLL");
        machine_.Install(spoolFile_, KTQ_DRIVER_DIR u"KTQLDSx9.DLL");
        font_ = machine_.Install("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                 u"C:\\WINDOWS\\Fonts\\DejaVuSans.ttf");
        // The test holds both modules too, so their logs outlive the host's unloading.
        hFake_ = LoadLibraryW(gd_.c_str());
        ASSERT_NE(hFake_, nullptr) << GetLastError();
        configure_ = Proc<PFN_FakeGdConfigure>(hFake_, "FakeGdConfigure");
        logCount_ = Proc<PFN_FakeGdLogCount>(hFake_, "FakeGdLogCount");
        logLine_ = Proc<PFN_FakeGdLogLine>(hFake_, "FakeGdLogLine");
        Proc<PFN_FakeGdReset>(hFake_, "FakeGdReset")();
        hSpool_ = LoadLibraryW(KTQ_DRIVER_DIR u"KTQLDSx9.DLL");
        ASSERT_NE(hSpool_, nullptr) << GetLastError();
        spool_ = new SplRec(hSpool_);
        configure_(nullptr);
        cfg_ = FAKEGD_CONFIG{0x24EB, FALSE, 1, 1000, {4800, 6400}, ~0u, {0, 0, 0, 0}, FALSE, TRUE};
    }
    void TearDown() override
    {
        delete spool_;
        FreeLibrary(hSpool_);
        FreeLibrary(hFake_);
        EXPECT_EQ(PLAT_EngLiveObjects(), engLive_) << "every engine object was deleted";
        GlobalBlockTest::TearDown();
    }

    // Loads the module through the host and enables a device on it.
    void Open()
    {
        configure_(&cfg_);
        std::string failure;
        ASSERT_TRUE(HOST_LoadDriver(gd_.c_str(), &drv_, &failure)) << failure;
        HOST_DCPARAMS p = {};
        p.pwszDeviceName = u"Office Laser";
        p.pwszLogAddress = u"LPT1:";
        p.hPrinter = (HANDLE)0x7001;
        ASSERT_TRUE(HOST_CreateDC(drv_, &p, &dc_)) << drv_->failure;
    }
    void Close()
    {
        HOST_DeleteDC(dc_);
        dc_ = nullptr;
        HOST_UnloadDriver(drv_);
        drv_ = nullptr;
    }

    // The fake module's log, whole or only each line's first word (the hook).
    std::vector<std::string> Log() const
    {
        std::vector<std::string> v;
        char line[512];
        for (ULONG i = 0; i < logCount_(); i++) {
            logLine_(i, line, sizeof line);
            v.push_back(line);
        }
        return v;
    }
    std::vector<std::string> Hooks() const
    {
        std::vector<std::string> v;
        for (const std::string &s : Log())
            v.push_back(s.substr(0, s.find(' ')));
        return v;
    }
    // The lines that begin with a hook's name.
    std::vector<std::string> Lines(const std::string &hook) const
    {
        std::vector<std::string> v;
        for (const std::string &s : Log())
            if (s.compare(0, hook.size() + 1, hook + " ") == 0 || s == hook)
                v.push_back(s);
        return v;
    }

    std::string spoolFile_ = KTQ_SPLREC_PATH; // what is installed as the spool-side module
    TestMachine machine_;
    std::u16string gd_, font_;
    HMODULE hFake_ = nullptr, hSpool_ = nullptr;
    PFN_FakeGdConfigure configure_ = nullptr;
    PFN_FakeGdLogCount logCount_ = nullptr;
    PFN_FakeGdLogLine logLine_ = nullptr;
    SplRec *spool_ = nullptr;
    FAKEGD_CONFIG cfg_ = {};
    HOST_DRIVER *drv_ = nullptr;
    HOST_DC *dc_ = nullptr;
    LONG engLive_ = 0;
};
