// An export of a loaded module, as a test takes it: a test failure when it is missing; and the
// exports a module's export list names.
#pragma once
#include "platform/kernel/platform.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

template <typename T> T Proc(HMODULE h, const char *name)
{
    T pfn = PLAT_ProcCast<T>(GetProcAddress(h, name));
    EXPECT_NE(pfn, nullptr) << name;
    return pfn;
}

// The names of an export list (.def) that begin with a prefix.
inline std::set<std::string> DefNames(const std::string &def, const std::string &prefix)
{
    std::set<std::string> names;
    std::ifstream in(def);
    std::string line;
    while (std::getline(in, line)) {
        size_t a = line.find_first_not_of(" \t");
        if (a != std::string::npos && line.compare(a, prefix.size(), prefix) == 0)
            names.insert(line.substr(a, line.find_first_of(" \t;", a) - a));
    }
    return names;
}
