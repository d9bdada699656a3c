// The bounded reader: little-endian values, a failure that sticks and reads as zero, offsets
// from outside that point before or past the data, and texts that must end inside their field.
#include "platform/kernel/plat_bndread.h"

#include <gtest/gtest.h>

namespace {

const BYTE kBytes[] = {0x01, 0x80, 0xFF, 0x7F, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF};

TEST(BndRead, ValuesAreLittleEndianAndAFailureSticks)
{
    BNDREAD r;
    BR_Init(&r, kBytes, sizeof(kBytes));
    EXPECT_EQ(BR_U8(&r), 0x01);
    EXPECT_EQ(BR_U8(&r), 0x80);
    EXPECT_EQ(BR_I16(&r), 0x7FFF);
    EXPECT_EQ(BR_U32(&r), 0x12345678u);
    EXPECT_EQ(BR_I32(&r), -2);
    EXPECT_TRUE(BR_Ok(&r));
    EXPECT_EQ(r.cbLeft, 0u);
    EXPECT_TRUE(BR_Skip(&r, 0)) << "nothing more is asked";

    EXPECT_EQ(BR_U8(&r), 0) << "past the end";
    EXPECT_FALSE(BR_Ok(&r));
    BR_Init(&r, kBytes, 3);
    EXPECT_EQ(BR_U32(&r), 0u) << "a value that does not fit reads as 0";
    EXPECT_EQ(BR_U8(&r), 0) << "and every read after it fails, even one that would fit";
    EXPECT_FALSE(BR_Ok(&r));

    BYTE out[4] = {9, 9, 9, 9};
    BR_Init(&r, kBytes, 2);
    EXPECT_FALSE(BR_Read(&r, out, 4));
    EXPECT_EQ(out[0] | out[1] | out[2] | out[3], 0) << "a failed copy leaves zeros";
    BR_Init(&r, kBytes, 2);
    EXPECT_TRUE(BR_Read(&r, nullptr, 0)) << "an empty copy needs no destination";
    EXPECT_EQ(r.cbLeft, 2u);

    BR_Init(&r, nullptr, 100);
    EXPECT_EQ(r.cbLeft, 0u) << "no data has no length";
    EXPECT_TRUE(BR_Skip(&r, 0));
    EXPECT_FALSE(BR_Skip(&r, 1));
}

TEST(BndRead, BigEndianValues)
{
    BNDREAD r;
    BR_Init(&r, kBytes, sizeof(kBytes));
    EXPECT_EQ(BR_U16BE(&r), 0x0180);
    EXPECT_EQ(BR_I16BE(&r), -129) << "0xFF7F";
    EXPECT_EQ(BR_U32BE(&r), 0x78563412u);
    EXPECT_EQ(BR_U16BE(&r), 0xFEFF);
    EXPECT_EQ(BR_U32BE(&r), 0u) << "two bytes are left";
    EXPECT_FALSE(BR_Ok(&r));
}

TEST(BndRead, OffsetsFromOutsideAndFrames)
{
    const struct {
        const char *name;
        LONG off;
        BOOL ok;
        DWORD left;
    } rows[] = {
        {"start", 0, TRUE, 12}, {"inside", 4, TRUE, 8}, {"at the end", 12, TRUE, 0},
        {"past the end", 13, FALSE, 0}, {"before the start", -1, FALSE, 0},
        {"far before the start", -0x7FFFFFFF - 1, FALSE, 0},
    };
    for (const auto &row : rows) {
        BNDREAD r;
        EXPECT_EQ(BR_InitAt(&r, kBytes, sizeof(kBytes), row.off), row.ok) << row.name;
        EXPECT_EQ(BR_Ok(&r), row.ok) << row.name;
        EXPECT_EQ(r.cbLeft, row.left) << row.name;
    }

    BNDREAD r, sub;
    BR_Init(&r, kBytes, sizeof(kBytes));
    ASSERT_TRUE(BR_Frame(&r, 4, &sub));
    EXPECT_EQ(BR_U32(&sub), 0x7FFF8001u);
    EXPECT_EQ(BR_U8(&sub), 0) << "a frame ends where it was cut";
    EXPECT_EQ(BR_U32(&r), 0x12345678u) << "the outer reader moved past the frame";
    EXPECT_FALSE(BR_Frame(&r, 5, &sub));
    EXPECT_FALSE(BR_Ok(&sub));
    EXPECT_FALSE(BR_Ok(&r));
}

TEST(BndRead, TextsMustEndInsideTheirField)
{
    const BYTE a[] = {'A', 'B', 0, 'x', 'C', 'D', 'E', 'F'};
    BNDREAD r;
    DWORD cch = 99;
    BR_Init(&r, a, sizeof(a));
    EXPECT_STREQ(BR_TextA(&r, 4, &cch), "AB");
    EXPECT_EQ(cch, 2u);
    EXPECT_EQ(BR_TextA(&r, 4, &cch), nullptr) << "no terminator in the field";
    EXPECT_FALSE(BR_Ok(&r));
    BR_Init(&r, a, 2);
    EXPECT_EQ(BR_TextA(&r, 4, &cch), nullptr) << "field longer than the data";

    const BYTE w[] = {'H', 0, 'i', 0, 0, 0, 0, 'x', 'y', 0, 0, 0};
    BR_Init(&r, w, sizeof(w));
    EXPECT_NE(BR_TextW(&r, 6, &cch), nullptr);
    EXPECT_EQ(cch, 2u);
    EXPECT_EQ(BR_TextW(&r, 3, &cch), nullptr) << "a zero byte at an odd place is no terminator";
    BR_Init(&r, w + 8, 4);
    EXPECT_NE(BR_TextW(&r, 4, &cch), nullptr);
    EXPECT_EQ(cch, 1u) << "only whole 16-bit units count";
    BR_Init(&r, w + 6, 3);
    EXPECT_EQ(BR_TextW(&r, 3, &cch), nullptr) << "an odd field's last byte is half a unit";
}

}  // namespace
