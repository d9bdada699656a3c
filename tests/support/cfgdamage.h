// Damage done to a stored form of the configuration (the bytes of "BDD_Data" or of the cache
// file), one row a kind of damage, for every reader of the stored forms to refuse.
#pragma once
#include "settings/cfginfo.h"
#include "settings/cfgstore.h"
#include "settings/drvlib.h"

#include <stddef.h>
#include <string.h>

#include <vector>

// Where the slot heads lie in each stored form, and how far apart.
#define CFGDAMAGE_REG_SLOTS ((size_t)CFG_HEADER_SIZE)
#define CFGDAMAGE_REG_STRIDE ((size_t)CFG_SLOTHEAD_SIZE)
#define CFGDAMAGE_FILE_SLOTS offsetof(CfgInfo, CfgSections)
#define CFGDAMAGE_FILE_STRIDE sizeof(SectInfo)

struct CfgDamage {
    const char *name;
    void (*apply)(std::vector<BYTE> &b, size_t slots, size_t stride);  // where the slot heads are
};

inline void CfgSetLong(std::vector<BYTE> &b, size_t at, LONG v)
{
    if (at + 4 <= b.size())
        memcpy(b.data() + at, &v, 4);
}

inline const CfgDamage kCfgDamage[] = {
    {"empty", [](std::vector<BYTE> &b, size_t, size_t) { b.clear(); }},
    {"short head", [](std::vector<BYTE> &b, size_t, size_t) { b.resize(100); }},
    {"no slot heads", [](std::vector<BYTE> &b, size_t, size_t) { b.resize(CFG_HEADER_SIZE + 40); }},
    {"cut in the data", [](std::vector<BYTE> &b, size_t, size_t) { b.resize(b.size() - 7); }},
    {"cut by one byte", [](std::vector<BYTE> &b, size_t, size_t) { b.pop_back(); }},
    {"extra bytes", [](std::vector<BYTE> &b, size_t, size_t) { b.insert(b.end(), 5, 0x41); }},
    {"older version", [](std::vector<BYTE> &b, size_t, size_t) { b[0] = 36; }},
    {"head size", [](std::vector<BYTE> &b, size_t, size_t) { b[offsetof(CfgInfo, CfgHeaderSize)] = 0xFF; }},
    {"chain magic", [](std::vector<BYTE> &b, size_t, size_t) { b[offsetof(CfgInfo, CfgHdr1) + 6] ^= 1; }},
    {"chain length", [](std::vector<BYTE> &b, size_t, size_t) { b[offsetof(CfgInfo, CfgHdr1) + 4] = 0x7F; }},
    {"length huge",
     [](std::vector<BYTE> &b, size_t s, size_t w) { CfgSetLong(b, s + CFGSECT_MODEL * w + 8, 0x7FFFFFF0); }},
    {"length negative",
     [](std::vector<BYTE> &b, size_t s, size_t w) { CfgSetLong(b, s + CFGSECT_MODEL * w + 8, -4); }},
    {"count beyond length",
     [](std::vector<BYTE> &b, size_t s, size_t w) { CfgSetLong(b, s + CFGSECT_PAPER_ID * w, 5000); }},
    {"entry size lies",
     [](std::vector<BYTE> &b, size_t s, size_t w) { CfgSetLong(b, s + CFGSECT_PAPER_ID * w + 4, 4); }},
    {"default outside",
     [](std::vector<BYTE> &b, size_t s, size_t w) { CfgSetLong(b, s + CFGSECT_PAPER_ID * w + 12, 900); }},
    {"update type",
     [](std::vector<BYTE> &b, size_t s, size_t w) { CfgSetLong(b, s + CFGSECT_MODEL * w + 16, 7); }},
};

// The bytes of a printer-data value as stored (a stored form of the configuration, its times);
// empty when there is none.
inline std::vector<BYTE> CfgPrinterData(HANDLE hPrinter, LPCWSTR pszName)
{
    DWORD type = 0, cb = 0;
    BYTE *p = (BYTE *)DRVLIB_GetPrinterData(hPrinter, pszName, &type, &cb);
    std::vector<BYTE> v;
    if (p)
        v.assign(p, p + cb);
    DRVLIB_FreeBlock(p);
    return v;
}
