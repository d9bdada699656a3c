// Raster operations: the class of every ROP4, and what each bitmap entry does with it: image
// output, a fill through the pattern copy, nothing, or the engine's own function.
#include "raster/rsimage.h"
#include "raster/rsrop.h"
#include "tests/raster/rsmachine.h"

#include <functional>

#include "platform/engine/plat_engtest.h"

namespace {

using Strings = std::vector<std::string>;

struct RopCase {
    ROP4 rop;
    LONG fromBitmap;   // class with an ordinary bitmap as source
    LONG fromDevice;   // class with a device surface as source
    LONG noSource;     // class without a source surface
};

const RopCase kRops[] = {
    {0x1111, 1, 6, 0}, {0x11AA, 1, 6, 0}, {0x2222, 1, 6, 0}, {0x22AA, 1, 6, 0}, {0x3333, 1, 6, 0},
    {0x33AA, 1, 6, 0}, {0x4444, 1, 6, 0}, {0x44AA, 1, 6, 0}, {0x6666, 1, 6, 0}, {0x66AA, 1, 6, 0},
    {0x7777, 1, 6, 0}, {0x77AA, 1, 6, 0}, {0x8888, 1, 6, 0}, {0x88AA, 1, 6, 0}, {0x9999, 1, 6, 0},
    {0x99AA, 1, 6, 0}, {0xBBAA, 1, 6, 0}, {0xBBBB, 1, 6, 0}, {0xCCAA, 1, 6, 0}, {0xCCCC, 1, 6, 0},
    {0xDDAA, 1, 6, 0}, {0xDDDD, 1, 6, 0}, {0xEEAA, 1, 6, 0}, {0xEEEE, 1, 6, 0},
    {0x0000, 2, 2, 2}, {0x00AA, 2, 2, 2}, {0xFFAA, 2, 2, 2}, {0xFFFF, 2, 2, 2},
    {0x5A5A, 3, 3, 3}, {0x5AAA, 3, 3, 3}, {0xA0A0, 3, 3, 3}, {0xAAF0, 3, 3, 3},
    {0xF0AA, 3, 3, 3}, {0xF0F0, 3, 3, 3}, {0xFAFA, 3, 3, 3}, {0xAAA0, 3, 3, 3},
    {0xAAAA, 4, 4, 4},
    {0xB8B8, 5, 5, 0}, {0xBABA, 5, 5, 0}, {0xE2E2, 5, 5, 0},
    {0x6969, 6, 6, 0}, {0xCC66, 6, 6, 0}, {0x0F0F, 6, 6, 0},
};

class RopTest : public RsMachine {
protected:
    void SetUp() override
    {
        RsMachine::SetUp();
        Open(RS_COLOR);
        funcs_ = OutputFunctions{};
        funcs_.pfnPatCopy = RecordPatCopy;
        p()->pOutFuncs = &funcs_;
        g_patCopies.clear();
        PLAT_EngResetCalls();
    }
    void TearDown() override
    {
        PLAT_EngFailService(nullptr, 0);
        RsMachine::TearDown();
    }

