// What a folder holds, for tests that check a machine root is left as it was: every folder
// and file below it, with each file's bytes.
#pragma once
#include "tests/support/hostfile.h"

#include <dirent.h>
#include <sys/stat.h>

#include <map>
#include <string>

// Paths below the folder (folders end in "/") and the files' bytes; the spooler's lock file
// (empty, made by any reader of the spooler) is left out.
inline std::map<std::string, std::string> Snapshot(const std::string &root, const std::string &below = "")
{
    std::map<std::string, std::string> all;
    DIR *d = opendir((root + below).c_str());
    if (!d)
        return all;
    while (dirent *e = readdir(d)) {
        std::string name = e->d_name, rel = below + "/" + name;
        struct stat st;
        if (name == "." || name == ".." || rel == "/spooler/lock" || lstat((root + rel).c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            all[rel + "/"] = "";
            std::map<std::string, std::string> sub = Snapshot(root, rel);
            all.insert(sub.begin(), sub.end());
        } else {
            all[rel] = HostRead(root + rel);
        }
    }
    closedir(d);
    return all;
}

// The paths that one snapshot lacks (-), has changed (~) or adds (+), for failure messages.
inline std::string Difference(const std::map<std::string, std::string> &a, const std::map<std::string, std::string> &b)
{
    std::string d;
    for (const auto &e : a) {
        auto it = b.find(e.first);
        if (it == b.end())
            d += " -" + e.first;
        else if (it->second != e.second)
            d += " ~" + e.first;
    }
    for (const auto &e : b)
        if (!a.count(e.first))
            d += " +" + e.first;
    return d;
}
