// Fixture of the interface module's tests that build defaults through the plug-in bridge: the
// bridge's test printers (each test plug-in variant, the test description), printers of the
// test plug-in with descriptions of a test's own, and the defaults section as the module
// entry makes it.
#pragma once
#include "settings/cfgglobals.h"
#include "settings/drvlib.h"
#include "settings/envchk.h"
#include "settings/envstore.h"
#include "ui/uientry.h"
#include "tests/settings/oemtest.h"

#include <functional>
#include <future>
#include <string>
#include <thread>

class UiOemTest : public OemTest {
protected:
    void SetUp() override
    {
        InitializeCriticalSection(&hSem);
        OemTest::SetUp();
    }
    void TearDown() override
    {
        OemTest::TearDown();
        DeleteCriticalSection(&hSem);
    }

    // A printer of the full test plug-in whose description is the test description with the
    // lines added (and its plug-in line kept).
    std::u16string AddModel(const std::u16string &name, const std::u16string &base, const std::string &lines)
    {
        std::string file;
        for (char16_t c : base)
            file += (char)c;
        AddPrinterFiles(name, base, TpModule(TP_FULL), HostFile(file + ".pdd", TestPdd("*PlugIn: TPWRITE.DLL") + lines));
        return name;
    }

    // The printer's stored default DEVMODE as the spooler holds it; empty when there is none.
    std::vector<BYTE> Stored(const std::u16string &printer)
    {
        HANDLE h = Open(printer);
        DWORD needed = 0;
        GetPrinterW(h, 2, nullptr, 0, &needed);
        std::vector<BYTE> buf(needed ? needed : 1);
        if (!needed || !GetPrinterW(h, 2, buf.data(), needed, &needed))
            return {};
        const PRINTER_INFO_2W *pi = (const PRINTER_INFO_2W *)buf.data();
        if (!pi->pDevMode)
            return {};
        const BYTE *p = (const BYTE *)pi->pDevMode;
        return std::vector<BYTE>(p, p + pi->pDevMode->dmSize + pi->pDevMode->dmDriverExtra);
    }
    // Stores bytes as the printer's default DEVMODE, as another driver or a damaged store left
    // them.
    void Store(const std::u16string &printer, std::vector<BYTE> image)
    {
        HANDLE h = Open(printer);
        std::vector<BYTE> buf;
        DWORD needed = 0;
        GetPrinterW(h, 2, nullptr, 0, &needed);
        buf.resize(needed);
        ASSERT_TRUE(GetPrinterW(h, 2, buf.data(), needed, &needed));
        PRINTER_INFO_2W pi = *(PRINTER_INFO_2W *)buf.data();
        pi.pDevMode = (LPDEVMODEW)image.data();
        ASSERT_TRUE(SetPrinterW(h, 2, (const BYTE *)&pi, 0)) << GetLastError();
    }
};

// Runs a call while another thread holds the defaults section.
inline void WhileSectionBusy(const std::function<void()> &call)
{
    std::promise<void> entered, release;
    std::thread holder([&] {
        EnterCriticalSection(&hSem);
        entered.set_value();
        release.get_future().wait();
        LeaveCriticalSection(&hSem);
    });
    entered.get_future().wait();
    call();
    release.set_value();
    holder.join();
}

// The bytes of a DEVMODE as its sizes give them.
inline std::vector<BYTE> DmBytes(const PrivateDevmode *pdm)
{
    const BYTE *p = (const BYTE *)pdm;
    return std::vector<BYTE>(p, p + pdm->dmPublic.dmSize + pdm->dmPublic.dmDriverExtra);
}
