// Masked bit fields: the shift is the mask's trailing zero count; value bits that do not fit
// the mask are dropped; a zero mask reads 0 and writes nothing.
#include "settings/dwflag.h"

#include <gtest/gtest.h>

namespace {

struct FlagCase {
    const char *name;
    DWORD word, mask, value;
    DWORD shift, get, merged;
};
const FlagCase kFlags[] = {
    {"mask 0x30, value wider than the mask", 0xA5, 0x30, 5, 4, 2, 0x95},
    {"zero mask", 0x12345678, 0, 7, 4, 0, 0x12345678},
    {"mask in bit 0", 0xFFFFFFFE, 0x1, 3, 0, 0, 0xFFFFFFFF},
    {"mask 0xF0, all value bits wider", 0, 0xF0, 0x1F, 4, 0, 0xF0},
    {"mask 0x0F00", 0xABCDE123, 0x0F00, 0xC, 8, 1, 0xABCDEC23},
    {"mask 0x18 across two nibbles", 0x10, 0x18, 3, 3, 2, 0x18},
    {"mask with a gap", 0x0F, 0x0A, 7, 1, 5, 0x0F},
    {"mask 0x600000", 0x400000, 0x600000, 1, 21, 2, 0x200000},
    {"top bit, value shifted out", 0x80000001, 0x80000000, 2, 31, 1, 0x00000001},
    {"whole word", 0x12345678, 0xFFFFFFFF, 0xCAFEBABE, 0, 0x12345678, 0xCAFEBABE},
};

TEST(DWordFlag, GetAndMergeThroughTheMaskShift)
{
    for (const FlagCase &c : kFlags) {
        EXPECT_EQ(GetShiftMask(c.mask), c.shift) << c.name;
        EXPECT_EQ(GetDWORDFlag(c.word, c.mask), c.get) << c.name;
        EXPECT_EQ(MergeDWORDFlag(c.word, c.value, c.mask), c.merged) << c.name;
        if (c.mask) {
            EXPECT_EQ(GetDWORDFlag(MergeDWORDFlag(c.word, c.get, c.mask), c.mask), c.get)
                << c.name << ": merging what was read changes nothing";
        }
    }
}

}  // namespace
