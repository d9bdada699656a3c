// The host driving a graphics module: the order of the hooks through a whole document, only
// the drawing the surface hooked, banding replay, the reset protocol, failures, bitmaps of
// every format, and the spool-side calls the module makes on the way.
#include "tests/host/hostfixture.h"

#include <algorithm>

namespace {

bool Has(const std::vector<std::string> &v, const std::string &s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

std::vector<ULONG> HostCalls(const HOST_DRIVER *drv, BOOL fSkipped)
{
    std::vector<ULONG> v;
    for (const HOST_HOOKCALL &c : drv->calls)
        if (c.fSkipped == fSkipped)
            v.push_back(c.iFunc);
    return v;
}

// A document of two pages: shapes, a hatched rectangle and text; then bitmaps.
HOST_DOCUMENT SampleDocument(const std::u16string &font)
{
    HOST_DOCUMENT doc;
    doc.name = u"Report";
    HOST_BITMAP bm = HOST_MakeBitmap(BMF_24BPP, 8, 4, FALSE);
    HOST_BitmapSet(&bm, 0, 0, 0x563412); // blue-green-red: the device colour 0x123456
    doc.bitmaps.push_back(bm);

    HOST_PAGE p1;
    HOST_ITEM ellipse =
        HOST_PathItem(HOST_STROKE | HOST_FILL, HOST_CosmeticPen(0x0000FF, 2), HOST_SolidBrush(0x00FF00));
    HOST_AddEllipse(&ellipse, RECTL{100, 100, 300, 200});
    ellipse.iClip = HOST_AddClipRects(&p1, {RECTL{0, 0, 250, 6400}});
    p1.items.push_back(ellipse);
    p1.items.push_back(
        HOST_RectItem(RECTL{400, 400, 500, 500}, HOST_HatchBrush(HS_FDIAGONAL, 0, 0xFFFFFF), 0xF0F0));
    p1.items.push_back(HOST_TextItem(HOST_TrueTypeFont(font, 50), u"Hi", POINTL{100, 1000}, 0x000000));
    doc.pages.push_back(p1);

    HOST_PAGE p2;
    p2.items.push_back(HOST_BitmapItem(0, RECTL{10, 10, 18, 14}, RECTL{0, 0, 8, 4}, INDEX_DrvCopyBits));
    p2.items.push_back(HOST_BitmapItem(0, RECTL{0, 0, 80, 40}, RECTL{0, 0, 8, 4}, INDEX_DrvStretchBlt));
    doc.pages.push_back(p2);
    return doc;
}

TEST_F(HostMachine, WholeDocumentReachesTheModuleInEngineOrder)
{
    Open();
    HOST_DOCUMENT doc = SampleDocument(font_);
    ASSERT_TRUE(HOST_PrintDocument(dc_, &doc, 7)) << drv_->failure;
    EXPECT_EQ(dc_->surf.flHooks, 0x24EBu);
    EXPECT_EQ(dc_->devinfo.flGraphicsCaps, 0xA51Fu) << "the module's DEVINFO";
    EXPECT_EQ(dc_->gdi.ulHorzRes, 4800u) << "the module's GDIINFO";
    EXPECT_EQ(dc_->draw.hpalDevice, dc_->devinfo.hpalDefault) << "its colours are the module's palette";
    EXPECT_TRUE(drv_->fUserMode);
    EXPECT_EQ(HOST_Escape(dc_, QUERYESCSUPPORT, 0, nullptr, 0, nullptr), 0u);
    Close();

    EXPECT_EQ(Hooks(),
              (std::vector<std::string>{
                  "DrvEnableDriver", "DrvEnablePDEV",     "DrvCompletePDEV",      "DrvEnableSurface",
                  "DrvStartDoc",     "DrvStartPage",      "DrvStrokeAndFillPath", "DrvRealizeBrush",
                  "DrvBitBlt",       "DrvTextOut",        "DrvSendPage",          "DrvStartPage",
                  "DrvCopyBits",     "DrvStretchBlt",     "DrvSendPage",          "DrvEndDoc",
                  "DrvEscape",       "DrvDisableSurface", "DrvDisablePDEV",       "DrvDisableDriver"}));
    std::vector<std::string> log = Log();
    EXPECT_TRUE(Has(log, "DrvEnableDriver version=30100"));
    EXPECT_TRUE(Has(log, "DrvEnablePDEV name=Office Laser port=yes"));
    EXPECT_TRUE(Has(log, "DrvStartDoc name=Report job=7"));
    EXPECT_TRUE(Has(log, "DrvStrokeAndFillPath recs=1 pts=13 clip=1 stroke=0000ff fill=00ff00 mode=1"))
        << "an ellipse of four Beziers through a rectangle clip";
    EXPECT_TRUE(Has(log, "DrvRealizeBrush hatch=2 pattern=fmt1t")) << "realized when the module asked";
    EXPECT_TRUE(Has(log, "DrvBitBlt rop=f0f0 src=none mask=no dst=(400,400,500,500) clip=0 brush=hatch2"));
    EXPECT_TRUE(Has(log, "DrvCopyBits src=fmt5b first=123456 dst=(10,10,18,14) clip=0"))
        << "a bottom-up bitmap read from its top scan line";
    EXPECT_TRUE(
        Has(log, "DrvStretchBlt src=fmt5b first=123456 dst=(0,0,80,40) from=(0,0,8,4) mode=3 ca=24 clip=0"));
    std::vector<std::string> text = Lines("DrvTextOut");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0], "DrvTextOut glyphs=2 batches=1 face=DejaVu Sans type=4 first=(100,1000) color=000000 "
                       "opaque=no clip=0");

