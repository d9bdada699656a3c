// Binding plug-in function tables: the plug-in found from the description's path, the
// procedure slots each variant fills, candidates reused or released, reference counts, the
// registry of live tables across printers and threads, and what is refused.
#include "tests/settings/oemtest.h"

#include "settings/oemhooks.h"
#include "tests/support/allocsweep.h"

#include <atomic>
#include <thread>

namespace {

class OemTable : public OemTest {};

TEST_F(OemTable, PluginPathIsTheDescriptionPathEndingInDll)
{
    const std::u16string drv = PLAT_DRIVER_DIR u"\\3\\";
    AddPrinterFiles(u"TP SHORT", u"A", "", KTQ_TESTPLUG_DIR "/testplug.pdd");
    struct Row {
        const char *name;
        std::u16string printer;
        BOOL ok;
        std::u16string path;
    } rows[] = {
        {"MODEL.PDD gives MODEL.DLL", TpPrinter(TP_FULL), TRUE, drv + u"FULL.DLL"},
        {"whether or not the module exists", TpPrinter(TP_NONE), TRUE, drv + u"NONE.DLL"},
        {"the last three characters, whatever they are", u"TP SHORT", TRUE, drv + u"A.DLL"},
        {"no such printer", u"TP MISSING", FALSE, u""},
    };
    for (const Row &r : rows) {
        WCHAR buf[OEM_DLLNAME_SIZE] = {u'x'};
        EXPECT_EQ(GetOEMDLLName(r.printer.c_str(), buf), r.ok) << r.name;
        EXPECT_EQ(std::u16string(buf), r.path) << r.name;
    }
    WCHAR buf[OEM_DLLNAME_SIZE];
    EXPECT_FALSE(GetOEMDLLName(nullptr, buf));
}

TEST_F(OemTable, LongestDescriptionPathTheSpoolerHolds)
{
    // The spooler keeps paths of up to 259 characters; the plug-in path is as long.
    const std::u16string sub = std::u16string(100, u'D');
    const std::u16string dir = PLAT_DRIVER_DIR u"\\3\\" + sub;
    (void)!system(("mkdir -p '" + HostOf(dir) + "'").c_str());
    const std::u16string name(259 - dir.size() - 5, u'F');
    AddPrinterFiles(u"TP LONGPATH", sub + u"\\" + name, "", KTQ_TESTPLUG_DIR "/testplug.pdd");
    WCHAR buf[OEM_DLLNAME_SIZE];
    ASSERT_TRUE(GetOEMDLLName(u"TP LONGPATH", buf));
    EXPECT_EQ(std::u16string(buf), dir + u"\\" + name + u".DLL");
}

// Which slots each variant fills, and from which of its names.
TEST_F(OemTable, SlotsOfEachVariant)
{
    struct Slot {
        const char *field;
        size_t off;
        const char *full, *partial, *legacy;  // the procedure bound, or nullptr
    } slots[] = {
#define S(f, a, b, c) {#f, offsetof(FTAB, f), a, b, c}
        S(pfnAbortDoc, "OEM_AbortDoc", nullptr, nullptr),
        S(pfnBeginSession, "OEM_BeginSession", "OEM_BeginSession", nullptr),
        S(pfnDevCaps, "OEM_DevCaps", "OEM_DevCaps", "OEMDevCaps"),
        S(pfnDevInstall, "OEM_DevInstall", nullptr, nullptr),
        S(pfnDevDelete, "OEM_DevDelete", nullptr, nullptr),
        S(pfnEndDoc, "OEM_EndDoc", "OEM_EndDoc", nullptr),
        S(pfnEndSession, "OEM_EndSession", nullptr, nullptr),
        S(pfnGetCustDataSize, "OEM_GetCustDataSize", "OEM_GetCustDataSize", "OEMGetCustDataSize"),
        S(pfnGetCustDataSizeEx, "OEM_GetCustDataSizeEx", nullptr, "OEMGetCustDataSizeEx"),
        S(pfnGetPropertyPages, "OEM_GetPropertyPages", "OEM_GetPropertyPages", nullptr),
        S(pfnDocPropertySheets, "DrvDocumentPropertySheets", nullptr, "DrvDocumentPropertySheets"),
        S(pfnDevPropertySheets, "DrvDevicePropertySheets", nullptr, "DrvDevicePropertySheets"),
        S(pfnOldDriverDialog, "OEMDriverDialog", nullptr, nullptr),
        S(pfnPropSheet, "OEMPropSheet", nullptr, nullptr),
        S(pfnInitCustData, "OEM_InitCustData", "OEM_InitCustData", "OEMInitCustData"),
        S(pfnInitCustDataEx, "OEM_InitCustDataEx", nullptr, nullptr),
        S(pfnPDLCustJobHeader, "OEM_PDLCustJobHeader", nullptr, nullptr),
        S(pfnPDLCustPageHeader, "OEM_PDLCustPageHeader", nullptr, nullptr),
        S(pfnPJLCustJobFooter, "OEM_PJLCustJobFooter", nullptr, nullptr),
        S(pfnPJLCustJobHeader, "OEM_PJLCustJobHeader", nullptr, nullptr),
        S(pfnOldPCLCustJobHeader, "OEMPCLCustJobHeader", "OEMPCLCustJobHeader", "OEMPCLCustJobHeader"),
        S(pfnOldPCLCustPageHeader, "OEMPCLCustPageHeader", "OEMPCLCustPageHeader", "OEMPCLCustPageHeader"),
        S(pfnOldPJLCustJobFooter, "OEMPJLCustJobFooter", "OEMPJLCustJobFooter", "OEMPJLCustJobFooter"),
        S(pfnOldPJLCustJobHeader, "OEMPJLCustJobHeader", "OEMPJLCustJobHeader", "OEMPJLCustJobHeader"),
        S(pfnReadCustData, "OEM_ReadCustData", "OEMReadCustData", "OEMReadCustData"),
        S(pfnStartDoc, "OEM_StartDoc", "OEM_StartDoc", nullptr),
        S(pfnWriteCustData, "OEM_WriteCustData", "OEM_WriteCustData", "OEMWriteCustData"),
        S(pfnUpdateCustData, "OEM_UpdateCustData", "OEM_UpdateCustData", "OEMUpdateCustData"),
        S(pfnGetWmarkParams, "OEM_GetWmarkParams", "OEM_GetWmarkParams", nullptr),
        S(pfnGetWmarkParamsEx, "OEM_GetWmarkParamsEx", nullptr, nullptr),
        S(pfnGetIPPInfo, "OEM_GetIPPInfo", nullptr, nullptr),
        S(pfnGetDiskFontList, "OEM_GetDiskFontList", nullptr, nullptr),
        S(pfnDocumentEvent, "OEM_DocumentEvent", "OEM_DocumentEvent", nullptr),
        S(pfnBidiGetPrinterData, "OEM_BidiGetPrinterData", nullptr, nullptr),
        S(pfnDriverDialog, "OEM_DriverDialog", nullptr, nullptr),
        S(pfnGetConfig, "OEM_GetConfig", nullptr, nullptr),
        S(pvUnused164, nullptr, nullptr, nullptr),
        S(pfnInitUIData, "OEM_InitUIData", "OEM_InitUIData", nullptr),
        S(pfnSetHPVList, nullptr, nullptr, nullptr),  // not on Windows XP
#undef S
    };
    static_assert(sizeof slots / sizeof slots[0] == FTAB_NUM_SLOTS);
    for (TpVariant v : {TP_FULL, TP_PARTIAL, TP_LEGACY, TP_EMPTY}) {
        FTAB *t = FillFunctionTable(nullptr, TpPrinter(v).c_str());
        ASSERT_NE(t, nullptr) << TpName(v);
        for (const Slot &s : slots) {
            const char *want = v == TP_FULL ? s.full : v == TP_PARTIAL ? s.partial : v == TP_LEGACY ? s.legacy : nullptr;
            FARPROC got;
            memcpy(&got, (BYTE *)t + s.off, sizeof got);
            FARPROC expect = want ? GetProcAddress(t->hModule, want) : nullptr;
            EXPECT_TRUE(!want || expect) << TpName(v) << " " << s.field << ": " << want << " not exported";
            EXPECT_EQ(got, expect) << TpName(v) << " " << s.field;
        }
        FreeFunctionTable(t, FALSE);
    }
}

TEST_F(OemTable, NeverCalledProcedureLookedUpByVersion)
{
    struct Row {
        WindowsVersionCode code;
        bool bound;
    } rows[] = {{WVC_WINXP, false},  {WVC_WIN2000, false}, {WVC_NT40, false},
                {WVC_WIN2003, false}, {WVC_VISTA, false},  {WVC_WINME, true},
                {WVC_WIN95, true},    {WVC_NT351, true},   {WVC_OTHER, true}};
    HMODULE h = LoadLibraryW(TpDriverFile(TP_FULL, u"DLL").c_str());
    ASSERT_NE(h, nullptr);
    for (const Row &r : rows) {
        SetSystemCode(r.code);
        FTAB t;
        memset(&t, 0, sizeof t);
        FillOEMFuncPtrs(&t, h);
        EXPECT_EQ(t.pfnSetHPVList != nullptr, r.bound) << "system code " << r.code;
        EXPECT_NE(t.pfnStartDoc, nullptr) << "system code " << r.code;
    }
    FreeLibrary(h);
}

TEST_F(OemTable, TableLayoutAndReferences)
{
    FTAB *t = nullptr;
    ASSERT_TRUE(OEMEnable(TpPrinter(TP_FULL).c_str(), &t));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->cbSize, FTAB_SIZE);
    EXPECT_EQ(t->dwVersion, FTAB_VERSION);
    EXPECT_EQ(t->cRef, 1);
    EXPECT_EQ(t->hModule, GetModuleHandleW(TpDriverFile(TP_FULL, u"DLL").c_str()));
    EXPECT_EQ(std::u16string(t->pszName), TpPrinter(TP_FULL));
    HGLOBAL hName = GlobalHandle(t->pszName);
    ASSERT_NE(hName, nullptr);
    EXPECT_EQ(GlobalSize(hName), 4u * 7 + 4) << "4 x length + 4 bytes";

