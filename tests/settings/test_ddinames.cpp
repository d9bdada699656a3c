// Names of the settings accessors: printer (short and long), plug-in, models, job, port and
// its network name, and the description's version, file name and path, each with its size
// rule at the capacity that holds it, one short of it and as a size query.
#include "platform/kernel/plat_setup.h"
#include "settings/ddinames.h"
#include "tests/settings/test_ddisupport.h"

namespace {

class DdiNames : public DdiTest {};

#define NAMETEST_PATH PLAT_DRIVER_DIR u"\\3\\MODEL.PDD"

std::function<LONG(PrivateDevmode *, LPWSTR, LONG)> Fn(LONG (*f)(PrivateDevmode *, LPWSTR, LONG))
{
    return f;
}

TEST_F(DdiNames, TextsOfThePrinterTheConfigurationAndTheDevmode)
{
    const std::u16string longName = u"KTQ Laser 5100 on the third floor, room 301";
    RunText({
        {"printer", Fn(DDIGetDeviceName), 64, 15, DdiZ(u"KTQ Laser 5100")},
        {"printer, size query", Fn(DDIGetDeviceName), 0, 15, u""},
        {"printer cut to four", Fn(DDIGetDeviceName), 4, 4, DdiZ(u"KTQ")},
        {"plug-in", Fn(DDIGetPlugInName), 64, 13, DdiZ(u"KTQLDSa3.DLL")},
        {"configuration's model", Fn(DDIGetCfgModelName), 64, 14, DdiZ(u"KTV Hollis 24")},
        {"configuration's model, size query", Fn(DDIGetCfgModelName), 0, 14, u""},
        {"DEVMODE's model", Fn(DDIGetModelName), 64, 14, DdiZ(u"KTV Hollis 24")},
        {"description version", Fn(DDIGetPDDVersion), 64, 5, DdiZ(u"1.04")},
        {"description version cut", Fn(DDIGetPDDVersion), 2, 2, DdiZ(u"1")},
        {"no job name", Fn(DDIGetJobName), 64, 0, u""},
    });
    // The whole name in the long-name block stands before the short one.
    ASSERT_TRUE(ENV_AttachLongPrinterName(dm_, longName.c_str()));
    RunText({{"long printer name", Fn(DDIGetDeviceName), 64, (LONG)longName.size() + 1, DdiZ(longName)},
             {"long printer name cut", Fn(DDIGetDeviceName), 8, 8, DdiZ(u"KTQ Las")}});
    WCHAR *pLong = dm_->pszLongName;
    // A field naming no block of its own is not followed.
    for (WCHAR *stale : {(WCHAR *)((BYTE *)pLong + 2), (WCHAR *)dm_}) {
        dm_->pszLongName = stale;
        RunText({{"stale long-name field", Fn(DDIGetDeviceName), 64, 15, DdiZ(u"KTQ Laser 5100")}});
    }
    dm_->pszLongName = pLong;

    // A model name that fills its field has no terminator: all 64 characters.
    const std::string model64(64, 'M');
    memcpy(dm_->szModelName, model64.data(), 64);
    RunText({{"model filling its field", Fn(DDIGetModelName), 80, 65, DdiZ(std::u16string(64, u'M'))}});
    memset(dm_->szModelName, 0, 64);
    RunText({{"empty model", Fn(DDIGetModelName), 8, 1, DdiZ(u"")}});

    // The job name's block, with and without its terminator.
    const std::u16string job = u"Quarterly report";
    HGLOBAL hJob = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (job.size() + 1) * 2);
    ASSERT_NE(hJob, nullptr);
    memcpy(GlobalLock(hJob), job.c_str(), job.size() * 2);
    GlobalUnlock(hJob);
    dm_->hJobName = hJob;
    RunText({{"job", Fn(DDIGetJobName), 64, 17, DdiZ(job)}, {"job, size query", Fn(DDIGetJobName), 0, 17, u""}});
    HGLOBAL hBare = GlobalAlloc(GMEM_MOVEABLE, 6);
    ASSERT_NE(hBare, nullptr);
    memcpy(GlobalLock(hBare), u"abc", 6);
    GlobalUnlock(hBare);
    dm_->hJobName = hBare;
    RunText({{"job name filling its block", Fn(DDIGetJobName), 64, 4, DdiZ(u"abc")}});
    GlobalFree(hBare);
    RunText({{"job name block freed", Fn(DDIGetJobName), 64, 0, u""}});
    dm_->hJobName = nullptr;
    GlobalFree(hJob);