    EXPECT_EQ(spool_->Calls(),
              (std::vector<std::string>{"DrvSplStartDoc", "record 8", "DrvSplStartPage", "record 4",
                                        "DrvSplEndPage", "DrvSplStartPage", "record 4", "DrvSplEndPage",
                                        "DrvSplEndDoc", "DrvSplClose"}));
    std::vector<SPLREC_EVENT> ev = spool_->Events();
    EXPECT_EQ(ev[0].hPrinter, (HANDLE)0x7001) << "the printer handle the host enabled the PDEV with";
    EXPECT_EQ(spool_->Payload(1), (std::vector<BYTE>{'R', 0, 'e', 0, 'p', 0, 'o', 0, 'r', 0, 't', 0}));
}

TEST_F(HostMachine, TheHostRecordsEveryHookItCalled)
{
    Open();
    HOST_DOCUMENT doc = SampleDocument(font_);
    ASSERT_TRUE(HOST_PrintDocument(dc_, &doc, 1));
    EXPECT_EQ(
        HostCalls(drv_, FALSE),
        (std::vector<ULONG>{INDEX_DrvEnablePDEV, INDEX_DrvCompletePDEV, INDEX_DrvEnableSurface,
                            INDEX_DrvStartDoc, INDEX_DrvStartPage, INDEX_DrvStrokeAndFillPath,
                            INDEX_DrvBitBlt, INDEX_DrvTextOut, INDEX_DrvSendPage, INDEX_DrvStartPage,
                            INDEX_DrvCopyBits, INDEX_DrvStretchBlt, INDEX_DrvSendPage, INDEX_DrvEndDoc}));
    EXPECT_TRUE(HostCalls(drv_, TRUE).empty()) << "nothing left out";
    for (const HOST_HOOKCALL &c : drv_->calls) {
        if (c.iFunc != INDEX_DrvEnablePDEV && c.iFunc != INDEX_DrvEnableSurface &&
            c.iFunc != INDEX_DrvCompletePDEV) {
            EXPECT_EQ(c.ulResult, 1u) << HOST_HookName(c.iFunc);
        }
    }
    Close();
}

