// Shared fixture of the tests that drive the interface module as the spooler loads it: a
// machine with the sample models' descriptions and plug-ins, the modules, the sample printer
// and its colour model, a printer of the sample description whose plug-in is missing and one
// of the test plug-in; the module loaded with its printer-event export.
#pragma once
#include "platform/kernel/plat_test.h"
#include "platform/spooler/plat_spool.h"
#include "tests/fixtures/plugin/plugprobe.h"
#include "tests/support/leakcheck.h"
#include "tests/support/modproc.h"
#include "tests/support/printer.h"
#include "tests/testmachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

typedef BOOL(WINAPI *PFN_DrvPrinterEvent)(LPCWSTR, INT, DWORD, LPARAM);

inline const char16_t kMono[] = u"Hollis 24";
inline const char16_t kColour[] = u"Hollis 24C";
inline const char16_t kNoPlugin[] = u"Hollis without plug-in";
inline const char16_t kProbe[] = u"Probe printer";

class UiModuleTest : public GlobalBlockTest {
protected:
    void SetUp() override
    {
        GlobalBlockTest::SetUp();
        TP_Reset();
        for (const char *f : {"hollis-common.pdd", "hollis24.pdd", "hollis24c.pdd"})
            machine_.InstallDriverFile(std::string(KTQ_EXAMPLES_DIR "/") + f);
        for (const char *f : {"hollis24.DLL", "hollis24c.DLL", "KTQLIFa3.DLL", "KTQLDSa3.DLL"})
            machine_.InstallDriverFile(std::string(KTQ_MODULE_DIR "/") + f);
        // A description of the same model whose plug-in is missing, and the test plug-in.
        machine_.Install(KTQ_EXAMPLES_DIR "/hollis24.pdd", KTQ_DRIVER_DIR u"NOPLUG.PDD");
        machine_.Install(KTQ_TESTPLUG_DIR "/testplug.pdd", KTQ_DRIVER_DIR u"PROBE.PDD");
        machine_.Install(KTQ_TESTPLUG_DIR "/TPFULL.DLL", KTQ_DRIVER_DIR u"PROBE.DLL");
        machine_.Install(KTQ_TESTPLUG_DIR "/TPWRITE.DLL", KTQ_DRIVER_DIR u"TPWRITE.DLL");
        ASSERT_TRUE(AddTestPrinter({.name = kMono, .dataFile = KTQ_DRIVER_DIR u"hollis24.pdd"}));
        ASSERT_TRUE(AddTestPrinter({.name = kColour, .output = nullptr, .dataFile = KTQ_DRIVER_DIR u"hollis24c.pdd"}));
        ASSERT_TRUE(AddTestPrinter({.name = kNoPlugin, .output = nullptr, .dataFile = KTQ_DRIVER_DIR u"NOPLUG.PDD"}));
        ASSERT_TRUE(AddTestPrinter({.name = kProbe, .output = nullptr, .dataFile = KTQ_DRIVER_DIR u"PROBE.PDD"}));
        AddPrinters();
        handles_ = PLAT_LiveHandles();
        hModule_ = LoadLibraryW(KTQ_DRIVER_DIR u"KTQLIFa3.DLL");
        ASSERT_NE(hModule_, nullptr) << GetLastError();
        event_ = Proc<PFN_DrvPrinterEvent>(hModule_, "DrvPrinterEvent");
        ASSERT_NE(event_, nullptr);
    }
    void TearDown() override
    {
        for (HANDLE h : open_)
            ClosePrinter(h);
        if (hModule_)
            FreeLibrary(hModule_);
        EXPECT_EQ(PLAT_LiveHandles(), handles_) << "every handle the module took was closed";
        PLAT_SetUser(u"Administrator", TRUE);
        GlobalBlockTest::TearDown();
    }
    // Printers of a test's own, added before the module is loaded.
    virtual void AddPrinters() {}

    BOOL Initialise(const std::u16string &printer) { return event_(printer.c_str(), PRINTER_EVENT_INITIALIZE, 0, 0); }
    // The printer opened for the test, closed at its end.
    HANDLE Open(const std::u16string &printer)
    {
        HANDLE h = nullptr;
        EXPECT_TRUE(OpenPrinterW(printer.c_str(), &h, nullptr)) << GetLastError();
        open_.push_back(h);
        return h;
    }
    static std::string Narrow(const std::u16string &s)
    {
        std::string n;
        for (char16_t c : s)
            n += (char)c;
        return n;
    }

    TestMachine machine_;
    HMODULE hModule_ = nullptr;
    PFN_DrvPrinterEvent event_ = nullptr;
    std::vector<HANDLE> open_;
    LONG handles_ = 0;
};
