// The watermark tests' page: a memory device context for the PCL XL writer (tests/pclxl), a
// DEVMODE at 600 dpi, the watermark's view of a device record over them, the job's watermark
// object, and a test machine whose fonts folder holds the host's DejaVu fonts.
#pragma once
#include "settings/devmode.h"
#include "settings/oemstate.h"
#include "spool/watermark/wmdev.h"
#include "spool/watermark/wmdl.h"
#include "spool/watermark/wmobj.h"
#include "tests/pclxl/xlmemdev.h"
#include "tests/spool/watermark/wmfont.h"
#include "tests/support/cfgbuild.h"
#include "tests/support/dmbuild.h"
#include "tests/support/leakcheck.h"
#include "tests/testmachine.h"
#include "tools/pxldump/pxlread.h"

#include <string>
#include <vector>

#define WMTEST_DPI 600

class WmPageTest : public GlobalBlockTest {
protected:
    void SetUp() override
    {
        GlobalBlockTest::SetUp();
        OEM_ProcessAttach();
        for (const char *f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf"})
            machine_.Install(std::string(WMTEST_FONT_DIR) + f, std::u16string(PLAT_FONTS_DIR) + u"\\" + U(f));
        dmImage_ = DmBuilder().DeviceName(u"Watermark Printer").Image();
        PrivateDevmode *pdm = DmView(dmImage_);
        pdm->dmPublic.dmPrintQuality = WMTEST_DPI;
        pdm->dmPublic.dmYResolution = WMTEST_DPI;
        pdm->wEmulation = DMEMU_PCLXL;
        mem_.lClassLevel = 20;
        mem_.bSpoolSide = TRUE;
        dev_.xl = &mem_;
        dev_.pdm = pdm;
        dev_.pWm = &wm_;
        dev_.lPaperWidth = 8 * 720 + 360;  // Letter, 1/720 inch
        dev_.lPaperLength = 11 * 720;
        dev_.lPrintableLeft = dev_.lPrintableTop = 180;
        dev_.lPrintableWidth = dev_.lPaperWidth - 360;
        dev_.lPrintableLength = dev_.lPaperLength - 360;
        dev_.cPagesSent = 1;
        dev_.lScaleX = dev_.lScaleY = dev_.lScaleBase = 1000;
        GetWMFontName(&dev_, WM_FONT_NAME);
    }
    void TearDown() override
    {
        OEM_ProcessDetach();
        GlobalBlockTest::TearDown();
    }

    static std::u16string U(const char *s)
    {
        std::u16string r;
        for (; *s; s++)
            r += (WCHAR)(BYTE)*s;
        return r;
    }
    PrivateDevmode *Dm() { return DmView(dmImage_); }

    // What the writer took, decoded and checked as a piece of a page.
    std::vector<PxlItem> Ops(bool check = true)
    {
        PxlJob job;
        bool ok = XLMemDecodeStream(mem_, &job, check);
        EXPECT_TRUE(ok) << job.message << "\n" << PxlListing(job);
        std::vector<PxlItem> ops;
        for (const PxlItem *p : PxlOperators(job))
            ops.push_back(*p);
        return ops;
    }
    static std::vector<std::string> Names(const std::vector<PxlItem> &ops)
    {
        std::vector<std::string> n;
        for (const PxlItem &op : ops)
            n.push_back(PxlOperatorName(op.tag) ? PxlOperatorName(op.tag) : "?");
        return n;
    }
    static double Attr(const PxlItem &op, unsigned id, size_t i = 0)
    {
        const PxlAttr *a = op.Find(id);
        return a && i < a->values.size() ? a->values[i] : -1e9;
    }
    static std::string Text(const PxlItem &op, unsigned id)
    {
        std::string s;
        if (const PxlAttr *a = op.Find(id))
            for (double v : a->values)
                s += (char)(int)v;
        return s;
    }

    CfgMutexScope mutexes_;
    TestMachine machine_;
    std::vector<BYTE> dmImage_;
    XLMemDev mem_;
    WMDEV dev_ = {};
    tagWMOBJECT wm_ = {};
};
