// A printer of the sample description whose configuration and default settings are stored as
// the interface module stores them, with the graphics module's hooks run in this process on
// it and the recording spool-side module bound beside it.
#pragma once
#include "graphics/gdcfg.h"
#include "graphics/gdhooks.h"
#include "settings/cfgcache.h"
#include "settings/cfgglobals.h"
#include "settings/cfgstore.h"
#include "settings/cfgupdate.h"
#include "settings/drvlib.h"
#include "settings/envstore.h"
#include "settings/paperid.h"
#include "tests/graphics/gdfixture.h"
#include "tests/graphics/gdsampledm.h"
#include "tests/platform/engfixture.h"
#include "tests/support/cfgbuild.h"


class GdPrinterJob : public GdMachine {
public:
    // The sample printer's default settings for this printer.
    static DmBuilder Defaults() { return GdSampleDefaults(GD_PRINTER); }

protected:
    void SetUp() override
    {
        GdMachine::SetUp();
        machine_.InstallDriverFile(KTQ_EXAMPLES_DIR "/hollis-common.pdd");
        machine_.Install(KTQ_EXAMPLES_DIR "/hollis24.pdd", KTQ_DRIVER_DIR u"MODEL.PDD");
        PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(GD_PRINTER, &hAdmin_, &all));
        GdCfgAttach();
        StoreConfiguration();
        StoreDefaults(Defaults());
        Bind();
        device_ = new TestDevice(std::vector<DRVFN>(gadrvfn, gadrvfn + GD_HOOK_COUNT));
    }
    void TearDown() override
    {
        delete device_;
        DiscardDeviceInfo(nullptr, TRUE);
        GdCfgDetach();
        if (hAdmin_)
            ClosePrinter(hAdmin_);
        GdMachine::TearDown();
    }
    // Compiles the description and stores it in printer data as the interface module does.
    void StoreConfiguration()
    {
        PFNCFGUPDATE old = CfgSetPaperIDUpdate(UpdatePaperIDs);
        HGLOBAL h = CfgNewBlock();
        BYTE flags = 0;
        EXPECT_TRUE(h && DDIReadCfgFile(h, hAdmin_, nullptr, &flags));
        CfgFreeBlock(h);
        CfgSetPaperIDUpdate(old);
    }
    void StoreDefaults(const DmBuilder &b)
    {
        std::vector<BYTE> image = b.Image();
        (void)ENV_SetPrinterDefaults(hAdmin_, DmView(image));
    }

    // DrvEnablePDEV as the engine calls it, with whole GDIINFO and DEVINFO records.
    DHPDEV Enable(const DEVMODEW *pdm)
    {
        gdi_ = GDIINFO{};
        devinfo_ = DEVINFO{};
        return DrvEnablePDEV((DEVMODEW *)pdm, (LPWSTR)GD_PORT, 0, nullptr, sizeof gdi_, (ULONG *)&gdi_,
                             sizeof devinfo_, &devinfo_, device_->hdev(), (LPWSTR)GD_PRINTER, hPrinter_);
    }
    // Enable, complete and a surface; the PDEV or NULL.
    PDEV *Open(const DEVMODEW *pdm = nullptr)
    {
        PDEV *pdev = (PDEV *)Enable(pdm);
        if (!pdev)
            return nullptr;
        DrvCompletePDEV((DHPDEV)pdev, device_->hdev());
        EXPECT_TRUE(PLAT_EngSetDevicePdev(device_->hdev(), (DHPDEV)pdev));
        hsurf_ = DrvEnableSurface((DHPDEV)pdev);
        EXPECT_NE(hsurf_, nullptr);
        so_ = hsurf_ ? EngLockSurface(hsurf_) : nullptr;
        return pdev;
    }
    void Close(PDEV *pdev)
    {
        if (so_)
            EngUnlockSurface(so_);
        so_ = nullptr;
        DrvDisableSurface((DHPDEV)pdev);
        DrvDisablePDEV((DHPDEV)pdev);
    }

    HANDLE hAdmin_ = nullptr;
    CfgMutexScope mutexes_;
    TestDevice *device_ = nullptr;
    GDIINFO gdi_ = {};
    DEVINFO devinfo_ = {};
    HSURF hsurf_ = nullptr;
    SURFOBJ *so_ = nullptr;
};
