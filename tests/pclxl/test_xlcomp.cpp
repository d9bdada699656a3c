// The row encoders: round trips through the protocol's decoders, the bounds of their output
// and the exact bytes of the cases where they are the point.
#include "pclxl/xlcomp.h"
#include "tools/pxldump/pxlrows.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

namespace {

using Bytes = std::vector<uint8_t>;

struct RowCase {
    std::string name;
    Bytes row;
};

std::vector<RowCase> RowTable()
{
    std::mt19937 rng(1234);
    std::vector<RowCase> t;
    const size_t lengths[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 127, 128, 129, 130, 131, 255, 256, 257,
                              300, 620, 4960};
    for (size_t l : lengths) {
        std::string n = std::to_string(l);
        t.push_back({"zero/" + n, Bytes(l, 0)});
        t.push_back({"ff/" + n, Bytes(l, 0xFF)});
        Bytes alt(l), rnd(l), runs(l), pairs(l);
        for (size_t i = 0; i < l; i++) {
            alt[i] = i % 2 ? 0xAA : 0x55;
            rnd[i] = (uint8_t)rng();
            runs[i] = (uint8_t)(i / 131 * 7 + (i % 131 < 3 ? i : 0));  // runs across 128
            pairs[i] = (uint8_t)(i / 2);
        }
        t.push_back({"alternating/" + n, alt});
        t.push_back({"random/" + n, rnd});
        t.push_back({"runs/" + n, runs});
        t.push_back({"pairs/" + n, pairs});
    }
    // A repeat run whose remainder of one byte ends the row.
    Bytes gap = {1, 2, 3};
    gap.insert(gap.end(), 129, 9);
    t.push_back({"3 literals + 129 equal", gap});
    Bytes lit300(300);
    for (size_t i = 0; i < 300; i++)
        lit300[i] = (uint8_t)(i < 150 ? i : 7);
    t.push_back({"150 literals + 150 equal", lit300});
    return t;
}

// An output buffer of exactly the worst case, on the heap so that any write past it is seen.
std::unique_ptr<BYTE[]> OutBuffer(size_t length)
{
    return std::unique_ptr<BYTE[]>(new BYTE[PDL_MaxDeltaRowSize((DWORD)length)]);
}

TEST(XLComp, WorstRowSize)
{
    EXPECT_EQ(PDL_MaxDeltaRowSize(0), 9u);
    EXPECT_EQ(PDL_MaxDeltaRowSize(7), 9u);
    EXPECT_EQ(PDL_MaxDeltaRowSize(8), 18u);
    EXPECT_EQ(PDL_MaxDeltaRowSize(620), 77u * 9 + 9);
    EXPECT_EQ(PDL_RowPad(0), 0u);
    EXPECT_EQ(PDL_RowPad(5), 3u);
    EXPECT_EQ(PDL_RowPad(6), 2u);
    EXPECT_EQ(PDL_RowPad(7), 1u);
}

TEST(XLComp, PackBitsRoundTrip)
{
    for (const RowCase &c : RowTable()) {
        DWORD l = (DWORD)c.row.size();
        DWORD pad = PDL_RowPad(l);
        auto out = OutBuffer(l);
        DWORD n = TIFFComp(out.get(), c.row.data(), l, pad);
        if (n == XL_COMP_NONE)
            continue;
        EXPECT_LT(n, l == 0 ? 1u : l) << c.name;  // only an encoding shorter than the row
        Bytes dec;
        size_t used = 0;
        ASSERT_TRUE(PxlDecodeRle(out.get(), n, 0, &dec, &used)) << c.name;
        EXPECT_EQ(used, n) << c.name;
        ASSERT_EQ(dec.size(), l + pad) << c.name;
        EXPECT_TRUE(std::equal(c.row.begin(), c.row.end(), dec.begin())) << c.name;
    }
}

TEST(XLComp, PackBitsGivesUpOnIncompressibleRows)
{
    for (const RowCase &c : RowTable()) {
        if (c.name.rfind("random/", 0) != 0 && c.name.rfind("alternating/", 0) != 0)
            continue;
        auto out = OutBuffer(c.row.size());
        EXPECT_EQ(TIFFComp(out.get(), c.row.data(), (DWORD)c.row.size(),
                           PDL_RowPad((DWORD)c.row.size())),
                  c.row.empty() ? 0u : XL_COMP_NONE)
            << c.name;
    }
}

TEST(XLComp, PackBitsExactBytes)
{
    struct Case {
        const char *name;
        Bytes row;
        Bytes want;
    };
    Bytes b100(100, 0x42), b300(300, 0x42), b128p(128, 0x42);
    Bytes gap = {1, 2, 3};
    gap.insert(gap.end(), 129, 9);
    Bytes gapWant = {0x02, 1, 2, 3, 0x81, 9, 0x00, 9};
    Case cases[] = {
        {"100 equal", b100, {0x9D, 0x42}},
        {"300 equal", b300, {0x81, 0x42, 0x81, 0x42, 0xD5, 0x42}},
        {"remainder of one at the end", gap, gapWant},
        {"pad 3 after a literal", {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 1}, {0xF5, 7, 0x00, 1, 0xFE, 0}},
        {"run at the end takes the pad", {1, 2, 9, 9, 9, 9, 9}, {0x01, 1, 2, 0xFB, 9}},
    };
    for (const Case &c : cases) {
        auto out = OutBuffer(c.row.size());
        DWORD n = TIFFComp(out.get(), c.row.data(), (DWORD)c.row.size(),
                           PDL_RowPad((DWORD)c.row.size()));
        ASSERT_NE(n, XL_COMP_NONE) << c.name;
        EXPECT_EQ(Bytes(out.get(), out.get() + n), c.want) << c.name;
    }
}

TEST(XLComp, DeltaRoundTripAndBound)
{
    std::mt19937 rng(99);
    for (const RowCase &c : RowTable()) {
        size_t l = c.row.size();
        struct Seed {
            const char *name;
            Bytes bytes;
        };
        Bytes same = c.row, few = c.row, comp(l), rnd(l);
        for (size_t i = 0; i < l; i++) {
            comp[i] = (uint8_t)~c.row[i];
            rnd[i] = (uint8_t)rng();
            if (rng() % 100 == 0)
                few[i] ^= 0x10;
        }
        Seed seeds[] = {{"zero", Bytes(l, 0)}, {"same", same}, {"1%", few},
                        {"complement", comp}, {"random", rnd}};
        for (Seed &s : seeds) {
            std::string name = c.name + " seed " + s.name;
            DWORD w = PDL_MaxDeltaRowSize((DWORD)l);
            auto out = OutBuffer(l);
            Bytes seed = s.bytes;
            DWORD n = DeltaRowComp(out.get(), seed.data(), c.row.data(), (DWORD)l, w, 21);
            ASSERT_NE(n, XL_COMP_NONE) << name;  // a complete encoding always fits
            EXPECT_LE(n, w) << name;
            Bytes dec = s.bytes;
            ASSERT_TRUE(PxlDecodeDeltaRow(out.get(), n, &dec)) << name;
            EXPECT_EQ(dec, c.row) << name;
            if (s.bytes == c.row) {
                EXPECT_EQ(n, 0u) << name;
            }
        }
    }
}

TEST(XLComp, DeltaExactBytesAndLimits)
{
    Bytes seed(400, 0), row(400, 0);
    row[31] = 5;   // offset 31: the field 31 and one offset byte 0
    row[32 + 286] = 6;  // offset 286: 255 then 0
    BYTE out[32];
    DWORD n = DeltaRowComp(out, seed.data(), row.data(), 400, sizeof out, 21);
    Bytes want = {0x1F, 0x00, 5, 0x1F, 255, 0, 6};
    EXPECT_EQ(Bytes(out, out + n), want);

    // More than 8 changed bytes: commands of 8 with offset 0 after the first.
    Bytes s2(20, 0), r2(20, 0);
    for (int i = 2; i < 12; i++)
        r2[i] = (uint8_t)i;
    n = DeltaRowComp(out, s2.data(), r2.data(), 20, sizeof out, 21);
    Bytes want2 = {0xE2, 2, 3, 4, 5, 6, 7, 8, 9, 0x20, 10, 11};
    EXPECT_EQ(Bytes(out, out + n), want2);

    // Class 2.0 has no delta rows; a limit too small gives up without writing past it.
    EXPECT_EQ(DeltaRowComp(out, s2.data(), r2.data(), 20, sizeof out, 20), XL_COMP_NONE);
    std::unique_ptr<BYTE[]> small(new BYTE[5]);
    EXPECT_EQ(DeltaRowComp(small.get(), s2.data(), r2.data(), 20, 5, 21), XL_COMP_NONE);
}

TEST(XLComp, DeltaEndMarkerChangesOnlyTheSeed)
{
    Bytes seed = {1, 2, 3, 4}, row = {1, 9, 3, 4};
    BYTE out[16];
    DWORD n = DeltaRowComp(out, seed.data(), row.data(), 4, sizeof out, 21);
    EXPECT_EQ(Bytes(out, out + n), (Bytes{0x01, 9}));
    EXPECT_EQ(seed, (Bytes{1, 2, 3, 5}));  // the last byte marks the end of the scan
}

}  // namespace
