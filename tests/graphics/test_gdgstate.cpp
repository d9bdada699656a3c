// The graphics state setters and clipping, read back from the printer's stream.
#include "graphics/gdgstate.h"
#include "graphics/gdsink.h"
#include "pclxl/xlattrid.h"
#include "pclxl/xlcolor.h"
#include "pclxl/xlops.h"
#include "tests/graphics/gdfixture.h"
#include "tests/graphics/gdpagefix.h"
#include "tests/platform/engfixture.h"
#include "tools/pxldump/pxlcheck.h"

#include <functional>

namespace {

using Op = GdOp;

class GsTest : public GdPageTest {
protected:
    static std::vector<std::string> Names(const std::vector<Op> &ops) { return GdNames(ops); }
    static double Value(const Op &o, unsigned id)
    {
        auto it = o.attrs.find(id);
        EXPECT_NE(it, o.attrs.end()) << o.name << " attribute " << id;
        return it == o.attrs.end() || it->second.empty() ? -1 : it->second[0];
    }
};

using Strings = std::vector<std::string>;

LINEATTRS Cosmetic(LONG width, ULONG join = JOIN_ROUND, ULONG cap = ENDCAP_ROUND)
{
    LINEATTRS la = {};
    la.iJoin = join;
    la.iEndCap = cap;
    la.elWidth.l = width;
    return la;
}

// Each setter sends its operator with the value asked, and nothing when asked again.
TEST_F(GsTest, EachSetterSendsItsOperatorOnceForARepeatedValue)
{
    struct Row {
        const char *name;
        std::function<void(PDEV *)> set;
        const char *op;
        unsigned attr;
        double value;
    } rows[] = {
        {"line cap", [](PDEV *d) { SetHPGLLineCap(d, 2); }, "SetLineCap", XL_ATTR_LINECAPSTYLE, 2},
        {"line join", [](PDEV *d) { SetHPGLLineJoin(d, 1); }, "SetLineJoin", XL_ATTR_LINEJOINSTYLE, 1},
        {"miter limit", [](PDEV *d) { SetHPGLMiterLimit(d, 10); }, "SetMiterLimit", XL_ATTR_MITERLENGTH,
         10},
        {"pen width", [](PDEV *d) { SetHPGLPenWidth(d, 7); }, "SetPenWidth", XL_ATTR_PENWIDTH, 7},
        {"solid pen style", [](PDEV *d) { SetHPGLPenStyle(d, 0); }, "SetLineDash", XL_ATTR_SOLIDLINE, 0},
        {"ROP3", [](PDEV *d) { SetLogicalOperator(d, 0x66, FALSE); }, "SetROP", XL_ATTR_ROP3, 0x66},
        {"ROP2 7 (XOR pen)", [](PDEV *d) { SetLogicalOperator(d, 7, TRUE); }, "SetROP", XL_ATTR_ROP3, 0x5A},
        {"ROP2 13 (copy pen)", [](PDEV *d) { SetLogicalOperator(d, 13, TRUE); }, "SetROP", XL_ATTR_ROP3,
         0xF0},
        {"source transparency", [](PDEV *d) { SetPDLTransparency(d, 1, 255); }, "SetSourceTxMode",
         XL_ATTR_TXMODE, 1},
        {"paint transparency", [](PDEV *d) { SetPDLTransparency(d, 255, 1); }, "SetPaintTxMode",
         XL_ATTR_TXMODE, 1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        Open(GdSettings());
        r.set(p());
        std::vector<Op> ops = Sent();
        ASSERT_EQ(ops.size(), 1u) << ::testing::PrintToString(Names(ops));
        EXPECT_EQ(ops[0].name, r.op);
        EXPECT_EQ(Value(ops[0], r.attr), r.value);
        r.set(p());
        EXPECT_EQ(Names(Sent()), Strings{}) << "the printer has it already";
    }
}

// Two strokes with the same line attributes send cap, join and width once; a change of the
// join alone sends only the join; after a page start everything again.
TEST_F(GsTest, LineAttributesAreCachedPerValue)
{
    LINEATTRS la = Cosmetic(3);
    PCLSetLineAttrs(p(), &la, nullptr);
    EXPECT_EQ(Names(Sent()), (Strings{"SetLineCap", "SetLineJoin", "SetPenWidth", "SetLineDash"}));
    PCLSetLineAttrs(p(), &la, nullptr);
    EXPECT_EQ(Names(Sent()), Strings{});
    la.iJoin = JOIN_BEVEL;
    PCLSetLineAttrs(p(), &la, nullptr);
    std::vector<Op> ops = Sent();
    ASSERT_EQ(Names(ops), Strings{"SetLineJoin"});
    EXPECT_EQ(Value(ops[0], XL_ATTR_LINEJOINSTYLE), 2);
    p()->flGState = GS_CLIPPED;  // page start
    PCLSetLineAttrs(p(), &la, nullptr);
    EXPECT_EQ(Names(Sent()), (Strings{"SetLineCap", "SetLineJoin", "SetPenWidth", "SetLineDash"}));

    // A geometric mitred line sends its miter limit (at least 1) and its width in pixels.
    LINEATTRS g = Cosmetic(0, JOIN_MITER, ENDCAP_BUTT);
    g.fl = LA_GEOMETRIC;
    g.elWidth.e = 4.7f;
    g.eMiterLimit = 0.5f;
    PCLSetLineAttrs(p(), &g, nullptr);
    ops = Sent();
    ASSERT_EQ(Names(ops), (Strings{"SetLineCap", "SetLineJoin", "SetMiterLimit", "SetPenWidth"}));
    EXPECT_EQ(Value(ops[0], XL_ATTR_LINECAPSTYLE), 0);
    EXPECT_EQ(Value(ops[1], XL_ATTR_LINEJOINSTYLE), 0);
    EXPECT_EQ(Value(ops[2], XL_ATTR_MITERLENGTH), 1);
    EXPECT_EQ(Value(ops[3], XL_ATTR_PENWIDTH), 4);
}

// A miter limit above what the 8-bit cache holds is sent every time, and its low byte is
// never taken for a later small limit.
TEST_F(GsTest, LargeMiterLimitsAreNeverFoundEqual)
{
    SetHPGLMiterLimit(p(), 257);
    SetHPGLMiterLimit(p(), 257);
    EXPECT_EQ(Names(Sent()), (Strings{"SetMiterLimit", "SetMiterLimit"}));
    SetHPGLMiterLimit(p(), 1);
    std::vector<Op> ops = Sent();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(Value(ops[0], XL_ATTR_MITERLENGTH), 1);
    SetHPGLMiterLimit(p(), 0);
    EXPECT_EQ(Names(Sent()), Strings{}) << "below 1 nothing is sent";
}

// Dash patterns at 600 dpi: cosmetic lengths in 1/7200 inch, geometric ones through the
// transform, a start gap taken as the offset.
TEST_F(GsTest, DashPatterns)
{
    struct Row {
        const char *name;
        FLONG fl;
        std::vector<FLOAT_LONG> style;
        std::vector<double> dashes;
        double offset;
    };
    auto L = [](LONG l) { FLOAT_LONG f; f.l = l; return f; };
    auto E = [](FLOAT e) { FLOAT_LONG f; f.e = e; return f; };
    const Row rows[] = {
        {"cosmetic {3, 1}", 0, {L(3), L(1)}, {36, 12}, 0},
        {"geometric {3, 1} identity", LA_GEOMETRIC, {E(3), E(1)}, {3, 1}, 0},
        {"geometric 0.2 becomes 1", LA_GEOMETRIC, {E(0.2f), E(2)}, {1, 2}, 0},
        {"cosmetic start gap {2, 4, 6}", LA_STARTGAP, {L(2), L(4), L(6)}, {48, 72}, 24},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        Open(GdSettings());
        std::vector<FLOAT_LONG> style = r.style;
        LINEATTRS la = Cosmetic(1);
        la.fl = r.fl;
        la.cstyle = (ULONG)style.size();
        la.pstyle = style.data();
        PCLSetLineAttrs(p(), &la, nullptr);
        std::vector<Op> ops = Sent();
        ASSERT_FALSE(ops.empty());
        EXPECT_EQ(ops.back().name, "SetLineDash");
        EXPECT_EQ(ops.back().attrs[XL_ATTR_LINEDASHSTYLE], r.dashes);
        EXPECT_EQ(Value(ops.back(), XL_ATTR_DASHOFFSET), r.offset);
        EXPECT_EQ(p()->pDashArray, nullptr) << "the pending array was sent and freed";
        PCLSetLineAttrs(p(), &la, nullptr);
        EXPECT_EQ(Names(Sent()), Strings{}) << "the same pattern again";
    }
}

// The protocol takes at most 20 dash lengths: a style that would send more is drawn solid;
// a cosmetic style that starts with a gap sends one length less.
TEST_F(GsTest, DashPatternsOfTheProtocolsLength)
{
    struct Row {
        const char *name;
        FLONG fl;
        size_t count;
        size_t sent;  // lengths sent; 0 for solid
    } rows[] = {
        {"20 lengths", 0, 20, 20},
        {"21 lengths", 0, 21, 0},
        {"21 geometric lengths", LA_GEOMETRIC, 21, 0},
        {"a start gap and 20 lengths", LA_STARTGAP, 21, 20},
        {"a start gap and 21 lengths", LA_STARTGAP, 22, 0},
        {"256 lengths", 0, 256, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        Open(GdSettings());
        LONG blocks = PLAT_GlobalLiveBlocks();
        std::vector<FLOAT_LONG> style(r.count);
        for (size_t i = 0; i < r.count; i++) {
            if (r.fl & LA_GEOMETRIC)
                style[i].e = (FLOAT)(i + 1);
            else
                style[i].l = (LONG)(i + 1);
        }
        LINEATTRS la = Cosmetic(1);
        la.fl = r.fl;
        la.cstyle = (ULONG)style.size();
        la.pstyle = style.data();
        PCLSetLineAttrs(p(), &la, nullptr);
        std::vector<Op> ops = Sent();
        ASSERT_FALSE(ops.empty());
        ASSERT_EQ(ops.back().name, "SetLineDash");
        if (r.sent) {
            EXPECT_EQ(ops.back().attrs[XL_ATTR_LINEDASHSTYLE].size(), r.sent);
        } else {
            EXPECT_EQ(Value(ops.back(), XL_ATTR_SOLIDLINE), 0) << "drawn solid";
            EXPECT_EQ(PLAT_GlobalLiveBlocks(), blocks) << "nothing kept of the style";
        }
        GdFreeUserLineStyle(p());
    }
}

// Grey levels of monochrome output: through the transfer tables the sum of the three
// entries, saturated at white; without them through the default tables (red 0.3001, green
// 0.59001, blue 0.11 of each level, rounded).
TEST_F(GsTest, GreyLevels)
{
    BYTE quarter[3][256], high[3][256];
    for (int i = 0; i < 256; i++) {
        quarter[0][i] = (BYTE)(i / 4);
        quarter[1][i] = (BYTE)(i / 2);
        quarter[2][i] = (BYTE)(i / 8);
        high[0][i] = high[1][i] = high[2][i] = 200;
    }
    struct Row {
        const char *name;
        BYTE (*tables)[256];
        ULONG colour;
        double grey;
    } rows[] = {
        {"tables, red", quarter, 0x0000FF, 63},
        {"tables, a mixed colour", quarter, 0x804020, 8 + 32 + 16},
        {"tables whose sum passes white", high, 0x010101, 255},
        {"no tables, red", nullptr, 0x0000FF, 77},
        {"no tables, green", nullptr, 0x00FF00, 150},
        {"no tables, blue", nullptr, 0xFF0000, 28},
        {"no tables, mid grey", nullptr, 0x808080, 128},
        {"no tables, almost white", nullptr, 0xFEFFFF, 255},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        Open(GdSettings());
        for (int i = 0; i < 3; i++)
            p()->apXferTables[i] = r.tables ? r.tables[i] : nullptr;
        SetHPGLPenColor(p(), 1, r.colour, 1, TRUE);
        std::vector<Op> ops = Sent();
        ASSERT_EQ(Names(ops), (Strings{"SetColorSpace", "SetBrushSource"}));
        EXPECT_EQ(Value(ops[1], XL_ATTR_GRAYLEVEL), r.grey);
        EXPECT_EQ(p()->Color.bBrushSource, XL_SRC_GRAY);
        for (int i = 0; i < 3; i++)
            p()->apXferTables[i] = nullptr;
    }
}

// Dashed, solid, dashed again: each change is sent, no copy of a style leaks, and after a page
// start the same pattern is selected again rather than left to the printer's solid default.
TEST_F(GsTest, DashedSolidDashedAndPageStart)
{
    LONG blocks = PLAT_GlobalLiveBlocks();
    FLOAT_LONG s[2];
    s[0].l = 3;
    s[1].l = 1;
    LINEATTRS dashed = Cosmetic(1);
    dashed.cstyle = 2;
    dashed.pstyle = s;
    LINEATTRS solid = Cosmetic(1);
    for (int i = 0; i < 3; i++) {
        PCLSetLineAttrs(p(), &dashed, nullptr);
        PCLSetLineAttrs(p(), &solid, nullptr);
    }
    EXPECT_EQ(PLAT_GlobalLiveBlocks(), blocks) << "no style copy leaked";
    std::vector<Op> changes = Sent();
    ASSERT_EQ(Names(changes), (Strings{"SetLineCap", "SetLineJoin", "SetPenWidth", "SetLineDash",
                                       "SetLineDash", "SetLineDash", "SetLineDash", "SetLineDash",
                                       "SetLineDash"}));
    for (size_t i = 3; i < changes.size(); i++) {
        SCOPED_TRACE("change " + std::to_string(i - 2));
        if (i % 2) {
            EXPECT_EQ(changes[i].attrs[XL_ATTR_LINEDASHSTYLE], (std::vector<double>{36, 12}));
        } else {
            EXPECT_EQ(changes[i].attrs.count(XL_ATTR_SOLIDLINE), 1u) << "solid";
        }
    }
    PCLSetLineAttrs(p(), &dashed, nullptr);
    changes = Sent();
    ASSERT_EQ(Names(changes), Strings{"SetLineDash"}) << "dashed again after solid";
    EXPECT_EQ(changes[0].attrs[XL_ATTR_LINEDASHSTYLE], (std::vector<double>{36, 12}));
    PCLSetLineAttrs(p(), &dashed, nullptr);
    EXPECT_EQ(Names(Sent()), Strings{}) << "the same pattern again";
    p()->flGState = GS_CLIPPED;  // page start
    PCLSetLineAttrs(p(), &dashed, nullptr);
    std::vector<Op> ops = Sent();
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.back().name, "SetLineDash");
    EXPECT_EQ(ops.back().attrs[XL_ATTR_LINEDASHSTYLE], (std::vector<double>{36, 12}));
}

// Mixes of fills: transparency, the ROP3 of the fill and failure for a ROP2 above 16.
TEST_F(GsTest, FillMixes)
{
    struct Row {
        const char *name;
        MIX mix;
        BOOL ok;
        double paint;
        double rop3;
    } rows[] = {
        {"0x0B0D: copy pen over nop", 0x0B0D, TRUE, 1, 0xF0},
        {"0x0D0B", 0x0D0B, TRUE, 0, 0xF0},
        {"0x000D: high byte 0, no ROP2, leaves the ROP3", 0x000D, TRUE, 0, -1},
        {"0x100D: 16, the last code", 0x100D, TRUE, 0, 0xFF},
        {"0x110D: out of range", 0x110D, FALSE, 0, -1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        Open(GdSettings());
        BRUSHOBJ bo = {0x000000, nullptr, 0};
        EXPECT_EQ(PrepHPGLFill(p(), r.mix, 0, &bo, TRUE), r.ok);
        std::vector<Op> ops = Sent();
        std::map<std::string, const Op *> by;
        for (const Op &o : ops)
            by[o.name] = &o;
        ASSERT_TRUE(by.count("SetPaintTxMode"));
        EXPECT_EQ(Value(*by["SetPaintTxMode"], XL_ATTR_TXMODE), r.paint);
        if (r.rop3 >= 0) {
            ASSERT_TRUE(by.count("SetROP"));
            EXPECT_EQ(Value(*by["SetROP"], XL_ATTR_ROP3), r.rop3);
        } else {
            EXPECT_FALSE(by.count("SetROP"));
        }
        EXPECT_EQ(by.count("SetBrushSource"), r.ok ? 1u : 0u) << "the fill's brush";
    }
}

// Colours: monochrome white and black as pure grey levels, other colours through the transfer
// tables; colour emulation as RGB; an unchanged colour sends nothing; a stroke of colour -1
// is mid grey.
TEST_F(GsTest, PenAndBrushColours)
{
    BYTE t[3][256];
    for (int i = 0; i < 256; i++) {
        t[0][i] = (BYTE)(i / 4);
        t[1][i] = (BYTE)(i / 2);
        t[2][i] = (BYTE)(i / 8);
    }
    for (int i = 0; i < 3; i++)
        p()->apXferTables[i] = t[i];
    SetHPGLPenColor(p(), 1, 0xFFFFFF, 1, TRUE);
    std::vector<Op> ops = Sent();
    ASSERT_EQ(Names(ops), (Strings{"SetColorSpace", "SetBrushSource"}));
    EXPECT_EQ(Value(ops[0], XL_ATTR_COLORSPACE), 1);
    EXPECT_EQ(Value(ops[1], XL_ATTR_GRAYLEVEL), 255);
    EXPECT_EQ(p()->Color.bBrushSource, XL_SRC_BLACKWHITE);
    SetHPGLPenColor(p(), 1, 0xFFFFFF, 1, TRUE);
    EXPECT_EQ(Names(Sent()), Strings{});

    SetHPGLPenColor(p(), 0, 0x0000FF, 1, FALSE);  // red
    ops = Sent();
    ASSERT_EQ(Names(ops), Strings{"SetPenSource"});
    EXPECT_EQ(Value(ops[0], XL_ATTR_GRAYLEVEL), 255 / 4 + 0 + 0);
    EXPECT_EQ(p()->Color.bPenSource, XL_SRC_GRAY);

    ULONG none = 0xFFFFFFFF;
    PrepHPGLStroke(p(), 0x0D0D, 0, &none, TRUE);
    ops = Sent();
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.back().name, "SetPenSource");
    EXPECT_EQ(Value(ops.back(), XL_ATTR_GRAYLEVEL), 0x7F / 4 + 0x7F / 2 + 0x7F / 8);
    for (int i = 0; i < 3; i++)
        p()->apXferTables[i] = nullptr;

    DmBuilder colour = GdSettings();
    colour.Dm().wEmulation = DMEMU_PCLXL | DMEMU_COLOR;
    Open(colour);
    SetHPGLPenColor(p(), 1, 0x332211, 1, TRUE);
    ops = Sent();
    ASSERT_EQ(Names(ops), (Strings{"SetColorSpace", "SetBrushSource"}));
    EXPECT_EQ(Value(ops[0], XL_ATTR_COLORSPACE), 2);
    EXPECT_EQ(ops[1].attrs[XL_ATTR_RGBCOLOR], (std::vector<double>{0x11, 0x22, 0x33}));
    SetPDLForeColor(p(), 0x332211);
    EXPECT_EQ(Names(Sent()), Strings{}) << "the fore colour is that brush";
    SetPDLForeColor(p(), 0x000001);
    ops = Sent();
    ASSERT_EQ(Names(ops), Strings{"SetBrushSource"});
    EXPECT_EQ(ops[0].attrs[XL_ATTR_RGBCOLOR], (std::vector<double>{1, 0, 0}));
}

// A hatch bitmap is sent as raster pattern 2 and selected; the same hatch again sends nothing.
// The pattern declares one bit a colour component: in grey its rows are what the caller
// counts, in RGB each pixel takes three bits and a 16-pixel row 6 bytes, padded to 8.
TEST_F(GsTest, HatchPattern)
{
    using Bytes = std::vector<uint8_t>;
    const struct {
        const char *name;
        BYTE space;
        ULONG style;
        WORD width, height;
        DWORD cb;
        size_t size;      // the bytes sent
        Bytes firstRows;  // the start of the data
    } cases[] = {
        {"grey forward diagonal", 1, 2, 16, 16, 64, 64, {0x7F, 0xFE, 0, 0, 0x3F, 0xFF, 0, 0}},
        {"grey horizontal, 8 pixels wide", 1, 0, 8, 16, 64, 64, {0xFF, 0, 0, 0, 0xFF, 0, 0, 0}},
        {"grey vertical, one row", 1, 1, 16, 1, 4, 4, {0xFE, 0x7F, 0, 0}},
        {"RGB forward diagonal", 2, 2, 16, 16, 64, 128,
         {0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xF8, 0, 0, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
        {"RGB horizontal, 8 pixels wide", 2, 0, 8, 16, 64, 64, {0xFF, 0xFF, 0xFF, 0}},
        {"RGB vertical, one row", 2, 1, 16, 1, 4, 8,
         {0xFF, 0xFF, 0xF8, 0x1F, 0xFF, 0xFF, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Open(GdSettings());
        PCLSetColorSpace(p(), c.space);
        EXPECT_TRUE(PCLHatchPattern(p(), c.style, c.width, c.height, c.cb));
        std::vector<Op> ops = Sent();
        ASSERT_EQ(Names(ops), (Strings{"SetColorSpace", "BeginRastPattern", "ReadRastPattern",
                                       "EndRastPattern", "SetBrushSource"}));
        EXPECT_EQ(ops[1].attrs[XL_ATTR_DESTINATIONSIZE],
                  (std::vector<double>{2.0 * c.width, 2.0 * c.height}))
            << "300 to 600 dpi";
        EXPECT_EQ(Value(ops[1], XL_ATTR_COLORMAPPING), 0);
        EXPECT_EQ(Value(ops[1], XL_ATTR_COLORDEPTH), 0);
        EXPECT_EQ(Value(ops[1], XL_ATTR_PATTERNDEFINEID), 2);
        ASSERT_EQ(ops[2].data.size(), c.size);
        EXPECT_EQ(Bytes(ops[2].data.begin(), ops[2].data.begin() + c.firstRows.size()),
                  c.firstRows);
        PCLHatchPattern(p(), c.style, c.width, c.height, c.cb);
        EXPECT_EQ(Names(Sent()), Strings{});
    }
    EXPECT_FALSE(PCLHatchPattern(p(), 2, 16, 16, 60)) << "a byte count other than the bitmap's";
    EXPECT_FALSE(PCLHatchPattern(p(), 6, 16, 16, 64)) << "no such hatch style";
}

// ---- clipping

struct ClipObj {
    CLIPOBJ *pco = EngCreateClip();
    ~ClipObj() { EngDeleteClip(pco); }
};

// No clip, a rectangle not enclosing the object, a rectangle enclosing it, and back.
TEST_F(GsTest, TrivialAndRectangleClips)
{
    RECTL obj = {10, 10, 50, 50};
    BOOL complex = TRUE;
    EXPECT_FALSE(bDoHPGLClipObj(p(), nullptr, &obj, 0, &complex, TRUE));
    EXPECT_FALSE(complex);
    EXPECT_EQ(Names(Sent()), Strings{"SetClipToPage"}) << "the page start may have left a clip";
    EXPECT_FALSE(bDoHPGLClipObj(p(), nullptr, &obj, 0, nullptr, TRUE));
    EXPECT_EQ(Names(Sent()), Strings{}) << "already unclipped";

    ClipObj c;
    RECTL small = {20, 20, 40, 40};
    ASSERT_TRUE(PLAT_EngClipSetRects(c.pco, 1, &small));
    ASSERT_EQ(c.pco->iDComplexity, DC_RECT);
    EXPECT_TRUE(bDoHPGLClipObj(p(), c.pco, &obj, 0, &complex, TRUE));
    std::vector<Op> ops = Sent();
    ASSERT_EQ(Names(ops), (Strings{"SetClipMode", "SetClipRectangle"}));
    EXPECT_EQ(Value(ops[0], XL_ATTR_CLIPMODE), 1);
    EXPECT_EQ(ops[1].attrs[XL_ATTR_BOUNDINGBOX], (std::vector<double>{20, 20, 40, 40}));
    EXPECT_TRUE(p()->flGState & GS_CLIPPED);

    RECTL big = {0, 0, 100, 100};
    ASSERT_TRUE(PLAT_EngClipSetRects(c.pco, 1, &big));
    EXPECT_FALSE(bDoHPGLClipObj(p(), c.pco, &obj, 0, &complex, TRUE));
    EXPECT_EQ(Names(Sent()), Strings{"SetClipToPage"}) << "an enclosing rectangle clips nothing";
    EXPECT_TRUE(bDoHPGLClipObj(p(), c.pco, nullptr, 0, &complex, FALSE))
        << "without the object's bounds the clip is set";
    EXPECT_EQ(Names(Sent()), Strings{"SetClipRectangle"});
}

// A complex clip already in force (its identity sent before) sends nothing; identity 0 is
// never taken as in force; a clip path that cannot be had or written fails with nothing
// left of the path; a reset to the page forgets the identity.
TEST_F(GsTest, ComplexClips)
{
    LONG blocks = PLAT_GlobalLiveBlocks();
    ClipObj c;
    PATHOBJ *ppo = EngCreatePath();
    ASSERT_TRUE(PATHOBJ_bMoveTo(ppo, POINTFIX{0, 0}));
    POINTFIX pts[2] = {{1600, 0}, {0, 1600}};  // a triangle
    ASSERT_TRUE(PATHOBJ_bPolyLineTo(ppo, pts, 2));
    ASSERT_TRUE(PATHOBJ_bCloseFigure(ppo));
    ASSERT_TRUE(PLAT_EngClipSetPath(c.pco, ppo, 0));
    EngDeletePath(ppo);
    ASSERT_EQ(c.pco->iDComplexity, DC_COMPLEX);
    RECTL obj = {10, 10, 50, 50};

    p()->FillClip.dwClipId = c.pco->iUniq;
    ASSERT_NE(c.pco->iUniq, 0u);
    BOOL complex = TRUE;
    EXPECT_TRUE(bDoHPGLClipObj(p(), c.pco, &obj, 0, &complex, FALSE));
    EXPECT_FALSE(complex);
    EXPECT_EQ(Names(Sent()), Strings{}) << "already in force";

    // A clip not in force goes out as its path, which then replaces the clip.
    p()->FillClip.dwClipId = 0;
    EXPECT_TRUE(bDoHPGLClipObj(p(), c.pco, &obj, 0, &complex, FALSE));
    EXPECT_TRUE(complex);
    EXPECT_EQ(p()->FillClip.dwClipId, c.pco->iUniq);
    std::vector<Op> path = Sent();
    EXPECT_EQ(Names(path), (Strings{"NewPath", "SetCursor", "LineRelPath", "CloseSubPath", "SetClipReplace"}));
    if (path.size() == 5) {
        EXPECT_EQ(path[1].attrs[XL_ATTR_POINT], (std::vector<double>{0, 0}));
        EXPECT_EQ(path[2].data, (std::vector<uint8_t>{100, 0, 0x9C, 100})) << "(100, 0), then (0, 100)";
    }

    p()->FillClip.dwClipId = 77;
    p()->flGState |= GS_CLIPPED;
    ClearHPGLClipping(p());
    EXPECT_EQ(p()->FillClip.dwClipId, 0u) << "no clip path is in force on the whole page";
    EXPECT_EQ(Names(Sent()), Strings{"SetClipToPage"});
    EXPECT_EQ(PLAT_GlobalLiveBlocks(), blocks + 0) << "every clip path was deleted";
}

}  // namespace

namespace {

// World lengths to device pixels: identity and offset truncate, a scale multiplies by |eM22|,
// a general transform by the length of (eM21, eM22) in hundredths.
TEST(WorldToDevice, ByTransformKind)
{
    struct Row {
        const char *name;
        XFORML xf;
        FLOAT length;
        LONG pixels;
    } rows[] = {
        {"identity", {1, 0, 0, 1, 0, 0}, 3.9f, 3},
        {"offset", {1, 0, 0, 1, 5, 7}, 3.9f, 3},
        {"scale", {2, 0, 0, -2.5f, 0, 0}, 3.0f, 7},
        {"general", {0, 1, 3, 4, 0, 0}, 2.9f, 10},  // hypot(300, 400) = 500, x 2 / 100
        {"huge", {1, 0, 0, 1e30f, 0, 0}, 1e30f, 0x7FFFFFFF},
    };
    for (const Row &r : rows) {
        XFORMOBJ *pxo = PLAT_EngCreateXform(&r.xf);
        ASSERT_NE(pxo, nullptr);
        EXPECT_EQ(PCLWorldToDevice(nullptr, pxo, r.length), r.pixels) << r.name;
        PLAT_EngDeleteXform(pxo);
    }
    EXPECT_EQ(PCLWorldToDevice(nullptr, nullptr, 2.5f), 2) << "no transform";
}

}  // namespace

// A solid brush is selected as its colour; a brush that is neither solid nor realized
// paints transparently.
TEST_F(GsTest, BrushSelection)
{
    BRUSHOBJ solid = {0x000000, nullptr, 0};
    EXPECT_TRUE(PCLSetPatternAndColor(p(), &solid));
    std::vector<Op> ops = Sent();
    ASSERT_EQ(Names(ops), (Strings{"SetColorSpace", "SetBrushSource"}));
    EXPECT_EQ(Value(ops[1], XL_ATTR_GRAYLEVEL), 0);
    EXPECT_FALSE(PCLSetPatternAndColor(p(), nullptr));

    RgbPalette pal;
    PLAT_BRUSHDESC d = {};
    d.iSolidColor = 0xFFFFFFFF;
    d.iHatch = 2;
    d.psoTarget = pdev_->Surface();
    BRUSHOBJ *hatch = PLAT_EngCreateBrush(&d);
    ASSERT_NE(hatch, nullptr);
    EXPECT_TRUE(PCLSetPatternAndColor(p(), hatch));
    ops = Sent();
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops[0].name, "SetSourceTxMode");
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(ops[1].name, "SetPaintTxMode");
    EXPECT_EQ(Value(ops[1], XL_ATTR_TXMODE), 1);
    PLAT_EngDeleteBrush(hatch);
}
