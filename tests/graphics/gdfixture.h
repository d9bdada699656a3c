// What the graphics module's tests build: job settings, a PDEV as the module lays it out, and a
// machine with a printer and the recording spool-side module bound under the derived name.
#pragma once
#include "graphics/gdentry.h"
#include "graphics/gdpdev.h"
#include "graphics/gdumpd.h"
#include "platform/spooler/plat_spoolhost.h"
#include "platform/spooler/plat_spooltest.h"
#include "platform/kernel/plat_test.h"
#include "settings/envmem.h"
#include "tests/support/dmbuild.h"
#include "tests/support/hostfile.h"
#include "tests/support/leakcheck.h"
#include "tests/support/printer.h"
#include "tests/support/splview.h"
#include "tests/testmachine.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

// Job settings for a PDEV: a valid driver DEVMODE at a resolution, with a 10-point default
// font; tests set further fields through Dm().
inline DmBuilder GdSettings(SHORT xdpi = 600, SHORT ydpi = 600)
{
    DmBuilder b;
    b.Dm().dmPublic.dmPrintQuality = xdpi;
    b.Dm().dmPublic.dmYResolution = ydpi;
    b.Dm().bDefFontSize = 10;
    return b;
}

// A PDEV block as DrvEnablePDEV leaves it for the byte sink and the capability code: both
// signatures, a movable copy of the settings, a command block, the job reset done. Freed whole
// (with the palette and surface the module made) at the end of the test.
class TestPdev {
public:
    explicit TestPdev(const DmBuilder &s = GdSettings())
    {
        pdev_ = (PDEV *)Alloc(sizeof(PDEV), &hPdev_);
        EXPECT_NE(pdev_, nullptr);
        if (!pdev_)
            return;
        pdev_->dwSignature = PDEV_SIGNATURE;
        pdev_->dwSignature2 = PDEV_SIGNATURE;
        pdev_->pdm = s.Build();
        EXPECT_NE(pdev_->pdm, nullptr);
        pdev_->pCmdBuf = (BYTE *)Alloc(XL_CMDBLOCK_SIZE, &hCmd_);
        ClearJobState(pdev_, FALSE);
    }
    ~TestPdev()
    {
        if (!pdev_)
            return;
        if (pdev_->hpalDefault)
            EngDeletePalette(pdev_->hpalDefault);
        if (pdev_->hsurf)
            EngDeleteSurface(pdev_->hsurf);
        Free(hCmd_);
        ENV_FreeDevmode(pdev_->pdm);
        Free(hPdev_);
    }
    TestPdev(const TestPdev &) = delete;
    TestPdev &operator=(const TestPdev &) = delete;

    PDEV *operator->() const { return pdev_; }
    PDEV *get() const { return pdev_; }
    DHPDEV dhpdev() const { return (DHPDEV)pdev_; }
    const BYTE *Bytes() const { return (const BYTE *)pdev_; }
    // A surface object of this PDEV, as the engine hands it to a hook.
    SURFOBJ *Surface()
    {
        so_ = SURFOBJ{};
        so_.dhsurf = (DHSURF)pdev_;
        so_.dhpdev = dhpdev();
        so_.iType = STYPE_DEVICE;
        so_.iBitmapFormat = BMF_24BPP;
        return &so_;
    }

private:
    static void *Alloc(DWORD cb, HGLOBAL *ph)
    {
        *ph = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cb);
        return *ph ? GlobalLock(*ph) : nullptr;
    }
    static void Free(HGLOBAL h)
    {
        if (h) {
            GlobalUnlock(h);
            GlobalFree(h);
        }
    }
    PDEV *pdev_ = nullptr;
    HGLOBAL hPdev_ = nullptr, hCmd_ = nullptr;
    SURFOBJ so_ = {};
};

// Widening of an ASCII text to UTF-16.
inline std::u16string GdWide(const std::string &s)
{
    return std::u16string(s.begin(), s.end());
}

#define GD_PRINTER u"KTQ Test Laser"
#define GD_PORT u"KTQ1:"
#define GD_OUTPUT u"C:\\OUTPUT\\gdtest.prn"

// A machine with a printer whose port writes to a file, the graphics module installed in the
// driver directory as "KTQLGx9.DLL" and a spool-side module beside it under the name derived
// from that: this process's byte sink and binding run on them as the module's own would.
class GdMachine : public GlobalBlockTest {
protected:
    void SetUp() override
    {
        GlobalBlockTest::SetUp();
        ASSERT_TRUE(AddTestPrinter({.name = GD_PRINTER,
                                    .port = GD_PORT,
                                    .output = GD_OUTPUT,
                                    .driverPath = KTQ_DRIVER_DIR u"KTQLGx9.DLL"}));
        ASSERT_TRUE(OpenPrinterW(GD_PRINTER, &hPrinter_, nullptr)) << GetLastError();
        gd_ = machine_.Install(KTQ_MODULE_DIR "/KTQLGa3.DLL", KTQ_DRIVER_DIR u"KTQLGx9.DLL");
        hGd_ = LoadLibraryW(gd_.c_str());
        ASSERT_NE(hGd_, nullptr) << GetLastError();
    }
    void TearDown() override
    {
        delete spool_;
        spool_ = nullptr;
        UnbindUMPDMod();
        ghInstance = nullptr;
        if (hGd_)
            FreeLibrary(hGd_);
        if (hPrinter_)
            ClosePrinter(hPrinter_);
        PLAT_SetWritePrinterFault(PLAT_WRITE_NORMAL, 0);
        GlobalBlockTest::TearDown();
    }

    // Installs a spool-side module file under the derived name and binds it as the module's
    // driver enable does, with this process standing for the installed graphics module.
    void Bind(const std::string &spoolFile = KTQ_SPLREC_PATH)
    {
        machine_.Install(spoolFile, KTQ_DRIVER_DIR u"KTQLDSx9.DLL");
        ghInstance = (HINSTANCE)hGd_;
        BindUMPDMod();
        ASSERT_NE(hUMPDMod, nullptr) << "the spool-side module loads";
        spool_ = new SplRec(hUMPDMod);
        spool_->reset();
    }
    // A PDEV on the printer with a spool-side job open.
    void Attach(TestPdev &pdev)
    {
        pdev->hPrinter = hPrinter_;
        pdev->pJob = (HANDLE)0x5A0000A1;
    }

    // Every byte the printer's port took.
    std::string Output() { return HostRead(HostOf(GD_OUTPUT)); }
    // The records the spool-side module took, as their whole sizes.
    std::vector<DWORD> RecordSizes() const
    {
        std::vector<DWORD> v;
        for (const SPLREC_EVENT &e : spool_->Events())
            if (std::string(e.szEntry) == "DrvSplWritePrinter")
                v.push_back(e.cbRecord);
        return v;
    }

    TestMachine machine_;
    std::u16string gd_;
    HMODULE hGd_ = nullptr;
    HANDLE hPrinter_ = nullptr;
    SplRec *spool_ = nullptr;
};
