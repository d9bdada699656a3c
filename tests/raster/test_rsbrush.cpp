// Brush realisation and raster patterns: the record of each pattern format, and the pattern
// the printer gets, read back by the stream reader, once a page and once a brush.
#include "graphics/gdgstate.h"
#include "raster/rsbrush.h"
#include "tests/raster/rsmachine.h"

namespace {

using Strings = std::vector<std::string>;

// An engine brush over a pattern and its translation, deleted with the object.
struct Brush {
    BRUSHOBJ *pbo;
    Brush(SURFOBJ *pattern, XLATEOBJ *pxlo)
    {
        PLAT_BRUSHDESC d = {};
        d.iSolidColor = 0xFFFFFFFF;
        d.iHatch = HS_DDI_MAX;
        d.psoPattern = pattern;
        d.pxlo = pxlo;
        pbo = PLAT_EngCreateBrush(&d);
        EXPECT_NE(pbo, nullptr);
    }
    ~Brush() { PLAT_EngDeleteBrush(pbo); }
    const RealizedBrush *rb() const { return (const RealizedBrush *)pbo->pvRbrush; }
    const BYTE *Rows() const { return (const BYTE *)(rb() + 1); }
    const ULONG *Palette() const { return (const ULONG *)((const BYTE *)rb() + rb()->dwPaletteOffset); }
};

// A translation from one engine palette to the device's RGB colours.
struct Xlate {
    HPALETTE src, dst;
    XLATEOBJ *pxlo;
    Xlate(ULONG mode, FLONG r, FLONG g, FLONG b)
    {
        src = EngCreatePalette(mode, 0, nullptr, r, g, b);
        dst = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
        pxlo = PLAT_EngCreateXlate(src, dst);
        EXPECT_NE(pxlo, nullptr);
    }
    ~Xlate()
    {
        PLAT_EngDeleteXlate(pxlo);
        EngDeletePalette(src);
        EngDeletePalette(dst);
    }
};

class BrushTest : public RsMachine {
protected:
    void SetUp() override
    {
        RsMachine::SetUp();
        Open(RS_COLOR);
    }
    // The pattern operators of what was sent: BeginRastPattern to EndRastPattern, and the
    // brush selection.
    static std::vector<const RsOp *> Pattern(const std::vector<RsOp> &ops, std::string *pNames)
    {
        std::vector<const RsOp *> v;
        for (const RsOp &o : ops)
            if (o.tag == XL_OP_BEGINRASTPATTERN || o.tag == XL_OP_READRASTPATTERN ||
                o.tag == XL_OP_ENDRASTPATTERN || o.tag == XL_OP_SETBRUSHSOURCE) {
                v.push_back(&o);
                *pNames += o.name + " ";
            }
        return v;
    }
};

TEST_F(BrushTest, RecordsOfEachFormat)
{
    ULONG table[256];
    for (int i = 0; i < 256; i++)
        table[i] = (ULONG)i * 0x010101;
    XLATEOBJ indexed = {};
    indexed.flXlate = XO_TABLE;
    indexed.cEntries = 256;
    indexed.pulXlate = table;
    Xlate from555(PAL_BITFIELDS, 0x7C00, 0x03E0, 0x001F);
    Xlate fromBgr(PAL_BGR, 0, 0, 0);
    XLATEOBJ other = {};  // a translation neither trivial nor by table

    const struct {
        const char *name;
        ULONG format;
        XLATEOBJ *pxlo;
        ULONG pixel;           // of every pixel but (1, 0)
        ULONG pixel10;         // of pixel (1, 0)
        LONG rbFormat, rowBytes;
        ULONG palette;
        BOOL topDown;
        Bytes row0;            // the record's first stored row
    } cases[] = {
        {"1 bit", BMF_1BPP, &indexed, 0, 1, RB_FORMAT_1BPP, 4, 256, FALSE, {0x40, 0, 0, 0}},
        {"4 bits", BMF_4BPP, &indexed, 3, 0xA, RB_FORMAT_4BPP, 4, 256, FALSE, {0x3A, 0x30, 0, 0}},
        {"8 bits", BMF_8BPP, &indexed, 7, 200, RB_FORMAT_8BPP, 4, 256, FALSE, {7, 200, 7, 0}},
        {"16 bits through the translation", BMF_16BPP, from555.pxlo, 0x7C00, 0x001F, RB_FORMAT_RGB,
         12, 0, TRUE, {0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0}},
        {"24 bits, red first", BMF_24BPP, &other, 0xFF0000, 0x00FF00, RB_FORMAT_RGB, 12, 0, TRUE,
         {0xFF, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0, 0}},
        {"32 bits through the translation", BMF_32BPP, fromBgr.pxlo, 0x00FF0000, 0x000000FF,
         RB_FORMAT_RGB, 12, 0, TRUE, {0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0}},
    };
    SHORT id = p()->Pattern.sNextPattern;
    for (const auto &c : cases) {
        RsBitmap bmp(c.format, 3, 2, FALSE);
        for (LONG y = 0; y < 2; y++)
            for (LONG x = 0; x < 3; x++)
                bmp.Set(x, y, x == 1 && y == 0 ? c.pixel10 : c.pixel);
        Brush b(bmp.get(), c.pxlo);
        ASSERT_TRUE(PDLRealizeBrush(b.pbo, nullptr, bmp.get(), nullptr, c.pxlo, HS_DDI_MAX, p()))
            << c.name;
        const RealizedBrush *rb = b.rb();
        ASSERT_NE(rb, nullptr);
        EXPECT_EQ(rb->lWidth, 3);
        EXPECT_EQ(rb->lHeight, 2);
        EXPECT_EQ(rb->lFormat, c.rbFormat) << c.name;
        EXPECT_EQ(rb->lRowBytes, c.rowBytes) << c.name;
        EXPECT_EQ(rb->sPatternId, id++) << "each realisation its own id";
        EXPECT_EQ(rb->cPalette, c.palette) << c.name;
        EXPECT_EQ(rb->dwPaletteOffset, sizeof(RealizedBrush) + 2u * c.rowBytes);
        EXPECT_EQ(rb->ulHatch, HS_DDI_MAX + RB_HATCH_BASE);
        EXPECT_EQ((rb->fjBitmap & BMF_TOPDOWN) != 0, c.topDown != 0) << c.name;
        // Stored row 0 is the bottom row of a bottom-up pattern, the top row of a top-down one.
        const BYTE *r0 = b.Rows() + (c.topDown ? 0 : c.rowBytes);
        EXPECT_EQ(Bytes(r0, r0 + c.rowBytes), c.row0) << c.name << " (the row with pixel (1, 0))";
        if (c.palette) {
            EXPECT_EQ(b.Palette()[200], table[200]);
        }
    }
}

// An 8 x 8 one-bit brush: rows of one byte and three pad bytes, drawn four times its size; a
// hatch brush of the same size keeps it.
TEST_F(BrushTest, OneBitPatternAndHatch)
{
    ULONG two[2] = {0x0000FF, 0xFF0000};
    XLATEOBJ xlo = {};
    xlo.flXlate = XO_TABLE;
    xlo.cEntries = 2;
    xlo.pulXlate = two;
    RsBitmap bmp(BMF_1BPP, 8, 8, TRUE);
    for (LONG y = 0; y < 8; y++)
        bmp.Set(y, y, 1);
    for (ULONG hatch : {HS_DDI_MAX, HS_FDIAGONAL}) {
        PCL6InitializePageGS(p());
        Sent();
        Brush b(bmp.get(), &xlo);
        ASSERT_TRUE(PDLRealizeBrush(b.pbo, nullptr, bmp.get(), nullptr, &xlo, hatch, p()));
        ULONG c0 = 7, c1 = 7;
        ASSERT_TRUE(PCLNTWritePattern(p(), b.rb(), &c0, &c1));
        EXPECT_EQ(c0, 0x0000FFu);
        EXPECT_EQ(c1, 0xFF0000u);
        std::vector<RsOp> ops = Sent();
        std::string names;
        std::vector<const RsOp *> pat = Pattern(ops, &names);
        ASSERT_EQ(names, "BeginRastPattern ReadRastPattern EndRastPattern SetBrushSource ");
        const RsOp &begin = *pat[0];
        EXPECT_EQ(begin.Value(XL_ATTR_COLORMAPPING), 1);
        EXPECT_EQ(begin.Value(XL_ATTR_COLORDEPTH), 0);
        EXPECT_EQ(begin.Value(XL_ATTR_SOURCEWIDTH), 8);
        EXPECT_EQ(begin.Value(XL_ATTR_SOURCEHEIGHT), 8);
        double fold = hatch == HS_DDI_MAX ? 4 : 1;
        EXPECT_EQ(begin.Value(XL_ATTR_DESTINATIONSIZE, 0), 8 * fold);
        EXPECT_EQ(begin.Value(XL_ATTR_DESTINATIONSIZE, 1), 8 * fold);
        EXPECT_EQ(begin.Value(XL_ATTR_PATTERNDEFINEID), 2);
        EXPECT_EQ(begin.Value(XL_ATTR_PATTERNPERSISTENCE), 0);
        const RsOp &read = *pat[1];
        EXPECT_EQ(read.Value(XL_ATTR_STARTLINE), 0);
        EXPECT_EQ(read.Value(XL_ATTR_BLOCKHEIGHT), 8);
        EXPECT_EQ(read.Value(XL_ATTR_COMPRESSMODE), 0);
        EXPECT_FALSE(read.Has(XL_ATTR_PADBYTESMULTIPLE));
        Bytes want;
        for (int y = 0; y < 8; y++)
            want.insert(want.end(), {(BYTE)(0x80 >> y), 0, 0, 0});
        EXPECT_EQ(read.data, want);
        EXPECT_EQ(pat[3]->Value(XL_ATTR_PATTERNSELECTID), 2);
        // The palette of the two colours, red first.
        bool palette = false;
        for (const RsOp &o : ops)
            if (o.tag == XL_OP_SETCOLORSPACE)
                palette = o.attrs.at(XL_ATTR_PALETTEDATA) == std::vector<double>{255, 0, 0, 0, 0, 255};
        EXPECT_TRUE(palette);
    }
}

// A brush is sent once a page; two brushes used in turn are each sent at every change.
TEST_F(BrushTest, SentOncePerPageAndBrush)
{
    RsBitmap a(BMF_8BPP, 4, 4, TRUE), b(BMF_8BPP, 4, 4, TRUE);
    b.Set(0, 0, 9);
    ULONG table[256] = {};
    XLATEOBJ xlo = {};
    xlo.flXlate = XO_TABLE;
    xlo.cEntries = 256;
    xlo.pulXlate = table;
    Brush ba(a.get(), &xlo), bb(b.get(), &xlo);
    ASSERT_TRUE(PDLRealizeBrush(ba.pbo, nullptr, a.get(), nullptr, &xlo, HS_DDI_MAX, p()));
    ASSERT_TRUE(PDLRealizeBrush(bb.pbo, nullptr, b.get(), nullptr, &xlo, HS_DDI_MAX, p()));
    auto use = [&](const Brush &br) {
        ULONG c0 = 0, c1 = 0;
        EXPECT_TRUE(PCLNTWritePattern(p(), br.rb(), &c0, &c1));
        std::string names;
        Pattern(Sent(), &names);
        return names;
    };
    const std::string sent = "BeginRastPattern ReadRastPattern EndRastPattern SetBrushSource ";
    EXPECT_EQ(use(ba), sent);
    EXPECT_EQ(use(ba), "") << "the printer has it and has it selected";
    EXPECT_EQ(use(bb), sent);
    EXPECT_EQ(use(ba), sent) << "A again after B: its own pattern, not B's";
    EXPECT_EQ(use(bb), sent);
    PCL6InitializePageGS(p());
    EXPECT_EQ(use(bb), sent) << "a new page";
    p()->Color.bBrushSource = XL_SRC_RGB;
    EXPECT_EQ(use(bb), "SetBrushSource ") << "the pattern is there; only the selection";
}

// Three-byte pixels: red first on colour output, one grey byte each on mono output.
TEST_F(BrushTest, RgbPatternsOnEachOutput)
{
    RsBitmap bmp(BMF_24BPP, 2, 1, TRUE);
    bmp.Set(0, 0, 0xFF0000);  // stored blue, green, red: pure red
    bmp.Set(1, 0, 0x00FF00);
    XLATEOBJ other = {};
    for (RsFlavour f : {RS_COLOR, RS_HALFTONE}) {
        Open(f);
        Brush b(bmp.get(), &other);
        ASSERT_TRUE(PDLRealizeBrush(b.pbo, nullptr, bmp.get(), nullptr, &other, HS_DDI_MAX, p()));
        ULONG c0 = 0, c1 = 0;
        ASSERT_TRUE(PCLNTWritePattern(p(), b.rb(), &c0, &c1));
        EXPECT_EQ(c0, 0x0000FFu) << "red";
        EXPECT_EQ(c1, 0x00FF00u) << "the first other colour";
        std::string names;
        std::vector<RsOp> ops = Sent();
        std::vector<const RsOp *> pat = Pattern(ops, &names);
        ASSERT_EQ(pat.size(), 4u);
        EXPECT_EQ(pat[0]->Value(XL_ATTR_COLORMAPPING), 0);
        EXPECT_EQ(pat[0]->Value(XL_ATTR_COLORDEPTH), 2);
        EXPECT_EQ(pat[1]->data, f == RS_COLOR ? (Bytes{0xFF, 0, 0, 0, 0xFF, 0, 0, 0})
                                              : (Bytes{77, 150, 0, 0}));
    }
}

TEST_F(BrushTest, PatternsThatAreNotSent)
{
    RsBitmap four(BMF_4BPP, 4, 4, TRUE);
    XLATEOBJ xlo = {};
    Brush b(four.get(), &xlo);
    ASSERT_TRUE(PDLRealizeBrush(b.pbo, nullptr, four.get(), nullptr, &xlo, HS_DDI_MAX, p()));
    ULONG c0 = 0, c1 = 0;
    EXPECT_FALSE(PCLNTWritePattern(p(), b.rb(), &c0, &c1)) << "4-bit records are not sent";
    EXPECT_EQ(Names(Sent()), Strings{});

    RsBitmap huge(BMF_1BPP, 16384, 1, TRUE);
    Brush h(huge.get(), &xlo);
    EXPECT_FALSE(PDLRealizeBrush(h.pbo, nullptr, huge.get(), nullptr, &xlo, HS_DDI_MAX, p()))
        << "four times 16384 passes what a pattern can declare";

    DmBuilder s = RsSettings(RS_COLOR);
    s.Dm().wEmulation = DMEMU_COLOR | DMEMU_GDI;
    Open(RS_COLOR, 21, &s);
    RsBitmap one(BMF_1BPP, 8, 8, TRUE);
    Brush o(one.get(), &xlo);
    ASSERT_TRUE(PDLRealizeBrush(o.pbo, nullptr, one.get(), nullptr, &xlo, HS_DDI_MAX, p()));
    EXPECT_FALSE(PCLNTWritePattern(p(), o.rb(), &c0, &c1)) << "only PCL XL kinds send patterns";
}

// Brush selection of the graphics module reaches the realized brush.
TEST_F(BrushTest, FillWithARealizedBrush)
{
    RsBitmap bmp(BMF_8BPP, 4, 4, TRUE);
    ULONG table[256] = {0x111111, 0x222222};
    XLATEOBJ xlo = {};
    xlo.flXlate = XO_TABLE;
    xlo.cEntries = 256;
    xlo.pulXlate = table;
    Brush b(bmp.get(), &xlo);
    ASSERT_TRUE(PDLRealizeBrush(b.pbo, nullptr, bmp.get(), nullptr, &xlo, HS_DDI_MAX, p()));
    ASSERT_TRUE(PCLSetPatternAndColor(p(), b.pbo));
    std::string names;
    Pattern(Sent(), &names);
    EXPECT_EQ(names, "BeginRastPattern ReadRastPattern EndRastPattern SetBrushSource ");
}

}  // namespace
