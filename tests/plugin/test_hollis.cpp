// The sample printers' plug-in, loaded by the bridge as any plug-in is: its settings in the
// DEVMODE and with the printer, its job text, property pages, watermarks and device answers;
// and "ktqprint install", after which the plug-in's configuration request compiles the sample
// configuration in the spool-side and the interface module.
#include "plugin/hldata.h"
#include "settings/cfglock.h"
#include "settings/cfgsect.h"
#include "settings/oemhooks.h"
#include "tests/settings/oemtest.h"
#include "tests/support/child.h"

#include <stdio.h>
#include <stdlib.h>

#include <functional>
#include <utility>

#include <string>
#include <vector>

namespace {

#define HOLLIS u"KTV Hollis 24"
#define HOLLISC u"KTV Hollis 24C"

std::string Written()
{
    std::string s(TP_Written(nullptr, 0), '\0');
    TP_Written((BYTE *)s.data(), (LONG)s.size());
    return s;
}

// The two sample printers installed in a machine, each with its plug-in beside its
// description, and a stand-in for the spool-side module's device writer loaded.
class Hollis : public OemBridgeTest {
protected:
    void SetUp() override
    {
        OemBridgeTest::SetUp();
        ASSERT_TRUE(PLAT_SpoolAddPort(u"HL1:", u"C:\\OUTPUT\\hollis.prn"));
        machine_.InstallDriverFile(KTQ_EXAMPLES_DIR "/hollis-common.pdd");
        for (const char *model : {"hollis24", "hollis24c"}) {
            std::u16string pdd = machine_.InstallDriverFile(std::string(KTQ_EXAMPLES_DIR "/") + model + ".pdd");
            machine_.InstallDriverFile(std::string(KTQ_MODULE_DIR "/") + model + ".DLL");
            ASSERT_TRUE(AddTestPrinter({.name = std::string(model) == "hollis24" ? HOLLIS : HOLLISC,
                                        .port = u"HL1:", .output = nullptr, .dataFile = pdd.c_str()}));
        }
        machine_.Install(KTQ_TESTPLUG_DIR "/TPWRITE.DLL", PLAT_DRIVER_DIR u"\\3\\KTQLDSa3.DLL");
        hWriter_ = LoadLibraryW(PLAT_DRIVER_DIR u"\\3\\KTQLDSa3.DLL");
        ASSERT_NE(hWriter_, nullptr);
        // The settings interface the plug-in reads and changes the DEVMODE through.
        hSettings_ = LoadLibraryW(machine_.InstallDriverFile(KTQ_MODULE_DIR "/KTQLIFa3.DLL").c_str());
        ASSERT_NE(hSettings_, nullptr) << GetLastError();
    }
    void TearDown() override
    {
        OemBridgeTest::TearDown();
        if (hWriter_)
            FreeLibrary(hWriter_);
        if (hSettings_)
            FreeLibrary(hSettings_);
    }

    PrivateDevmode *Dm(LPCWSTR printer, const char *model)
    {
        return OemBridgeTest::Dm(printer, sizeof(HLDATA), model);
    }
    PrivateDevmode *Dm() { return Dm(HOLLIS, "KTV Hollis 24"); }
    static HLDATA &Data(PrivateDevmode *pdm) { return *(HLDATA *)((BYTE *)pdm + DM_CUSTDATA_OFFSET); }

