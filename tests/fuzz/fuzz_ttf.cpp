// libFuzzer target: TrueType images from outside through the font image reader: the face of
// a collection, the table directory, the glyph map and its lookups, and every glyph's data,
// metrics and components. Each image lies in a buffer exactly its size, so the sanitizers see
// any access beyond it.
//
// Input: a flag byte, then bytes.
//   flag 0: the bytes are the image
//   flag 1: the bytes are laid over (XOR) a small sound collection of two faces
//   flag 2: the same over a small sound font
//
// Built with clang in tests/fuzz/clang and run for a few seconds by the CTest test fuzz_ttf;
// by hand, after building that project into build-fuzz:
//   build-fuzz/fuzz_ttf -max_total_time=60 -max_len=8192 -dict=tests/fuzz/ttf.dict build-fuzz/corpus
#include "fonts/fntttf.h"
#include "graphics/gdpdev.h"
#include "tests/support/ttbuild.h"

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

PDEV gPdev;

const std::string &Base(int flag)
{
    static const std::string font = TtSmallFont(u"Fuzz Sans");
    static const std::string ttc = TtCollection({TtSmallFont(u"Fuzz Sans"), TtSmallFont(u"Fuzz Bold")});
    return flag == 1 ? ttc : font;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    int flag = data[0] % 3;
    std::vector<BYTE> image;
    if (flag == 0) {
        image.assign(data + 1, data + size);
    } else {
        const std::string &b = Base(flag);
        image.assign(b.begin(), b.end());
        for (size_t i = 1; i < size && i - 1 < image.size(); i++)
            image[i - 1] ^= data[i];
    }
    TTFINFO ti;
    memset(&ti, 0, sizeof ti);
    ti.pImage = image.empty() ? nullptr : image.data();
    ti.cbImage = (DWORD)image.size();
    DWORD at = TTF_ExtractDirOffset(&ti, u"Fuzz Bold");
    if (!TTF_InitializeNTOutlineFont(&ti, at))
        return 0;
    GLYPHMAP *pgm = TTF_PdevGlyphMap(&gPdev);
    if (TTF_BuildGlyphMap(&gPdev, nullptr, &ti))
        for (unsigned c = 0; c < 0x100; c++)
            CharToGlyphIndex(pgm, (WORD)c);
    TTF_FreeGlyphMap(pgm);
    for (unsigned g = 0; g < 512; g++) {
        TTFGLYPH tg;
        if (!TTF_GetGlyph(&ti, (WORD)g, &tg))
            continue;
        WORD ids[16];
        TTF_GlyphComponents(&tg, ids, 16);
    }
    return 0;
}
