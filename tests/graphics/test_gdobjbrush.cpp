// Object records of brushes, pens and raster operations, read back with the test's own
// record reader: solid and pattern brushes with their two colours and bits, pens cosmetic and
// geometric with their styles, the three kinds of render record, and the refusals.
#include "graphics/gdobjbrush.h"
#include "graphics/gdobjpen.h"
#include "platform/engine/plat_enghost.h"
#include "platform/kernel/platform.h"
#include "settings/drvlib.h"
#include "tests/graphics/gdfixture.h"
#include "tests/graphics/objread.h"
#include "tests/support/leakcheck.h"

#include <functional>
#include <string>
#include <vector>

namespace {

void Put32(std::vector<BYTE> *v, DWORD x)
{
    for (int i = 0; i < 4; i++)
        v->push_back((BYTE)(x >> (8 * i)));
}

// A realized pattern brush as brush realisation lays it out: width, height, row bytes,
// format, 16-bit pattern id, 16-bit bitmap flags, palette count, palette position, hatch;
// then the rows as stored, then the palette.
struct Realized {
    LONG width, height, rowBytes, format;
    WORD id, fjBitmap;
    std::vector<ULONG> palette;
    std::vector<BYTE> rows;

    std::vector<BYTE> Bytes() const
    {
        std::vector<BYTE> v;
        Put32(&v, (DWORD)width);
        Put32(&v, (DWORD)height);
        Put32(&v, (DWORD)rowBytes);
        Put32(&v, (DWORD)format);
        v.push_back((BYTE)id);
        v.push_back((BYTE)(id >> 8));
        v.push_back((BYTE)fjBitmap);
        v.push_back((BYTE)(fjBitmap >> 8));
        Put32(&v, (DWORD)palette.size());
        Put32(&v, (DWORD)(32 + rows.size()));
        Put32(&v, 13);
        v.insert(v.end(), rows.begin(), rows.end());
        for (ULONG c : palette)
            Put32(&v, c);
        return v;
    }
};

// The pattern brush of a realization, as the engine hands it to the driver.
struct PatternBrush {
    explicit PatternBrush(const Realized &r) : bytes(r.Bytes()) { bo = {0xFFFFFFFFu, bytes.data(), 0}; }
    std::vector<BYTE> bytes;
    BRUSHOBJ bo;
};

class ObjBrushTest : public GlobalBlockTest {};

TEST_F(ObjBrushTest, ASolidBrushWithAndWithoutItsOrigin)
{
    const POINTL org = {5, -7};
    struct Row {
        const char *name;
        const POINTL *origin;
        DWORD flags;
    };
    for (const Row &r : {Row{"no origin", nullptr, 0x9800}, Row{"an origin", &org, 0xB800}}) {
        SCOPED_TRACE(r.name);
        BRUSHOBJ bo = {0x00336699, nullptr, 0};
        ObjBlock b;
        b.pv = GDI2ADS_CreateBrush(&bo, r.origin, &b.cb);
        ASSERT_NE(b.pv, nullptr);
        EXPECT_EQ(b.cb, 88u);
        ObjBrush o;
        ASSERT_TRUE(ObjDecodeBrush(b.pv, b.cb, &o));
        EXPECT_EQ(o.flags, r.flags);
        EXPECT_EQ(o.kind, 0u);
        EXPECT_EQ(o.colour, 0x00336699u);
        EXPECT_EQ(o.back, 0u);
        EXPECT_EQ(o.x, r.origin ? 5 : 0);
        EXPECT_EQ(o.y, r.origin ? -7 : 0);
        EXPECT_EQ(o.bpp | (DWORD)o.rowBytes | (DWORD)o.width | (DWORD)o.height | o.fjBitmap, 0u);
        EXPECT_EQ(o.one, 1);
        EXPECT_EQ(o.cbBits, 0u);
        EXPECT_TRUE(o.zeroGaps);
    }
}

TEST_F(ObjBrushTest, APatternBrushCarriesItsColoursAndItsBits)
{
    std::vector<BYTE> oneBit(32);
    for (size_t i = 0; i < oneBit.size(); i++)
        oneBit[i] = (BYTE)(i % 4 == 0 ? 0xAA >> (i / 4 % 2) : 0);
    struct Row {
        const char *name;
        Realized rb;
        DWORD bpp;
        ULONG back, fore;
    };
    const Row rows[] = {
        {"one bit: palette entries 0 and 1", {8, 8, 4, 1, 1000, 1, {0xFFFFFF, 0x0000FF}, oneBit}, 1, 0xFFFFFF,
         0x0000FF},
        {"eight bits top-down: first pixel and first that differs",
         {4, 2, 4, 3, 1001, 1, {0, 1, 0x111111, 3, 4, 0x555555, 6, 7}, {2, 2, 2, 2, 2, 2, 5, 2}}, 8,
         0x111111, 0x555555},
        {"eight bits bottom-up: walked from the last stored row",
         {4, 2, 4, 3, 1002, 0, {0, 1, 2, 0x333333, 4, 5, 6, 0x777777, 8, 0x999999},
          {7, 7, 7, 7, 3, 3, 9, 3}},
         8, 0x333333, 0x999999},
        {"eight bits, all one colour: no foreground", {4, 1, 4, 3, 1003, 1, {0xABCDEF, 0x123456}, {0, 0, 0, 0}},
         8, 0xABCDEF, 0},
        {"three bytes a pixel: colours low byte first",
         {2, 2, 8, 5, 1004, 1, {}, {0x10, 0x20, 0x30, 0x10, 0x20, 0x30, 0, 0, 0x10, 0x20, 0x30, 0x01, 0x02, 0x03, 0, 0}},
         24, 0x302010, 0x030201},
        {"three bytes a pixel, bottom-up",
         {2, 2, 8, 5, 1005, 0, {}, {0x0A, 0x0B, 0x0C, 0x0A, 0x0B, 0x0C, 0, 0, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0, 0}},
         24, 0x010101, 0x0C0B0A},
    };
    const POINTL org = {3, 4};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        PatternBrush pb(r.rb);
        ObjBlock b;
        b.pv = GDI2ADS_CreateBrush(&pb.bo, &org, &b.cb);
        ASSERT_NE(b.pv, nullptr);
        EXPECT_EQ(b.cb, 88u + r.rb.rows.size());
        ObjBrush o;
        ASSERT_TRUE(ObjDecodeBrush(b.pv, b.cb, &o));
        EXPECT_EQ(o.flags, 0x15800u | 0x2000u);
        EXPECT_EQ(o.kind, 3u);
        EXPECT_EQ(o.colour, r.fore);
        EXPECT_EQ(o.back, r.back);
        EXPECT_EQ(o.x, 3);
        EXPECT_EQ(o.y, 4);
        EXPECT_EQ(o.bpp, r.bpp);
        EXPECT_EQ(o.rowBytes, r.rb.rowBytes);
        EXPECT_EQ(o.width, r.rb.width);
        EXPECT_EQ(o.height, r.rb.height);
        EXPECT_EQ(o.fjBitmap, r.rb.fjBitmap);
        EXPECT_EQ(o.one, 1);
        EXPECT_EQ(o.patternId, r.rb.id);
        EXPECT_EQ(o.bits, r.rb.rows) << "the rows as stored";
        EXPECT_TRUE(o.zeroGaps);
    }
}