    // What the pattern copy was asked to fill with.
    struct PatCopyCall {
        ULONG colour;
        BRUSHOBJ *pbo;
        ROP4 rop;
    };
    static inline std::vector<PatCopyCall> g_patCopies;
    static BOOL RecordPatCopy(PDEV *, CLIPOBJ *, RECTL *, BRUSHOBJ *pbo, POINTL *, ROP4 rop4)
    {
        g_patCopies.push_back({pbo ? pbo->iSolidColor : 0xDEAD, pbo, rop4});
        return TRUE;
    }
    OutputFunctions funcs_ = {};
};

TEST_F(RopTest, ClassOfEveryRop)
{
    RsBitmap bmp(BMF_24BPP, 4, 4, TRUE);
    SURFOBJ *device = pdev_->Surface();
    for (const RopCase &c : kRops) {
        ROP4 rop = c.rop;
        EXPECT_EQ(PDLCheckRop4(bmp.get(), device, &rop), c.fromBitmap) << std::hex << c.rop;
        EXPECT_EQ(rop, c.rop == 0xAAA0 ? 0xA0A0u : c.rop) << "0xAAA0 is rewritten in place";
        rop = c.rop;
        EXPECT_EQ(PDLCheckRop4(device, device, &rop), c.fromDevice) << std::hex << c.rop;
        rop = c.rop;
        SetLastError(0);
        EXPECT_EQ(PDLCheckRop4(nullptr, device, &rop), c.noSource) << std::hex << c.rop;
        if (c.noSource == 0) {
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
        }
        rop = c.rop;
        if (c.noSource == 0) {
            EXPECT_EQ(PDLCheckRop4(bmp.get(), nullptr, &rop), 0) << "no target";
        }
    }
}

// One row per class: which path PDLBitBlt takes and its result.
TEST_F(RopTest, BitBltDispatch)
{
    RsBitmap bmp(BMF_24BPP, 8, 8, TRUE);
    RsBitmap target(BMF_24BPP, 16, 16, TRUE);
    SURFOBJ *device = pdev_->Surface();
    BRUSHOBJ caller = {};
    caller.iSolidColor = 0x123456;
    const struct {
        const char *name;
        ROP4 rop;
        SURFOBJ *src;
        bool failEngine;
        BOOL result;
        bool image;
        int engineCalls;
        std::vector<ULONG> fills;  // pattern copies: their brush colours
    } cases[] = {
        {"source copy from a bitmap", 0xCCCC, bmp.get(), false, TRUE, true, 0, {}},
        {"source copy from the device: the engine's result", 0xCCCC, device, false, -2, false, 1, {}},
        {"0xCCAA from the device, the engine failing", 0xCCAA, device, true, TRUE, false, 1, {}},
        {"punted, the engine failing", 0x6969, device, true, FALSE, false, 1, {}},
        {"punted: the engine's result", 0x6969, bmp.get(), false, -2, false, 1, {}},
        {"white fill", 0xFFAA, nullptr, false, TRUE, false, 0, {0xFFFFFF}},
        {"black fill", 0x00AA, nullptr, false, TRUE, false, 0, {0}},
        {"pattern copy with the caller's brush", 0xF0F0, nullptr, false, TRUE, false, 0, {0x123456}},
        {"0xAAA0 as a pattern copy", 0xAAA0, nullptr, false, TRUE, false, 0, {0x123456}},
        {"nothing to do", 0xAAAA, nullptr, false, TRUE, false, 0, {}},
        {"a source ROP without a source", 0xCCCC, nullptr, false, FALSE, false, 0, {}},
    };
    for (const auto &c : cases) {
        g_patCopies.clear();
        PLAT_EngResetCalls();
        PLAT_EngFailService("EngBitBlt", c.failEngine ? -1 : 0);
        p()->bPageFlags = 0;
        RECTL rc = {2, 3, 10, 11};
        POINTL src = {0, 0};
        BOOL r = PDLBitBlt(target.get(), c.src, nullptr, nullptr, nullptr, &rc, &src, nullptr,
                           &caller, nullptr, c.rop, p());
        PLAT_ENGCALL call = {};
        if (c.result == -2) {  // -2: whatever the engine answered
            ASSERT_TRUE(PLAT_EngLastCall("EngBitBlt", &call)) << c.name;
            EXPECT_EQ(r, (BOOL)call.ulResult) << c.name;
        } else {
            EXPECT_EQ(r, c.result) << c.name;
        }
        EXPECT_EQ(p()->bPageFlags & PDEVPF_MARKS, PDEVPF_MARKS) << c.name;
        EXPECT_EQ((int)PLAT_EngCountCalls("EngBitBlt"), c.engineCalls) << c.name;
        std::vector<ULONG> fills;
        for (const PatCopyCall &f : g_patCopies)
            fills.push_back(f.colour);
        EXPECT_EQ(fills, c.fills) << c.name;
        std::vector<RsImage> im = Images(Sent());
        EXPECT_EQ(im.size(), c.image ? 1u : 0u) << c.name;
        if (c.image) {
            EXPECT_EQ(im[0].destWidth, 8);
            EXPECT_EQ(im[0].destHeight, 8);
        }
    }
}

// A source copy sets the ROP of the ROP4's low byte, then sends the image at the target.
TEST_F(RopTest, SourceCopyPlacesTheImage)
{
    RsBitmap bmp(BMF_8BPP, 6, 4, FALSE);
    RECTL rc = {100, 200, 106, 204};
    POINTL src = {0, 0};
    RsBitmap target(BMF_8BPP, 200, 300, FALSE);
    EXPECT_TRUE(PDLBitBlt(target.get(), bmp.get(), nullptr, nullptr, nullptr, &rc, &src, nullptr,
                          nullptr, nullptr, 0x6666, p()));
    std::vector<RsOp> ops = Sent();
    bool rop = false;
    for (const RsOp &o : ops) {
        if (o.tag == XL_OP_SETROP)
            rop = o.Value(XL_ATTR_ROP3) == 0x66;
        if (o.tag == XL_OP_SETCURSOR) {
            EXPECT_EQ(o.Value(XL_ATTR_POINT, 0), 100);
            EXPECT_EQ(o.Value(XL_ATTR_POINT, 1), 200);
        }
    }
    EXPECT_TRUE(rop);
    EXPECT_EQ(Images(ops).size(), 1u);
}

// Stretching into a target whose bottom lies above its top draws the rows upside down; one
// whose right lies left of its left is drawn unmirrored.
TEST_F(RopTest, StretchBltFlips)
{
    RsBitmap bmp(BMF_8BPP, 4, 3, TRUE);
    for (LONG y = 0; y < 3; y++)
        for (LONG x = 0; x < 4; x++)
            bmp.Set(x, y, (ULONG)(10 * y + x));
    ULONG table[256] = {};
    XLATEOBJ xlo = {};
    xlo.flXlate = XO_TABLE;
    xlo.cEntries = 256;
    xlo.pulXlate = table;
    RECTL src = {0, 0, 4, 3};
    auto draw = [&](RECTL dst) {
        EXPECT_TRUE(PDLStretchBlt(nullptr, bmp.get(), nullptr, nullptr, &xlo, nullptr, nullptr,
                                  &dst, &src, nullptr, COLORONCOLOR, p()));
        std::vector<RsImage> im = Images(Sent());
        EXPECT_EQ(im.size(), 1u);
        return im.empty() ? std::vector<Bytes>() : im[0].rows;
    };
    std::vector<Bytes> plain = draw(RECTL{0, 0, 4, 3});
    std::vector<Bytes> flipped = draw(RECTL{0, 3, 4, 0});
    std::vector<Bytes> reversed = draw(RECTL{4, 0, 0, 3});
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[0], (Bytes{0, 1, 2, 3}));
    EXPECT_EQ(flipped, (std::vector<Bytes>{plain[2], plain[1], plain[0]}));
    EXPECT_EQ(reversed, plain);
}