TEST_F(HostMachine, OnlyTheDrawingTheSurfaceHookedIsHandedOver)
{
    struct Case {
        const char *name;
        FLONG flHooks;
        BOOL fPaths, fText;
    };
    const Case cases[] = {
        {"everything", 0x24EB, TRUE, TRUE},
        {"text as graphics", 0x24E3, TRUE, FALSE},
        {"paths as graphics", 0x240B, FALSE, TRUE},
        {"both as graphics", 0x2403, FALSE, FALSE},
    };
    for (const Case &c : cases) {
        Proc<PFN_FakeGdReset>(hFake_, "FakeGdReset")();
        cfg_.flHooks = c.flHooks;
        Open();
        HOST_DOCUMENT doc;
        HOST_PAGE page;
        HOST_ITEM tri = HOST_PathItem(HOST_FILL, HOST_CosmeticPen(0, 1), HOST_SolidBrush(0x808080));
        HOST_MoveTo(&tri, 10, 10);
        HOST_LineTo(&tri, 100, 10);
        HOST_LineTo(&tri, 10, 100);
        HOST_CloseFigure(&tri);
        page.items.push_back(tri);
        page.items.push_back(HOST_TextItem(HOST_TrueTypeFont(font_, 20), u"A", POINTL{50, 50}, 0));
        page.items.push_back(HOST_RectItem(RECTL{0, 0, 10, 10}, HOST_SolidBrush(0), 0xF0F0));
        doc.pages.push_back(page);
        ASSERT_TRUE(HOST_PrintDocument(dc_, &doc, 1)) << c.name << ": " << drv_->failure;
        std::vector<ULONG> skipped = HostCalls(drv_, TRUE);
        HOST_DeleteDC(dc_);
        HOST_UnloadDriver(drv_);
        std::vector<std::string> hooks = Hooks();
        EXPECT_EQ(Has(hooks, "DrvFillPath"), c.fPaths) << c.name;
        EXPECT_EQ(Has(hooks, "DrvTextOut"), c.fText) << c.name;
        EXPECT_TRUE(Has(hooks, "DrvBitBlt")) << c.name << ": bit-block transfers are always hooked";
        std::vector<ULONG> want;
        if (!c.fPaths)
            want.push_back(INDEX_DrvFillPath);
        if (!c.fText)
            want.push_back(INDEX_DrvTextOut);
        EXPECT_EQ(skipped, want) << c.name << ": the host keeps what it left out";
    }
}

TEST_F(HostMachine, StrokeAndFillWithoutTheCombinedHookFillsThenStrokes)
{
    cfg_.flHooks = 0x246B;
    Open();
    HOST_DOCUMENT doc;
    HOST_PAGE page;
    HOST_ITEM box =
        HOST_PathItem(HOST_STROKE | HOST_FILL, HOST_GeometricPen(0xFF, 3.0f, JOIN_MITER, ENDCAP_BUTT),
                      HOST_HatchBrush(HS_CROSS, 0, 0xFFFFFF));
    HOST_AddRectangle(&box, RECTL{10, 10, 50, 50});
    box.flFill = FP_WINDINGMODE;
    page.items.push_back(box);
    doc.pages.push_back(page);
    ASSERT_TRUE(HOST_PrintDocument(dc_, &doc, 1));
    Close();
    std::vector<std::string> lines = Log();
    auto fill = std::find(lines.begin(), lines.end(), "DrvFillPath recs=1 pts=4 clip=0 brush=hatch4 mode=2");
    auto stroke = std::find(lines.begin(), lines.end(),
                            "DrvStrokePath recs=1 pts=4 clip=0 color=0000ff width=3 geometric=yes xform=0");
    ASSERT_NE(fill, lines.end());
    ASSERT_NE(stroke, lines.end());
    EXPECT_LT(fill, stroke);
}

TEST_F(HostMachine, BandingReplaysThePageOnceABandMovedToTheBand)
{
    cfg_.fBanding = TRUE;
    cfg_.cBands = 3;
    cfg_.cyBand = 1000;
    Open();
    EXPECT_TRUE(dc_->surf.fBanding);
    HOST_DOCUMENT doc;
    HOST_PAGE page;
    page.items.push_back(HOST_RectItem(RECTL{0, 1500, 10, 1600}, HOST_SolidBrush(1), 0xF0F0));
    page.items.push_back(HOST_RectItem(RECTL{0, 100, 10, 200}, HOST_SolidBrush(2), 0xF0F0));
    doc.pages.push_back(page);
    ASSERT_TRUE(HOST_PrintDocument(dc_, &doc, 1)) << drv_->failure;
    ASSERT_EQ(dc_->bands.size(), 3u);
    EXPECT_EQ(dc_->bands[1].y, 1000);
    Close();
    std::vector<std::string> log = Log();
    std::vector<std::string> page1(std::find(log.begin(), log.end(), "DrvStartPage"),
                                   std::find(log.begin(), log.end(), "DrvEndDoc fl=0"));
    EXPECT_EQ(page1, (std::vector<std::string>{
                         "DrvStartPage", "DrvStartBanding",
                         "DrvBitBlt rop=f0f0 src=none mask=no dst=(0,1500,10,1600) clip=0 brush=000001",
                         "DrvBitBlt rop=f0f0 src=none mask=no dst=(0,100,10,200) clip=0 brush=000002",
                         "DrvNextBand -> (0,1000)",
                         "DrvBitBlt rop=f0f0 src=none mask=no dst=(0,500,10,600) clip=0 brush=000001",
                         "DrvNextBand -> (0,2000)", "DrvNextBand -> (-1,-1)"}))
        << "no DrvSendPage on a banding surface; drawing outside a band is left out";
}

