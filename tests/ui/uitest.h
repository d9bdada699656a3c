// Shared fixture of the interface module's reader tests: the settings accessors' printer with
// the sample description compiled, made the cached configuration of the sample's model, so a
// reader that makes the configuration current keeps it; and blocks of a test's own made the
// cached configuration the same way.
#pragma once
#include "tests/settings/test_ddisupport.h"

class UiCfgTest : public DdiTest {
protected:
    void SetUp() override
    {
        DdiTest::SetUp();
        Cache();
    }

    // Names the module's block as the configuration of the sample's model.
    void Cache()
    {
        CfgInfo *p = SecureCFGHandle(ghCfg);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(SetCfgModel(p));
        ReleaseCFGHandle(ghCfg);
    }
    // A block of the builder, with the sample's model name, as the cached configuration.
    void Use(CfgBuilder &b)
    {
        b.AnsiTexts(CFGSECT_MODEL, {DDITEST_MODEL});
        HGLOBAL h = b.Build();
        ASSERT_NE(h, nullptr);
        UseBlock(h);
        Cache();
    }
};
