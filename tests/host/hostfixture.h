// The machine the host's tests print on: the fake graphics module installed as "KTQLGx9.DLL"
// with a recording spool-side module beside it as "KTQLDSx9.DLL", a TrueType font in the
// fonts folder, and readers of both modules' logs.
#pragma once
#include "host/hostdrive.h"
#include "platform/engine/plat_engtest.h"
#include "platform/kernel/plat_test.h"
#include "tests/host/fakegd.h"
#include "tests/host/splrec.h"
#include "tests/support/printer.h"
#include "tests/testmachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

template <typename T> T Proc(HMODULE h, const char *name)
{
    T pfn = PLAT_ProcCast<T>(GetProcAddress(h, name));
    EXPECT_NE(pfn, nullptr) << name;
    return pfn;
}

// The recording spool-side module as a test reads it.
struct SplRec {
    explicit SplRec(HMODULE h)
        : reset(Proc<PFN_SplRecReset>(h, "SplRecReset")),
          setResult(Proc<PFN_SplRecSetResult>(h, "SplRecSetResult")),
          count(Proc<PFN_SplRecEventCount>(h, "SplRecEventCount")),
          get(Proc<PFN_SplRecGetEvent>(h, "SplRecGetEvent")),
          payload(Proc<PFN_SplRecGetPayload>(h, "SplRecGetPayload"))
    {
    }
    std::vector<SPLREC_EVENT> Events() const
    {
        std::vector<SPLREC_EVENT> v(count());
        for (ULONG i = 0; i < v.size(); i++)
            get(i, &v[i]);
        return v;
    }
    // Each call as "Entry" or, for a record, "record T".
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> v;
        for (const SPLREC_EVENT &e : Events())
            v.push_back(std::string(e.szEntry) == "DrvSplWritePrinter" ? "record " + std::to_string(e.bType)
                                                                       : e.szEntry);
        return v;
    }
    std::vector<BYTE> Payload(ULONG i) const
    {
        std::vector<BYTE> b(payload(i, nullptr, 0));
        payload(i, b.data(), (ULONG)b.size());
        return b;
    }
    PFN_SplRecReset reset;
    PFN_SplRecSetResult setResult;
    PFN_SplRecEventCount count;
    PFN_SplRecGetEvent get;
    PFN_SplRecGetPayload payload;
};

class HostMachine : public ::testing::Test {
protected:
    void SetUp() override
    {
        live_ = PLAT_EngLiveObjects();
        blocks_ = PLAT_GlobalLiveBlocks();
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
        EXPECT_EQ(PLAT_EngLiveObjects(), live_) << "every engine object was deleted";
        EXPECT_EQ(PLAT_GlobalLiveBlocks(), blocks_) << "every global block was freed";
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
    LONG live_ = 0, blocks_ = 0;
};
