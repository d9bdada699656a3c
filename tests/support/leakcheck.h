// A test fixture that fails a test which leaves global memory blocks behind, and turns off
// any injected allocation failure it left set.
#pragma once
#include "platform/kernel/plat_test.h"

#include <gtest/gtest.h>

class GlobalBlockTest : public ::testing::Test {
protected:
    void SetUp() override { live_ = PLAT_GlobalLiveBlocks(); }
    void TearDown() override
    {
        PLAT_FailAllocation(0);
        EXPECT_EQ(PLAT_GlobalLiveBlocks(), live_) << "a global memory block leaked";
    }
    LONG live_ = 0;
};