    ASSERT_TRUE(Load(DDITEST_MINIMAL));
    RunText({{"no plug-in named", Fn(DDIGetPlugInName), 64, 0, u""},
             {"no version", Fn(DDIGetPDDVersion), 64, 0, u""},
             {"minimal's model", Fn(DDIGetCfgModelName), 64, 25, DdiZ(u"KTV Minimal Test Printer")}});
}

TEST_F(DdiNames, PortAndItsNetworkName)
{
    RunText({
        {"port", Fn(DDIGetDevicePort), 64, 6, DdiZ(u"KTQ1:")},
        {"port, exact capacity", Fn(DDIGetDevicePort), 6, 6, DdiZ(u"KTQ1:")},
        {"port, one short: its length, nothing copied", Fn(DDIGetDevicePort), 5, 6, u""},
        {"port, size query", Fn(DDIGetDevicePort), 0, 6, u""},
        {"port not redirected", Fn(DDIGetUNCName), 64, 0, u""},
    });
    ASSERT_TRUE(PLAT_WNetAddConnection(u"KTQ1:", u"\\\\fileserver\\laser"));
    RunText({
        {"redirected port", Fn(DDIGetUNCName), 64, 19, DdiZ(u"\\\\fileserver\\laser")},
        {"redirected port, exact capacity", Fn(DDIGetUNCName), 19, 19, DdiZ(u"\\\\fileserver\\laser")},
        {"redirected port, one short", Fn(DDIGetUNCName), 18, 0, u""},
        {"redirected port, size query", Fn(DDIGetUNCName), 0, 19, u""},
    });
    dm_->hPrinter = nullptr;
    RunText({{"port without a printer", Fn(DDIGetDevicePort), 64, 0, u""},
             {"network name without a printer", Fn(DDIGetUNCName), 64, 0, u""}});

    // A printer whose port is a network name already.
    ASSERT_TRUE(AddTestPrinter({.name = u"KTQ Network Laser",
                                .port = u"\\\\printsrv\\laser",
                                .output = u"C:\\OUTPUT\\unc.prn",
                                .dataFile = DRVLIBTEST_DATAFILE}));
    HANDLE hNet = nullptr;
    ASSERT_TRUE(OpenPrinterW(u"KTQ Network Laser", &hNet, nullptr));
    dm_->hPrinter = hNet;
    RunText({
        {"network port", Fn(DDIGetUNCName), 64, 17, DdiZ(u"\\\\printsrv\\laser")},
        {"network port, size query", Fn(DDIGetUNCName), 0, 17, u""},
        {"network port cut to five", Fn(DDIGetUNCName), 5, 17, DdiZ(u"\\\\pr")},
    });
    dm_->hPrinter = hPrinter_;
    ClosePrinter(hNet);
}

TEST_F(DdiNames, DescriptionFileNameAndPath)
{
    const std::u16string path = NAMETEST_PATH;
    const LONG n = (LONG)path.size();
    RunText({
        {"path", Fn(DDIGetPDDPath), 260, n, DdiZ(path)},
        {"path, exact capacity", Fn(DDIGetPDDPath), n + 1, n, DdiZ(path)},
        {"path, one short: its length + 1, nothing copied", Fn(DDIGetPDDPath), n, n + 1, u""},
        {"path, size query", Fn(DDIGetPDDPath), 0, 260, u""},
        {"name", Fn(DDIGetPDDName), 64, 9, DdiZ(u"MODEL.PDD")},
        {"name, exact capacity", Fn(DDIGetPDDName), 10, 9, DdiZ(u"MODEL.PDD")},
        {"name, one short", Fn(DDIGetPDDName), 9, 10, u""},
        {"name, size query", Fn(DDIGetPDDName), 0, 260, u""},
        {"name, negative capacity", Fn(DDIGetPDDName), -1, 0, u""},
    });
    dm_->hPrinter = nullptr;
    RunText({{"path without a printer", Fn(DDIGetPDDPath), 260, 0, u""},
             {"name without a printer", Fn(DDIGetPDDName), 64, 0, u""}});
    dm_->hPrinter = hPrinter_;
    Run({{"name of no DEVMODE", [](PrivateDevmode *) { return DDIGetPDDName(nullptr, nullptr, 0); }, 0},
         {"path with no buffer", [](PrivateDevmode *d) { return DDIGetPDDPath(d, nullptr, 10); }, 0}});
}

}  // namespace