    // The same caller's variable: the table is reused, the module loaded once.
    FTAB *first = t;
    ASSERT_TRUE(OEMEnable(TpPrinter(TP_FULL).c_str(), &t));
    EXPECT_EQ(t, first);
    EXPECT_EQ(t->cRef, 2);
    EXPECT_EQ(TP_AttachCount("FULL"), 1);
    FreeFunctionTable(t, FALSE);
    EXPECT_EQ(t->cRef, 1);
    EXPECT_EQ(TP_Attached("FULL"), 1);
    // Disable releases with force, whatever the count.
    OEM_AddRef(t);
    EXPECT_TRUE(OEMDisable(&t));
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(TP_Attached("FULL"), 0);
    EXPECT_FALSE(OEMDisable(&t)) << "nothing bound";
    EXPECT_FALSE(OEMDisable(nullptr));
    EXPECT_FALSE(OEMEnable(TpPrinter(TP_FULL).c_str(), nullptr));
    FreeFunctionTable(nullptr, TRUE);
}

TEST_F(OemTable, CandidateOfAnotherPrinterIsReleasedWithForce)
{
    FTAB *a = FillFunctionTable(nullptr, TpPrinter(TP_FULL).c_str());
    ASSERT_NE(a, nullptr);
    OEM_AddRef(a);  // someone else holds it too: force still releases it
    FTAB *b = FillFunctionTableEx(nullptr, TpPrinter(TP_LEGACY).c_str(), a);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(TP_Attached("FULL"), 0);
    EXPECT_EQ(TP_Attached("LEGACY"), 1);
    EXPECT_EQ(FTAB_LiveCount(), 1) << "the candidate is gone, whoever else held it";
    // The name is compared exactly: another case is another printer's table.
    EXPECT_TRUE(FTAB_ThisDevice(u"TP LEGACY", b));
    EXPECT_FALSE(FTAB_ThisDevice(u"tp legacy", b));
    EXPECT_FALSE(FTAB_ThisDevice(u"TP LEGAC", b));
    EXPECT_FALSE(FTAB_ThisDevice(u"TP LEGACYX", b));
    FreeFunctionTable(b, FALSE);
}

