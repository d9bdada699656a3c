// An export of a loaded module, as a test takes it: a test failure when it is missing.
#pragma once
#include "platform/kernel/platform.h"

#include <gtest/gtest.h>

template <typename T> T Proc(HMODULE h, const char *name)
{
    T pfn = PLAT_ProcCast<T>(GetProcAddress(h, name));
    EXPECT_NE(pfn, nullptr) << name;
    return pfn;
}
