// Font files for the watermark tests: the host's DejaVu fonts, read as bytes, their tables
// found by the test's own reading of the directory, damaged copies made by patching bytes,
// and collections packed from plain fonts.
#pragma once
#include "platform/kernel/platform.h"
#include "tests/support/hostfile.h"
#include "tests/support/ttbuild.h"

#include <gtest/gtest.h>

#include <stdint.h>

#include <string>
#include <vector>

#define WMTEST_FONT_DIR "/usr/share/fonts/truetype/dejavu/"

typedef std::vector<uint8_t> Bytes;

inline Bytes HostFont(const char *file)
{
    std::string s = HostRead(std::string(WMTEST_FONT_DIR) + file);
    return Bytes(s.begin(), s.end());
}

inline uint32_t Get16(const Bytes &b, size_t off)
{
    return off + 2 <= b.size() ? (uint32_t)(b[off] << 8 | b[off + 1]) : 0;
}
inline uint32_t Get32(const Bytes &b, size_t off)
{
    return off + 4 <= b.size() ? Get16(b, off) << 16 | Get16(b, off + 2) : 0;
}
inline void Put16(Bytes &b, size_t off, uint32_t v)
{
    b.at(off) = (uint8_t)(v >> 8);
    b.at(off + 1) = (uint8_t)v;
}
inline void Put32(Bytes &b, size_t off, uint32_t v)
{
    Put16(b, off, v >> 16);
    Put16(b, off + 2, v & 0xFFFF);
}

// A table of the font whose offset table is at face: the directory entry's position, and the
// table's offset and length. entry 0 when it is absent.
struct TableRef {
    size_t entry = 0;
    uint32_t offset = 0, length = 0;
};
inline TableRef FindTable(const Bytes &b, const char *tag, size_t face = 0)
{
    uint32_t n = Get16(b, face + 4);
    for (uint32_t i = 0; i < n; i++) {
        size_t e = face + 12 + 16 * i;
        if (e + 16 <= b.size() && memcmp(&b[e], tag, 4) == 0)
            return {e, Get32(b, e + 8), Get32(b, e + 12)};
    }
    return {};
}
inline Bytes TableBytes(const Bytes &b, const char *tag, size_t face = 0)
{
    TableRef t = FindTable(b, tag, face);
    return Bytes(b.begin() + t.offset, b.begin() + t.offset + t.length);
}

// The position of a cmap encoding record (platform, encoding); 0 when there is none.
inline size_t CmapRecord(const Bytes &b, uint32_t platform, uint32_t encoding)
{
    TableRef c = FindTable(b, "cmap");
    uint32_t n = Get16(b, c.offset + 2);
    for (uint32_t i = 0; i < n; i++) {
        size_t r = c.offset + 4 + 8 * i;
        if (Get16(b, r) == platform && Get16(b, r + 2) == encoding)
            return r;
    }
    return 0;
}
// The position of the subtable an encoding record names.
inline size_t CmapSubtable(const Bytes &b, size_t record)
{
    return FindTable(b, "cmap").offset + Get32(b, record + 4);
}

// A collection of the fonts, each with its table offsets moved to where it lands.
inline Bytes MakeCollection(const std::vector<Bytes> &fonts)
{
    std::vector<std::string> files;
    for (const Bytes &f : fonts)
        files.emplace_back(f.begin(), f.end());
    std::string ttc = TtCollection(files);
    return Bytes(ttc.begin(), ttc.end());
}

// Writes bytes to a Windows path of the test machine; returns the path.
inline std::u16string PutFile(const std::u16string &winPath, const Bytes &b)
{
    HostWrite(HostOf(winPath), std::string(b.begin(), b.end()));
    return winPath;
}