TEST_F(OemTable, CandidatesThatAreNotLiveTablesAreNeverFollowed)
{
    // Looks like a table in every field, but was never handed out.
    FTAB fake;
    memset(&fake, 0, sizeof fake);
    fake.cbSize = FTAB_SIZE;
    fake.dwVersion = FTAB_VERSION;
    fake.cRef = 1;
    fake.hModule = (HMODULE)0x1000;
    fake.pszName = (WCHAR *)u"TP FULL";
    FTAB *gone = FillFunctionTable(nullptr, TpPrinter(TP_FULL).c_str());
    ASSERT_NE(gone, nullptr);
    FreeFunctionTable(gone, FALSE);
    ASSERT_EQ(FTAB_LiveCount(), 0);
    EXPECT_FALSE(FTAB_Valid(gone));
    EXPECT_FALSE(FTAB_Valid(&fake));
    FreeFunctionTable(&fake, TRUE);  // ignored
    FreeFunctionTable(gone, TRUE);   // ignored

    for (FTAB *cand : {&fake, gone, (FTAB *)(UINT_PTR)0x10}) {
        FTAB *t = FillFunctionTableEx(nullptr, TpPrinter(TP_FULL).c_str(), cand);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->cRef, 1) << "a new table";
        EXPECT_EQ(fake.cRef, 1);
        EXPECT_EQ(TP_Attached("FULL"), 1);
        FreeFunctionTable(t, FALSE);
    }
    // A DEVMODE carrying a stale table: the document binds afresh and ends cleanly.
    PrivateDevmode *pdm = Dm(TP_FULL);
    pdm->pFuncTable = &fake;
    EXPECT_EQ(OEMEndDoc(pdm), 0) << "no table is kept";
    EXPECT_EQ(OEMStartDoc(pdm, u"Doc"), 1);
    EXPECT_NE(pdm->pFuncTable, &fake);
    EXPECT_EQ(OEMEndDoc(pdm), 1);
    EXPECT_EQ(fake.cRef, 1);
}

