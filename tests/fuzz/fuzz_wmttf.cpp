// libFuzzer target: the watermark's TrueType reader and outline font download on damaged
// fonts. The font file is a real font with the input laid over it, or the input itself; the
// reader indexes it, reads its table copies, builds its glyph map and looks up every byte;
// then the outline header and the characters of a text with composite glyphs are sent to a
// memory device. No input may crash them, read past what they read or leave a global block
// behind, and what they send must read back and pass the protocol checker.
//
// Input: a flag byte, a 32-bit little-endian offset and a 32-bit little-endian length, then
// bytes.
//   flag 1: the bytes are the file; otherwise they are XORed into DejaVu Sans at the offset
//           (modulo its size), and the file is cut to the length when that is not 0 (modulo
//           the size again)
//   the offset also serves as the face's offset in the file when flag 2 is set
//
// Built with clang in tests/fuzz/clang and run for a few seconds by the CTest test
// fuzz_wmttf; by hand, after building that project into build-fuzz:
//   build-fuzz/fuzz_wmttf -max_total_time=60 -max_len=8192 build-fuzz/corpus
#include "platform/kernel/plat_path.h"
#include "platform/kernel/plat_test.h"
#include "platform/kernel/platform.h"
#include "settings/devmode.h"
#include "spool/watermark/wmdl.h"
#include "spool/watermark/wmttf.h"
#include "tests/pclxl/xlmemdev.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

const char kBaseFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const WCHAR kFontPath[] = u"C:\\fuzz.ttf";

void Check(bool ok)
{
    if (!ok)
        abort();
}

std::vector<uint8_t> ReadHost(const char *path)
{
    std::vector<uint8_t> b;
    if (FILE *f = fopen(path, "rb")) {
        uint8_t buf[65536];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            b.insert(b.end(), buf, buf + n);
        fclose(f);
    }
    return b;
}

// The machine root and the base font, once.
const std::vector<uint8_t> &Setup()
{
    static std::vector<uint8_t> base = [] {
        char dir[] = "/tmp/fuzzwmttfXXXXXX";
        Check(mkdtemp(dir) != nullptr);
        Check(PLAT_MachineCreate(dir));
        std::vector<uint8_t> b = ReadHost(kBaseFont);
        Check(!b.empty());
        return b;
    }();
    return base;
}

uint32_t Le32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<uint8_t> &base = Setup();
    if (size < 9)
        return 0;
    uint8_t flags = data[0];
    uint32_t off = Le32(data + 1), len = Le32(data + 5);
    data += 9;
    size -= 9;
    std::vector<uint8_t> file;
    if (flags & 1) {
        file.assign(data, data + size);
    } else {
        file = base;
        size_t at = off % file.size();
        for (size_t i = 0; i < size && at + i < file.size(); i++)
            file[at + i] ^= data[i];
        if (len)
            file.resize(len % file.size());
    }
    char host[4096];
    Check(PLAT_MapPath(kFontPath, host, sizeof host));
    FILE *f = fopen(host, "wb");
    Check(f != nullptr);
    Check(file.empty() || fwrite(file.data(), 1, file.size(), f) == file.size());
    fclose(f);

    LONG live = PLAT_GlobalLiveBlocks();
    WMTTFINFO ti = {};
    WMGLYPHMAP map = {};
    if (InitializeWaterMarkFont(&ti, kFontPath, (flags & 2) ? off : 0)) {
        WM_ReadHeadTable(&ti);
        WM_ReadHheaTable(&ti);
        WM_ReadMaxpTable(&ti);
        WM_ReadOS2Table(&ti);
        if (WM_BuildGlyphMap(&ti, &map)) {
            for (int c = 0; c < 256; c++) {
                BYTE b[2] = {(BYTE)c, 0};
                WM_CharToGlyphIndex(&map, b, 1);
            }
        }
    }
    CloseWaterMarkFont(&ti, &map);

    // The download: whatever it sends reads back as a checked piece of a page.
    {
        XLMemDev mem;
        mem.lClassLevel = 20;
        mem.bSpoolSide = TRUE;
        WMDEV dev = {};
        dev.xl = &mem;
        GetWMFontName(&dev, WM_FONT_NAME);
        tagWMDEF def = {};
        const WCHAR kText[] = u"A\u00C4 B\u00D6\u20ACZ";
        memcpy(def.szText, kText, sizeof kText);
        if (InitializeWaterMarkFont(&ti, kFontPath, (flags & 2) ? off : 0) &&
            SelectWaterMarkFont(&dev, &def, &ti, &map))
            DownloadWaterMarkChars(&dev, &def, &ti, &map);
        CloseWaterMarkFont(&ti, &map);
        PxlJob job;
        Check(XLMemDecodeStream(mem, &job));
    }
    Check(PLAT_GlobalLiveBlocks() == live);
    return 0;
}
