// The values of the installed-fonts key, made from the fonts folder (not exported).
#pragma once
#include "platform/kernel/plat_types.h"

#include <string>
#include <vector>

// A file of the fonts folder as listed: its name, size and time, which tell a changed folder.
struct PLAT_FONTSTAMP {
    std::string name;
    long long size;
    long long mtime;
    bool operator==(const PLAT_FONTSTAMP &o) const
    {
        return name == o.name && size == o.size && mtime == o.mtime;
    }
};

// The regular files of the fonts folder by name, at most 2048 of them; its host path in
// *pFolder (empty when it cannot be mapped, and then no files).
std::vector<PLAT_FONTSTAMP> PLAT_FontFolderFiles(std::string *pFolder);

struct PLAT_REGVALUE {
    std::u16string name;
    DWORD type;
    std::vector<BYTE> data;
};

// The key's values: one per font file of the fonts folder in file-name order, then the
// values the host added (which replace values of the same name).
void PLAT_FontKeyValues(std::vector<PLAT_REGVALUE> *pValues);