TEST_F(HostMachine, ResetHandsTheRunningDocumentToANewDevice)
{
    Open();
    HOST_DOCUMENT doc;
    doc.name = u"Two";
    HOST_PAGE page;
    page.items.push_back(HOST_RectItem(RECTL{0, 0, 10, 10}, HOST_HatchBrush(HS_CROSS, 0, 0xFFFFFF), 0xF0F0));
    doc.pages = {page, page};
    ASSERT_TRUE(HOST_StartDoc(dc_, &doc, 3));
    ASSERT_TRUE(HOST_PrintPage(dc_, &doc, &doc.pages[0]));
    DHPDEV old = dc_->dhpdev;
    Proc<PFN_FakeGdReset>(hFake_, "FakeGdReset")();
    ASSERT_TRUE(HOST_ResetDC(dc_, nullptr)) << drv_->failure;
    EXPECT_NE(dc_->dhpdev, old);
    EXPECT_EQ(Hooks(), (std::vector<std::string>{"DrvEnablePDEV", "DrvResetPDEV", "DrvCompletePDEV",
                                                 "DrvEnableSurface", "DrvDisableSurface", "DrvDisablePDEV"}));
    EXPECT_TRUE(Has(Log(), "DrvResetPDEV job=moved"));
    ASSERT_TRUE(HOST_PrintPage(dc_, &doc, &doc.pages[1]));
    EXPECT_TRUE(HOST_EndDoc(dc_, 0));
    EXPECT_EQ(Lines("DrvRealizeBrush").size(), 1u) << "the new surface's brush is realized afresh";
    Close();
    std::vector<SPLREC_EVENT> ev = spool_->Events();
    std::vector<std::string> calls = spool_->Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "DrvSplStartDoc"), 1) << "one job across the reset";
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "DrvSplEndPage"), 2);
    EXPECT_EQ(ev.back().hJob, ev.front().hJob);

    // A refused reset keeps the old device.
    Proc<PFN_FakeGdReset>(hFake_, "FakeGdReset")();
    cfg_.iFailHook = INDEX_DrvResetPDEV;
    Open();
    old = dc_->dhpdev;
    EXPECT_FALSE(HOST_ResetDC(dc_, nullptr));
    EXPECT_EQ(dc_->dhpdev, old);
    EXPECT_EQ(drv_->failure, "DrvResetPDEV failed (error 31)");
    HOST_DOCUMENT one;
    one.pages = {page};
    EXPECT_TRUE(HOST_PrintDocument(dc_, &one, 1)) << "the old device still prints";
    Close();
    std::vector<std::string> hooks = Hooks();
    EXPECT_EQ(std::vector<std::string>(hooks.begin() + 4, hooks.begin() + 7),
              (std::vector<std::string>{"DrvEnablePDEV", "DrvResetPDEV", "DrvDisablePDEV"}));
}

TEST_F(HostMachine, AFailedPageAbortsTheDocumentAFailedDrawingDoesNot)
{
    struct Case {
        const char *name;
        ULONG iFailHook;
        const char *failure;
        ULONG cSendPage;
        FLONG flEndDoc;
    };
    const Case cases[] = {
        {"page start", INDEX_DrvStartPage, "DrvStartPage failed (error 31)", 0, ED_ABORTDOC},
        {"a fill", INDEX_DrvFillPath, "DrvFillPath failed (error 31)", 2, 0},
    };
    for (const Case &c : cases) {
        Proc<PFN_FakeGdReset>(hFake_, "FakeGdReset")();
        cfg_.iFailHook = c.iFailHook;
        Open();
        HOST_DOCUMENT doc;
        HOST_PAGE page;
        HOST_ITEM box = HOST_PathItem(HOST_FILL, HOST_CosmeticPen(0, 1), HOST_SolidBrush(0));
        HOST_AddRectangle(&box, RECTL{0, 0, 5, 5});
        page.items.push_back(box);
        doc.pages = {page, page};
        EXPECT_FALSE(HOST_PrintDocument(dc_, &doc, 1)) << c.name;
        EXPECT_EQ(drv_->failure, c.failure) << c.name;
        Close();
        EXPECT_EQ(Lines("DrvSendPage").size(), c.cSendPage) << c.name;
        EXPECT_TRUE(Has(Log(), "DrvEndDoc fl=" + std::to_string(c.flEndDoc))) << c.name;
    }
}

