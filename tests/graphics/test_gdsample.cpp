// The graphics module itself printing the sample document's vector page on a printer of the
// sample description, through the host as the graphics engine drives it and the recording
// spool-side module: the page's bytes read back and checked by the stream reader, with every
// shape of the page among them.
#include "host/hostdrive.h"
#include "host/ktqprintdoc.h"
#include "settings/cfgglobals.h"
#include "settings/cfgstore.h"
#include "settings/cfgupdate.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"
#include "settings/envstore.h"
#include "settings/paperid.h"
#include "tests/graphics/gdsampledm.h"
#include "tests/graphics/gdsent.h"
#include "tests/support/cfgbuild.h"
#include "tests/support/dmbuild.h"
#include "tests/support/leakcheck.h"
#include "tests/support/printer.h"
#include "tests/support/splview.h"
#include "tests/testmachine.h"

#include <algorithm>

namespace {

#define SAMPLE_PRINTER u"KTV Hollis 24 Sample"
#define SAMPLE_OUTPUT u"C:\\OUTPUT\\sample.prn"

class GdSample : public GlobalBlockTest {
protected:
    void SetUp() override
    {
        GlobalBlockTest::SetUp();
        gd_ = machine_.Install(KTQ_MODULE_DIR "/KTQLGa3.DLL", KTQ_DRIVER_DIR u"KTQLGx9.DLL");
        machine_.Install(KTQ_SPLREC_PATH, KTQ_DRIVER_DIR u"KTQLDSx9.DLL");
        machine_.InstallDriverFile(KTQ_EXAMPLES_DIR "/hollis-common.pdd");
        machine_.Install(KTQ_EXAMPLES_DIR "/hollis24.pdd", KTQ_DRIVER_DIR u"MODEL.PDD");
        ASSERT_TRUE(AddTestPrinter({.name = SAMPLE_PRINTER,
                                    .output = SAMPLE_OUTPUT,
                                    .driverPath = KTQ_DRIVER_DIR u"KTQLGx9.DLL"}));
        PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(SAMPLE_PRINTER, &hPrinter_, &all));
        // What the interface module stores at the printer's initialisation.
        PFNCFGUPDATE old = CfgSetPaperIDUpdate(UpdatePaperIDs);
        HGLOBAL h = CfgNewBlock();
        BYTE flags = 0;
        ASSERT_TRUE(h && DDIReadCfgFile(h, hPrinter_, nullptr, &flags));
        CfgFreeBlock(h);
        CfgSetPaperIDUpdate(old);
        DmBuilder b = GdSampleDefaults(SAMPLE_PRINTER);
        std::vector<BYTE> image = b.Image();
        (void)ENV_SetPrinterDefaults(hPrinter_, DmView(image));
    }
    void TearDown() override
    {
        if (hPrinter_)
            ClosePrinter(hPrinter_);
        GlobalBlockTest::TearDown();
    }
    TestMachine machine_;
    CfgMutexScope mutexes_;
    std::u16string gd_;
    HANDLE hPrinter_ = nullptr;
};

// The subpaths of a page item, in pixels, as drawn.
std::vector<GdSubpath> ItemPaths(const std::vector<HOST_SEG> &segs)
{
    std::vector<GdSubpath> subs;
    for (const HOST_SEG &s : segs) {
        auto px = [](const POINTFIX &p) { return POINTL{p.x >> 4, p.y >> 4}; };
        switch (s.kind) {
        case HOST_SEG_MOVE:
            subs.push_back(GdSubpath{px(s.pt[0]), {}, false});
            break;
        case HOST_SEG_LINE:
            subs.back().elems.push_back(GdPathElem{false, {px(s.pt[0])}});
            break;
        case HOST_SEG_BEZIER:
            subs.back().elems.push_back(GdPathElem{true, {px(s.pt[0]), px(s.pt[1]), px(s.pt[2])}});
            break;
        case HOST_SEG_CLOSE:
            subs.back().closed = true;
            break;
        }
    }
    return subs;
}

TEST_F(GdSample, VectorPageGoesOutWithEveryShape)
{
    HOST_DOCUMENT doc = KTQP_SampleDocument(600, 1);
    ASSERT_EQ(doc.pages.size(), 1u);
    HOST_DRIVER *drv = nullptr;
    std::string failure;
    ASSERT_TRUE(HOST_LoadDriver(gd_.c_str(), &drv, &failure)) << failure;
    HOST_DCPARAMS p = {};
    p.pwszDeviceName = SAMPLE_PRINTER;
    p.pwszLogAddress = u"KTQ1:";
    p.hPrinter = hPrinter_;
    HOST_DC *dc = nullptr;
    ASSERT_TRUE(HOST_CreateDC(drv, &p, &dc)) << drv->failure;
    EXPECT_TRUE(HOST_PrintDocument(dc, &doc, 1)) << drv->failure;
    HOST_DeleteDC(dc);
    HOST_UnloadDriver(drv);

    // The page content: what reaches the printer while the spool side frames nothing.
    std::vector<GdOp> ops = GdReadOps(HostRead(HostOf(SAMPLE_OUTPUT)));
    ASSERT_FALSE(ops.empty());
    std::vector<GdSubpath> sent = GdPathsOf(ops);
    int cPaths = 0, cRects = 0;
    for (const HOST_ITEM &it : doc.pages[0].items) {
        if (it.kind == HOST_ITEM_PATH) {
            for (const GdSubpath &s : ItemPaths(it.path)) {
                EXPECT_NE(std::find(sent.begin(), sent.end(), s), sent.end()) << "not sent: " << s;
                cPaths++;
            }
        } else if (it.kind == HOST_ITEM_RECT) {
            const std::vector<double> box = {(double)it.rcl.left, (double)it.rcl.top, (double)it.rcl.right,
                                             (double)it.rcl.bottom};
            bool found = false;
            for (const GdOp &o : ops)
                found |= o.name == "Rectangle" && o.attrs.count(66) && o.attrs.at(66) == box;
            EXPECT_TRUE(found) << "rectangle " << it.rcl.left << "," << it.rcl.top;
            cRects++;
        }
    }
    EXPECT_EQ(cPaths, 14);
    EXPECT_EQ(cRects, 11);
    // One painted path a path item; the elliptic clip of the hexagon goes out as its path.
    EXPECT_EQ(std::count_if(ops.begin(), ops.end(), [](const GdOp &o) { return o.name == "PaintPath"; }), 14);
    for (const HOST_CLIP &c : doc.pages[0].clips) {
        if (c.kind != HOST_CLIP_PATH)
            continue;
        for (const GdSubpath &s : ItemPaths(c.path))
            EXPECT_NE(std::find(sent.begin(), sent.end(), s), sent.end()) << "clip not sent: " << s;
    }
    EXPECT_NE(std::find_if(ops.begin(), ops.end(), [](const GdOp &o) { return o.name == "SetClipReplace"; }),
              ops.end());
}

}  // namespace
