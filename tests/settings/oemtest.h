// Fixtures of the plug-in bridge's tests: a machine with one printer per test plug-in variant
// (the plug-in installed beside the printer's description under the description's name), a
// printer whose plug-in file is missing, DEVMODEs for them, and the probe's call log.
#pragma once
#include "settings/cfgcache.h"
#include "settings/cfgglobals.h"
#include "settings/cfgupdate.h"
#include "settings/envmem.h"
#include "settings/oemftab.h"
#include "settings/oemstate.h"
#include "settings/paperid.h"
#include "tests/fixtures/plugin/plugprobe.h"
#include "tests/settings/drvlibtest.h"
#include "tests/support/cfgbuild.h"
#include "tests/support/dmbuild.h"
#include "tests/support/hostfile.h"
#include "tests/support/printer.h"

#include <string>
#include <vector>

// The variants, by the printer each one serves. NONE has no plug-in file.
enum TpVariant { TP_FULL, TP_PARTIAL, TP_LEGACY, TP_EMPTY, TP_NONE, TP_NUM_VARIANTS };

inline const char *TpName(TpVariant v)
{
    static const char *const k[] = {"FULL", "PARTIAL", "LEGACY", "EMPTY", "NONE"};
    return k[v];
}

// The printer of a variant: "TP FULL" with the description FULL.PDD and the plug-in FULL.DLL.
inline std::u16string TpPrinter(TpVariant v)
{
    std::u16string s = u"TP ";
    for (const char *p = TpName(v); *p; p++)
        s += (WCHAR)*p;
    return s;
}

inline std::u16string TpDriverFile(TpVariant v, const char16_t *ext)
{
    std::u16string s = PLAT_DRIVER_DIR u"\\3\\";
    for (const char *p = TpName(v); *p; p++)
        s += (WCHAR)*p;
    return s + u"." + ext;
}

// The model name of the test description.
#define OEMTEST_MODEL "KTV Corvan 16"
// What the bridge hands the plug-in as this module's handle in the tests.
#define OEMTEST_HUIAPI ((HINSTANCE)(UINT_PTR)0x7E570000)

// The bridge as a module holds it (its lock, the configuration builder, this module's handle),
// with the DEVMODEs and printer handles a test makes released at its end, and no table left.
class OemBridgeTest : public DrvLibTest {
protected:
    void SetUp() override
    {
        DrvLibTest::SetUp();
        TP_Reset();
        oldPaper_ = CfgSetPaperIDUpdate(UpdatePaperIDs);
        OEM_ProcessAttach();
        hUIAPI = OEMTEST_HUIAPI;
    }
    void TearDown() override
    {
        for (PrivateDevmode *p : devmodes_)
            ENV_FreeDevmode(p);
        for (HANDLE h : handles_)
            ClosePrinter(h);
        DiscardDeviceInfo(nullptr, TRUE);
        EXPECT_EQ(FTAB_LiveCount(), 0) << "a function table was left bound";
        OEM_ProcessDetach();
        CfgSetPaperIDUpdate(oldPaper_);
        DrvLibTest::TearDown();
    }

    // A printer handle with every right, closed at the end of the test.
    HANDLE Open(const std::u16string &printer)
    {
        PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
        HANDLE h = nullptr;
        EXPECT_TRUE(OpenPrinterW(printer.c_str(), &h, &all)) << GetLastError();
        if (h)
            handles_.push_back(h);
        return h;
    }

    // A DEVMODE of the printer and model with cbCust bytes of plug-in data and the printer's
    // handle, freed at the end of the test.
    PrivateDevmode *Dm(const std::u16string &printer, size_t cbCust, const char *model)
    {
        PrivateDevmode *pdm = DmBuilder().DeviceName(printer).Model(model).CustData(cbCust).Build();
        EXPECT_NE(pdm, nullptr);
        if (!pdm)
            return nullptr;
        if (cbCust)
            pdm->pCustData = (BYTE *)pdm + DM_CUSTDATA_OFFSET;
        pdm->hPrinter = Open(printer);
        devmodes_.push_back(pdm);
        return pdm;
    }

    CfgMutexScope mutexes_;
    PFNCFGUPDATE oldPaper_ = nullptr;
    std::vector<PrivateDevmode *> devmodes_;
    std::vector<HANDLE> handles_;
};

