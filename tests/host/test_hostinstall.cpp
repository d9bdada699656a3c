// Installing a printer with the host library: the driver files land in the driver directory,
// and a fresh process can open, configure and print to the printer.
#include "host/hostinstall.h"
#include "platform/kernel/plat_path.h"
#include "platform/spooler/plat_spoolhost.h"
#include "platform/kernel/platform.h"
#include "tests/host/machinesnap.h"
#include "tests/platform/spooltest.h"
#include "tests/support/cfgbuild.h"
#include "tests/support/dmbuild.h"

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
        HostWrite(pdd_, HostRead(KTQ_FIXTURE_PDD));
        HostWrite(plugin_, HostRead(KTQ_MODULE_DIR "/hollis24.DLL"));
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

// A fresh install of the sample printer in a new machine root: the interface module's
// initialisation stores its own default settings and adds the papers' forms, as another
// process then reads them.
TEST_F(HostInstallTest, TheInitialisationStoresTheDriversOwnDefaultsAndForms)
{
    const char *more[] = {KTQ_MODULE_DIR "/hollis24.DLL", nullptr};
    HOST_PRINTERSETUP s = setup_;
    s.pszPrinterName = u"Hollis";
    s.pszDescription = KTQ_EXAMPLES_DIR "/hollis24.pdd";
    s.ppszMoreFiles = more;
    std::string why;
    ASSERT_TRUE(HOST_InstallPrinter(&s, &why)) << why;

    ChildResult r = RunSpoolChild({"Guest", "0", "0", "Hollis", "dm", "get:Model", "get:SPLUserModePrinterDriver"});
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<BYTE> dm;
    size_t nl = r.out.find('\n');
    for (size_t i = 0; i + 1 < nl; i += 2)
        dm.push_back((BYTE)strtoul(r.out.substr(i, 2).c_str(), nullptr, 16));
    ASSERT_GE(dm.size(), 688u);
    const PrivateDevmode *pdm = DmView(dm);
    EXPECT_EQ(CfgVal(pdm->wCustDataOffset), 688) << "a driver DEVMODE";
    EXPECT_EQ(CfgVal(pdm->dmPublic.dmDriverVersion), 0x051F);
    EXPECT_EQ(std::u16string(pdm->dmPublic.dmDeviceName), u"Hollis");
    EXPECT_STREQ(pdm->szModelName, "KTV Hollis 24");
    EXPECT_EQ(CfgVal(pdm->dmPublic.dmPaperSize), 9) << "A4, the description's default";
    EXPECT_EQ(std::u16string(pdm->dmPublic.dmFormName), u"A4 210 x 297 mm");
    EXPECT_EQ(dm.size(), 688u + CfgVal(pdm->cbCustData));
    EXPECT_EQ(DmStoredChkSums(dm), DmComputeChkSums(dm));
    EXPECT_NE(r.out.find("\n1 " + Hex((const BYTE *)u"Hollis", 14) + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n1 " + Hex((const BYTE *)u"KTUMSTUB.DLL", 26) + "\n"), std::string::npos) << r.out;

    r = RunSpoolChild({"Guest", "0", "0", "Hollis", "forms"});
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Letter 8.5 x 11 in 215900 279400 4200 4200 211600 275100\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("A5 148 x 210 mm 147900 210000 4200 4200 143700 205700\n"), std::string::npos) << r.out;
}

// A description that does not compile, or a model without its plug-in, gives no defaults: the
// installation fails and the machine is as it was.
TEST_F(HostInstallTest, NoDefaultsNoPrinter)
{
    const std::string bad = dir_ + "/BAD.PDD", badPlugin = dir_ + "/BAD.DLL", lone = dir_ + "/LONE.PDD";
    HostWrite(lone, HostRead(KTQ_FIXTURE_PDD));
    HostWrite(bad, "*PDD-KTV: 1.0 no papers, no resolutions\n*Product: \"KTV Nothing\"\n");
    HostWrite(badPlugin, HostRead(KTQ_MODULE_DIR "/hollis24.DLL"));
    const char *badMore[] = {badPlugin.c_str(), nullptr};
    struct Case {
        const char *name;
        const char *pdd;
        const char *const *more;
    } cases[] = {
        {"a description without papers", bad.c_str(), badMore},
        {"no plug-in", lone.c_str(), nullptr},
    };
    ASSERT_TRUE(HOST_InstallPrinter(&setup_)) << "one printer there before";
    const std::string root = dir_ + "/machine";
    for (const Case &c : cases) {
        const std::map<std::string, std::string> before = Snapshot(root);
        HOST_PRINTERSETUP s = setup_;
        s.pszPrinterName = u"Refused";
        s.pszDescription = c.pdd;
        s.ppszMoreFiles = c.more;
        s.pszPortName = u"KTQ2:";
        s.pszOutputFile = u"C:\\OUTPUT\\refused.prn";
        std::string why;
        EXPECT_FALSE(HOST_InstallPrinter(&s, &why)) << c.name;
        EXPECT_NE(why.find("the interface module built no default settings"), std::string::npos) << c.name << ": " << why;
        EXPECT_EQ(Difference(before, Snapshot(root)), "") << c.name << ": the machine is as it was";
        HANDLE h;
        EXPECT_FALSE(OpenPrinterW(u"Refused", &h, nullptr)) << c.name;
    }
    EXPECT_TRUE(HOST_InitialisePrinter(kPrinter)) << "the first printer still initialises";
    EXPECT_FALSE(HOST_InitialisePrinter(u"No such printer"));
}

}  // namespace
