// Scaling by a fraction: the 64-bit product, rounding half away from zero, and the -1 for a
// zero divisor or a result past 32 bits.
#include "platform/kernel/platform.h"

#include <gtest/gtest.h>
#include <limits.h>

namespace {

TEST(MulDiv, Table)
{
    struct Case {
        const char *name;
        INT a, b, c, want;
    } cases[] = {
        {"exact", 100, 7200, 600, 1200},
        {"a half rounds up", 5, 3, 2, 8},
        {"below a half rounds down", 7, 1, 3, 2},
        {"negative half rounds away from zero", -5, 3, 2, -8},
        {"negative divisor", 5, 3, -2, -8},
        {"both negative", -5, 3, -2, 8},
        {"small negative quotient", 1, 1, -3, 0},
        {"product past 32 bits", 100000, 100000, 1000, 10000000},
        {"largest result", INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {"result past 32 bits", INT_MAX, 2, 1, -1},
        {"zero divisor", 10, 10, 0, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.name;
}

}  // namespace
