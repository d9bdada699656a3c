// Fixtures of the driver-library tests: a test machine with one printer whose driver data
// file is MODEL.PDD in the driver directory, the system version set by its code, and a check
// that no global block is left behind.
#pragma once
#include "platform/kernel/plat_setup.h"
#include "platform/spooler/plat_spoolhost.h"
#include "platform/kernel/platform.h"
#include "settings/drvlib.h"
#include "tests/support/hostfile.h"
#include "tests/support/leakcheck.h"
#include "tests/support/printer.h"
#include "tests/testmachine.h"

#include <gtest/gtest.h>

#include <string>

#define DRVLIBTEST_PRINTER u"KTQ Laser 5100"
#define DRVLIBTEST_DATAFILE KTQ_DRIVER_DIR u"MODEL.PDD"

// Makes the platform answer the version record of a system code.
inline void SetSystemCode(WindowsVersionCode code)
{
    struct Row {
        WindowsVersionCode code;
        DWORD platform, major, minor;
    } rows[] = {
        {WVC_WIN32S, VER_PLATFORM_WIN32s, 3, 10},
        {WVC_WIN95, VER_PLATFORM_WIN32_WINDOWS, 4, 0},
        {WVC_WIN98, VER_PLATFORM_WIN32_WINDOWS, 4, 10},
        {WVC_WINME, VER_PLATFORM_WIN32_WINDOWS, 4, 90},
        {WVC_NT351, VER_PLATFORM_WIN32_NT, 3, 51},
        {WVC_NT40, VER_PLATFORM_WIN32_NT, 4, 0},
        {WVC_WIN2000, VER_PLATFORM_WIN32_NT, 5, 0},
        {WVC_WINXP, VER_PLATFORM_WIN32_NT, 5, 1},
        {WVC_WIN2003, VER_PLATFORM_WIN32_NT, 5, 2},
        {WVC_VISTA, VER_PLATFORM_WIN32_NT, 6, 0},
        {WVC_OTHER, VER_PLATFORM_WIN32_NT, 6, 1},
    };
    for (const Row &r : rows)
        if (r.code == code) {
            PLAT_SetSystemVersion(r.major, r.minor, 1000, r.platform, nullptr);
            DRVLIB_ResetLevels();
            return;
        }
    ADD_FAILURE() << "no version record for code " << code;
}

// The machine as every test of the library finds it: Windows XP, and no block left over.
class DrvLibTest : public GlobalBlockTest {
protected:
    void SetUp() override
    {
        GlobalBlockTest::SetUp();
        SetSystemCode(WVC_WINXP);
    }
    void TearDown() override
    {
        PLAT_FailSystemVersion(FALSE);
        SetSystemCode(WVC_WINXP);
        GlobalBlockTest::TearDown();
    }

    TestMachine machine_;
};

// With a printer of the driver installed (its driver files need not exist).
class DrvLibPrinterTest : public DrvLibTest {
protected:
    void SetUp() override
    {
        DrvLibTest::SetUp();
        ASSERT_TRUE(AddTestPrinter({.name = DRVLIBTEST_PRINTER, .dataFile = DRVLIBTEST_DATAFILE}));
        ASSERT_TRUE(OpenPrinterW(DRVLIBTEST_PRINTER, &hPrinter_, nullptr)) << GetLastError();
        PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(DRVLIBTEST_PRINTER, &hAdmin_, &all)) << GetLastError();
    }
    void TearDown() override
    {
        if (hAdmin_)
            ClosePrinter(hAdmin_);
        if (hPrinter_)
            ClosePrinter(hPrinter_);
        PLAT_SetUser(u"Administrator", TRUE);
        DrvLibTest::TearDown();
    }

    HANDLE hPrinter_ = nullptr;  // opened with the default rights
    HANDLE hAdmin_ = nullptr;    // opened with every right
};