// With a printer of each variant and the fake device writer.
class OemTest : public OemBridgeTest {
protected:
    void SetUp() override
    {
        OemBridgeTest::SetUp();
        ASSERT_TRUE(PLAT_SpoolAddPort(u"TP1:", u"C:\\OUTPUT\\tp.prn")) << GetLastError();
        for (int v = 0; v < TP_NUM_VARIANTS; v++)
            AddPrinter(TpPrinter((TpVariant)v), (TpVariant)v);
        machine_.Install(KTQ_TESTPLUG_DIR "/TPWRITE.DLL", PLAT_DRIVER_DIR u"\\3\\TPWRITE.DLL");
    }
    void TearDown() override
    {
        OemBridgeTest::TearDown();
        for (int v = 0; v < TP_NUM_VARIANTS; v++)
            EXPECT_EQ(TP_Attached(TpName((TpVariant)v)), 0) << TpName((TpVariant)v) << " stayed loaded";
        EXPECT_EQ(TP_Attached("WRITE"), 0) << "the device writer stayed loaded";
    }

    // A printer whose description (the test description) and plug-in (the variant's) are named
    // after the variant.
    void AddPrinter(const std::u16string &name, TpVariant v)
    {
        std::u16string base;
        for (const char *p = TpName(v); *p; p++)
            base += (WCHAR)*p;
        AddPrinterFiles(name, base, v == TP_NONE ? "" : TpModule(v), KTQ_TESTPLUG_DIR "/testplug.pdd");
    }
    // The build's file of a variant's plug-in.
    static std::string TpModule(TpVariant v)
    {
        return std::string(KTQ_TESTPLUG_DIR "/TP") + TpName(v) + ".DLL";
    }
    // A printer with the description base.PDD (a copy of a host file) and the plug-in base.DLL
    // (a copy of a host module; none for an empty name) in the driver directory.
    void AddPrinterFiles(const std::u16string &name, const std::u16string &base,
                         const std::string &pluginHost, const std::string &pddHost,
                         DWORD cVersion = 3)
    {
        const std::u16string dir = PLAT_DRIVER_DIR u"\\3\\";
        const std::u16string data = dir + base + u".PDD";
        machine_.Install(pddHost, data);
        if (!pluginHost.empty())
            machine_.Install(pluginHost, dir + base + u".DLL");
        ASSERT_TRUE(AddTestPrinter({.name = name.c_str(), .port = u"TP1:", .output = nullptr,
                                    .dataFile = data.c_str(), .version = cVersion}));
    }
    // Writes a host file in the test machine's folder; returns its host path.
    std::string HostFile(const std::string &name, const std::string &text)
    {
        std::string path = machine_.Root() + "/" + name;
        HostWrite(path, text);
        return path;
    }
    // The test description with its plug-in line replaced (an empty text drops it).
    static std::string TestPdd(const std::string &pluginLine)
    {
        std::string text = HostRead(KTQ_TESTPLUG_DIR "/testplug.pdd");
        size_t a = text.find("*PlugIn:");
        if (a != std::string::npos)
            text.replace(a, text.find('\n', a) + 1 - a, pluginLine.empty() ? "" : pluginLine + "\n");
        return text;
    }

    // A DEVMODE of a test printer with 16 bytes of plug-in data.
    PrivateDevmode *Dm(const std::u16string &printer, size_t cbCust = 16)
    {
        return OemBridgeTest::Dm(printer, cbCust, OEMTEST_MODEL);
    }
    PrivateDevmode *Dm(TpVariant v, size_t cbCust = 16) { return Dm(TpPrinter(v), cbCust); }

    // The calls the plug-ins saw, in order.
    static std::vector<TP_CALL> Calls()
    {
        std::vector<TP_CALL> calls;
        TP_CALL c;
        for (int i = 0; TP_GetCall(i, &c); i++)
            calls.push_back(c);
        return calls;
    }
    // Their procedure names, in order.
    static std::vector<std::string> Procs()
    {
        std::vector<std::string> names;
        for (const TP_CALL &c : Calls())
            names.push_back(c.szProc);
        return names;
    }
    // The last call of a procedure; FALSE when there was none.
    static bool LastCall(const char *proc, TP_CALL *pCall)
    {
        bool found = false;
        for (const TP_CALL &c : Calls())
            if (std::string(c.szProc) == proc) {
                *pCall = c;
                found = true;
            }
        return found;
    }
    static std::string Written()
    {
        std::string s(TP_Written(nullptr, 0), '\0');
        TP_Written((BYTE *)s.data(), (LONG)s.size());
        return s;
    }

};

// A session handle as the plug-in answers it.
inline HANDLE TpHandle(DWORD h)
{
    return (HANDLE)(UINT_PTR)h;
}
