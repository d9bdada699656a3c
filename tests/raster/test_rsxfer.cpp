// Transfer tables: the default weighting, lightness and gamma at their end points and knots,
// the settings that choose between them, and the block they live in.
#include "raster/rsxfer.h"
#include "tests/support/dmbuild.h"
#include "tests/support/leakcheck.h"
#include "platform/kernel/plat_test.h"
#include "settings/envmem.h"

#include <gtest/gtest.h>

namespace {

struct Tables {
    BYTE *r = nullptr, *g = nullptr, *b = nullptr;
    Tables() { EXPECT_TRUE(AllocXfers(&r, &g, &b)); }
    ~Tables() { FreeXfers(&r, &g, &b); }
    int Grey(int level) const { return r[level] + g[level] + b[level]; }
};

class Xfer : public GlobalBlockTest {};

// One setting and the grey of (level, level, level) it must give.
struct GreyCase {
    const char *name;
    SHORT gamma;
    BYTE lightness;  // of the all-objects block, 100 neutral
    int level;
    int grey;
};

const GreyCase kGreyCases[] = {
    {"neutral black", 0, 100, 0, 0},
    {"neutral mid", 0, 100, 128, 128},
    {"neutral white", 0, 100, 255, 255},
    {"lightest black", 0, 200, 0, 127},
    {"lightest white stays", 0, 200, 255, 255},
    {"lightest clamps above 200", 0, 250, 0, 127},
    {"darkest white", 0, 0, 255, 127},
    {"darkest 128 black", 0, 0, 128, 0},
    {"darkest 129 first grey", 0, 0, 129, 1},
    {"gamma 2200 level 1", 2200, 100, 1, 20},
    {"gamma 2200 level 128", 2200, 100, 128, 187},
    {"gamma 2200 white", 2200, 100, 255, 255},
    {"gamma 1000 level 1", 1000, 100, 1, 0},
    {"gamma 1000 level 128", 1000, 100, 128, 127},
    {"gamma 1000 black", 1000, 100, 0, 0},
    {"gamma 4000 white", 4000, 0, 255, 255},
    {"gamma wins over lightness", 2200, 0, 128, 187},
    {"negative gamma gives the default", -500, 200, 128, 128},
};

TEST_F(Xfer, GreyOfSettings)
{
    for (const GreyCase &c : kGreyCases) {
        DmBuilder s;
        s.Dm().sGamma = c.gamma;
        s.Dm().aColorRec[DMCC_SLOT(3)].bLightness = c.lightness;
        s.Dm().aColorRec[DMCC_SLOT(0)].bLightness = 0;  // only the all-objects block counts
        PrivateDevmode *pdm = s.Build();
        Tables t;
        EXPECT_TRUE(InitializeXfers(pdm, t.r, t.g, t.b)) << c.name;
        EXPECT_EQ(t.Grey(c.level), c.grey) << c.name;
        ENV_FreeDevmode(pdm);
    }
}

// The three tables of the plain weighting at their ends and middle.
TEST_F(Xfer, DefaultTables)
{
    Tables t;
    SetDefaultXfers(t.r, t.g, t.b);
    const struct {
        int i, r, g, b;
    } rows[] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 1, 1, 0}, {128, 38, 76, 14}, {255, 77, 150, 28}};
    for (const auto &row : rows) {
        EXPECT_EQ(t.r[row.i], row.r) << row.i;
        EXPECT_EQ(t.g[row.i], row.g) << row.i;
        EXPECT_EQ(t.b[row.i], row.b) << row.i;
    }
    EXPECT_EQ(XferGrayLevel(t.r, t.g, t.b, 0xFFFFFF), 255);
    EXPECT_EQ(XferGrayLevel(t.r, t.g, t.b, 0x0000FF), 77) << "red in the low byte";
    EXPECT_EQ(XferGrayLevel(t.r, t.g, t.b, 0xFF0000), 28);
}

// Gamma ends where it starts for every gamma: black 0, white 76 + 151 + 28, and rising.
TEST_F(Xfer, GammaCurvesStayInRange)
{
    Tables t;
    for (LONG gamma = 1; gamma <= 4000; gamma += 37) {
        ASSERT_TRUE(ComputeGamma(gamma, t.r, t.g, t.b));
        EXPECT_EQ(t.Grey(0), 0) << gamma;
        EXPECT_EQ(t.r[255], 76) << gamma;
        EXPECT_EQ(t.g[255], 151) << gamma;
        EXPECT_EQ(t.b[255], 28) << gamma;
        for (int i = 1; i < 256; i++)
            ASSERT_LE(t.Grey(i - 1), t.Grey(i)) << gamma << " at " << i;
    }
    EXPECT_FALSE(ComputeGamma(0, t.r, t.g, t.b));
    EXPECT_FALSE(ComputeGamma(-1, t.r, t.g, t.b));
}

TEST_F(Xfer, NeutralLightnessChangesNothing)
{
    Tables t;
    t.r[5] = 99;
    EXPECT_FALSE(ComputeLightness(0, t.r, t.g, t.b));
    EXPECT_EQ(t.r[5], 99);
}

TEST_F(Xfer, BlockAndRefusals)
{
    BYTE *r = nullptr, *g = nullptr, *b = nullptr;
    ASSERT_TRUE(AllocXfers(&r, &g, &b));
    EXPECT_EQ(g, r + 256);
    EXPECT_EQ(b, r + 512);
    ASSERT_TRUE(AllocXfers(&r, &g, &b)) << "a second allocation frees the first block";
    FreeXfers(&r, &g, &b);
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(b, nullptr);
    FreeXfers(&r, &g, &b);

    PLAT_FailAllocation(1);
    EXPECT_FALSE(AllocXfers(&r, &g, &b));
    EXPECT_EQ(r, nullptr);
    PLAT_FailAllocation(0);

    BYTE one[256];
    EXPECT_FALSE(InitializeXfers(nullptr, one, nullptr, one));
}

}  // namespace