    HMODULE hWriter_ = nullptr;
    HMODULE hSettings_ = nullptr;
};

TEST_F(Hollis, SettingsStartFromThePrintersOwn)
{
    EXPECT_EQ(OEMGetCustDataSize(HOLLIS), (LONG)sizeof(HLDATA));
    EXPECT_EQ(OEMTotalDevmodeSize(HOLLIS, 0), DM_CUSTDATA_OFFSET + (LONG)sizeof(HLDATA));

    PrivateDevmode *a = Dm();
    ASSERT_TRUE(OEMInitCustData(a));
    EXPECT_EQ(Data(a).dwSignature, HL_SIGNATURE);
    EXPECT_EQ(Data(a).wDensity, HL_DENSITY_DEFAULT);
    EXPECT_EQ(Data(a).wFlags, 0);

    // What a DEVMODE writes becomes the printer's own: the next one starts from it.
    Data(a).wFlags = HLF_ECONOMODE | HLF_HOLD;
    Data(a).wDensity = 5;
    memcpy(Data(a).szHoldKey, "ALICE", 6);
    ASSERT_TRUE(OEMWriteCustData(a));
    PrivateDevmode *b = Dm();
    ASSERT_TRUE(OEMInitCustData(b));
    EXPECT_EQ(memcmp(&Data(b), &Data(a), sizeof(HLDATA)), 0);
    // Installing again keeps valid stored settings.
    ASSERT_TRUE(OEMDevInstall(b, HOLLIS, nullptr, nullptr));
    PrivateDevmode *c = Dm();
    ASSERT_TRUE(OEMReadCustData(c));
    EXPECT_EQ(Data(c).wDensity, 5);

    // A small DEVMODE gets nothing written into it.
    PrivateDevmode *small = DmBuilder().DeviceName(HOLLIS).CustData(8).Build();
    devmodes_.push_back(small);
    EXPECT_FALSE(OEMInitCustData(small));
}

TEST_F(Hollis, DamagedSettingsAreRepaired)
{
    struct Row {
        const char *name;
        std::function<void(HLDATA &)> damage;
        WORD flags, density;
        std::string key;
    } rows[] = {
        {"another signature: the defaults", [](HLDATA &d) { d.dwSignature = 0x12345678; }, 0, 3, ""},
        {"another version: the defaults", [](HLDATA &d) { d.wVersion = 9; d.wDensity = 5; }, 0, 3, ""},
        {"density too high", [](HLDATA &d) { d.wDensity = 9; }, 0, 5, ""},
        {"density 0", [](HLDATA &d) { d.wDensity = 0; }, 0, 1, ""},
        {"unknown flags", [](HLDATA &d) { d.wFlags = 0xFFFF; }, HLF_ALL, 3, ""},
        {"a key with a bad character", [](HLDATA &d) { memcpy(d.szHoldKey, "AB$CD", 6); }, 0, 3, "AB"},
        {"a key without terminator", [](HLDATA &d) { memset(d.szHoldKey, 'K', HL_HOLDKEY_SIZE); }, 0, 3,
         std::string(HL_HOLDKEY_SIZE - 1, 'K')},
    };
    for (const Row &r : rows) {
        PrivateDevmode *pdm = Dm();
        HL_Defaults(&Data(pdm));
        r.damage(Data(pdm));
        EXPECT_FALSE(HL_Valid(&Data(pdm))) << r.name;
        ASSERT_TRUE(OEMUpdateCustData(pdm, 0)) << r.name;
        EXPECT_TRUE(HL_Valid(&Data(pdm))) << r.name;
        EXPECT_EQ(Data(pdm).wFlags, r.flags) << r.name;
        EXPECT_EQ(Data(pdm).wDensity, r.density) << r.name;
        EXPECT_EQ(std::string(Data(pdm).szHoldKey), r.key) << r.name;
    }
    // A damaged stored copy is not taken.
    HANDLE h = Dm()->hPrinter;
    BYTE junk[sizeof(HLDATA) + 4] = {1, 2, 3};
    ASSERT_EQ(SetPrinterDataW(h, HL_STORED_VALUE, REG_BINARY, junk, sizeof junk), NO_ERROR);
    PrivateDevmode *pdm = Dm();
    ASSERT_TRUE(OEMInitCustData(pdm));
    EXPECT_EQ(Data(pdm).wDensity, HL_DENSITY_DEFAULT);
}

// Collated copies of the whole job are asked of the printer; uncollated ones go as page
// copies in the stream and one copy asks for nothing.
TEST_F(Hollis, CollatedCopiesAreTheJobsQuantity)
{
    const struct {
        const char *name;
        DWORD fields;
        short collate, copies;
        const char *qty;
    } rows[] = {
        {"three collated", DM_COLLATE, DMCOLLATE_TRUE, 3, "@PJL SET QTY=3\n"},
        {"largest", DM_COLLATE, DMCOLLATE_TRUE, 32767, "@PJL SET QTY=32767\n"},
        {"one collated", DM_COLLATE, DMCOLLATE_TRUE, 1, ""},
        {"three uncollated", DM_COLLATE, DMCOLLATE_FALSE, 3, ""},
        {"collation not stated", 0, DMCOLLATE_TRUE, 3, ""},
    };
    PrivateDevmode *pdm = Dm();
    ASSERT_TRUE(OEMInitCustData(pdm));
    for (const auto &r : rows) {
        TP_Reset();
        pdm->dmPublic.dmFields = (pdm->dmPublic.dmFields & ~DM_COLLATE) | r.fields;
        pdm->dmPublic.dmCollate = r.collate;
        pdm->dmPublic.dmCopies = r.copies;
        EXPECT_GT(OEMPJLCustJobHeader(pdm), 0) << r.name;
        EXPECT_EQ(Written(), std::string("@PJL SET ECONOMODE=OFF\n@PJL SET DENSITY=3\n") + r.qty) << r.name;
    }
}

TEST_F(Hollis, JobTextReachesTheDeviceWriter)
{
    PrivateDevmode *pdm = Dm();
    ASSERT_TRUE(OEMInitCustData(pdm));
    LONG n = OEMPJLCustJobHeader(pdm);
    EXPECT_EQ(Written(), "@PJL SET ECONOMODE=OFF\n@PJL SET DENSITY=3\n");
    EXPECT_EQ(n, (LONG)Written().size()) << "the bytes written";
    TP_Reset();
    Data(pdm).wFlags = HLF_ECONOMODE | HLF_HOLD;
    Data(pdm).wDensity = 4;
    memcpy(Data(pdm).szHoldKey, "ALICE", 6);
    EXPECT_GT(OEMPJLCustJobHeader(pdm), 0);
    EXPECT_EQ(Written(), "@PJL SET ECONOMODE=ON\n@PJL SET DENSITY=4\n@PJL SET HOLD=STORE\n"
                         "@PJL SET JOBNAME=\"ALICE\"\n");
    TP_Reset();
    EXPECT_EQ(OEMPJLCustJobFooter(pdm), 1) << "the closing language switch is wanted";
    EXPECT_EQ(Written(), "@PJL RESET\n");
    TP_Reset();
    EXPECT_EQ(OEMPDLCustJobHeader(pdm), 1);
    EXPECT_EQ(OEMPDLCustPageHeader(pdm), 1);
    EXPECT_EQ(Written(), "") << "the PCL XL stream needs nothing of the plug-in";

    // Without the device writer nothing is written and no language switch is wanted.
    FreeLibrary(hWriter_);
    hWriter_ = nullptr;
    EXPECT_EQ(OEMPJLCustJobHeader(pdm), 0);
    EXPECT_EQ(OEMPJLCustJobFooter(pdm), 0);
}

TEST_F(Hollis, PagesWatermarksInsertsAndCapabilities)
{
    PrivateDevmode *pdm = Dm();
    LPVOID pages = nullptr;
    DWORD count = 0;
    ASSERT_EQ(OEMGetPropertyPages(pdm, HOLLIS, nullptr, OEMSESS_DOCPROPERTIES, &pages, &count), 1);
    ASSERT_EQ(count, 2u);
    HGLOBAL hPages = GlobalHandle(pages);
    ASSERT_NE(hPages, nullptr) << "a movable block the caller frees";
    EXPECT_EQ(GlobalSize(hPages), 2 * sizeof(PROPSHEETPAGEW));
    const PROPSHEETPAGEW *p = (const PROPSHEETPAGEW *)pages;
    EXPECT_EQ(p[0].dwSize, 48u);
    EXPECT_EQ(std::u16string(p[0].pszTitle), u"Hollis Features");
    EXPECT_EQ(std::u16string(p[1].pszTitle), u"Job Storage");
    EXPECT_EQ(p[1].hInstance, GetModuleHandleW(u"hollis24.DLL"));
    EXPECT_NE(p[1].pfnDlgProc, nullptr);
    EXPECT_NE(pdm->pFuncTable, nullptr) << "the sheet keeps the plug-in";
    EXPECT_NE(pdm->hSession, nullptr);
    DRVLIB_FreeBlock(pages);
    OEMEndSession(pdm);
    EXPECT_EQ(pdm->pFuncTable, nullptr);
    EXPECT_TRUE(OEMAsterixUI(HOLLIS));

    WCHAR text[OEM_WMARK_TEXT_SIZE], face[OEM_WMARK_FACE_SIZE];
    LONG v[10];
    EXPECT_EQ(OEMGetWmarkParams(pdm, 1, text, face, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                                &v[7], &v[8], &v[9]),
              1);
    EXPECT_EQ(std::u16string(text), u"CONFIDENTIAL");
    EXPECT_EQ(v[1], 700);
    EXPECT_EQ(v[3], 450);
    EXPECT_EQ(OEMGetWmarkParams(pdm, 4, text, face, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                                &v[7], &v[8], &v[9]),
              0);
    LONG page = -1, tray = -1, code = -1, after = -1;
    EXPECT_EQ(OEMGetIPPInfo(pdm, nullptr, &page, &tray, &code, &after), nullptr) << "the only insert";
    EXPECT_EQ(page, 0);
    EXPECT_EQ(after, 0);

    struct Cap {
        LPCWSTR printer;
        const char *model;
        WORD cap;
        INT handled;
        LONG answer;
    } caps[] = {{HOLLIS, "KTV Hollis 24", 30, 1, 1},
                {HOLLIS, "KTV Hollis 24", 32, 1, 0},
                {HOLLISC, "KTV Hollis 24C", 32, 1, 1},
                {HOLLIS, "KTV Hollis 24", 7, 0, 0}};
    for (const Cap &c : caps) {
        INT handled = 9;
        EXPECT_EQ(OEMDevCaps(c.printer, nullptr, c.cap, nullptr, Dm(c.printer, c.model), &handled), c.answer)
            << c.model << " " << c.cap;
        EXPECT_EQ(handled, c.handled) << c.model << " " << c.cap;
    }
}

TEST_F(Hollis, DocumentsAndEventsKeepTheSettingsValid)
{
    PrivateDevmode *pdm = Dm();
    HL_Defaults(&Data(pdm));
    Data(pdm).wDensity = 0;
    EXPECT_EQ(OEMDocumentEvent(pdm->hPrinter, nullptr, DOCUMENTEVENT_CREATEDCPRE, 0, nullptr, 0, pdm,
                               nullptr),
              1);
    EXPECT_EQ(Data(pdm).wDensity, HL_DENSITY_MIN);
    EXPECT_EQ(OEMDocumentEvent(pdm->hPrinter, nullptr, DOCUMENTEVENT_STARTDOC, 0, nullptr, 0, nullptr,
                               HOLLIS),
              0)
        << "not the plug-in's event";
    Data(pdm).wFlags = 0xFF00;
    EXPECT_EQ(OEMStartDoc(pdm, u"Doc"), 1);
    EXPECT_EQ(Data(pdm).wFlags, 0);
    EXPECT_EQ(OEMEndDoc(pdm), 1);
    EXPECT_EQ(pdm->hSession, nullptr);
}

// The plug-in knows the DEVMODE only through the settings interface of the module that loaded
// it: its data at the address the interface gives, the printer and the model by keyword.
TEST_F(Hollis, ThePluginReadsTheDevmodeThroughTheSettingsInterface)
{
    PrivateDevmode *pdm = Dm(HOLLISC, "KTV Hollis 24C");
    pdm->pCustData = nullptr;  // as in a copy whose recorded address is not its own
    ASSERT_TRUE(OEMInitCustData(pdm));
    EXPECT_EQ(Data(pdm).dwSignature, HL_SIGNATURE);
    INT handled = 0;
    EXPECT_EQ(OEMDevCaps(HOLLISC, nullptr, 32, nullptr, pdm, &handled), 1);

    // Without the interface the plug-in finds neither its data nor the model.
    FreeLibrary(hSettings_);
    hSettings_ = nullptr;
    PrivateDevmode *other = Dm(HOLLISC, "KTV Hollis 24C");
    EXPECT_FALSE(OEMInitCustData(other));
    EXPECT_NE(Data(other).dwSignature, HL_SIGNATURE) << "its data untouched";
    EXPECT_EQ(OEMDevCaps(HOLLISC, nullptr, 32, nullptr, other, &handled), 0);
}

TEST_F(Hollis, ConfigurationRequestCompilesTheSampleConfiguration)
{
    for (const auto &[printer, model] :
         {std::pair<LPCWSTR, const char *>{HOLLIS, "KTV Hollis 24"}, {HOLLISC, "KTV Hollis 24C"}}) {
        PrivateDevmode *pdm = Dm(printer, model);
        ASSERT_EQ(OEMGetConfig(pdm, 0), 1) << model;
        CfgInfo *p = SecureCFGHandle(pdm->hCfg);
        ASSERT_NE(p, nullptr);
        const SectInfo &s = p->CfgSections[CFGSECT_MODEL];
        ASSERT_NE(s.hData, nullptr);
        EXPECT_STREQ((const char *)GlobalLock(s.hData), model);
        GlobalUnlock(s.hData);
        ReleaseCFGHandle(pdm->hCfg);
    }
}

// The installed printer, through the modules a spooler loads: "ktqprint install" copies the
// plug-in beside the description, and both modules compile the configuration through it.
TEST(HollisInstall, KtqprintInstallsThePluginWhoseRequestCompilesTheConfiguration)
{
    HostTempFolder folder("ktqhollis");
    const std::string tmpl = folder.Path();
    const std::string machine = tmpl + "/m";
    for (const char *model : {"hollis24", "hollis24c"}) {
        ChildResult r = RunChild(KTQ_KTQPRINT, {"install", "--machine", machine, "--name", model,
                                                std::string(KTQ_EXAMPLES_DIR "/") + model + ".pdd",
                                                tmpl + "/" + model + ".prn"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(HostExists(machine + "/c/WINDOWS/system32/spool/drivers/w32x86/3/" + model + ".DLL"))
            << "the plug-in lies beside the description";
    }
    ASSERT_TRUE(PLAT_MachineCreate(machine.c_str()));
    PLAT_SetUser(u"Administrator", TRUE);
    for (const char *module : {"KTQLDSa3.DLL", "KTQLIFa3.DLL"}) {
        std::u16string path = std::u16string(PLAT_DRIVER_DIR u"\\3\\");
        for (const char *c = module; *c; c++)
            path += (WCHAR)*c;
        HMODULE h = LoadLibraryW(path.c_str());
        ASSERT_NE(h, nullptr) << module;
        typedef LONG(WINAPI * PFN)(PrivateDevmode *, DWORD);
        PFN pfn = PLAT_ProcCast<PFN>(GetProcAddress(h, "_OEMGetConfig@8"));
        ASSERT_NE(pfn, nullptr);
        for (const auto &[printer, model] : {std::pair<LPCWSTR, const char *>{u"hollis24", "KTV Hollis 24"},
                                              {u"hollis24c", "KTV Hollis 24C"}}) {
            PrivateDevmode *pdm = DmBuilder().DeviceName(printer).Model(model).Build();
            ASSERT_NE(pdm, nullptr);
            PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
            ASSERT_TRUE(OpenPrinterW(printer, &pdm->hPrinter, &all));
            EXPECT_EQ(pfn(pdm, 0), 1) << module << " " << model;
            CfgInfo *p = SecureCFGHandle(pdm->hCfg);
            ASSERT_NE(p, nullptr) << module << " " << model;
            const SectInfo &s = p->CfgSections[CFGSECT_MODEL];
            EXPECT_STREQ(s.hData ? (const char *)GlobalLock(s.hData) : "", model) << module;
            if (s.hData)
                GlobalUnlock(s.hData);
            ReleaseCFGHandle(pdm->hCfg);
            ClosePrinter(pdm->hPrinter);
            ENV_FreeDevmode(pdm);
        }
        EXPECT_TRUE(FreeLibrary(h));
    }
}

}  // namespace
