// The PDEV as a wire format: the values its resets write at their offsets, and the PCL XL
// writer's context over it.
#include "graphics/gdgstate.h"
#include "graphics/gdlayout.h"
#include "graphics/gdpdev.h"
#include "graphics/gdsink.h"
#include "layout/laymode.h"
#include "pclxl/xlattr.h"
#include "pclxl/xlattrid.h"
#include "pclxl/xlgsop.h"
#include "pclxl/xlpage.h"
#include "pclxl/xltoken.h"
#include "settings/drvlib.h"
#include "tests/graphics/gdfixture.h"
#include "tests/support/leakcheck.h"

namespace {

// A value at an offset of the PDEV image, read as the wire format has it.
struct Field {
    size_t offset;
    int width;   // 1, 2 or 4 bytes; 0 a real32
    double value;
};

double Read(const BYTE *p, const Field &f)
{
    switch (f.width) {
    case 1:
        return p[f.offset];
    case 2: {
        SHORT s;
        memcpy(&s, p + f.offset, 2);
        return s;
    }
    case 4: {
        LONG l;
        memcpy(&l, p + f.offset, 4);
        return l;
    }
    default: {
        FLOAT e;
        memcpy(&e, p + f.offset, 4);
        return e;
    }
    }
}

const Field kJobReset[] = {
    {128, 4, -1}, {132, 4, -1}, {144, 4, 0},  {148, 4, 0},   {200, 0, 1.0}, {204, 0, 1.0},
    {274, 2, -1}, {296, 2, 0},  {304, 1, 255}, {305, 1, 255}, {308, 4, 0},  {312, 1, 255},
    {316, 4, 0},  {320, 4, 0},  {324, 4, 0},  {328, 4, 0},   {340, 4, 0},   {344, 2, 0},
    {346, 2, 0},  {440, 4, 0},  {516, 1, 0},  {525, 1, 0},   {528, 4, 0},   {536, 4, -1},
    {540, 4, -1}, {544, 4, -1}, {548, 4, -1}, {552, 4, -1},  {556, 2, -1},  {560, 4, -1},
    {564, 1, 255}, {565, 1, 255}, {566, 1, 255}, {567, 1, 255}, {600, 1, 1}, {601, 1, 0},
    {602, 1, 5},  {682, 1, 255}, {712, 2, 0}, {714, 2, 1000},
};

class PdevTest : public GlobalBlockTest {};

// Every byte the job reset writes gets its value, from any state; it touches nothing else.
TEST_F(PdevTest, JobResetWritesItsValuesAtTheirOffsets)
{
    TestPdev pdev;
    PDEV *p = pdev.get();
    PrivateDevmode *pdm = p->pdm;
    BYTE *cmd = p->pCmdBuf;
    memset(p, 0x5C, sizeof(PDEV));
    p->pdm = pdm;
    p->pCmdBuf = cmd;
    std::vector<BYTE> before(pdev.Bytes(), pdev.Bytes() + sizeof(PDEV));
    ClearJobState(p, TRUE);
    std::vector<bool> written(sizeof(PDEV), false);
    // With the layout asked for, the layout state is set up again for the settings' pages
    // per sheet, as a fresh job's.
    LayoutState fresh;
    InitLayout(&fresh, pdm->bNup & DMNUP_PAGES);
    fresh.pGeometry = &p->Layout.Geometry;
    EXPECT_EQ(memcmp(&p->Layout, &fresh, sizeof fresh), 0) << "the layout state is a fresh one";
    for (size_t i = 0; i < sizeof fresh; i++)
        written[offsetof(PDEV, Layout) + i] = true;
    for (const Field &f : kJobReset) {
        EXPECT_EQ(Read(pdev.Bytes(), f), f.value) << "offset " << f.offset;
        for (int i = 0; i < (f.width == 0 ? 4 : f.width); i++)
            written[f.offset + (size_t)i] = true;
    }
    for (size_t i = 0; i < sizeof(PDEV); i++)
        if (!written[i]) {
            EXPECT_EQ(pdev.Bytes()[i], before[i]) << "offset " << i << " is not the job reset's";
        }
}

// Without the layout asked for, the job reset keeps the layout state; with it, the settings'
// pages per sheet start a fresh one (0 counts as 1).
TEST_F(PdevTest, JobResetSetsTheLayoutUpOnlyWhenAsked)
{
    TestPdev pdev;
    PDEV *p = pdev.get();
    memset(&p->Layout, 0x5C, sizeof p->Layout);
    p->pdm->bNup = 4 | DMNUP_BORDER;
    ClearJobState(p, FALSE);
    EXPECT_EQ(p->Layout.lPagesPerSheet, 0x5C5C5C5C);
    ClearJobState(p, TRUE);
    EXPECT_EQ(p->Layout.lPagesPerSheet, 4);
    EXPECT_EQ(p->Layout.dwLayout, 0u);
    EXPECT_EQ(p->Layout.pGeometry, &p->Layout.Geometry);
    p->pdm->bNup = 0;
    DefaultDevice(p, TRUE);
    EXPECT_EQ(p->Layout.lPagesPerSheet, 1);
}

// The layout engine works on the PDEV's own settings, layout state, page format and page
// flags, with its page counters; what text and clipping ask of it follows the sub-page.
TEST_F(PdevTest, LayoutDeviceOfThePdev)
{
    TestPdev pdev;
    PDEV *p = pdev.get();
    p->cPagesSent = 7;
    p->cLayoutPages = 3;
    const LAYDEV dev = GdLayoutDevice(p);
    EXPECT_EQ(dev.pdm, p->pdm);
    EXPECT_EQ(dev.pLayout, &p->Layout);
    EXPECT_EQ(dev.pPageFormat, &p->PaperFmt);
    EXPECT_EQ(dev.pbPageFlags, &p->bPageFlags);
    EXPECT_EQ(dev.cPagesSent, 7);
    EXPECT_EQ(dev.lSequence, 3);

    InitLayout(&p->Layout, -1);
    EXPECT_FALSE(GdNupOn(p));
    EXPECT_EQ(GdScaleNupHt(p, 1200), 1200);
    RECTL rc;
    EXPECT_EQ(GdAdjustClippingForNUP(p, &rc, nullptr), 0);

    // 4-up at half size, the driver scaling: heights halve, and the sub-page (2400 x 3150
    // page units) clips a page of 4800 x 6300 printable pixels.
    InitLayout(&p->Layout, 4);
    p->pdm->dwFlags |= DMF_DEVICE_SCALING;
    p->PaperFmt = {6120, 7920, 5760, 7560, 180, 180, 5100, 6600};
    p->Layout.Geometry.lScaleX = p->Layout.Geometry.lScaleY = 500;
    p->Layout.Geometry.lImageWidth = 1200;
    p->Layout.Geometry.lImageHeight = 1575;
    EXPECT_TRUE(GdNupOn(p));
    EXPECT_EQ(GdScaleNupHt(p, 1200), 600);
    ASSERT_EQ(GdAdjustClippingForNUP(p, &rc, nullptr), 1);
    EXPECT_EQ(rc.right, 2400);
    EXPECT_EQ(rc.bottom, 3150);
}

TEST_F(PdevTest, DeviceResetAlsoClearsTheRasterCacheAndForgetsTheJobFonts)
{
    TestPdev pdev;
    PDEV *p = pdev.get();
    p->pStretcher = (PVOID)0x1111;
    memset(p->awRasterKey2676, 0x22, sizeof p->awRasterKey2676);
    p->dwRasterKey2688 = 0x3333;
    p->wRasterKey2696 = 0x44;
    p->bRasterKey2698 = 0x55;
    memset(p->awRasterKey2700, 0x66, sizeof p->awRasterKey2700);
    p->dwStretchWord = 7;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
    p->pStretchInfo = GlobalLock(h);
    p->hJobFonts = (HGLOBAL)0x77;
    p->pJobFonts = (PVOID)0x88;
    p->lJobFontId = 3;
    DefaultDevice(p, FALSE);
    EXPECT_EQ(p->lJobFontId, -1) << "the job reset ran";
    const Field cleared[] = {{2672, 4, 0}, {2676, 2, 0}, {2678, 2, 0}, {2680, 2, 0}, {2682, 2, 0},
                             {2688, 4, 0}, {2696, 2, 0}, {2698, 1, 0}, {2700, 2, 0}, {2702, 2, 0},
                             {2704, 2, 0}, {336, 4, 0},  {2740, 4, 0}, {120, 4, 0},  {124, 4, 0}};
    for (const Field &f : cleared)
        EXPECT_EQ(Read(pdev.Bytes(), f), 0) << "offset " << f.offset;
    // The stretch information block was freed: the leak check of the fixture sees it.
}

// The writer keeps its pending bytes in the PDEV's command block with the count at 436, its
// class level at 184 and its cache at the PDEV's offsets, and sends through the byte sink.
TEST_F(PdevTest, TheWriterRunsOnThePdev)
{
    TestPdev pdev;
    PDEV *p = pdev.get();
    p->Layout.dwLayout = 1;  // keeps every byte in the buffer: nothing is bound
    EXPECT_EQ(XL_GetClassLevel(p), (LONG *)(pdev.Bytes() + 184));
    EXPECT_EQ((const BYTE *)XL_GetFontNameBuffer(p), pdev.Bytes() + 349);
    PCLAddBYTEAttr(p, 7, XL_ATTR_FILLMODE);
    EXPECT_EQ(pdev.Bytes()[436], 4) << "the value, its tag, the attribute and its tag wait";
    EXPECT_EQ(p->pCmdBuf[0], 0xC0);
    EXPECT_EQ(p->cbOutBuf, 0) << "nothing sent before the operator";
    WriteOperator(p, 0x6E);
    EXPECT_EQ(pdev.Bytes()[436], 0);
    EXPECT_EQ(std::vector<BYTE>(p->OutBuf, p->OutBuf + p->cbOutBuf),
              (std::vector<BYTE>{0xC0, 0x07, 0xF8, XL_ATTR_FILLMODE, 0x6E}))
        << "the attribute list and operator went to the byte sink in one piece";

    PCLSetFillMode(p, 1);
    EXPECT_EQ(pdev.Bytes()[304], 1) << "the cache lies at its PDEV offset";
}

// The page reset forgets the image block state (buffer, cursor and counts), the text state
// (no job font selected, no font selection, no job font name recorded, no resident font set
// with SetFont, so the next page's first resident text sets it again) and the user line dash
// (its copy and the pending dash array freed); the image's compression mode and the worst
// row size belong to the compression buffers and are left.
TEST_F(PdevTest, PageResetForgetsTheImageBlockTextAndLineDash)
{
    TestPdev pdev;
    PDEV *p = pdev.get();
    p->Layout.dwLayout = 1;  // keeps every byte in the buffer: nothing is bound
    LONG blocks = PLAT_GlobalLiveBlocks();
    FLOAT_LONG style[2];
    style[0].l = 3;
    style[1].l = 1;
    LINEATTRS la = {};
    la.cstyle = 2;
    la.pstyle = style;
    ASSERT_TRUE(PCLSetUserDefLineType(p, &la, nullptr));
    ASSERT_NE(p->UserLineAttrs.pstyle, nullptr) << "the style is kept";
    p->pDashArray = DRVLIB_AllocBlock(8);  // a pattern built but not yet selected
    p->dwUserStyleBuilt = 7;
    p->wRasterRows = p->wRaster344 = p->wRaster346 = 0x5A5A;
    p->dwRasterBytes = p->dwRasterCursor = p->dwRasterFill = p->dwRasterCapacity = 0x5A5A5A5A;
    p->dwRasterMode = p->dwStretchWord = 0x5A5A5A5A;
    p->lLastFontUniq = 9;
    p->lJobFontId = 108;
    for (int i = 0; i < 5; i++)
        p->adwSetFontCache[i] = 7;
    strcpy(p->szJobFontName, "OTT108");

    PCL6InitializePageGS(p);
    const Field reset[] = {{296, 2, 0}, {300, 4, 0}, {320, 4, 0},  {328, 4, 0},
                           {340, 4, 0}, {344, 2, 0}, {346, 2, 0},  {128, 4, -1}, {132, 4, -1},
                           {608, 1, 0}, {276, 4, 0}, {280, 4, 0},  {284, 4, -1}, {288, 4, -1},
                           {292, 4, -1}, {104, 4, 0}, {108, 4, 0}, {316, 4, 0}, {532, 4, 0}};
    for (const Field &f : reset)
        EXPECT_EQ(Read(pdev.Bytes(), f), f.value) << "offset " << f.offset;
    EXPECT_EQ(Read(pdev.Bytes(), {332, 4, 0}), 0x5A5A5A5A) << "the compression mode is left";
    EXPECT_EQ(Read(pdev.Bytes(), {336, 4, 0}), 0x5A5A5A5A) << "the worst row size is left";
    EXPECT_EQ(PLAT_GlobalLiveBlocks(), blocks) << "the style copy and dash array were freed";
}

TEST_F(PdevTest, PageResetEmptiesThePaletteStoreAndTheObjectFlags)
{
    TestPdev pdev;
    PDEV *p = pdev.get();
    memset(&p->Layout, 0x11, sizeof p->Layout);
    memset(&p->wPaletteFlags, 0x22, offsetof(PDEV, pStretcher) - offsetof(PDEV, wPaletteFlags));
    memset(p->abPaletteFlags, 1, sizeof p->abPaletteFlags);
    p->pStretcher = (PVOID)0x33;
    PCL6InitializePageGS(p);
    for (size_t i = 1572; i < 2668; i++)
        ASSERT_EQ(pdev.Bytes()[i], 0) << "offset " << i;
    for (size_t i = 2788; i < 2828; i++)
        ASSERT_EQ(pdev.Bytes()[i], 0) << "offset " << i;
    EXPECT_EQ(pdev.Bytes()[1571], 0x11) << "the layout state is left";
    EXPECT_EQ(pdev.Bytes()[2668], 0x22) << "reserved bytes after the store are left";
    EXPECT_EQ(p->pStretcher, (PVOID)0x33);
    EXPECT_EQ(p->Color.bColorSpace, XL_GS_NONE_COLOR) << "the cache's page reset ran";
}

}  // namespace
