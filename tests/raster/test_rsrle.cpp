// The 8-bit run-length reader: rows found in any order, deltas within and across rows, and
// data that ends early, runs past its rows or past the width; and the stretchers that read
// run-length sources, through an image read back by the stream reader.
#include "pclxl/xlblock.h"
#include "pclxl/xlimage.h"
#include "pclxl/xltoken.h"
#include "raster/rsinfo.h"
#include "raster/rspalette.h"
#include "raster/rsrle.h"
#include "raster/rsstretch.h"
#include "tests/raster/rsmachine.h"
#include "tests/support/leakcheck.h"

namespace {

// A run-length bitmap of the data, locked.
struct RleBitmap {
    HBITMAP h;
    SURFOBJ *pso;
    RleBitmap(LONG cx, LONG cy, const Bytes &data)
    {
        h = PLAT_EngCreateRleBitmap(SIZEL{cx, cy}, BMF_8RLE, data.data(), (ULONG)data.size());
        EXPECT_NE(h, nullptr);
        pso = EngLockSurface((HSURF)h);
    }
    ~RleBitmap()
    {
        EngUnlockSurface(pso);
        EngDeleteSurface((HSURF)h);
    }
};

struct RleCase {
    const char *name;
    LONG cx, cy;
    Bytes data;
    std::vector<Bytes> rows;  // top row first; 0xEE marks a pixel no code writes
};

const RleCase kCases[] = {
    {"runs, bottom row first", 4, 2, {4, 1, 0, 0, 2, 7, 2, 8, 0, 1}, {{7, 7, 8, 8}, {1, 1, 1, 1}}},
    {"odd literal with its pad", 5, 1, {0, 3, 9, 8, 7, 0, 2, 5, 0, 1}, {{9, 8, 7, 5, 5}}},
    {"delta in the row keeps the buffer", 5, 1, {1, 3, 0, 2, 2, 0, 2, 4, 0, 1},
     {{3, 0xEE, 0xEE, 4, 4}}},
    {"delta down a row", 4, 3, {2, 1, 0, 2, 1, 1, 3, 2, 0, 0, 4, 3, 0, 1},
     {{3, 3, 3, 3}, {0xEE, 0xEE, 0xEE, 2}, {1, 1, 0xEE, 0xEE}}},
    {"delta over a whole row", 2, 3, {2, 1, 0, 0, 0, 2, 0, 1, 2, 5, 0, 1},
     {{5, 5}, {0xEE, 0xEE}, {1, 1}}},
    {"end of bitmap early", 2, 3, {2, 1, 0, 1, 2, 9}, {{0xEE, 0xEE}, {0xEE, 0xEE}, {1, 1}}},
    {"more rows than the bitmap", 2, 1, {2, 1, 0, 0, 2, 2, 0, 0, 2, 3, 0, 1}, {{1, 1}}},
    {"runs past the width", 3, 1, {200, 6, 0, 0}, {{6, 6, 6}}},
    {"a literal past the width", 2, 1, {0, 5, 1, 2, 3, 4, 5, 0}, {{1, 2}}},
    {"data ending inside a literal", 4, 1, {0, 4, 1, 2}, {{0xEE, 0xEE, 0xEE, 0xEE}}},
    {"data ending inside a pair", 3, 1, {2, 4, 0}, {{4, 4, 0xEE}}},
    {"delta past the last row", 2, 2, {1, 1, 0, 2, 0, 200, 2, 2}, {{0xEE, 0xEE}, {1, 0xEE}}},
    {"a delta from the row end lands past the width", 2, 2, {2, 1, 0, 2, 0, 1, 2, 5, 0, 1},
     {{0xEE, 0xEE}, {1, 1}}},
};

class Rle : public GlobalBlockTest {};

TEST_F(Rle, RowsInAnyOrder)
{
    for (const RleCase &c : kCases) {
        RleBitmap bmp(c.cx, c.cy, c.data);
        StretchInfo si = {};
        si.pso = bmp.pso;
        RLEAccess *pra = StartRLEAccess(&si);
        ASSERT_NE(pra, nullptr) << c.name;
        for (LONG k = c.cy - 1; k >= 0; k--) {  // bottom row first, then the others
            LONG row = (k + 1) % c.cy;
            Bytes got((size_t)c.cx + 2, 0xEE);
            GetRLEScanLine8(&si, pra, got.data(), c.cx, row);
            got.resize((size_t)c.cx);
            EXPECT_EQ(got, c.rows[(size_t)row]) << c.name << " row " << row;
        }
        EndRLEAccess(pra);
    }
}

TEST_F(Rle, RefusedSources)
{
    StretchInfo si = {};
    EXPECT_EQ(StartRLEAccess(&si), nullptr);
    RsBitmap plain(BMF_8BPP, 4, 4, TRUE);
    si.pso = plain.get();
    EXPECT_EQ(StartRLEAccess(&si), nullptr) << "not run-length data";
    RleBitmap bmp(4, 4, {4, 1, 0, 1});
    si.pso = bmp.pso;
    PLAT_FailAllocation(2);
    EXPECT_EQ(StartRLEAccess(&si), nullptr);
    PLAT_FailAllocation(0);
    Bytes row(4, 0);
    EXPECT_EQ(GetRLEScanLine8(&si, nullptr, row.data(), 4, 0), 0);
}

class RleStretch : public RsMachine {};

// A run-length source through ColorStretch8 (colour) and MonoStretchRLE8 (halftoned), as image
// output would frame it.
TEST_F(RleStretch, RunLengthMembers)
{
    // 6 x 3, bottom row first: row 2 = 1 1 1 2 2 2, row 1 = 3 x6, row 0 = 0 1 0 1 0 1.
    Bytes data = {3, 1, 3, 2, 0, 0, 6, 3, 0, 0, 0, 6, 0, 1, 0, 1, 0, 1, 0, 1};
    RleBitmap bmp(6, 3, data);
    ULONG table[4] = {0x000000, 0xFFFFFF, 0x0000FF, 0x808080};
    XLATEOBJ xlo = {};
    xlo.flXlate = XO_TABLE;
    xlo.cEntries = 4;
    xlo.pulXlate = table;
    const Bytes idx[3] = {{0, 1, 0, 1, 0, 1}, {3, 3, 3, 3, 3, 3}, {1, 1, 1, 2, 2, 2}};
    const BYTE grey[4] = {0, 255, 77, 128};
    for (RsFlavour f : {RS_COLOR, RS_HALFTONE}) {
        Open(f);
        StretchInfo *si = InitStretchInfo(p());
        si->pso = bmp.pso;
        si->pxlo = &xlo;
        si->lSrcCx = si->lDstCx = 6;
        si->lSrcCy = 3;
        si->lDstCy = 6;  // each row twice
        SetScaleX(si, 6, 6);
        SetScaleY(si, 3, 6);
        PFN_STRETCHER pfn = f == RS_COLOR ? ColorStretch8 : MonoStretchRLE8;
        if (f == RS_COLOR)
            SetColorPalette(p(), RS_PAL_256, table, 4);
        else
            SetGrayPalette(p(), RS_PAL_2, nullptr, 0);
        ASSERT_TRUE(StretchReady(p(), si, table, pfn));
        ASSERT_TRUE(PDL_BeginImageBlock(p(), 8, 6, FALSE));
        PCLBeginImage(p(), 6, 6, 6, 6);
        EXPECT_EQ(pfn(p(), si, table), 6);
        PDL_EndImageBlock(p());
        WriteOperator(p(), XL_OP_ENDIMAGE);
        std::vector<RsImage> im = Images(Sent());
        ASSERT_EQ(im.size(), 1u);
        ASSERT_TRUE(im[0].ok);
        for (LONG y = 0; y < 6; y++)
            for (LONG x = 0; x < 6; x++) {
                LONG sy = y * 2 / 5;
                BYTE i = idx[sy][x];
                if (f == RS_COLOR) {
                    EXPECT_EQ(im[0].Pixel(x, y), i) << x << "," << y;
                } else {
                    BYTE t = DITHER_HP_Fine256[y * 16 + x];
                    EXPECT_EQ(im[0].Pixel(x, y), grey[i] < t ? 1u : 0u) << x << "," << y;
                }
            }
    }
}

}  // namespace
