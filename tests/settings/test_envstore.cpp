// Storing a DEVMODE as the printer's default: the spooler keeps it for every process, the
// plug-in writes its own data, and "SPLUserModePrinterDriver" names the module by system and
// driver version.
#include "tests/settings/oemtest.h"

#include "settings/envchk.h"
#include "settings/envstore.h"
#include "settings/oemcfg.h"
#include "tests/platform/spooltest.h"

namespace {

class EnvStore : public OemTest {
protected:
    // The value of a printer-data name as text, "" when there is none; *pType its type.
    std::u16string Value(HANDLE h, LPCWSTR name, DWORD *pType = nullptr)
    {
        DWORD type = 0, cb = 0;
        WCHAR *p = (WCHAR *)DRVLIB_GetPrinterData(h, name, &type, &cb);
        std::u16string s = p ? std::u16string(p, cb / sizeof(WCHAR)) : u"";
        DRVLIB_FreeBlock(p);
        while (!s.empty() && s.back() == 0)
            s.pop_back();
        if (pType)
            *pType = type;
        return s;
    }
    void SetValue(HANDLE h, LPCWSTR name, const std::u16string &text)
    {
        ASSERT_EQ(SetPrinterDataW(h, name, REG_SZ, (const BYTE *)text.c_str(),
                                  (DWORD)(text.size() + 1) * sizeof(WCHAR)),
                  NO_ERROR);
    }
    // A handle of the printer opened without the right to change it.
    HANDLE OpenAsUser(const std::u16string &printer)
    {
        HANDLE h = nullptr;
        EXPECT_TRUE(OpenPrinterW(printer.c_str(), &h, nullptr));
        if (h)
            handles_.push_back(h);
        return h;
    }
};

TEST_F(EnvStore, StoredDefaultsAreReadByASecondProcess)
{
    PrivateDevmode *pdm = Dm(TP_FULL);
    pdm->dmPublic.dmOrientation = DMORIENT_LANDSCAPE;
    pdm->iPaper = 1;
    for (int i = 0; i < 16; i++)
        ((BYTE *)pdm)[DM_CUSTDATA_OFFSET + i] = (BYTE)(0xC0 + i);
    TP_SetAnswer("OEM_BeginSession", 0x600);
    ASSERT_TRUE(ENV_SetPrinterDefaults(pdm->hPrinter, pdm));
    EXPECT_TRUE(ENV_ValidateChkSums(pdm)) << "stored with its checksums set";

    ChildResult r = RunSpoolChild({"Guest", "0", "0", "TP FULL", "dm", "get:" "SPLUserModePrinterDriver"});
    ASSERT_EQ(r.status, 0) << r.out;
    const size_t cb = DM_CUSTDATA_OFFSET + 16;
    std::string want = Hex((const BYTE *)pdm, cb) + "\n1 " +
                       Hex((const BYTE *)u"KTUMSTUB.DLL", 13 * sizeof(WCHAR)) + "\n";
    EXPECT_EQ(r.out, want);

    // The plug-in stored its data in a session of its own, after the spooler had the DEVMODE.
    TP_CALL c;
    ASSERT_TRUE(LastCall("OEM_BeginSession", &c));
    EXPECT_EQ(c.adwArg[2], (DWORD)OEMSESS_WRITEDATA);
    ASSERT_TRUE(LastCall("OEM_WriteCustData", &c));
    EXPECT_EQ(c.hSession, TpHandle(0x600));
    EXPECT_EQ(Procs(), (std::vector<std::string>{"OEM_BeginSession", "OEM_WriteCustData", "OEM_EndSession"}));
}

TEST_F(EnvStore, ModuleNameBySystemDriverVersionAndEmulation)
{
    AddPrinterFiles(u"TP V2", u"V2", TpModule(TP_FULL), KTQ_TESTPLUG_DIR "/testplug.pdd", 2);
    struct Row {
        const char *name;
        WindowsVersionCode code;
        const char16_t *printer;
        WORD emulation;
        const char16_t *module;
    } rows[] = {
        {"XP, user-mode driver", WVC_WINXP, u"TP FULL", DMEMU_PCLXL, ENV_UMPD_STUB},
        {"2000", WVC_WIN2000, u"TP FULL", DMEMU_PCLXL, ENV_UMPD_STUB},
        {"Server 2003", WVC_WIN2003, u"TP FULL", DMEMU_PCLXL, ENV_UMPD_STUB},
        {"Vista", WVC_VISTA, u"TP FULL", DMEMU_PCLXL, ENV_UMPD_STUB},
        {"PostScript: the plug-in module after the stub", WVC_WINXP, u"TP FULL", DMEMU_POSTSCRIPT,
         u"TPWRITE.DLL"},
        {"PostScript with a renderer", WVC_WINXP, u"TP FULL", DMEMU_POSTSCRIPT | DMEMU_RENDERER,
         u"TPWRITE.DLL"},
        {"a renderer alone", WVC_WINXP, u"TP FULL", DMEMU_PCLXL | DMEMU_RENDERER, ENV_UMPD_STUB},
        {"kernel-mode driver", WVC_WINXP, u"TP V2", DMEMU_PCLXL, u"TPWRITE.DLL"},
        {"NT 4.0", WVC_NT40, u"TP FULL", DMEMU_PCLXL, u"TPWRITE.DLL"},
        {"Windows 98", WVC_WIN98, u"TP FULL", DMEMU_PCLXL, u"TPWRITE.DLL"},
    };
    for (const Row &r : rows) {
        SetSystemCode(r.code);
        PrivateDevmode *pdm = Dm(r.printer);
        pdm->wEmulation = r.emulation;
        SetValue(pdm->hPrinter, ENV_UMPD_VALUE, u"OLD.DLL");
        EXPECT_TRUE(Reg_CreateUMPDKey(pdm->hPrinter, pdm, TRUE)) << r.name;
        DWORD type = 0;
        EXPECT_EQ(Value(pdm->hPrinter, ENV_UMPD_VALUE, &type), r.module) << r.name;
        EXPECT_EQ(type, REG_SZ) << r.name;
        DiscardDeviceInfo(nullptr, TRUE);
    }
}

TEST_F(EnvStore, NameIsWrittenOnlyWhenItDiffers)
{
    struct Row {
        const char *name;
        const char16_t *stored;  // nullptr: no value
        BOOL force;
        const char16_t *after;
    } rows[] = {
        {"no value yet (the first row: the printer is new)", nullptr, FALSE, u"TPWRITE.DLL"},
        {"the same name in another case stays", u"tpwrite.dll", FALSE, u"tpwrite.dll"},
        {"forced", u"tpwrite.dll", TRUE, u"TPWRITE.DLL"},
        {"a shorter name", u"TPWRITE.DL", FALSE, u"TPWRITE.DLL"},
        {"a longer name", u"TPWRITE.DLLX", FALSE, u"TPWRITE.DLL"},
        {"another name", u"KTUMSTUB.DLL", FALSE, u"TPWRITE.DLL"},
    };
    for (const Row &r : rows) {
        PrivateDevmode *pdm = Dm(TP_FULL);
        if (r.stored)
            SetValue(pdm->hPrinter, ENV_UMPD_VALUE, r.stored);
        EXPECT_TRUE(StoreUMPDNameAtKey(pdm->hPrinter, pdm, nullptr, nullptr, r.force)) << r.name;
        EXPECT_EQ(Value(pdm->hPrinter, ENV_UMPD_VALUE), r.after) << r.name;
    }
    PrivateDevmode *pdm = Dm(TP_FULL);
    EXPECT_TRUE(StoreUMPDNameAtKey(pdm->hPrinter, pdm, u"OtherValue", u"X.DLL", FALSE));
    EXPECT_EQ(Value(pdm->hPrinter, u"OtherValue"), u"X.DLL");
    EXPECT_TRUE(StoreUMPDNameAtKey(pdm->hPrinter, pdm, u"", u"Y.DLL", FALSE));
    EXPECT_EQ(Value(pdm->hPrinter, ENV_UMPD_VALUE), u"Y.DLL") << "an empty value name is the default";
    EXPECT_TRUE(StoreUMPDNameAtKey(pdm->hPrinter, pdm, nullptr, u"", TRUE));
    EXPECT_EQ(Value(pdm->hPrinter, ENV_UMPD_VALUE), u"TPWRITE.DLL") << "an empty module name is the plug-in's";
}

TEST_F(EnvStore, RefusedWritesAndMissingNames)
{
    // A handle without the right to change the printer: the write is refused, which counts as
    // done.
    PrivateDevmode *pdm = Dm(TP_FULL);
    SetValue(pdm->hPrinter, ENV_UMPD_VALUE, u"OLD.DLL");
    HANDLE user = OpenAsUser(TpPrinter(TP_FULL));
    EXPECT_TRUE(StoreUMPDNameAtKey(user, pdm, nullptr, u"NEW.DLL", TRUE));
    EXPECT_EQ(Value(pdm->hPrinter, ENV_UMPD_VALUE), u"OLD.DLL");
    EXPECT_FALSE(StoreUMPDNameAtKey(nullptr, pdm, nullptr, u"NEW.DLL", TRUE)) << "no printer";

    // Without a plug-in there is no configuration and so no module name.
    PrivateDevmode *none = Dm(TP_NONE);
    memcpy(none->szModelName, "Other", 6);
    SetValue(none->hPrinter, ENV_UMPD_VALUE, u"OLD.DLL");
    EXPECT_FALSE(StoreUMPDNameAtKey(none->hPrinter, none, nullptr, nullptr, TRUE));
    EXPECT_FALSE(StoreUMPDNameAtKey(none->hPrinter, nullptr, nullptr, nullptr, TRUE));
    EXPECT_EQ(Value(none->hPrinter, ENV_UMPD_VALUE), u"OLD.DLL");
    SetSystemCode(WVC_NT40);
    EXPECT_FALSE(Reg_CreateUMPDKey(none->hPrinter, none, TRUE)) << "the plug-in name is the last write";
    SetSystemCode(WVC_WINXP);
    EXPECT_TRUE(Reg_CreateUMPDKey(none->hPrinter, none, TRUE)) << "the stub needs no configuration";
    EXPECT_EQ(Value(none->hPrinter, ENV_UMPD_VALUE), ENV_UMPD_STUB);
}

TEST_F(EnvStore, TheStoreReportsTheNameWriteNotTheSpooler)
{
    // As a user the spooler refuses the DEVMODE and the value; a refused value counts as done.
    PrivateDevmode *pdm = Dm(TP_FULL);
    HANDLE user = OpenAsUser(TpPrinter(TP_FULL));
    EXPECT_FALSE(StoreDefaultDevmode(pdm, user));
    EXPECT_TRUE(ENV_SetPrinterDefaults(user, pdm));
    ChildResult r = RunSpoolChild({"Guest", "0", "0", "TP FULL", "dm"});
    EXPECT_NE(r.status, 0) << "no default DEVMODE was stored: " << r.out;

    EXPECT_FALSE(StoreDefaultDevmode(pdm, nullptr));
    EXPECT_FALSE(StoreDefaultDevmode(nullptr, pdm->hPrinter));
    EXPECT_FALSE(ENV_SetPrinterDefaults(pdm->hPrinter, nullptr));
    // The printer handle the DEVMODE carries serves the bridge's own store.
    EXPECT_TRUE(DrvSetEnvironment(pdm));
    EXPECT_EQ(RunSpoolChild({"Guest", "0", "0", "TP FULL", "dm"}).status, 0);
}

}  // namespace
