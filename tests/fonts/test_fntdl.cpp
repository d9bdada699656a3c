// Soft-font download read back with the stream reader: the exact bytes of font headers, the
// characters of real and built fonts against their tables (read beside them with FreeType),
// the fonts that cannot be outline fonts, emboldened bitmaps, and the removal of fonts.
#include "fonts/fntttf.h"
#include "pclxl/xlfontop.h"
#include "tests/fonts/fnttext.h"
#include "tests/support/hostfile.h"
#include "tests/support/ttbuild.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <functional>

namespace {


std::vector<uint8_t> Bytes(const std::string &s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

std::string B16(unsigned v)
{
    return TtU16(v);
}

uint32_t U32(const std::string &s, size_t at)
{
    return (uint32_t)(uint8_t)s[at] << 24 | (uint32_t)(uint8_t)s[at + 1] << 16 |
           (uint32_t)(uint8_t)s[at + 2] << 8 | (uint8_t)s[at + 3];
}

class DownloadTest : public TextMachine {
protected:
    void SetUp() override
    {
        TextMachine::SetUp();
        pfo_ = TrueType("DejaVuSans.ttf", 50);
        fi_.wFontType = FNT_KIND_TRUETYPE;
        fi_.dwKind = FNT_KIND_TRUETYPE;
        fi_.pfo = pfo_;
        fi_.pifi = FONTOBJ_pifi(pfo_);
        fi_.lExactHeight = fi_.lHeightUsed = 1200;
        fi_.wPointSize = 12;
        fi_.bDLMethod = 1;
        strcpy(fi_.szFace, "DejaVu Sans");
        p()->pdm->bTTDownload = 1;
    }
    // An outline job font over an image.
    JOBFONT *Outline(const std::string &image)
    {
        image_ = image;
        JOBFONT *pjf = InitTTOutlineFont(p(), &fi_);
        EXPECT_NE(pjf, nullptr);
        if (pjf) {
            pjf->pImage = (const BYTE *)image_.data();
            pjf->cbImage = (DWORD)image_.size();
        }
        return pjf;
    }
    // The outline header of the job font: selected as the first character's download selects it.
    LONG Select(JOBFONT *pjf)
    {
        CHARINFO ci = {};
        return PDL_SelectDLSymSet(p(), FNT_JobFonts(p()), pjf, &fi_, &ci, TRUE);
    }
    // The one character of a record, sent in a bracket; its bytes counted.
    LONG OutlineChar(JOBFONT *pjf, WORD wChar, HGLYPH hg, WORD *pwGlyph)
    {
        GLYPHPOS gp = {};
        gp.hg = hg;
        CHARINFO ci = {};
        ci.wChar = wChar;
        ci.wKey = (WORD)hg;
        ci.pgp = &gp;
        PCLBeginChar(p(), pjf->szLastName, (DWORD)strlen(pjf->szLastName));
        LONG cb = DownloadTTOutlineChar(p(), &fi_, &ci, pjf, 0, pwGlyph);
        PDL_PrepareForCharacterDL(p(), pjf, &fi_, nullptr);
        return cb;
    }
    FONTOBJ *pfo_ = nullptr;
    NTFONTINFO fi_ = {};
    std::string image_;
};

// The bitmap font header, byte for byte, in its operators.
TEST_F(DownloadTest, BitmapFontHeaderBytes)
{
    const struct {
        const char *name;
        WORD quadrant;
        SHORT xdpi, ydpi;
        std::string bytes;
    } rows[] = {
        {"upright, 600 dpi", 0, 600, 600,
         std::string("\x00\x00\x02\x75\xFE\x00\x10\x00" "BR" "\x00\x00\x00\x04\x02\x58\x02\x58"
                     "\xFF\xFF\x00\x00\x00\x00", 24)},
        {"quadrant 1, 1200 by 600 dpi", 1, 1200, 600,
         std::string("\x00\x01\x02\x75\xFE\x00\x10\x00" "BR" "\x00\x00\x00\x04\x04\xB0\x02\x58"
                     "\xFF\xFF\x00\x00\x00\x00", 24)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Open(GdSettings(row.xdpi, row.ydpi), 0);
        fi_.wQuadrant = row.quadrant;
        strcpy(p()->szFontName, "BTT108");
        p()->dwFontHeight = 1200;
        p()->lJobFontId = 100;
        ASSERT_TRUE(DownloadTTBitmapFont(p(), &fi_, 108));
        std::vector<TxOp> ops = Sent();
        ASSERT_EQ(Names(ops),
                  (std::vector<std::string>{"BeginFontHeader", "ReadFontHeader", "EndFontHeader"}));
        EXPECT_EQ(ops[0].Text(XL_ATTR_FONTNAME), "BTT108");
        EXPECT_EQ(ops[0].At(XL_ATTR_FONTFORMAT), 0);
        EXPECT_EQ(ops[1].At(XL_ATTR_FONTHEADERLENGTH), 24);
        EXPECT_EQ(ops[1].data, Bytes(row.bytes));
        EXPECT_EQ(p()->adwSetFontCache[FNT_SFC_HEADER], 1u);
        EXPECT_EQ(p()->dwFontHeight, 0u);
        EXPECT_EQ(p()->lJobFontId, -1);
    }
}

// A font without cvt, fpgm and prep: gdir, head and maxp, a segment of 148 bytes and a header
// of 168, byte for byte.
TEST_F(DownloadTest, OutlineHeaderOfAnUnhintedFont)
{
    std::string font = TtSmallFont(u"Test Sans", false);
    JOBFONT *pjf = Outline(font);
    ASSERT_NE(pjf, nullptr);
    EXPECT_EQ(Select(pjf), 100);
    std::vector<TxOp> ops = Sent();
    ASSERT_EQ(Names(ops), (std::vector<std::string>{"BeginFontHeader", "ReadFontHeader", "EndFontHeader"}));
    EXPECT_EQ(ops[0].Text(XL_ATTR_FONTNAME), "OTT100");
    EXPECT_EQ(ops[1].At(XL_ATTR_FONTHEADERLENGTH), 168);
    size_t he, me;
    uint32_t ho, hl, mo, ml;
    ASSERT_TRUE(TtFindEntry(font, 0, "head", &he, &ho, &hl));
    ASSERT_TRUE(TtFindEntry(font, 0, "maxp", &me, &mo, &ml));
    std::string want = std::string("\x00\x00\x02\x75\x01\x00", 6) + B16(5) + "GT" + TtU32(148) +
                       font.substr(0, 4) + B16(3) + font.substr(6, 6) + "gdir" + std::string(12, '\0') +
                       font.substr(he, 8) + TtU32(60) + TtU32(54) + font.substr(me, 8) + TtU32(116) +
                       TtU32(32) + font.substr(ho, 54) + std::string(2, '\0') + font.substr(mo, 32) +
                       std::string("\xFF\xFF\x00\x00\x00\x00", 6);
    ASSERT_EQ(want.size(), 168u);
    EXPECT_EQ(ops[1].data, Bytes(want));
    EXPECT_EQ(pjf->cGlyphs, 5);
    EXPECT_NE(pjf->pMap->fOutlineSent, 0u);
    EXPECT_EQ(p()->lJobFontId, -1);
    EXPECT_EQ(p()->adwSetFontCache[FNT_SFC_STATE], 0u);
    EXPECT_STREQ(pjf->szLastName, "OTT100");
}

// Real fonts: the tables in their order with offsets from the offset table, each body the
// font's (head and maxp cut to 54 and 32 bytes) padded to 4, and the length of the whole.
TEST_F(DownloadTest, OutlineHeadersOfRealFonts)
{
    const struct {
        const char *file;
        std::vector<std::string> tags;
    } rows[] = {
        {"DejaVuSans.ttf", {"cvt ", "fpgm", "gdir", "head", "maxp", "prep"}},
        {"DejaVuMathTeXGyre.ttf", {"cvt ", "gdir", "head", "maxp"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.file);
        Open(GdSettings(), 0);
        p()->pdm->bTTDownload = 1;
        std::string font = HostRead(std::string("/usr/share/fonts/truetype/dejavu/") + row.file);
        JOBFONT *pjf = Outline(font);
        ASSERT_NE(pjf, nullptr);
        Select(pjf);
        std::vector<TxOp> ops = Sent();
        ASSERT_EQ(ops.size(), 3u);
        const std::vector<uint8_t> &h = ops[1].data;
        ASSERT_EQ(ops[1].At(XL_ATTR_FONTHEADERLENGTH), (double)h.size());
        auto u16 = [&](size_t at) { return (unsigned)(h[at] << 8 | h[at + 1]); };
        auto u32 = [&](size_t at) { return (uint32_t)u16(at) << 16 | u16(at + 2); };
        unsigned n = (unsigned)row.tags.size();
        EXPECT_EQ(std::string(h.begin() + 8, h.begin() + 10), "GT");
        uint32_t segment = u32(10);
        EXPECT_EQ(h.size(), 8 + 2 + 4 + segment + 6);
        EXPECT_EQ(u16(14 + 4), n);
        uint32_t next = 12 + 16 * n;
        for (unsigned i = 0; i < n; i++) {
            size_t e = 26 + 16 * i;
            std::string tag(h.begin() + e, h.begin() + e + 4);
            ASSERT_EQ(tag, row.tags[i]);
            if (tag == "gdir") {
                EXPECT_EQ(std::vector<uint8_t>(h.begin() + e + 4, h.begin() + e + 16),
                          std::vector<uint8_t>(12, 0));
                continue;
            }
            size_t fe;
            uint32_t fo, fl;
            ASSERT_TRUE(TtFindEntry(font, 0, tag, &fe, &fo, &fl));
            EXPECT_EQ(u32(e + 4), U32(font, fe + 4)) << "the font's checksum";
            EXPECT_EQ(u32(e + 8), next) << tag;
            EXPECT_EQ(u32(e + 12), fl) << "the font's length";
            uint32_t sent = tag == "head" ? 54 : tag == "maxp" ? 32 : fl;
            EXPECT_EQ(std::string(h.begin() + 14 + next, h.begin() + 14 + next + sent), font.substr(fo, sent))
                << tag;
            next += (fl + 3) & ~3u;
        }
        EXPECT_EQ(next, segment);
        EXPECT_EQ(std::vector<uint8_t>(h.end() - 6, h.end()), (std::vector<uint8_t>{0xFF, 0xFF, 0, 0, 0, 0}));
    }
}

// Faces that cannot be TrueType fonts in the printer: nothing of a header is written, the
// memory account drops, and the job font goes on as a bitmap font under its id.
TEST_F(DownloadTest, FacesRefusedAsOutlineFonts)
{
    std::string small = TtSmallFont(u"Test Sans");
    auto patchLength = [&](const char *tag, uint32_t len) {
        std::string f = small;
        size_t e;
        uint32_t o, l;
        EXPECT_TRUE(TtFindEntry(f, 0, tag, &e, &o, &l));
        TtPut32(&f, e + 12, len);
        return f;
    };
    auto rename = [&](const char *tag) {
        std::string f = small;
        size_t e;
        uint32_t o, l;
        EXPECT_TRUE(TtFindEntry(f, 0, tag, &e, &o, &l));
        f[e] = 'X';
        return f;
    };
    std::string bigFpgm;
    {
        std::string glyf, loca;
        TtGlyfLoca({"", TtSimpleGlyph(4)}, true, &glyf, &loca);
        bigFpgm = TtFont(
            {{"cmap", TtCmap({{{3, 1}, TtCmap4({{0x41, 0x41, 1 - 0x41, {}}, {0xFFFF, 0xFFFF, 1, {}}})}})},
             {"fpgm", std::string(70000, '\xB0')},
             {"glyf", glyf},
             {"head", TtHead(1)},
             {"hhea", TtHhea(2)},
             {"hmtx", TtHmtx({{500, 0}, {600, 0}})},
             {"loca", loca},
             {"maxp", TtMaxp(2)}});
    }
    std::string mac = small;
    {
        size_t e;
        uint32_t o, l;
        ASSERT_TRUE(TtFindEntry(mac, 0, "cmap", &e, &o, &l));
        TtPut16(&mac, o + 4, 1);  // the only record becomes (1, 1)
    }
    const struct {
        const char *name;
        std::string image;
    } rows[] = {
        {"CFF outlines", HostRead("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf")},
        {"a header over 64 KB", bigFpgm},
        {"head shorter than 54 bytes", patchLength("head", 50)},
        {"maxp shorter than 32 bytes", patchLength("maxp", 6)},
        {"no glyf", rename("glyf")},
        {"no loca", rename("loca")},
        {"no hmtx", rename("hmtx")},
        {"no Windows cmap", mac},
        {"a damaged directory", small.substr(0, 40)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.image.empty());
        Open(GdSettings(), 0);
        p()->pdm->bTTDownload = 1;
        p()->cbDLFontMem = 5;
        JOBFONT *pjf = Outline(row.image);
        ASSERT_NE(pjf, nullptr);
        CHARINFO ci = {};
        ci.wCode = 0x7F3;  // sub-font 7
        EXPECT_EQ(PDL_SelectDLSymSet(p(), FNT_JobFonts(p()), pjf, &fi_, &ci, FALSE), 107);
        std::vector<TxOp> ops = Sent();
        ASSERT_EQ(Names(ops),
                  (std::vector<std::string>{"BeginFontHeader", "ReadFontHeader", "EndFontHeader"}));
        EXPECT_EQ(ops[0].Text(XL_ATTR_FONTNAME), "BTT107") << "the bitmap sub-font's header only";
        EXPECT_EQ(pjf->dwKind, (DWORD)FNT_KIND_BITMAP);
        EXPECT_EQ(pjf->wId, 100);
        EXPECT_EQ(p()->cbDLFontMem, 4u);
        EXPECT_EQ(fi_.wFontType & FNT_TYPE_OUTLINE_SENT, 0);
        // The next text of the face finds the same job font, without trying again.
        EXPECT_EQ(InitTTOutlineFont(p(), &fi_), pjf);
        EXPECT_EQ(PDL_SelectDLSymSet(p(), FNT_JobFonts(p()), pjf, &fi_, &ci, FALSE), 107);
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(p()->cbDLFontMem, 4u);
    }
}

// Characters of a real font: a space is 10 bytes, a composite sends its parts under 0xFFFF,
// a composite of composites all its glyphs once each, and a glyph past the long metrics the
// advance of the last long one; each as FreeType reads the font.
TEST_F(DownloadTest, OutlineCharactersOfRealFonts)
{
    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    const struct {
        const char *file;
        char16_t ch;
    } rows[] = {
        {"DejaVuSans.ttf", u' '}, {"DejaVuSans.ttf", u'\u00C1'}, {"DejaVuSans.ttf", u'\u01C4'},
        {"DejaVuSans.ttf", u'\u0149'}, {"DejaVuSansMono.ttf", u'g'}, {"DejaVuSansMono.ttf", u'\u00E9'},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.file) + " U+" + std::to_string((unsigned)row.ch));
        Open(GdSettings(), 0);
        p()->pdm->bTTDownload = 1;
        std::string font = HostRead(std::string("/usr/share/fonts/truetype/dejavu/") + row.file);
        FT_Face face;
        ASSERT_EQ(FT_New_Memory_Face(lib, (const FT_Byte *)font.data(), (FT_Long)font.size(), 0, &face), 0);
        FT_UInt g = FT_Get_Char_Index(face, row.ch);
        ASSERT_NE(g, 0u);
        // Every glyph of the tree, each once, the character's own first.
        std::vector<FT_UInt> want;
        std::function<void(FT_UInt)> walk = [&](FT_UInt id) {
            if (std::find(want.begin(), want.end(), id) != want.end())
                return;
            want.push_back(id);
            ASSERT_EQ(FT_Load_Glyph(face, id, FT_LOAD_NO_SCALE | FT_LOAD_NO_RECURSE), 0);
            if (face->glyph->format != FT_GLYPH_FORMAT_COMPOSITE)
                return;
            std::vector<FT_UInt> parts;
            for (FT_UInt k = 0; k < face->glyph->num_subglyphs; k++) {
                FT_Int index, a1, a2;
                FT_UInt flags;
                FT_Matrix m;
                FT_Get_SubGlyph_Info(face->glyph, k, &index, &flags, &a1, &a2, &m);
                parts.push_back((FT_UInt)index);
            }
            for (FT_UInt part : parts)
                walk(part);
        };
        walk(g);
        JOBFONT *pjf = Outline(font);
        ASSERT_NE(pjf, nullptr);
        Select(pjf);
        Sent();
        WORD slot = 0;
        LONG cb = OutlineChar(pjf, row.ch, g, &slot);
        EXPECT_EQ(slot, g);
        std::vector<TxOp> ops = Sent();
        std::vector<const TxOp *> chars = Only(ops, "ReadChar");
        ASSERT_EQ(chars.size(), want.size());
        LONG sum = 0;
        for (size_t i = 0; i < chars.size(); i++) {
            const std::vector<uint8_t> &d = chars[i]->data;
            ASSERT_GE(d.size(), 10u);
            unsigned id = (unsigned)(d[8] << 8 | d[9]);
            EXPECT_EQ(id, want[i]);
            EXPECT_EQ(chars[i]->At(XL_ATTR_CHARCODE), i == 0 ? 0 : 0xFFFF);
            EXPECT_EQ(chars[i]->At(XL_ATTR_CHARDATASIZE), (double)d.size());
            EXPECT_EQ((unsigned)(d[2] << 8 | d[3]), d.size() - 2) << "len + 8";
            FT_Fixed adv;
            FT_Get_Advance(face, id, FT_LOAD_NO_SCALE, &adv);
            EXPECT_EQ((unsigned)(d[6] << 8 | d[7]), (unsigned)adv) << "advance of glyph " << id;
            ASSERT_EQ(FT_Load_Glyph(face, id, FT_LOAD_NO_SCALE | FT_LOAD_NO_RECURSE), 0);
            if (d.size() > 10) {
                // DejaVu puts each glyph's left side bearing at its left edge.
                SHORT xMin = (SHORT)(d[12] << 8 | d[13]);
                EXPECT_EQ((SHORT)(d[4] << 8 | d[5]), xMin) << "bearing of glyph " << id;
            }
            sum += (LONG)d.size() - 2;
        }
        EXPECT_EQ(cb, sum);
        if (row.ch == u' ') {
            EXPECT_EQ(chars[0]->data.size(), 10u);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
}

// A symbol font's characters are looked up in its symbol cmap (by the glyph handle on NT 4.0);
// glyph-index text takes the handle; a glyph the font's tables cannot give sends nothing.
TEST_F(DownloadTest, SymbolFontsAndDamagedGlyphs)
{
    std::string font = TtSmallFont(u"Test Symbol");
    size_t e;
    uint32_t o, l;
    ASSERT_TRUE(TtFindEntry(font, 0, "cmap", &e, &o, &l));
    TtPut16(&font, o + 6, 0);  // (3, 1) becomes (3, 0)
    const struct {
        const char *name;
        WORD version;
        FLONG flAccel;
        WORD ch;
        HGLYPH hg;
        WORD glyph;
    } rows[] = {
        {"a character", 10, 0, 'C', 77, 3},
        {"glyph-index text", 10, SO_GLYPHINDEX_TEXTOUT, 'C', 2, 2},
        {"NT 4.0 looks the handle up", 7, 0, 'C', 'B', 2},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Open(GdSettings(), 0);
        p()->pdm->bTTDownload = 1;
        p()->pdm->wWinVersion = row.version;
        fi_.flAccel = row.flAccel;
        JOBFONT *pjf = Outline(font);
        ASSERT_NE(pjf, nullptr);
        Select(pjf);
        Sent();
        EXPECT_EQ(TTF_PdevGlyphMap(p())->wEncoding, 0);
        WORD slot = 0;
        OutlineChar(pjf, row.ch, row.hg, &slot);
        EXPECT_EQ(slot, row.glyph);
        std::vector<TxOp> ops = Sent();
        std::vector<const TxOp *> chars = Only(ops, "ReadChar");
        ASSERT_FALSE(chars.empty());
        EXPECT_EQ(chars[0]->data[9], row.glyph);
    }
    fi_.flAccel = 0;

    // Glyph data the tables cannot give: nothing is sent and nothing counted.
    Open(GdSettings(), 0);
    p()->pdm->bTTDownload = 1;
    JOBFONT *pjf = Outline(TtSmallFont(u"Test Sans"));
    ASSERT_NE(pjf, nullptr);
    Select(pjf);
    Sent();
    std::string bad = image_;
    size_t le;
    uint32_t lo, ll;
    ASSERT_TRUE(TtFindEntry(bad, 0, "loca", &le, &lo, &ll));
    TtPut32(&bad, lo + 4, 0x00FFFFFF);  // glyph 1 runs past glyf
    pjf->pImage = (const BYTE *)bad.data();
    WORD slot;
    EXPECT_EQ(OutlineChar(pjf, 'A', 1, &slot), 0);
    EXPECT_TRUE(Only(Sent(), "ReadChar").empty());
    EXPECT_EQ(OutlineChar(pjf, 'A', 9, &slot), 0) << "past the glyph count";
    pjf->pImage = (const BYTE *)image_.data();
    // A composite whose part names itself is sent once, its part once.
    std::string loop = image_;
    ASSERT_TRUE(TtFindEntry(loop, 0, "glyf", &le, &lo, &ll));
    uint32_t g4;
    {
        size_t le2;
        uint32_t lo2, ll2;
        ASSERT_TRUE(TtFindEntry(loop, 0, "loca", &le2, &lo2, &ll2));
        g4 = (uint32_t)(uint8_t)loop[lo2 + 16] << 24 | (uint32_t)(uint8_t)loop[lo2 + 17] << 16 |
             (uint32_t)(uint8_t)loop[lo2 + 18] << 8 | (uint8_t)loop[lo2 + 19];
    }
    TtPut16(&loop, lo + g4 + 12, 4);  // glyph 4's only part: glyph 4
    pjf->pImage = (const BYTE *)loop.data();
    EXPECT_GT(OutlineChar(pjf, 'D', 4, &slot), 0);
    EXPECT_EQ(Only(Sent(), "ReadChar").size(), 1u);
    pjf->pImage = (const BYTE *)image_.data();
}

// Bitmap characters: the header and rows as given; simulated bold is added here only on the
// systems that leave it to the driver (k = 1200 / (60000 / 600 x 4) = 3 at 12 points).
TEST_F(DownloadTest, BitmapCharactersAndEmboldening)
{
    alignas(GLYPHBITS) BYTE buf[sizeof(GLYPHBITS) + 8] = {};
    GLYPHBITS &gb = *(GLYPHBITS *)buf;
    gb.ptlOrigin = POINTL{-1, -7};
    gb.sizlBitmap = SIZEL{3, 2};
    buf[offsetof(GLYPHBITS, aj)] = 0xA0;      // 1 0 1
    buf[offsetof(GLYPHBITS, aj) + 1] = 0x40;  // 0 1 0
    GLYPHDEF gd;
    gd.pgb = &gb;
    GLYPHPOS gp = {};
    gp.pgdf = &gd;
    const struct {
        const char *name;
        WORD version;
        FLONG flSim;
        std::vector<uint8_t> data;
    } rows[] = {
        {"XP, bold", 10, FO_SIM_BOLD, {0, 0, 0xFF, 0xFF, 0, 7, 0, 3, 0, 2, 0xA0, 0x40}},
        {"Windows 2000, regular", 8, 0, {0, 0, 0xFF, 0xFF, 0, 7, 0, 3, 0, 2, 0xA0, 0x40}},
        {"Windows 2000, bold", 8, FO_SIM_BOLD,
         {0, 0, 0xFF, 0xFF, 0, 7, 0, 32, 0, 4, 0xFC, 0, 0, 0, 0xFC, 0, 0, 0, 0xFC, 0, 0, 0, 0x78, 0, 0, 0}},
        {"NT 4.0, bold", 7, FO_SIM_BOLD,
         {0, 0, 0xFF, 0xFF, 0, 7, 0, 32, 0, 4, 0xFC, 0, 0, 0, 0xFC, 0, 0, 0, 0xFC, 0, 0, 0, 0x78, 0, 0, 0}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        p()->pdm->wWinVersion = row.version;
        fi_.flSim = row.flSim;
        CHARINFO ci = {};
        ci.pgp = &gp;
        ci.wCode = 0x123;
        EXPECT_EQ(DownloadTTBitmapChar(p(), &fi_, &ci, nullptr, 101), (LONG)row.data.size() - 10);
        std::vector<TxOp> ops = Sent();
        ASSERT_EQ(ops.size(), 1u);
        EXPECT_EQ(ops[0].At(XL_ATTR_CHARCODE), 0x123);
        EXPECT_EQ(ops[0].data, row.data);
    }
    // An empty glyph sends nothing.
    gb.sizlBitmap = SIZEL{0, 0};
    CHARINFO ci = {};
    ci.pgp = &gp;
    EXPECT_EQ(DownloadTTBitmapChar(p(), &fi_, &ci, nullptr, 101), 0);
    EXPECT_TRUE(Sent().empty());

    // A resolution the emboldening cannot divide by leaves the glyph as it is.
    for (SHORT yres : {0, -600}) {
        Open(GdSettings(600, yres), 0);
        LONG w = 3, h = 2;
        EXPECT_EQ(EmboldenBitmap(p(), &fi_, gb.aj, &w, &h), nullptr) << yres;
        EXPECT_EQ(w, 3);
    }
}

// Removing a job's fonts names each font and sub-font whose header was sent, and forgets the
// job font last selected.
TEST_F(DownloadTest, RemovalOfTheJobsFonts)
{
    JOBFONT *po = Outline(HostRead("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    ASSERT_NE(po, nullptr);
    Select(po);
    p()->pdm->bTTDownload = 0;
    fi_.bDLMethod = 0;
    JOBFONT *pb = InitTTBitmapFont(p(), &fi_);
    ASSERT_NE(pb, nullptr);
    for (WORD code : {0x005, 0x7F0}) {
        CHARINFO ci = {};
        ci.wCode = code;
        PDL_SelectDLSymSet(p(), FNT_JobFonts(p()), pb, &fi_, &ci, FALSE);
    }
    Sent();
    strcpy(p()->szJobFontName, "BTT115");
    PCLClrFontDown(p());
    std::vector<TxOp> ops = Sent();
    std::vector<std::string> removed;
    for (const TxOp *o : Only(ops, "RemoveFont"))
        removed.push_back(o->Text(XL_ATTR_FONTNAME));
    EXPECT_EQ(removed, (std::vector<std::string>{"OTT100", "BTT108", "BTT115"}));
    EXPECT_EQ(Names(ops).size(), 3u);
    EXPECT_EQ(p()->szJobFontName[0], 0);
    EXPECT_EQ(p()->adwSetFontCache[FNT_SFC_STATE], 0xFFFFFFFFu);
    EXPECT_EQ(p()->pJobFonts, nullptr);
    EXPECT_EQ(Complaints(), "");
}

}  // namespace