TEST_F(HostMachine, ASpoolSideThatRefusesTheJobFailsTheDocument)
{
    Open();
    spool_->setResult("DrvSplStartDoc", 0, 0);
    HOST_DOCUMENT doc;
    doc.pages.resize(1);
    EXPECT_FALSE(HOST_PrintDocument(dc_, &doc, 1));
    EXPECT_EQ(drv_->failure, "DrvStartDoc failed (error 8)");
    Close();
    EXPECT_FALSE(Has(Hooks(), "DrvStartPage"));
}

class HostWithoutSplStartPage : public HostMachine {
protected:
    HostWithoutSplStartPage() { spoolFile_ = std::string(KTQ_SPLREC_DIR) + "/SPLREC_NO_DrvSplStartPage.DLL"; }
};

TEST_F(HostWithoutSplStartPage, AMissingSpoolEntryCountsAsAFailedCall)
{
    Open();
    HOST_DOCUMENT doc;
    doc.name = u"X";
    doc.pages.resize(2);
    EXPECT_FALSE(HOST_PrintDocument(dc_, &doc, 1));
    EXPECT_EQ(drv_->failure, "DrvStartPage failed (error 8)");
    Close();
    EXPECT_EQ(spool_->Calls(),
              (std::vector<std::string>{"DrvSplStartDoc", "record 8", "DrvSplEndDoc", "DrvSplClose"}));
    EXPECT_TRUE(Has(Log(), "DrvEndDoc fl=1"));
}

TEST_F(HostMachine, BitmapsOfEveryFormatReachTheModuleRightSideUp)
{
    struct Case {
        const char *name;
        ULONG iFormat;
        BOOL fTopDown;
        ULONG value; // the pixel at the top left, red on the device
        FLONG masks[3];
    };
    const Case cases[] = {
        {"1 bit bottom-up", BMF_1BPP, FALSE, 1, {}},
        {"1 bit top-down", BMF_1BPP, TRUE, 1, {}},
        {"4 bits bottom-up", BMF_4BPP, FALSE, 5, {}},
        {"8 bits bottom-up", BMF_8BPP, FALSE, 5, {}},
        {"8 bits top-down", BMF_8BPP, TRUE, 5, {}},
        {"16 bits 5-5-5", BMF_16BPP, FALSE, 0x7C00, {}},
        {"16 bits 5-6-5", BMF_16BPP, TRUE, 0xF800, {0xF800, 0x07E0, 0x001F}},
        {"24 bits bottom-up", BMF_24BPP, FALSE, 0xFF0000, {}},
        {"24 bits top-down", BMF_24BPP, TRUE, 0xFF0000, {}},
        {"32 bits bottom-up", BMF_32BPP, FALSE, 0xFF0000, {}},
    };
    Open();
    HOST_DOCUMENT doc;
    HOST_PAGE page;
    for (const Case &c : cases) {
        HOST_BITMAP bm = HOST_MakeBitmap(c.iFormat, 6, 3, c.fTopDown);
        if (bm.iPalMode == PAL_INDEXED)
            bm.colors[c.iFormat == BMF_1BPP ? 1 : 5] = 0x0000FF;
        if (c.masks[0]) {
            bm.flRed = c.masks[0];
            bm.flGreen = c.masks[1];
            bm.flBlue = c.masks[2];
        }
        HOST_BitmapSet(&bm, 0, 0, c.value);
        EXPECT_EQ(HOST_BitmapGet(bm, 0, 0), c.value) << c.name;
        doc.bitmaps.push_back(bm);
        page.items.push_back(HOST_BitmapItem((LONG)doc.bitmaps.size() - 1, RECTL{0, 0, 6, 3},
                                             RECTL{0, 0, 6, 3}, INDEX_DrvCopyBits));
    }
    HOST_BITMAP rle = HOST_MakeRleBitmap(BMF_8RLE, 4, 2, {4, 5, 0, 0, 4, 6, 0, 1});
    doc.bitmaps.push_back(rle);
    page.items.push_back(HOST_BitmapItem((LONG)doc.bitmaps.size() - 1, RECTL{0, 0, 8, 4}, RECTL{0, 0, 4, 2},
                                         INDEX_DrvStretchBlt));
    doc.pages.push_back(page);
    ASSERT_TRUE(HOST_PrintDocument(dc_, &doc, 1)) << drv_->failure;
    Close();
    std::vector<std::string> copies = Lines("DrvCopyBits");
    ASSERT_EQ(copies.size(), sizeof cases / sizeof cases[0]);
    for (size_t i = 0; i < copies.size(); i++) {
        char want[64];
        snprintf(want, sizeof want, "src=fmt%lu%s first=0000ff", (unsigned long)cases[i].iFormat,
                 cases[i].fTopDown ? "t" : "b");
        EXPECT_NE(copies[i].find(want), std::string::npos) << cases[i].name << ": " << copies[i];
    }
    ASSERT_EQ(Lines("DrvStretchBlt").size(), 1u);
    EXPECT_NE(Lines("DrvStretchBlt")[0].find("src=fmt8b"), std::string::npos) << "run-length data as it is";
}

