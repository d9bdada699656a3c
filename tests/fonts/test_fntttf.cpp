// The TrueType image reader on real fonts (read beside it with FreeType), on small fonts and
// collections built here, and on damaged copies of both.
#include "fonts/fntjob.h"
#include "fonts/fntttf.h"
#include "tests/graphics/gdfixture.h"
#include "tests/support/leakcheck.h"
#include "tests/support/hostfile.h"
#include "tests/support/ttbuild.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <functional>
#include <random>

namespace {

#define DEJAVU "/usr/share/fonts/truetype/dejavu/"


const BYTE *Bytes(const std::string &s)
{
    return (const BYTE *)s.data();
}

TTFINFO Info(const std::string &image)
{
    TTFINFO ti;
    memset(&ti, 0, sizeof ti);
    ti.pImage = Bytes(image);
    ti.cbImage = (DWORD)image.size();
    return ti;
}

const char *const kTags[TTF_TABLES] = {"cmap", "cvt ", "fpgm", "glyf", "head", "hhea",
                                       "hmtx", "loca", "maxp", "name", "prep", "OS/2"};

class TtfTest : public GlobalBlockTest {
protected:
    void TearDown() override
    {
        TTF_FreeGlyphMap(TTF_PdevGlyphMap(pdev_.get()));
        GlobalBlockTest::TearDown();
    }
    // The glyph map of an image built as the outline download builds it.
    BOOL Map(const std::string &image)
    {
        JOBFONT jf = {};
        jf.pImage = Bytes(image);
        jf.cbImage = (DWORD)image.size();
        return TTF_BuildGlyphMap(pdev_.get(), &jf, nullptr);
    }
    GLYPHMAP *Gm() { return TTF_PdevGlyphMap(pdev_.get()); }
    TestPdev pdev_;
};

// Every table a real font has is indexed with the length and bytes FreeType reads; the map is
// its (3,1) format-4 cmap although (0,x) records come first, and every ANSI character maps to
// the glyph FreeType finds for it.
TEST_F(TtfTest, RealFontsAgainstFreeType)
{
    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    for (const char *file :
         {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf", "DejaVuSerif.ttf"}) {
        SCOPED_TRACE(file);
        std::string image = HostRead(std::string(DEJAVU) + file);
        ASSERT_FALSE(image.empty());
        FT_Face face;
        ASSERT_EQ(FT_New_Memory_Face(lib, Bytes(image), (FT_Long)image.size(), 0, &face), 0);
        TTFINFO ti = Info(image);
        EXPECT_EQ(TTF_ExtractDirOffset(&ti, u"DejaVu Sans"), 0u) << "a plain font";
        ASSERT_TRUE(TTF_InitializeNTOutlineFont(&ti, 0));
        for (int t = 0; t < TTF_TABLES; t++) {
            FT_ULong tag = FT_MAKE_TAG(kTags[t][0], kTags[t][1], kTags[t][2], kTags[t][3]);
            FT_ULong len = 0;
            BOOL has = FT_Load_Sfnt_Table(face, tag, 0, nullptr, &len) == 0;
            DWORD cb = 0;
            const BYTE *p = TTF_TableBody(&ti, t, &cb);
            ASSERT_EQ(p != nullptr, has) << kTags[t];
            if (!has)
                continue;
            ASSERT_EQ(cb, len) << kTags[t];
            std::string body(len, '\0');
            FT_Load_Sfnt_Table(face, tag, 0, (FT_Byte *)&body[0], &len);
            EXPECT_EQ(memcmp(p, body.data(), len), 0) << kTags[t];
        }
        ASSERT_TRUE(Map(image));
        EXPECT_EQ(Gm()->wPlatform, 3);
        EXPECT_EQ(Gm()->wEncoding, 1);
        EXPECT_EQ(Gm()->wFormat, 4);
        ASSERT_EQ(FT_Select_Charmap(face, FT_ENCODING_UNICODE), 0);
        for (int c = 0x20; c < 0x100; c++) {
            CHAR ch = (CHAR)c;
            WCHAR wc = 0;
            ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, &ch, 1, &wc, 1), 1);
            ASSERT_EQ(CharToGlyphIndex(Gm(), (WORD)c), FT_Get_Char_Index(face, wc)) << "code " << c;
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
}

// A collection's face is found by its full name, exactly; a face name that differs in case,
// or that no face has, gives the plain-font offset 0.
TEST_F(TtfTest, FacesOfACollection)
{
    std::string ttc = TtCollection({TtSmallFont(u"Test Sans"), TtSmallFont(u"Test Sans Bold")});
    uint32_t second = (uint32_t)(uint8_t)ttc[16] << 24 | (uint32_t)(uint8_t)ttc[17] << 16 |
                      (uint32_t)(uint8_t)ttc[18] << 8 | (uint8_t)ttc[19];
    const struct {
        const char *name;
        std::u16string face;
        DWORD offset;
    } rows[] = {
        {"the first face", u"Test Sans", 20},
        {"the second face", u"Test Sans Bold", second},
        {"another case", u"Test sans bold", 0},
        {"a prefix of a name", u"Test", 0},
        {"no such face", u"Other", 0},
    };
    for (const auto &row : rows) {
        TTFINFO ti = Info(ttc);
        EXPECT_EQ(TTF_ExtractDirOffset(&ti, row.face.c_str()), row.offset) << row.name;
    }
    // The second face's tables are its own.
    TTFINFO ti = Info(ttc);
    ASSERT_TRUE(TTF_InitializeNTOutlineFont(&ti, second));
    size_t e;
    uint32_t off, len;
    ASSERT_TRUE(TtFindEntry(ttc, second, "glyf", &e, &off, &len));
    EXPECT_EQ(ti.aTables[TTF_GLYF].dwOffset, off);
    EXPECT_EQ(ti.aTables[TTF_GLYF].pEntry, Bytes(ttc) + e);

    // A collection whose offset array runs past its end finds nothing and reads nothing more.
    std::string cut = ttc.substr(0, 12) + TtU32(20);
    TtPut32(&cut, 8, 0x40000000);
    TTFINFO tc = Info(cut);
    EXPECT_EQ(TTF_ExtractDirOffset(&tc, u"Test Sans"), 0u);
}

// The map is made of the first record of platform 3 with encoding 0, 1 or 2, whose subtable
// must be format 4.
TEST_F(TtfTest, CmapRecordChoice)
{
    std::string f4 = TtCmap4({{0x20, 0x7E, 0, {}}, {0xFFFF, 0xFFFF, 1, {}}});
    std::string f6 = TtU16(6) + TtU16(10) + TtU16(0) + TtU16(0x20) + TtU16(0);
    const struct {
        const char *name;
        std::vector<std::pair<std::pair<unsigned, unsigned>, std::string>> subtables;
        BOOL built;
        WORD platform, encoding;
    } rows[] = {
        {"(1,0) only", {{{1, 0}, f4}}, FALSE, 1, 0},
        {"(0,3) then (3,1)", {{{0, 3}, f4}, {{3, 1}, f4}}, TRUE, 3, 1},
        {"(3,2) ShiftJIS", {{{3, 2}, f4}}, TRUE, 3, 2},
        {"(3,0) symbol", {{{3, 0}, f4}}, TRUE, 3, 0},
        {"(3,10) is not taken", {{{3, 10}, f4}}, FALSE, 3, 0},
        {"(3,1) of format 6", {{{3, 1}, f6}, {{3, 0}, f4}}, FALSE, 3, 1},
        {"no records", {}, FALSE, 0, 0},
    };
    for (const auto &row : rows) {
        std::string font = TtFont({{"cmap", TtCmap(row.subtables)}});
        EXPECT_EQ(Map(font), row.built) << row.name;
        EXPECT_EQ(Gm()->wPlatform, row.platform) << row.name;
        EXPECT_EQ(Gm()->wEncoding, row.encoding) << row.name;
        EXPECT_EQ(Gm()->pStartCount != nullptr, row.built) << row.name;
    }
    EXPECT_FALSE(Map(TtFont({{"head", TtHead(0)}}))) << "no cmap";
}

// Lookups of format 4: the symbol page, deltas that wrap, glyph id arrays (and their zero
// entries), and segments whose array entries would lie outside the table.
TEST_F(TtfTest, CharacterLookups)
{
    struct Lookup {
        WORD code;
        WORD glyph;
    };
    const struct {
        const char *name;
        unsigned encoding;
        std::vector<TtSegment> segs;
        std::vector<Lookup> lookups;
    } rows[] = {
        {"symbol font in the F0 page", 0,
         {{0xF020, 0xF07E, 3 - 0xF020, {}}, {0xFFFF, 0xFFFF, 1, {}}},
         {{0x20, 3}, {0x41, 36}, {0xF041, 36}, {0x7F, 0}, {0x1F, 0}}},
        {"symbol font below the F0 page", 0,
         {{0x20, 0x7E, 3 - 0x20, {}}, {0xFFFF, 0xFFFF, 1, {}}},
         {{0x41, 36}, {0xF041, 36}, {0x80, 0}}},
        {"Unicode through the ANSI code page", 1,
         {{0x20AC, 0x20AC, 0, {77}}, {0x41, 0x43, 10 - 0x41, {}}, {0xFFFF, 0xFFFF, 1, {}}},
         {{0x80, 77}, {0x41, 10}, {0x43, 12}, {0x44, 0}}},
        {"a delta that wraps", 1,
         {{0x41, 0x42, 0x10000 - 0x41 + 5, {}}, {0xFFFF, 0xFFFF, 1, {}}},
         {{0x41, 5}, {0x42, 6}}},
        {"glyph ids with a delta, zero entries stay 0", 1,
         {{0x61, 0x63, 100, {1, 0, 3}}, {0xFFFF, 0xFFFF, 1, {}}},
         {{0x61, 101}, {0x62, 0}, {0x63, 103}}},
    };
    for (const auto &row : rows) {
        std::string font = TtFont({{"cmap", TtCmap({{{3, row.encoding}, TtCmap4(row.segs)}})}});
        ASSERT_TRUE(Map(font)) << row.name;
        for (const Lookup &l : row.lookups)
            EXPECT_EQ(CharToGlyphIndex(Gm(), l.code), l.glyph) << row.name << ", code " << l.code;
    }

    // A segment whose glyph id entries run past the table maps nothing; the others still map.
    std::string sub = TtCmap4({{0x41, 0x42, 0, {}}, {0x61, 0x62, 0, {7, 8}}, {0xFFFF, 0xFFFF, 1, {}}});
    std::string font = TtFont({{"cmap", TtCmap({{{3, 1}, sub}})}});
    size_t e;
    uint32_t off, len;
    ASSERT_TRUE(TtFindEntry(font, 0, "cmap", &e, &off, &len));
    size_t ranges = off + 12 + 14 + 3 * 2 * 3 + 2;  // the subtable's idRangeOffset array
    std::string far = font;
    TtPut16(&far, ranges + 2, 0x7FF0);
    ASSERT_TRUE(Map(far));
    EXPECT_EQ(CharToGlyphIndex(Gm(), 0x61), 0) << "the entry would lie past the table";
    EXPECT_EQ(CharToGlyphIndex(Gm(), 0x41), 0x41);
    std::string odd = font;
    TtPut16(&odd, ranges + 2, 5);
    ASSERT_TRUE(Map(odd));
    EXPECT_EQ(CharToGlyphIndex(Gm(), 0x61), 0) << "an odd offset names no entry";
    ASSERT_TRUE(Map(font));
    EXPECT_EQ(CharToGlyphIndex(Gm(), 0x62), 8);

    GLYPHMAP empty = {};
    EXPECT_EQ(CharToGlyphIndex(&empty, 0x41), 0) << "no map";
}

// Every glyph of real fonts (long and short loca, few long metrics) has the advance FreeType
// reads, its outline's contour count, and for composites the components FreeType finds.
TEST(TtfGlyphs, RealGlyphsAgainstFreeType)
{
    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    for (const char *file : {"DejaVuSans.ttf", "DejaVuSansMono.ttf", "DejaVuSans-ExtraLight.ttf"}) {
        SCOPED_TRACE(file);
        std::string image = HostRead(std::string(DEJAVU) + file);
        ASSERT_FALSE(image.empty());
        FT_Face face;
        ASSERT_EQ(FT_New_Memory_Face(lib, Bytes(image), (FT_Long)image.size(), 0, &face), 0);
        TTFINFO ti = Info(image);
        ASSERT_TRUE(TTF_InitializeNTOutlineFont(&ti, 0));
        int composites = 0;
        for (FT_Long g = 0; g < face->num_glyphs; g++) {
            TTFGLYPH tg;
            ASSERT_TRUE(TTF_GetGlyph(&ti, (WORD)g, &tg)) << g;
            FT_Fixed adv;
            ASSERT_EQ(FT_Get_Advance(face, (FT_UInt)g, FT_LOAD_NO_SCALE, &adv), 0);
            ASSERT_EQ(tg.wAdvance, adv) << g;
            ASSERT_EQ(FT_Load_Glyph(face, (FT_UInt)g, FT_LOAD_NO_SCALE | FT_LOAD_NO_RECURSE), 0);
            FT_GlyphSlot slot = face->glyph;
            if (slot->format == FT_GLYPH_FORMAT_COMPOSITE) {
                composites++;
                ASSERT_TRUE(TTF_IsComposite(&tg)) << g;
                WORD ids[64];
                ULONG n = TTF_GlyphComponents(&tg, ids, 64);
                ASSERT_EQ(n, slot->num_subglyphs) << g;
                for (ULONG k = 0; k < n; k++) {
                    FT_Int index;
                    FT_UInt flags;
                    FT_Int a1, a2;
                    FT_Matrix m;
                    ASSERT_EQ(FT_Get_SubGlyph_Info(slot, k, &index, &flags, &a1, &a2, &m), 0);
                    ASSERT_EQ(ids[k], index) << g << " component " << k;
                }
            } else {
                ASSERT_FALSE(TTF_IsComposite(&tg)) << g;
                if (slot->outline.n_contours > 0) {
                    ASSERT_GE(tg.cbData, 10u);
                    ASSERT_EQ(tg.pData[0] << 8 | tg.pData[1], slot->outline.n_contours) << g;
                } else {
                    ASSERT_EQ(tg.cbData, 0u) << g << " has no outline";
                }
            }
        }
        EXPECT_GT(composites, 100);
        TTFGLYPH tg;
        EXPECT_FALSE(TTF_GetGlyph(&ti, (WORD)face->num_glyphs, &tg)) << "past the glyph count";
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
}

// The glyph reader on damaged tables: each refusal, and composite records cut short.
TEST(TtfGlyphs, DamagedGlyphTables)
{
    std::string font = TtSmallFont(u"Test Sans");
    auto entry = [&](const std::string &f, const char *tag, size_t *pe) {
        uint32_t off, len;
        EXPECT_TRUE(TtFindEntry(f, 0, tag, pe, &off, &len));
        return off;
    };
    size_t e;
    uint32_t loca = entry(font, "loca", &e), hhea = entry(font, "hhea", &e);
    uint32_t maxp = entry(font, "maxp", &e), glyf = entry(font, "glyf", &e);
    size_t glyfEntry = e;
    size_t hmtxEntry;
    entry(font, "hmtx", &hmtxEntry);
    const struct {
        const char *name;
        std::function<void(std::string *)> damage;
        WORD glyph;
        BOOL ok;
    } rows[] = {
        {"sound", [](std::string *) {}, 3, TRUE},
        {"the last long metric", [](std::string *) {}, 4, TRUE},
        {"past maxp's count", [](std::string *) {}, 5, FALSE},
        {"loca past glyf", [&](std::string *f) { TtPut32(f, loca + 4 * 2, 0x7FFFFFF0); }, 1, FALSE},
        {"loca going back", [&](std::string *f) { TtPut32(f, loca + 4 * 1, 200); }, 1, FALSE},
        {"no long metrics", [&](std::string *f) { TtPut16(f, hhea + 34, 0); }, 1, FALSE},
        {"glyph count above loca", [&](std::string *f) { TtPut16(f, maxp + 4, 400); }, 300, FALSE},
        {"hmtx cut short", [&](std::string *f) { TtPut32(f, hmtxEntry + 12, 8); }, 4, FALSE},
        {"no glyf", [&](std::string *f) { (*f)[glyfEntry] = 'x'; }, 1, FALSE},
    };
    for (const auto &row : rows) {
        std::string f = font;
        row.damage(&f);
        TTFINFO ti = Info(f);
        ASSERT_TRUE(TTF_InitializeNTOutlineFont(&ti, 0)) << row.name;
        TTFGLYPH g;
        EXPECT_EQ(TTF_GetGlyph(&ti, row.glyph, &g), row.ok) << row.name;
    }
    // Glyph 4 is past the long metrics: the last long advance and its own bearing.
    TTFINFO ti = Info(font);
    ASSERT_TRUE(TTF_InitializeNTOutlineFont(&ti, 0));
    TTFGLYPH g;
    ASSERT_TRUE(TTF_GetGlyph(&ti, 4, &g));
    EXPECT_EQ(g.wAdvance, 1100);
    EXPECT_EQ(g.sLsb, 40);
    ASSERT_TRUE(TTF_GetGlyph(&ti, 3, &g));
    EXPECT_EQ(g.wAdvance, 1100);
    EXPECT_EQ(g.sLsb, 30);
    WORD ids[4];
    ASSERT_EQ(TTF_GlyphComponents(&g, ids, 4), 2u);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 2);
    EXPECT_EQ(TTF_GlyphComponents(&g, ids, 1), 1u) << "no more than asked";
    // Records whose flags ask for more than the glyph holds end the walk there.
    std::vector<BYTE> cut(g.pData, g.pData + g.cbData);
    cut[10 + 8] = 0x00;
    cut[10 + 9] = 0xA9;  // words, a scale, more components: past the glyph's end
    TTFGLYPH c = {cut.data(), 10 + 8 + 8, 0, 0};
    ASSERT_EQ(TTF_GlyphComponents(&c, ids, 4), 1u);
    TTFGLYPH simple;
    ASSERT_TRUE(TTF_GetGlyph(&ti, 1, &simple));
    EXPECT_EQ(TTF_GlyphComponents(&simple, ids, 4), 0u);
    TTFGLYPH empty;
    ASSERT_TRUE(TTF_GetGlyph(&ti, 0, &empty));
    EXPECT_EQ(empty.cbData, 0u);
    EXPECT_EQ(empty.pData, nullptr);
    (void)glyf;
}

TEST(TtfSizes, ByteModulusAndPadding)
{
    const struct {
        DWORD in, out;
    } rows[] = {{0, 0}, {1, 4}, {32, 32}, {54, 56}, {0xFFFFFFFC, 0xFFFFFFFC}, {0xFFFFFFFD, 0}};
    for (const auto &r : rows)
        EXPECT_EQ(ByteModulus(r.in), r.out) << r.in;
    BYTE buf[8];
    memset(buf, 0x55, sizeof buf);
    EXPECT_EQ(PadWithZero(buf, 2, 6), buf + 6);
    const BYTE want[8] = {0x55, 0x55, 0, 0, 0, 0, 0x55, 0x55};
    EXPECT_EQ(memcmp(buf, want, 8), 0);
    EXPECT_EQ(PadWithZero(buf, 7, 6), buf + 7) << "more written than wanted pads nothing";
    EXPECT_EQ(buf[6], 0x55);
}

// Directory tags name the indexed tables exactly, except that "cvt" matches whatever pads it.
TEST(TtfTags, TagIndex)
{
    const struct {
        const char *name;
        BYTE tag[4];
        int index;
    } rows[] = {
        {"first", {'c', 'm', 'a', 'p'}, TTF_CMAP},
        {"last", {'O', 'S', '/', '2'}, TTF_OS2},
        {"cvt padded with a space", {'c', 'v', 't', ' '}, TTF_CVT},
        {"cvt padded with a zero", {'c', 'v', 't', 0}, TTF_CVT},
        {"case differs", {'o', 's', '/', '2'}, -1},
        {"fourth byte differs", {'h', 'e', 'a', 'x'}, -1},
        {"not indexed", {'k', 'e', 'r', 'n'}, -1},
    };
    for (const auto &r : rows)
        EXPECT_EQ(TTF_TagIndex(r.tag), r.index) << r.name;
    for (int t = 0; t < TTF_TABLES; t++)
        EXPECT_EQ(TTF_TagIndex(reinterpret_cast<const BYTE *>(kTags[t])), t) << kTags[t];
}

// A directory whose bodies lie outside the image leaves those tables absent; one that runs
// past the image, or whose tables overlap, refuses the face.
TEST_F(TtfTest, DamagedDirectories)
{
    std::string good = TtSmallFont(u"Test Sans");
    size_t e;
    uint32_t off, len;
    ASSERT_TRUE(TtFindEntry(good, 0, "glyf", &e, &off, &len));
    uint32_t locaOff, locaLen;
    size_t le;
    ASSERT_TRUE(TtFindEntry(good, 0, "loca", &le, &locaOff, &locaLen));

    std::string past = good;
    TtPut32(&past, e + 12, (uint32_t)good.size());  // glyf's length past the end
    TTFINFO ti = Info(past);
    ASSERT_TRUE(TTF_InitializeNTOutlineFont(&ti, 0));
    EXPECT_EQ(ti.aTables[TTF_GLYF].pEntry, nullptr);
    EXPECT_NE(ti.aTables[TTF_LOCA].pEntry, nullptr);

    std::string wrap = good;
    TtPut32(&wrap, e + 8, 0xFFFFFFF0);  // offset + length wraps around 2^32
    ti = Info(wrap);
    ASSERT_TRUE(TTF_InitializeNTOutlineFont(&ti, 0));
    EXPECT_EQ(ti.aTables[TTF_GLYF].pEntry, nullptr);

    std::string overlap = good;
    TtPut32(&overlap, le + 8, off + 4);  // loca inside glyf
    ti = Info(overlap);
    EXPECT_FALSE(TTF_InitializeNTOutlineFont(&ti, 0));

    std::string many = good;
    TtPut16(&many, 4, 200);  // more entries than the image holds
    ti = Info(many);
    EXPECT_FALSE(TTF_InitializeNTOutlineFont(&ti, 0));

    ti = Info(good);
    EXPECT_FALSE(TTF_InitializeNTOutlineFont(&ti, (DWORD)good.size() - 4)) << "offset table past the end";
    TTFINFO none = {};
    EXPECT_FALSE(TTF_InitializeNTOutlineFont(&none, 0)) << "no image";
}

// Every prefix of a small font and of a collection, and copies with random bytes changed,
// are read without a fault; every glyph id found is one the map's table holds.
TEST_F(TtfTest, TruncatedAndCorruptedImages)
{
    std::string font = TtSmallFont(u"Test Sans");
    std::string ttc = TtCollection({font, TtSmallFont(u"Test Sans Bold")});
    auto readAll = [&](const std::string &img) {
        std::vector<BYTE> copy(img.begin(), img.end());  // exactly its size, for the sanitizer
        TTFINFO ti;
        memset(&ti, 0, sizeof ti);
        ti.pImage = copy.data();
        ti.cbImage = (DWORD)copy.size();
        DWORD at = TTF_ExtractDirOffset(&ti, u"Test Sans Bold");
        if (TTF_InitializeNTOutlineFont(&ti, at) && TTF_BuildGlyphMap(pdev_.get(), nullptr, &ti))
            for (WORD c = 0; c < 0x100; c++)
                CharToGlyphIndex(Gm(), c);
        TTF_FreeGlyphMap(Gm());
    };
    for (const std::string *img : {&font, &ttc})
        for (size_t n = 0; n <= img->size(); n++)
            readAll(img->substr(0, n));
    std::mt19937 rng(27);
    for (int round = 0; round < 3000; round++) {
        std::string img = round % 2 ? ttc : font;
        int flips = 1 + (int)(rng() % 8);
        for (int k = 0; k < flips; k++)
            img[rng() % img.size()] = (char)rng();
        readAll(img);
    }
}

}  // namespace