TEST_F(OemTable, PrinterNamesOfTheCall)
{
    const std::u16string longName = u"TP A printer with a name far longer than thirty";
    AddPrinterFiles(longName, u"LONGNAME", TpModule(TP_FULL), KTQ_TESTPLUG_DIR "/testplug.pdd");
    PrivateDevmode *pdm = Dm(longName);
    ASSERT_TRUE(ENV_AttachLongPrinterName(pdm, longName.c_str()));
    FTAB *t = FillFunctionTable(pdm, nullptr);
    ASSERT_NE(t, nullptr) << "bound by the long name";
    EXPECT_EQ(std::u16string(t->pszName), longName);
    FreeFunctionTable(t, FALSE);
    // dmDeviceName alone holds 31 characters: no such printer.
    WCHAR *pLong = pdm->pszLongName;
    pdm->pszLongName = nullptr;
    EXPECT_EQ(FillFunctionTable(pdm, nullptr), nullptr);
    // A long-name field that is no block of this process is not followed.
    WCHAR notABlock[] = u"TP FULL";
    pdm->pszLongName = notABlock;
    EXPECT_EQ(FillFunctionTable(pdm, nullptr), nullptr);
    pdm->pszLongName = pLong;

    // An explicit name wins over the DEVMODE's; an empty name or none binds nothing.
    t = FillFunctionTable(pdm, TpPrinter(TP_LEGACY).c_str());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::u16string(t->pszName), TpPrinter(TP_LEGACY));
    FreeFunctionTable(t, FALSE);
    EXPECT_EQ(FillFunctionTable(nullptr, u""), nullptr);
    EXPECT_EQ(FillFunctionTable(nullptr, nullptr), nullptr);
    std::u16string tooLong(OEM_PRINTERNAME_MAX + 1, u'P');
    EXPECT_EQ(FillFunctionTable(nullptr, tooLong.c_str()), nullptr);
    PrivateDevmode *unnamed = DmBuilder().Build();
    devmodes_.push_back(unnamed);
    EXPECT_EQ(FillFunctionTable(unnamed, nullptr), nullptr);
}

