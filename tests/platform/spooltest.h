// Test helpers for the spooler: a DEVMODE blob, a printer set up in a test machine, and a run
// of the second-process helper (spoolchild).
#pragma once
#include "platform/spooler/plat_spoolhost.h"
#include "platform/kernel/platform.h"
#include "tests/support/child.h"
#include "tests/support/hostfile.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

// A DEVMODE of 220 public bytes and extra private ones, every byte but the two size words fill.
inline std::vector<BYTE> TestDevmode(WORD extra, BYTE fill)
{
    std::vector<BYTE> dm(220u + extra, fill);
    WORD size = 220;
    memcpy(&dm[PLAT_DEVMODE_DMSIZE_OFFSET], &size, 2);
    memcpy(&dm[PLAT_DEVMODE_DRIVEREXTRA_OFFSET], &extra, 2);
    return dm;
}

// Runs spoolchild (path in KTQ_SPOOLCHILD) on the machine root of this process.
inline ChildResult RunSpoolChild(const std::vector<std::string> &args)
{
    return RunChild(KTQ_SPOOLCHILD, args);
}

// Hex of a byte range, as spoolchild prints it.
inline std::string Hex(const BYTE *p, size_t n)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < n; i++) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}
