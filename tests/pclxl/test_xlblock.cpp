// Image blocks: the method choice, the block buffer and its ReadImage blocks, as the stream
// reader sees them; the rows decoded back with the protocol's decoders.
#include "pclxl/xlattrid.h"
#include "pclxl/xlblock.h"
#include "pclxl/xlcolor.h"
#include "pclxl/xlcomp.h"
#include "pclxl/xlimage.h"
#include "pclxl/xlops.h"
#include "pclxl/xltoken.h"
#include "platform/kernel/plat_test.h"
#include "tests/pclxl/xlmemdev.h"
#include "tests/support/allocsweep.h"
#include "tools/pxldump/pxlrows.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// The image block state of the memory context, as a PDEV keeps it.
struct MemRaster {
    WORD wRows;
    DWORD dwImageBytes;
    DWORD dwCursor, dwBuffer, dwFill, dwMode, dwWorst, dwCapacity;
    WORD wFirst, wWritten;
    DWORD dwComp;
    DWORD dwScan;
};
MemRaster g_raster;

}  // namespace

XLRasterBlock XL_GetRasterBlock(PXLDEV)
{
    MemRaster &r = g_raster;
    return XLRasterBlock{&r.wRows,     &r.dwImageBytes, &r.dwCursor, &r.dwBuffer,
                         &r.dwFill,    &r.dwMode,       &r.dwWorst,  &r.dwCapacity,
                         &r.wFirst,    &r.wWritten,     &r.dwComp,  &r.dwScan};
}

