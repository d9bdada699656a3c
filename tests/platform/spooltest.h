// Test helpers for the spooler: a DEVMODE blob, a printer set up in a test machine, and a run
// of the second-process helper (spoolchild).
#pragma once
#include "platform/spooler/plat_spoolhost.h"
#include "platform/kernel/platform.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>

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

// The bytes of a host file; empty when it cannot be read.
inline std::string ReadHostFile(const std::string &path)
{
    std::string s;
    if (FILE *f = fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            s.append(buf, n);
        fclose(f);
    }
    return s;
}

struct ChildResult {
    int status;  // exit status, -1 when it did not exit
    std::string out;
};

// Runs spoolchild (path in KTQ_SPOOLCHILD) on the machine root of this process.
inline ChildResult RunChild(const std::vector<std::string> &args)
{
    std::string cmd = "'" KTQ_SPOOLCHILD "'";
    for (const std::string &a : args)
        cmd += " '" + a + "'";
    ChildResult r{-1, ""};
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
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