// A brush as brush realisation leaves it: a one-bit pattern through a two-colour table and a
// 24-bit one stored bottom-up, which realisation turns into three-byte rows from the top.
TEST_F(ObjBrushTest, ABrushRealizedByTheDriver)
{
    TestPdev pdev;
    ULONG two[2] = {0x0000FF, 0xFF0000};
    XLATEOBJ table = {};
    table.flXlate = XO_TABLE;
    table.cEntries = 2;
    table.pulXlate = two;
    XLATEOBJ trivial = {};
    trivial.flXlate = XO_TRIVIAL;
    struct Row {
        const char *name;
        ULONG format;
        BOOL topDown;
        XLATEOBJ *pxlo;
        ULONG back, fore;
        DWORD bpp;
    };
    const Row rows[] = {
        {"one bit", BMF_1BPP, TRUE, &table, 0x0000FF, 0xFF0000, 1},
        {"24 bits bottom-up", BMF_24BPP, FALSE, &trivial, 0x302010, 0x060504, 24},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        HBITMAP hbm = EngCreateBitmap(SIZEL{8, 8}, 0, r.format, r.topDown ? BMF_TOPDOWN : 0, nullptr);
        ASSERT_NE(hbm, nullptr);
        SURFOBJ *pat = EngLockSurface((HSURF)hbm);
        for (LONG y = 0; y < 8; y++) {
            BYTE *line = (BYTE *)pat->pvScan0 + y * pat->lDelta;
            if (r.format == BMF_1BPP) {
                line[0] = (BYTE)(0x80 >> y);
                continue;
            }
            for (LONG x = 0; x < 8; x++) {
                BYTE px[3] = {0x10, 0x20, 0x30};  // the colour 0x302010, blue in its low byte
                if (y == 0 && x == 5)
                    px[0] = 4, px[1] = 5, px[2] = 6;
                memcpy(line + 3 * x, px, 3);
            }
        }
        PLAT_BRUSHDESC d = {};
        d.iSolidColor = 0xFFFFFFFF;
        d.iHatch = HS_DDI_MAX;
        d.psoPattern = pat;
        d.pxlo = r.pxlo;
        BRUSHOBJ *pbo = PLAT_EngCreateBrush(&d);
        ASSERT_NE(pbo, nullptr);
        ASSERT_TRUE(PDLRealizeBrush(pbo, nullptr, pat, nullptr, r.pxlo, HS_DDI_MAX, pdev.get()));
        const RealizedBrush *prb = (const RealizedBrush *)pbo->pvRbrush;

        ObjBlock b;
        b.pv = GDI2ADS_CreateBrush(pbo, nullptr, &b.cb);
        ASSERT_NE(b.pv, nullptr);
        ObjBrush o;
        ASSERT_TRUE(ObjDecodeBrush(b.pv, b.cb, &o));
        EXPECT_EQ(o.back, r.back);
        EXPECT_EQ(o.colour, r.fore);
        EXPECT_EQ(o.bpp, r.bpp);
        EXPECT_EQ(o.width, 8);
        EXPECT_EQ(o.height, 8);
        EXPECT_EQ(o.rowBytes, prb->lRowBytes);
        const BYTE *rbRows = (const BYTE *)(prb + 1);
        EXPECT_EQ(o.bits, std::vector<BYTE>(rbRows, rbRows + prb->lRowBytes * 8));
        PLAT_EngDeleteBrush(pbo);
        EngUnlockSurface(pat);
        EngDeleteSurface((HSURF)hbm);
    }
}