namespace {

using Bytes = std::vector<uint8_t>;
using Rows = std::vector<Bytes>;

// A memory context with compression buffers for rows of rowBytes bytes.
struct ImageFixture {
    XLMemDev m;
    explicit ImageFixture(LONG classLevel, DWORD rowBytes)
    {
        g_raster = MemRaster{};
        m.lClassLevel = classLevel;
        EXPECT_TRUE(PDL_InitCompBuffers(&m, rowBytes));
    }
    ~ImageFixture()
    {
        PDL_EndImageBlock(&m);
        PDL_FreeCompBuffers(&m);
    }
    // Sends the rows as one image through the stretchers' entry, inside a BeginImage and
    // EndImage of grey pixels of a byte each, so that the stream reader's check measures the
    // blocks against the image.
    void Send(const Rows &rows, BOOL singleRowSource = FALSE, WORD asSent = 0)
    {
        DWORD l = (DWORD)rows[0].size();
        DWORD r = l + PDL_RowPad(l);
        WORD height = asSent ? asSent : (WORD)rows.size();
        PCLSetColorSpace(&m, XL_COLORSPACE_GRAY);
        m.pdev.Color.bColorMapping = XL_COLORMAPPING_DIRECT;
        m.pdev.Color.bColorDepth = XL_DEPTH_8BIT;
        ASSERT_TRUE(PCLBeginImage(&m, (WORD)l, height, (WORD)l, height));
        ASSERT_TRUE(PDL_BeginImageBlock(&m, r, height, singleRowSource));
        for (const Bytes &row : rows)
            ASSERT_TRUE(PDLWriteRasterScan(&m, row.data(), l, TRUE, 1));
        PDL_EndImageBlock(&m);
        WriteOperator(&m, XL_OP_ENDIMAGE);
    }
    // The ReadImage blocks sent.
    std::vector<PxlItem> Blocks()
    {
        PxlJob job;
        EXPECT_TRUE(XLMemDecodeStream(m, &job)) << job.message;
        std::vector<PxlItem> blocks;
        for (const PxlItem &it : job.items)
            if (it.tag == XL_OP_READIMAGE)
                blocks.push_back(it);
        return blocks;
    }
};

double Attr(const PxlItem &it, unsigned id)
{
    const PxlAttr *a = it.Find(id);
    return a ? a->values[0] : -1;
}

// Every ReadImage block: contiguous, within the capacity, with the image's mode; the rows
// decoded back.
Rows DecodeBlocks(const std::vector<PxlItem> &items, size_t length, DWORD capacity,
                  unsigned *mode)
{
    Rows rows;
    Bytes seed(length, 0);
    *mode = 0;
    for (const PxlItem &it : items) {
        EXPECT_EQ(it.tag, XL_OP_READIMAGE);
        EXPECT_TRUE(it.hasData);
        EXPECT_EQ(it.Find(XL_ATTR_PADBYTESMULTIPLE), nullptr);
        EXPECT_EQ(Attr(it, XL_ATTR_STARTLINE), (double)rows.size());
        EXPECT_GT(Attr(it, XL_ATTR_BLOCKHEIGHT), 0);
        EXPECT_LE(it.data.size(), capacity);
        unsigned m = (unsigned)Attr(it, XL_ATTR_COMPRESSMODE);
        if (*mode) {
            EXPECT_EQ(m, *mode);
        }
        *mode = m;
        size_t before = rows.size();
        if (m == XL_MODE_DELTAROW) {
            EXPECT_TRUE(PxlDecodeDeltaBlock(it.data, length, &seed, &rows));
        } else {
            size_t pos = 0;
            size_t padded = length + PDL_RowPad((DWORD)length);
            while (pos < it.data.size()) {
                Bytes row;
                size_t used = 0;
                EXPECT_TRUE(PxlDecodeRle(it.data.data() + pos, it.data.size() - pos, padded,
                                        &row, &used));
                EXPECT_EQ(row.size(), padded);
                row.resize(length);
                rows.push_back(row);
                pos += used;
            }
        }
        EXPECT_EQ(rows.size() - before, (size_t)Attr(it, XL_ATTR_BLOCKHEIGHT));
    }
    return rows;
}

Rows Image(const char *kind, size_t length, size_t height, unsigned seed)
{
    std::mt19937 rng(seed);
    Rows rows(height, Bytes(length, 0));
    for (size_t y = 0; y < height; y++)
        for (size_t x = 0; x < length; x++) {
            std::string k = kind;
            if (k == "random")
                rows[y][x] = (uint8_t)rng();
            else if (k == "text")
                rows[y][x] = rng() % 20 == 0 ? (uint8_t)rng() : 0;
            else if (k == "gradient")
                rows[y][x] = (uint8_t)(x / 16 + y);
            else if (k == "ff")
                rows[y][x] = 0xFF;
        }
    return rows;
}

TEST(XLBlock, ImagesRoundTrip)
{
    struct Case {
        const char *kind;
        size_t length, height;
        LONG classLevel;
        unsigned mode;  // expected, 0 either
    } cases[] = {
        {"zero", 620, 40, 20, 1},     {"zero", 620, 40, 21, 3},
        {"ff", 5, 3, 20, 1},          {"random", 620, 80, 20, 1},
        {"random", 620, 80, 21, 0},   {"text", 620, 100, 21, 3},
        {"gradient", 4960, 12, 21, 0}, {"gradient", 301, 33, 20, 1},
        {"random", 3, 7, 20, 1},      {"random", 1, 9, 21, 0},
        {"random", 14880, 3, 20, 1},
    };
    for (const Case &c : cases) {
        std::string name = std::string(c.kind) + "/" + std::to_string(c.length) + "x" +
                           std::to_string(c.height) + "/class " + std::to_string(c.classLevel);
        ImageFixture f(c.classLevel, (DWORD)c.length);
        Rows rows = Image(c.kind, c.length, c.height, 7);
        f.Send(rows);
        DWORD capacity = g_raster.dwCapacity;
        unsigned mode = 0;
        Rows got = DecodeBlocks(f.Blocks(), c.length, capacity, &mode);
        EXPECT_EQ(got, rows) << name;
        if (c.mode) {
            EXPECT_EQ(mode, c.mode) << name;
        }
        if (c.classLevel < 21) {
            EXPECT_EQ(mode, (unsigned)XL_MODE_RLE) << name;
        }
    }
}

TEST(XLBlock, FirstRowChoosesTheMethod)
{
    struct Case {
        const char *name;
        LONG classLevel;
        Bytes row;
        unsigned mode;
        Bytes data;
    } cases[] = {
        {"zeros at class 2.1: an empty delta row", 21, Bytes(16, 0), 3, {0x00, 0x00}},
        {"a tie goes to delta", 21, {0, 0, 0, 0, 0, 9, 9, 9}, 3, {4, 0, 0x45, 9, 9, 9}},
        {"class 2.0, the tie row", 20, {0, 0, 0, 0, 0, 9, 9, 9}, 1, {0xFC, 0, 0xFE, 9}},
        {"class 2.0, 100 equal bytes", 20, Bytes(100, 0x42), 1, {0x9D, 0x42}},
        {"three distinct bytes, pad 1", 20, {1, 2, 3}, 1, {0x03, 1, 2, 3, 0}},
        {"five distinct bytes, pad 3", 20, {1, 2, 3, 4, 5}, 1,
         {0x04, 1, 2, 3, 4, 5, 0xFE, 0x00}},
    };
    for (const Case &c : cases) {
        ImageFixture f(c.classLevel, (DWORD)c.row.size());
        f.Send(Rows{c.row});
        std::vector<PxlItem> items = f.Blocks();
        ASSERT_EQ(items.size(), 1u) << c.name;
        EXPECT_EQ(Attr(items[0], XL_ATTR_COMPRESSMODE), c.mode) << c.name;
        EXPECT_EQ(Attr(items[0], XL_ATTR_BLOCKHEIGHT), 1) << c.name;
        EXPECT_EQ(items[0].data, c.data) << c.name;
    }
    // 100 distinct bytes go out as one literal run.
    Bytes distinct(100);
    for (int i = 0; i < 100; i++)
        distinct[i] = (uint8_t)i;
    ImageFixture f(20, 100);
    f.Send(Rows{distinct});
    std::vector<PxlItem> items = f.Blocks();
    ASSERT_EQ(items.size(), 1u);
    Bytes want(101, 0x63);
    for (int i = 0; i < 100; i++)
        want[i + 1] = distinct[i];
    EXPECT_EQ(items[0].data, want);
}

TEST(XLBlock, PackBitsImageNeverSwitchesToDelta)
{
    // The first row packs far better than its delta; the next rows equal the seed, whose
    // delta would be empty.
    Rows rows = {Bytes(64, 5), Bytes(64, 0), Bytes(64, 0)};
    ImageFixture f(21, 64);
    f.Send(rows);
    unsigned mode = 0;
    EXPECT_EQ(DecodeBlocks(f.Blocks(), 64, g_raster.dwCapacity, &mode), rows);
    EXPECT_EQ(mode, (unsigned)XL_MODE_RLE);
}

TEST(XLBlock, BlockCapacityAndFlushing)
{
    // A one-row source: capacity 2R, the block sent after that row.
    {
        ImageFixture f(20, 300);
        Rows rows = Image("random", 300, 1, 3);
        f.Send(rows, TRUE);
        EXPECT_EQ(g_raster.dwCapacity, 600u);
        EXPECT_EQ(f.Blocks().size(), 1u);
    }
    // Several source rows drawn into one row: the plain rule gives R, less than a row of
    // literals or a delta row needs; the block still holds the row.
    for (LONG cls : {20, 21}) {
        ImageFixture f(cls, 300);
        Rows rows = Image("random", 300, 1, 4);
        f.Send(rows, FALSE, 1);
        EXPECT_GE(g_raster.dwCapacity, PDL_MaxDeltaRowSize(300) + 2);
        unsigned mode = 0;
        std::vector<PxlItem> items = f.Blocks();
        ASSERT_EQ(items.size(), 1u) << cls;
        EXPECT_EQ(DecodeBlocks(items, 300, g_raster.dwCapacity, &mode), rows) << cls;
    }
    // A large image: blocks of at most 20480 bytes, all rows covered.
    {
        ImageFixture f(20, 620);
        Rows rows = Image("random", 620, 100, 5);
        f.Send(rows);
        EXPECT_EQ(g_raster.dwCapacity, 20480u);
        std::vector<PxlItem> items = f.Blocks();
        EXPECT_GT(items.size(), 2u);
        unsigned mode = 0;
        EXPECT_EQ(DecodeBlocks(items, 620, 20480, &mode), rows);
    }
    // Fewer rows than announced: the end of the image sends what is pending.
    {
        ImageFixture f(21, 16);
        Rows rows = Image("text", 16, 5, 6);
        f.Send(rows, FALSE, 9);
        unsigned mode = 0;
        EXPECT_EQ(DecodeBlocks(f.Blocks(), 16, g_raster.dwCapacity, &mode), rows);
    }
}

TEST(XLBlock, RowsLongerThanTheBuffersAreRefused)
{
    ImageFixture f(20, 16);
    Rows rows = Image("random", 16, 2, 8);
    ASSERT_TRUE(PDL_BeginImageBlock(&f.m, 16, 2, FALSE));
    Bytes wide(400, 1);
    EXPECT_FALSE(PDLWriteRasterScan(&f.m, wide.data(), 400, TRUE, 1));
}

TEST(XLBlock, CompWritePieces)
{
    struct Case {
        DWORD length;
        std::vector<size_t> writes;
    } cases[] = {
        {0, {}},
        {32766, {32766}},
        {32767, {20480, 12287}},
        {65536, {20480, 20480, 20480, 4096}},
    };
    for (const Case &c : cases) {
        XLMemDev m;
        Bytes data(c.length, 0x33);
        EXPECT_EQ(CompWrite(&m, data.data(), c.length), c.length);
        EXPECT_EQ(m.Lengths(), c.writes) << c.length;
    }
}

}  // namespace