TEST_F(HostMachine, ModulesThatCannotBeDriven)
{
    std::string failure;
    EXPECT_FALSE(HOST_LoadDriver(KTQ_DRIVER_DIR u"NOSUCH.DLL", &drv_, &failure));
    EXPECT_EQ(failure, "cannot load the graphics module (error 126)");
    EXPECT_FALSE(HOST_LoadDriver(KTQ_DRIVER_DIR u"KTQLDSx9.DLL", &drv_, &failure));
    EXPECT_EQ(failure, "the module does not export DrvEnableDriver");
    EXPECT_EQ(drv_, nullptr);
}

// A module the host loads but refuses a device of: the failure it names, what it undoes at
// once, and the driver disabled last when it is unloaded.
TEST_F(HostMachine, DevicesTheHostRefuses)
{
    struct Case {
        const char *name;
        void (*configure)(FAKEGD_CONFIG &);
        LPCWSTR pwszDeviceName;
        ULONG cjGdiInfo;  // 0: the whole record
        const char *failure;
        const char *undone;  // the hook the refusal calls, or NULL
    };
    const Case cases[] = {
        {"writes past its capability records", [](FAKEGD_CONFIG &c) { c.fOverrun = TRUE; },
         u"Office Laser", 200, "DrvEnablePDEV wrote past the GDIINFO or DEVINFO it was given",
         "DrvDisablePDEV"},
        {"no surface hook", [](FAKEGD_CONFIG &c) { c.aOmit[0] = INDEX_DrvEnableSurface; }, nullptr,
         0, "the module has no DrvEnableSurface", nullptr},
    };
    for (const Case &c : cases) {
        Proc<PFN_FakeGdReset>(hFake_, "FakeGdReset")();
        FAKEGD_CONFIG cfg = cfg_;
        c.configure(cfg);
        configure_(&cfg);
        std::string failure;
        ASSERT_TRUE(HOST_LoadDriver(gd_.c_str(), &drv_, &failure)) << c.name << ": " << failure;
        HOST_DCPARAMS p = {};
        p.pwszDeviceName = c.pwszDeviceName;
        p.cjGdiInfo = c.cjGdiInfo;
        EXPECT_FALSE(HOST_CreateDC(drv_, &p, &dc_)) << c.name;
        EXPECT_EQ(drv_->failure, c.failure) << c.name;
        if (c.undone) {
            EXPECT_TRUE(Has(Hooks(), c.undone)) << c.name << ": what it made is undone";
        }
        HOST_UnloadDriver(drv_);
        drv_ = nullptr;
        EXPECT_EQ(Hooks().back(), "DrvDisableDriver") << c.name;
    }
}

} // namespace
