// Host files for tests: the bytes of a file, a file written whole, and the host path of a
// Windows path of the test machine.
#pragma once
#include "platform/kernel/plat_path.h"
#include "platform/kernel/platform.h"

#include <ftw.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

// What is left to read of an open file.
inline std::string HostReadRest(FILE *f)
{
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    return s;
}

// The bytes of a host file; empty when it cannot be read.
inline std::string HostRead(const std::string &path)
{
    std::string s;
    if (FILE *f = fopen(path.c_str(), "rb")) {
        s = HostReadRest(f);
        fclose(f);
    }
    return s;
}

// Replaces a host file with bytes; a test failure when it cannot be written.
inline void HostWrite(const std::string &path, const std::string &bytes)
{
    FILE *f = fopen(path.c_str(), "wb");
    bool ok = f && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f)
        ok = fclose(f) == 0 && ok;
    EXPECT_TRUE(ok) << "cannot write " << path;
}

// Makes the folders a host file lies in.
inline void HostMakeFolders(const std::string &path)
{
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        mkdir(path.substr(0, at).c_str(), 0777);
}

inline bool HostExists(const std::string &path)
{
    struct stat64 st;
    return stat64(path.c_str(), &st) == 0;
}

// The host path of a Windows path of the machine root (which must map).
inline std::string HostOf(const std::u16string &winPath)
{
    char host[4096] = "";
    EXPECT_TRUE(PLAT_MapPath(winPath.c_str(), host, sizeof host)) << "the path does not map";
    return host;
}

// A fresh folder under /tmp for one test, removed with all it holds when the test is done
// (kept when KTQ_KEEP_MACHINE is set, for a look afterwards).
class HostTempFolder {
public:
    explicit HostTempFolder(const std::string &prefix = "ktqtest")
    {
        std::string tmpl = "/tmp/" + prefix + ".XXXXXX";
        const char *dir = mkdtemp(tmpl.data());
        EXPECT_NE(dir, nullptr) << "cannot make a folder in /tmp";
        path_ = dir ? dir : "";
    }
    ~HostTempFolder()
    {
        if (path_.empty() || getenv("KTQ_KEEP_MACHINE"))
            return;
        nftw(
            path_.c_str(), [](const char *p, const struct stat *, int, struct FTW *) { return remove(p); },
            16, FTW_DEPTH | FTW_PHYS);
    }
    HostTempFolder(const HostTempFolder &) = delete;
    HostTempFolder &operator=(const HostTempFolder &) = delete;

    const std::string &Path() const { return path_; }

private:
    std::string path_;
};