namespace {

TEST(XLBlock, AllocationFailures)
{
    g_raster = MemRaster{};
    XLMemDev m;
    PLAT_FailAllocation(1);
    EXPECT_FALSE(PDL_InitCompBuffers(&m, 64));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(g_raster.dwComp, 0u);
    EXPECT_FALSE(PDL_BeginImageBlock(&m, 64, 2, FALSE));  // no compression buffers

    ASSERT_TRUE(PDL_InitCompBuffers(&m, 64));
    PLAT_FailAllocation(1);
    EXPECT_FALSE(PDL_BeginImageBlock(&m, 64, 2, FALSE));
    EXPECT_EQ(g_raster.dwBuffer, 0u);
    Bytes row(64, 1);
    EXPECT_FALSE(PDLWriteRasterScan(&m, row.data(), 64, TRUE, 1));  // no block buffer
    PLAT_FailAllocation(0);
    PDL_EndImageBlock(&m);
    EXPECT_TRUE(m.writes.empty());
    PDL_FreeCompBuffers(&m);
    PDL_FreeCompBuffers(&m);  // nothing the second time

    // The scan row and the compression buffers: either step failing leaves nothing.
    AllocSweep sweep;
    while (sweep.Next()) {
        BOOL ok = sweep.Run([&] { return AllocateScanBuffers(&m, 61); });
        if (!sweep.Failed()) {
            ASSERT_TRUE(ok) << "every allocation succeeded";
            break;
        }
        EXPECT_FALSE(ok) << sweep.K();
        EXPECT_EQ(g_raster.dwScan, 0u) << sweep.K();
        EXPECT_EQ(g_raster.dwComp, 0u) << sweep.K();
    }
    EXPECT_EQ(sweep.Allocations(), 2) << "the scan row and the compression buffers";
    const BYTE *scan = (const BYTE *)(uintptr_t)g_raster.dwScan;
    for (int i = 0; i < 65; i++)
        EXPECT_EQ(scan[i], 0) << i;  // the pad after the row reads as zeros
    EXPECT_EQ(g_raster.dwWorst, 72u) << "seven groups of eight bytes and the last five, nine each";
    FreeScanBuffers(&m);
    EXPECT_EQ(g_raster.dwScan, 0u);
    EXPECT_EQ(g_raster.dwComp, 0u);
}

}  // namespace
