// A printer of the driver in a test machine: a port whose output goes to a file, and a local
// printer on it whose driver files sit in the driver directory (they need not exist).
#pragma once
#include "platform/kernel/plat_path.h"
#include "platform/kernel/platform.h"
#include "platform/spooler/plat_spoolhost.h"
#include "tests/support/hostfile.h"

#include <gtest/gtest.h>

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