// The special sources and the fallbacks of the stretching and copying entries.
TEST_F(RopTest, StretchAndCopyFallbacks)
{
    RsBitmap bmp(BMF_24BPP, 4, 4, TRUE);
    RsBitmap mask(BMF_1BPP, 4, 4, TRUE);
    RsBitmap target(BMF_24BPP, 32, 32, TRUE);
    HBITMAP hRle = PLAT_EngCreateRleBitmap(SIZEL{4, 1}, BMF_8RLE, (const BYTE *)"\x04\x01\x00\x01", 4);
    SURFOBJ *rle = EngLockSurface((HSURF)hRle);
    RECTL dst = {0, 0, 8, 8}, src = {0, 0, 4, 4}, inverted = {4, 0, 0, 4};
    POINTL at = {0, 0};
    const struct {
        const char *name;
        std::function<BOOL()> call;
        BOOL result;
        const char *engine;  // the engine function reached, or NULL
        bool image;
    } cases[] = {
        {"stretch", [&] { return PDLStretchBlt(target.get(), bmp.get(), nullptr, nullptr, nullptr, nullptr,
                                               nullptr, &dst, &src, nullptr, COLORONCOLOR, p()); },
         TRUE, nullptr, true},
        {"stretch with a mask", [&] { return PDLStretchBlt(target.get(), bmp.get(), mask.get(), nullptr,
                                                           nullptr, nullptr, nullptr, &dst, &src, nullptr,
                                                           COLORONCOLOR, p()); },
         -2, "EngStretchBlt", false},
        {"stretch of a run-length source", [&] { return PDLStretchBlt(target.get(), rle, nullptr, nullptr,
                                                                      nullptr, nullptr, nullptr, &dst, &src,
                                                                      nullptr, COLORONCOLOR, p()); },
         -1, nullptr, false},
        {"stretch of an inverted source", [&] { return PDLStretchBlt(target.get(), bmp.get(), nullptr,
                                                                     nullptr, nullptr, nullptr, nullptr, &dst,
                                                                     &inverted, nullptr, COLORONCOLOR, p()); },
         -2, "EngStretchBlt", false},
        {"stretch without a source", [&] { return PDLStretchBlt(target.get(), nullptr, nullptr, nullptr,
                                                                nullptr, nullptr, nullptr, &dst, &src,
                                                                nullptr, COLORONCOLOR, p()); },
         FALSE, nullptr, false},
        {"stretch with a ROP", [&] { return PDLStretchBltROP(target.get(), bmp.get(), nullptr, nullptr,
                                                             nullptr, nullptr, nullptr, &dst, &src, nullptr,
                                                             COLORONCOLOR, nullptr, 0xCCCC, p()); },
         TRUE, nullptr, true},
        {"stretch with a punted ROP", [&] { return PDLStretchBltROP(target.get(), bmp.get(), nullptr,
                                                                    nullptr, nullptr, nullptr, nullptr, &dst,
                                                                    &src, nullptr, COLORONCOLOR, nullptr,
                                                                    0x6969, p()); },
         -2, "EngStretchBltROP", false},
        {"stretch with a source ROP and no source", [&] { return PDLStretchBltROP(target.get(), nullptr,
                                                                                  nullptr, nullptr, nullptr,
                                                                                  nullptr, nullptr, &dst, &src,
                                                                                  nullptr, COLORONCOLOR,
                                                                                  nullptr, 0xCCCC, p()); },
         FALSE, nullptr, false},
        {"copy", [&] { return PDLCopyBits(target.get(), bmp.get(), nullptr, nullptr, &dst, &at, p()); },
         TRUE, nullptr, true},
        {"copy of a run-length source", [&] { return PDLCopyBits(target.get(), rle, nullptr, nullptr,
                                                                 &dst, &at, p()); },
         -1, nullptr, false},
    };
    for (const auto &c : cases) {
        PLAT_EngResetCalls();
        BOOL r = c.call();
        PLAT_ENGCALL call = {};
        if (c.result == -2) {  // -2: whatever the engine answered
            ASSERT_TRUE(PLAT_EngLastCall(c.engine, &call)) << c.name;
            EXPECT_EQ(r, (BOOL)call.ulResult) << c.name;
        } else {
            EXPECT_EQ(r != 0, c.result != 0) << c.name;
        }
        if (c.result == -1) {
            EXPECT_EQ(r, -1) << c.name;
        }
        for (const char *e : {"EngStretchBlt", "EngStretchBltROP"})
            EXPECT_EQ(PLAT_EngCountCalls(e), c.engine && std::string(c.engine) == e ? 1u : 0u)
                << c.name << " " << e;
        EXPECT_EQ(Images(Sent()).size(), c.image ? 1u : 0u) << c.name;
    }
    EngUnlockSurface(rle);
    EngDeleteSurface((HSURF)hRle);
}

}  // namespace