TEST_F(ObjBrushTest, BrushesThatGiveNoRecord)
{
    struct Row {
        const char *name;
        Realized rb;
    };
    const Row rows[] = {
        {"four bits a pixel", {8, 1, 4, 2, 1, 1, {0, 0xFFFFFF}, {0x01, 0x23, 0x45, 0x67}}},
        {"one bit with one palette entry", {8, 1, 4, 1, 1, 1, {0xFFFFFF}, {0xF0, 0, 0, 0}}},
        {"a pixel beyond the palette", {4, 1, 4, 3, 1, 1, {0, 1}, {2, 0, 1, 0}}},
        {"rows shorter than their pixels (4 x 3 bytes in 8)", {4, 1, 8, 5, 1, 1, {}, {1, 2, 3, 4, 5, 6, 7, 8}}},
        {"no rows", {8, 0, 4, 1, 1, 1, {0, 1}, {}}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        PatternBrush pb(r.rb);
        DWORD cb = 9;
        EXPECT_EQ(GDI2ADS_CreateBrush(&pb.bo, nullptr, &cb), nullptr);
        EXPECT_EQ(cb, 0u);
    }
    BRUSHOBJ unrealized = {0xFFFFFFFFu, nullptr, 0};
    DWORD cb = 9;
    EXPECT_EQ(GDI2ADS_CreateBrush(&unrealized, nullptr, &cb), nullptr) << "a pattern never realized";
    EXPECT_EQ(GDI2ADS_CreateBrush(nullptr, nullptr, &cb), nullptr);
    EXPECT_EQ(cb, 0u);
}

TEST_F(ObjBrushTest, ThePenOfALine)
{
    XFORML twice = {2, 0, 0, 2, 0, 0};
    XFORMOBJ *pxo = PLAT_EngCreateXform(&twice);
    ASSERT_NE(pxo, nullptr);
    FLOAT_LONG cosmetic[] = {{.l = 300}, {.l = -150}, {.l = 0}};
    FLOAT_LONG geometric[] = {{.e = 2.0f}, {.e = 0.2f}, {.e = -3.0f}};
    struct Row {
        const char *name;
        ULONG colour;
        LINEATTRS la;
        XFORMOBJ *pxo;
        LONG res;
        ObjPen want;
    };
    auto la = [](FLONG fl, ULONG join, ULONG cap, FLOAT_LONG width, FLOAT miter, ULONG cstyle,
                 FLOAT_LONG *pstyle) {
        LINEATTRS a = {};
        a.fl = fl;
        a.iJoin = join;
        a.iEndCap = cap;
        a.elWidth = width;
        a.eMiterLimit = miter;
        a.cstyle = cstyle;
        a.pstyle = pstyle;
        return a;
    };
    auto pen = [](DWORD flags, DWORD colour, LONG miter, LONG width, BYTE style, WORD cap, WORD join,
                  std::vector<LONG> lengths) {
        ObjPen p;
        p.flags = flags;
        p.colour = colour;
        p.miter = miter;
        p.width = width;
        p.style = style;
        p.cap = cap;
        p.join = join;
        p.count = (DWORD)lengths.size();
        p.lengths = lengths;
        return p;
    };
    const Row rows[] = {
        {"cosmetic, solid, round cap, bevel join", 0x112233,
         la(0, JOIN_BEVEL, ENDCAP_ROUND, {.l = 3}, 10.0f, 0, nullptr), nullptr, 600,
         pen(0x6E0, 0x112233, 0, 3, 0, 1, 2, {})},
        {"the colour -1 is mid grey", 0xFFFFFFFF, la(0, JOIN_ROUND, ENDCAP_SQUARE, {.l = 1}, 0, 0, nullptr),
         nullptr, 600, pen(0x6E0, 0x7F7F7F, 0, 1, 0, 2, 1, {})},
        {"geometric mitered through the transform", 0,
         la(LA_GEOMETRIC, JOIN_MITER, ENDCAP_BUTT, {.e = 1.5f}, 4.7f, 0, nullptr), pxo, 600,
         pen(0x7E0, 0, 4, 3, 0, 0, 0, {})},
        {"a miter limit below one counts as one", 0,
         la(LA_GEOMETRIC, JOIN_MITER, ENDCAP_BUTT, {.e = 1.0f}, 0.5f, 0, nullptr), pxo, 600,
         pen(0x7E0, 0, 1, 2, 0, 0, 0, {})},
        {"geometric without a transform has no width", 0,
         la(LA_GEOMETRIC, JOIN_ROUND, ENDCAP_ROUND, {.e = 5.0f}, 10.0f, 0, nullptr), nullptr, 600,
         pen(0x6E0, 0, 0, 0, 0, 1, 1, {})},
        {"a cosmetic style in 1/7200 inch", 0x0000FF,
         la(LA_STYLED, JOIN_ROUND, ENDCAP_ROUND, {.l = 1}, 0, 3, cosmetic), nullptr, 600,
         pen(0x6E0, 0x0000FF, 0, 1, 5, 1, 1, {3600, 1800, 0})},
        {"a cosmetic style without a resolution", 0,
         la(LA_STYLED, JOIN_ROUND, ENDCAP_ROUND, {.l = 1}, 0, 3, cosmetic), nullptr, 0,
         pen(0x6E0, 0, 0, 1, 5, 1, 1, {300, 150, 0})},
        {"a geometric style through the transform, no length 0", 0,
         la(LA_GEOMETRIC | LA_STYLED, JOIN_BEVEL, ENDCAP_BUTT, {.e = 1.0f}, 0, 3, geometric), pxo, 600,
         pen(0x6E0, 0, 0, 2, 5, 0, 2, {4, 1, 6})},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        ObjBlock b;
        b.pv = GDI2ADS_CreatePen(r.colour, &r.la, r.pxo, r.res, &b.cb);
        ASSERT_NE(b.pv, nullptr);
        EXPECT_EQ(b.cb, 30u + 4 * r.want.count);
        ObjPen p;
        ASSERT_TRUE(ObjDecodePen(b.pv, b.cb, &p));
        EXPECT_EQ(p.flags, r.want.flags);
        EXPECT_EQ(p.colour, r.want.colour);
        EXPECT_EQ(p.miter, r.want.miter);
        EXPECT_EQ(p.width, r.want.width);
        EXPECT_EQ(p.style, r.want.style);
        EXPECT_EQ(p.reserved, 0);
        EXPECT_EQ(p.cap, r.want.cap);
        EXPECT_EQ(p.join, r.want.join);
        EXPECT_EQ(p.count, r.want.count);
        EXPECT_EQ(p.lengths, r.want.lengths);
        EXPECT_EQ(p.tail, 0u);

        if (r.la.cstyle) {
            std::vector<LONG> widths(r.la.cstyle);
            GetUserDefLineWidths(&r.la, r.pxo, r.res, widths.data());
            EXPECT_EQ(widths, r.want.lengths);
        }
    }
    EXPECT_EQ(GDIWorldToDevice(nullptr, 12.0f), 0);
    EXPECT_EQ(GDIWorldToDevice(pxo, 12.0f), 24);
    PLAT_EngDeleteXform(pxo);
}

TEST_F(ObjBrushTest, APenWithAStyleTooLongForARecordIsRefused)
{
    FLOAT_LONG one[] = {{.l = 1}};
    LINEATTRS la = {};
    la.fl = LA_STYLED;
    la.pstyle = one;
    la.cstyle = 0x40000000;  // 4 bytes each: past any record, and wrapping 32 bits
    DWORD cb = 3;
    EXPECT_EQ(GDI2ADS_CreatePen(0, &la, nullptr, 600, &cb), nullptr);
    EXPECT_EQ(cb, 0u);
    EXPECT_EQ(GDI2ADS_CreatePen(0, nullptr, nullptr, 600, &cb), nullptr);
}

TEST_F(ObjBrushTest, TheRenderRecordOfARasterOperation)
{
    struct Row {
        const char *name;
        ULONG mix, type;
        DWORD rop3;
    };
    const Row rows[] = {
        {"copy pen", 13, 0, 0xF0},
        {"a mix: its foreground code", 0x060D, 0, 0xF0},
        {"black", 1, 0, 0x00},
        {"no operation", 11, 0, 0xAA},
        {"white", 16, 0, 0xFF},
        {"not pen", 4, 0, 0x0F},
        {"a ROP3 as it is", 0xCC, 1, 0xCC},
        {"the background of a ROP4", 0xAACC, 2, 0xAA},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        ObjBlock b;
        b.pv = GDI2ADS_CreateRender(r.mix, r.type, 0x11111111, 0x22222222, &b.cb);
        ASSERT_NE(b.pv, nullptr);
        EXPECT_EQ(b.cb, 24u);
        ObjRender o;
        ASSERT_TRUE(ObjDecodeRender(b.pv, b.cb, &o));
        EXPECT_EQ(o.kind, 7u);
        EXPECT_EQ(o.rop3, r.rop3);
        EXPECT_EQ(o.a, 0x11111111u);
        EXPECT_EQ(o.b, 0x22222222u);
        EXPECT_TRUE(o.zeroTail);
    }
    struct Refused {
        const char *name;
        ULONG mix, type;
    };
    for (const Refused &r : {Refused{"ROP2 code 0", 0, 0}, Refused{"ROP2 code 17", 17, 0},
                             Refused{"an unknown type", 0xCC, 3}}) {
        SCOPED_TRACE(r.name);
        DWORD cb = 4;
        EXPECT_EQ(GDI2ADS_CreateRender(r.mix, r.type, 0, 0, &cb), nullptr);
        EXPECT_EQ(cb, 0u);
    }
}

TEST_F(ObjBrushTest, AFailedAllocationGivesNoRecordAndLeavesNothing)
{
    PatternBrush pattern(Realized{8, 1, 4, 1, 7, 1, {0, 0xFFFFFF}, {0x55, 0, 0, 0}});
    BRUSHOBJ solid = {0x123456, nullptr, 0};
    FLOAT_LONG style[] = {{.l = 10}, {.l = 20}};
    LINEATTRS la = {};
    la.fl = LA_STYLED;
    la.cstyle = 2;
    la.pstyle = style;
    struct Row {
        const char *name;
        std::function<PVOID(DWORD *)> convert;
    };
    const Row rows[] = {
        {"solid brush", [&](DWORD *pcb) { return GDI2ADS_CreateBrush(&solid, nullptr, pcb); }},
        {"pattern brush", [&](DWORD *pcb) { return GDI2ADS_CreateBrush(&pattern.bo, nullptr, pcb); }},
        {"styled pen", [&](DWORD *pcb) { return GDI2ADS_CreatePen(0, &la, nullptr, 600, pcb); }},
        {"render", [&](DWORD *pcb) { return GDI2ADS_CreateRender(13, 0, 0, 0, pcb); }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        ObjExpectOneAllocation(r.convert);
    }
}

}  // namespace
