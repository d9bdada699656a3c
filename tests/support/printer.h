// A printer of the driver in a test machine: a port whose output goes to a file, and a local
// printer on it whose driver files sit in the driver directory (they need not exist).
#pragma once
#include "platform/kernel/plat_path.h"
#include "platform/kernel/platform.h"
#include "platform/spooler/plat_spoolhost.h"
#include "settings/devmode.h"
#include "tests/support/hostfile.h"

#include <gtest/gtest.h>

#include <vector>

// The folder of version 3 drivers.
#define KTQ_DRIVER_DIR PLAT_DRIVER_DIR u"\\3\\"

struct TestPrinter {
    LPCWSTR name = u"KTQ Laser 5100";
    LPCWSTR port = u"KTQ1:";
    LPCWSTR output = u"C:\\OUTPUT\\laser.prn";  // the port's file; NULL: the port is added
    LPCWSTR driverPath = KTQ_DRIVER_DIR u"KTQLGa3.DLL";
    LPCWSTR dataFile = KTQ_DRIVER_DIR u"MODEL.PDD";
    LPCWSTR configFile = KTQ_DRIVER_DIR u"KTQLIFa3.DLL";
    const BYTE *devmode = nullptr;  // the printer's default DEVMODE, or none
    DWORD version = 3;              // the driver's version
};

// Adds the port (with the folder of its file) and the printer; says what failed.
inline ::testing::AssertionResult AddTestPrinter(const TestPrinter &p)
{
    if (p.output) {
        HostMakeFolders(HostOf(p.output));
        if (!PLAT_SpoolAddPort(p.port, p.output))
            return ::testing::AssertionFailure() << "the port was not added, error " << GetLastError();
    }
    PLAT_PRINTERSPEC spec = {p.name,       u"KTQ PCL XL", p.version, p.driverPath,     p.dataFile,
                             p.configFile, p.port,        PRINTER_ATTRIBUTE_LOCAL, p.devmode};
    if (!PLAT_SpoolAddPrinter(&spec))
        return ::testing::AssertionFailure() << "the printer was not added, error " << GetLastError();
    return ::testing::AssertionSuccess();
}

// The printer's stored default DEVMODE, its dmSize + dmDriverExtra bytes; empty when it has none.
inline std::vector<BYTE> StoredDevmode(LPCWSTR printer)
{
    HANDLE h = nullptr;
    if (!OpenPrinterW(printer, &h, nullptr))
        return {};
    DWORD needed = 0;
    GetPrinterW(h, 2, nullptr, 0, &needed);
    std::vector<BYTE> buf(needed ? needed : 1), dm;
    if (needed && GetPrinterW(h, 2, buf.data(), needed, &needed))
        if (const DEVMODEW *d = ((const PRINTER_INFO_2W *)buf.data())->pDevMode)
            dm.assign((const BYTE *)d, (const BYTE *)d + d->dmSize + d->dmDriverExtra);
    ClosePrinter(h);
    return dm;
}

// Stores bytes as the printer's default DEVMODE, as another driver or a damaged store left
// them; says what failed.
inline ::testing::AssertionResult StoreDevmode(LPCWSTR printer, std::vector<BYTE> image)
{
    PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    if (!OpenPrinterW(printer, &h, &all))
        return ::testing::AssertionFailure() << "the printer was not opened, error " << GetLastError();
    DWORD needed = 0;
    GetPrinterW(h, 2, nullptr, 0, &needed);
    std::vector<BYTE> buf(needed ? needed : 1);
    BOOL ok = needed && GetPrinterW(h, 2, buf.data(), needed, &needed);
    if (ok) {
        PRINTER_INFO_2W pi = *(PRINTER_INFO_2W *)buf.data();
        pi.pDevMode = (LPDEVMODEW)image.data();
        ok = SetPrinterW(h, 2, (const BYTE *)&pi, 0);
    }
    const DWORD err = GetLastError();
    ClosePrinter(h);
    if (!ok)
        return ::testing::AssertionFailure() << "the DEVMODE was not stored, error " << err;
    return ::testing::AssertionSuccess();
}