TEST_F(OemTable, NoMemoryBindsNothingAndLeavesNothing)
{
    const std::u16string printer = TpPrinter(TP_FULL);
    AllocSweep s;
    while (s.Next()) {
        FTAB *t = s.Run([&] { return FillFunctionTable(nullptr, printer.c_str()); });
        if (t) {
            // The failure fell after the binding's own blocks.
            FreeFunctionTable(t, FALSE);
            continue;
        }
        EXPECT_EQ(FTAB_LiveCount(), 0) << s.K();
        EXPECT_EQ(TP_Attached("FULL"), 0) << s.K();
    }
}

TEST_F(OemTable, RegistryIsBoundedAndRefusesBeyondIt)
{
    std::vector<FTAB *> tabs;
    for (int i = 0; i < FTAB_REGISTRY_SIZE; i++) {
        FTAB *t = FillFunctionTable(nullptr, TpPrinter(i % 2 ? TP_FULL : TP_EMPTY).c_str());
        ASSERT_NE(t, nullptr) << i;
        tabs.push_back(t);
    }
    EXPECT_EQ(FillFunctionTable(nullptr, TpPrinter(TP_LEGACY).c_str()), nullptr);
    EXPECT_EQ(TP_Attached("LEGACY"), 0) << "the refused binding unloads what it loaded";
    for (FTAB *t : tabs)
        FreeFunctionTable(t, FALSE);
    EXPECT_EQ(TP_Attached("FULL"), 0);
    EXPECT_EQ(TP_Attached("EMPTY"), 0);
}

// Two threads, each printing documents on its own printer with its own DEVMODE, while a third
// printer's table is bound and released by both: every table ends released, every plug-in
// unloaded, and each document's session was its own.
TEST_F(OemTable, TwoPrintersOnTwoThreads)
{
    const int kDocs = 40;
    PrivateDevmode *dmFull = Dm(TP_FULL), *dmLegacy = Dm(TP_LEGACY);
    std::atomic<int> failures{0};
    auto run = [&](PrivateDevmode *pdm, TpVariant other) {
        for (int i = 0; i < kDocs; i++) {
            if (OEMStartDoc(pdm, u"Doc") != 1)
                failures++;
            FTAB *t = nullptr;
            if (!OEMEnable(TpPrinter(other).c_str(), &t) || !OEMEnable(TpPrinter(other).c_str(), &t) ||
                t->cRef < 2)
                failures++;
            if (OEMReadCustData(pdm) != 1)
                failures++;
            if (!OEMDisable(&t))
                failures++;
            if (OEMEndDoc(pdm) != 1 || pdm->pFuncTable || pdm->hSession)
                failures++;
        }
    };
    std::thread a(run, dmFull, TP_PARTIAL), b(run, dmLegacy, TP_EMPTY);
    a.join();
    b.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(FTAB_LiveCount(), 0);
    for (TpVariant v : {TP_FULL, TP_PARTIAL, TP_LEGACY, TP_EMPTY})
        EXPECT_EQ(TP_Attached(TpName(v)), 0) << TpName(v);
    // Each start of a document of FULL saw no open session in its own DEVMODE, and each end
    // saw the one its start opened.
    int starts = 0;
    HANDLE open = nullptr;
    for (const TP_CALL &c : Calls()) {
        if (std::string(c.szVariant) != "FULL")
            continue;
        std::string p = c.szProc;
        if (p == "OEM_StartDoc") {
            starts++;
            open = c.hSession;
            EXPECT_EQ(c.hSaved, nullptr);
        } else if (p == "OEM_EndDoc") {
            EXPECT_EQ(c.hSession, open);
        }
    }
    EXPECT_EQ(starts, kDocs);
}

}  // namespace
