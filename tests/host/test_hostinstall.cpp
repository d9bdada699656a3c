// Installing a printer with the host library: the driver files land in the driver directory,
// and a fresh process can open, configure and print to the printer.
#include "host/hostinstall.h"
#include "platform/kernel/plat_path.h"
#include "platform/spooler/plat_spoolhost.h"
#include "platform/kernel/platform.h"
#include "tests/platform/spooltest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char16_t kPrinter[] = u"KTQ Laser 5100";
const char16_t kOutput[] = u"C:\\OUTPUT\\laser5100.prn";

class HostInstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = folder_.Path();
        ASSERT_TRUE(HOST_CreateMachine((dir_ + "/machine").c_str())) << GetLastError();
        // A printer description and a plug-in of the model, beside each other.
        pdd_ = dir_ + "/MODEL.PDD";
        plugin_ = dir_ + "/MODEL.DLL";
        HostWrite(pdd_, "*PDD-KTV: 1.0\n*ModelName: \"KTQ Laser 5100\"\n");
        HostWrite(plugin_, "plug-in");
        more_[0] = plugin_.c_str();
        setup_ = {kPrinter,
                  u"KTQ PCL XL",
                  KTQ_MODULE_DIR "/KTQLGa3.DLL",
                  KTQ_MODULE_DIR "/KTQLDSa3.DLL",
                  KTQ_MODULE_DIR "/KTQLIFa3.DLL",
                  pdd_.c_str(),
                  more_,
                  u"KTQ1:",
                  kOutput,
                  FALSE,
                  nullptr};
    }
    void TearDown() override
    {
        PLAT_SetUser(u"Administrator", TRUE);
    }

    HostTempFolder folder_{"ktqhost"};
    std::string dir_, pdd_, plugin_;
    const char *more_[2] = {nullptr, nullptr};
    HOST_PRINTERSETUP setup_;
};

TEST_F(HostInstallTest, InstalledPrinterWorksFromAFreshProcess)
{
    ASSERT_TRUE(HOST_InstallPrinter(&setup_)) << GetLastError();

    // The driver's files sit in version folder 3 of the driver directory, as built.
    const std::u16string drivers = std::u16string(PLAT_DRIVER_DIR) + u"\\3\\";
    struct File {
        const char16_t *name;
        std::string source;
    } files[] = {{u"KTQLGa3.DLL", KTQ_MODULE_DIR "/KTQLGa3.DLL"},
                 {u"KTQLDSa3.DLL", KTQ_MODULE_DIR "/KTQLDSa3.DLL"},
                 {u"KTQLIFa3.DLL", KTQ_MODULE_DIR "/KTQLIFa3.DLL"},
                 {u"MODEL.PDD", pdd_},
                 {u"model.dll", plugin_}};
    for (const File &f : files) {
        std::string installed = HostRead(HostOf(drivers + f.name));
        EXPECT_FALSE(installed.empty()) << f.source;
        EXPECT_EQ(installed, HostRead(f.source)) << f.source;
    }
    EXPECT_TRUE(HostExists(HostOf(kOutput))) << "the port's output file exists";
    EXPECT_EQ(HostRead(HostOf(kOutput)), "") << "and is empty";

    // The spooler names those files, and the graphics module loads from there.
    HANDLE h;
    ASSERT_TRUE(OpenPrinterW(kPrinter, &h, nullptr));
    BYTE buf[2048];
    DWORD needed;
    ASSERT_TRUE(GetPrinterDriverW(h, nullptr, 2, buf, sizeof buf, &needed));
    auto *d2 = reinterpret_cast<DRIVER_INFO_2W *>(buf);
    EXPECT_EQ(d2->cVersion, 3u);
    EXPECT_EQ(std::u16string(d2->pDriverPath), drivers + u"KTQLGa3.DLL");
    EXPECT_EQ(std::u16string(d2->pDataFile), drivers + u"MODEL.PDD");
    EXPECT_EQ(std::u16string(d2->pConfigFile), drivers + u"KTQLIFa3.DLL");
    HMODULE gm = LoadLibraryExW(d2->pDriverPath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    EXPECT_NE(gm, nullptr) << GetLastError();
    if (gm)
        FreeLibrary(gm);
    ClosePrinter(h);

    // A fresh process: a plain user prints but cannot configure; an administrator configures.
    std::string printer = "KTQ Laser 5100";
    ChildResult r = RunSpoolChild({"Guest", "0", "0", printer, "write:@PJL JOB\n"});
    EXPECT_EQ(r.status, 0);
    std::vector<BYTE> dm = TestDevmode(468, 0x42);
    std::string dmHex = Hex(dm.data(), dm.size());
    r = RunSpoolChild({"Guest", "0", "0", printer, "setdm:" + dmHex});
    EXPECT_EQ(r.status, 1) << "a plain user cannot set the default DEVMODE";
    r = RunSpoolChild({"Administrator", "1", "F000C", printer, "setdm:" + dmHex,
                  "set:Model:1:4B00540051000000", "write:@PJL EOJ\n"});
    EXPECT_EQ(r.status, 0);
    r = RunSpoolChild({"Guest", "0", "0", printer, "dm", "get:Model"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, dmHex + "\n1 4B00540051000000\n") << "what the administrator stored";
    EXPECT_EQ(HostRead(HostOf(kOutput)), "@PJL JOB\n@PJL EOJ\n");
}

TEST_F(HostInstallTest, FailedInstallationsAddNoPrinter)
{
    struct Case {
        const char *name;
        std::function<void(HOST_PRINTERSETUP &)> change;
        DWORD err;
    } cases[] = {
        {"a missing module",
         [](HOST_PRINTERSETUP &s) { s.pszSpoolModule = "/nonexistent/KTQLDSa3.DLL"; },
         ERROR_FILE_NOT_FOUND},
        {"no description", [](HOST_PRINTERSETUP &s) { s.pszDescription = nullptr; },
         ERROR_INVALID_PARAMETER},
        {"an output file outside the root",
         [](HOST_PRINTERSETUP &s) { s.pszOutputFile = u"\\\\srv\\x"; }, ERROR_PATH_NOT_FOUND},
        {"a plain user", [](HOST_PRINTERSETUP &) { PLAT_SetUser(u"Guest", FALSE); },
         ERROR_ACCESS_DENIED},
    };
    for (const Case &c : cases) {
        HOST_PRINTERSETUP s = setup_;
        c.change(s);
        SetLastError(0);
        EXPECT_FALSE(HOST_InstallPrinter(&s)) << c.name;
        EXPECT_EQ(GetLastError(), c.err) << c.name;
        PLAT_SetUser(u"Administrator", TRUE);
        HANDLE h;
        EXPECT_FALSE(OpenPrinterW(kPrinter, &h, nullptr)) << c.name;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME) << c.name;
    }
    // Two printers may share a port and its output file.
    ASSERT_TRUE(HOST_InstallPrinter(&setup_)) << GetLastError();
    HOST_PRINTERSETUP second = setup_;
    second.pszPrinterName = u"KTQ Laser 5100 (copy)";
    EXPECT_TRUE(HOST_InstallPrinter(&second)) << GetLastError();
    EXPECT_FALSE(HOST_InstallPrinter(&second)) << "the name is in use";
    EXPECT_EQ(GetLastError(), ERROR_PRINTER_ALREADY_EXISTS);
}

}  // namespace
