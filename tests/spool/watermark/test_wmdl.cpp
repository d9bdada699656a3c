// The watermark font download read back with the stream reader: the outline header of a
// DejaVu file byte for byte, its characters and components, damaged fonts, and the bitmap
// header, characters and empty character.
#include "pclxl/xltoken.h"
#include "spool/watermark/wmgdi.h"
#include "tests/spool/watermark/wmtest.h"

#include <functional>

namespace {

#define A_FONTNAME 168
#define A_FONTFORMAT 169
#define A_FONTHEADERLENGTH 167
#define A_CHARCODE 162
#define A_CHARDATASIZE 163

class WmDl : public WmPageTest {
protected:
    void TearDown() override
    {
        CloseWaterMarkFont(&ti_, &map_);
        COMWM_EzObjRelease(&wm_);
        WmPageTest::TearDown();
    }
    BOOL Open(const Bytes &b)
    {
        CloseWaterMarkFont(&ti_, &map_);
        return InitializeWaterMarkFont(&ti_, PutFile(u"C:\\wm.ttf", b).c_str(), 0);
    }
    void SetText(const std::u16string &s) { lstrcpynW(def_.szText, s.c_str(), WM_TEXT_SIZE); }
    // The ReadChar operators of what was written: code and data.
    std::vector<std::pair<unsigned, Bytes>> Chars(const std::vector<PxlItem> &ops)
    {
        std::vector<std::pair<unsigned, Bytes>> c;
        for (const PxlItem &op : ops)
            if (op.tag == 0x53)
                c.push_back({(unsigned)Attr(op, A_CHARCODE), Bytes(op.data.begin(), op.data.end())});
        return c;
    }
    // An outline character as the format defines it, from the font's own tables.
    static Bytes OutlineChar(const Bytes &f, unsigned glyph)
    {
        TableRef loca = FindTable(f, "loca"), glyf = FindTable(f, "glyf"), hmtx = FindTable(f, "hmtx");
        bool longLoca = Get16(f, FindTable(f, "head").offset + 50) != 0;
        uint32_t a = longLoca ? Get32(f, loca.offset + 4 * glyph) : 2 * Get16(f, loca.offset + 2 * glyph);
        uint32_t b = longLoca ? Get32(f, loca.offset + 4 * glyph + 4) : 2 * Get16(f, loca.offset + 2 * glyph + 2);
        uint32_t nLong = Get16(f, FindTable(f, "hhea").offset + 34);
        uint32_t adv = glyph < nLong ? Get16(f, hmtx.offset + 4 * glyph) : Get16(f, hmtx.offset + 4 * (nLong - 1));
        uint32_t lsb = glyph < nLong ? Get16(f, hmtx.offset + 4 * glyph + 2)
                                     : Get16(f, hmtx.offset + 4 * nLong + 2 * (glyph - nLong));
        Bytes c(10);
        c[0] = c[1] = 1;
        Put16(c, 2, b - a + 8);
        Put16(c, 4, lsb);
        Put16(c, 6, adv);
        Put16(c, 8, glyph);
        c.insert(c.end(), f.begin() + glyf.offset + a, f.begin() + glyf.offset + b);
        return c;
    }

    WMTTFINFO ti_ = {};
    WMGLYPHMAP map_ = {};
    tagWMDEF def_ = {};
};

TEST_F(WmDl, OutlineHeaderOfDejaVuSans)
{
    const Bytes f = HostFont("DejaVuSans.ttf");
    ASSERT_TRUE(Open(f));
    ASSERT_EQ(SelectWaterMarkFont(&dev_, &def_, &ti_, &map_), 2284u);
    std::vector<PxlItem> ops = Ops();
    ASSERT_EQ(Names(ops), (std::vector<std::string>{"BeginFontHeader", "ReadFontHeader", "EndFontHeader"}));
    EXPECT_EQ(Text(ops[0], A_FONTNAME), "WaterMarkFnt0000");
    EXPECT_EQ(Attr(ops[0], A_FONTFORMAT), 0);
    EXPECT_EQ(Attr(ops[1], A_FONTHEADERLENGTH), 2284);
    const Bytes h(ops[1].data.begin(), ops[1].data.end());
    ASSERT_EQ(h.size(), 2284u);

    // The descriptor: TrueType, symbol set 629, 257 characters; then the TrueType segment.
    EXPECT_EQ(Bytes(h.begin(), h.begin() + 10), (Bytes{0, 0, 0x02, 0x75, 1, 0, 0x01, 0x01, 'G', 'T'}));
    EXPECT_EQ(Get32(h, 10), 2264u);
    // The font's offset table with six tables.
    Bytes ot(f.begin(), f.begin() + 12);
    Put16(ot, 4, 6);
    EXPECT_EQ(Bytes(h.begin() + 14, h.begin() + 26), ot);
    struct Entry {
        const char *tag;
        uint32_t offset;
    } entries[] = {{"cvt ", 108}, {"fpgm", 620}, {"gdir", 0}, {"head", 792}, {"maxp", 848}, {"prep", 880}};
    for (int i = 0; i < 6; i++) {
        size_t e = 26 + 16 * i;
        EXPECT_EQ(std::string(h.begin() + e, h.begin() + e + 4), entries[i].tag);
        EXPECT_EQ(Get32(h, e + 8), entries[i].offset) << entries[i].tag;
        if (std::string(entries[i].tag) == "gdir") {
            EXPECT_EQ(Bytes(h.begin() + e + 4, h.begin() + e + 16), Bytes(12, 0));
            continue;
        }
        TableRef t = FindTable(f, entries[i].tag);
        EXPECT_EQ(Get32(h, e + 4), Get32(f, t.entry + 4)) << "checksum of " << entries[i].tag;
        EXPECT_EQ(Get32(h, e + 12), t.length) << "length of " << entries[i].tag;
        // Bodies count from the offset table, which starts at 14.
        Bytes body(h.begin() + 14 + entries[i].offset, h.begin() + 14 + entries[i].offset + t.length);
        EXPECT_EQ(body, TableBytes(f, entries[i].tag)) << entries[i].tag;
        uint32_t padded = (t.length + 3) & ~3u;
        EXPECT_EQ(Bytes(h.begin() + 14 + entries[i].offset + t.length,
                        h.begin() + 14 + entries[i].offset + padded),
                  Bytes(padded - t.length, 0))
            << "padding of " << entries[i].tag;
    }
    EXPECT_EQ(Bytes(h.end() - 6, h.end()), (Bytes{0xFF, 0xFF, 0, 0, 0, 0})) << "the null segment";
}

TEST_F(WmDl, OutlineCharactersAndComponents)
{
    const Bytes f = HostFont("DejaVuSans.ttf");
    struct Row {
        const char *name;
        std::u16string text;
        std::vector<std::pair<unsigned, unsigned>> sent;  // code, glyph
    } rows[] = {
        {"A once, the space not at all, B once", u"AA B", {{0x41, 36}, {0x42, 37}}},
        {"A with diaeresis after A: its second component only", u"A\u00C4", {{0x41, 36}, {0xC4, 134}, {0xFFFF, 5922}}},
        {"A with diaeresis alone: both components", u"\u00C4", {{0xC4, 134}, {0xFFFF, 36}, {0xFFFF, 5922}}},
        {"a character outside the code page as '?'", u"\u4E00", {{0x4E00, 34}}},
        {"the euro sign through the code page", u"\u20AC", {{0x20AC, 2948}}},
        {"spaces only", u"   ", {}},
    };
    for (const Row &r : rows) {
        mem_.writes.clear();
        ASSERT_TRUE(Open(f));
        ASSERT_EQ(SelectWaterMarkFont(&dev_, &def_, &ti_, &map_), 2284u) << r.name;
        SetText(r.text);
        DWORD total = DownloadWaterMarkChars(&dev_, &def_, &ti_, &map_);
        std::vector<PxlItem> ops = Ops();
        std::vector<std::string> names = Names(ops);
        std::vector<std::string> want = {"BeginFontHeader", "ReadFontHeader", "EndFontHeader", "BeginChar"};
        want.insert(want.end(), r.sent.size(), "ReadChar");
        want.push_back("EndChar");
        EXPECT_EQ(names, want) << r.name;
        auto chars = Chars(ops);
        ASSERT_EQ(chars.size(), r.sent.size()) << r.name;
        DWORD sum = 0;
        for (size_t i = 0; i < chars.size(); i++) {
            EXPECT_EQ(chars[i].first, r.sent[i].first) << r.name << " #" << i;
            EXPECT_EQ(chars[i].second, OutlineChar(f, r.sent[i].second)) << r.name << " #" << i;
            sum += (DWORD)chars[i].second.size();
        }
        EXPECT_EQ(total, sum) << r.name;
    }
    // The sizes of the example: A 252 + 10 bytes, B 176 + 10.
    EXPECT_EQ(OutlineChar(f, 36).size(), 262u);
    EXPECT_EQ(OutlineChar(f, 37).size(), 186u);
}

TEST_F(WmDl, CharacterWithoutAGlyphSendsGlyphZero)
{
    // 'Z' cut out of the segment of printable ASCII: it maps to glyph 0, sent under 'Z'.
    Bytes f = HostFont("DejaVuSans.ttf");
    size_t sub = CmapSubtable(f, CmapRecord(f, 3, 1));
    uint32_t n = Get16(f, sub + 6) / 2, i = 0;
    while (Get16(f, sub + 14 + 2 * i) < 'Z')
        i++;
    ASSERT_LE(Get16(f, sub + 16 + 2 * n + 2 * i), (uint32_t)'Y');
    Put16(f, sub + 14 + 2 * i, 'Y');
    ASSERT_TRUE(Open(f));
    ASSERT_NE(SelectWaterMarkFont(&dev_, &def_, &ti_, &map_), 0u);
    SetText(u"YZ");
    DownloadWaterMarkChars(&dev_, &def_, &ti_, &map_);
    auto chars = Chars(Ops());
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[1].first, (unsigned)'Z');
    EXPECT_EQ(Get16(chars[1].second, 8), 0u) << "glyph 0";
    EXPECT_EQ(chars[1].second, OutlineChar(f, 0));
}

TEST_F(WmDl, DamagedFontsSendNothingWrong)
{
    const Bytes f = HostFont("DejaVuSans.ttf");
    const TableRef loca = FindTable(f, "loca"), glyf = FindTable(f, "glyf"), cvt = FindTable(f, "cvt "),
                   hmtx = FindTable(f, "hmtx"), head = FindTable(f, "head"), maxp = FindTable(f, "maxp");
    const uint32_t gA = 36, gAe = 134;
    auto locaAt = [&](uint32_t g) { return loca.offset + 4 * g; };  // DejaVu's loca is long
    ASSERT_NE(Get16(f, head.offset + 50), 0u);
    struct Row {
        const char *name;
        std::function<void(Bytes &)> damage;
        bool header;
        std::vector<unsigned> codes;  // of the characters sent for "AÄB"
    } rows[] = {
        {"whole", [](Bytes &) {}, true, {0x41, 0xC4, 0xFFFF, 0x42}},
        {"header past 16 bits", [&](Bytes &b) { Put32(b, cvt.entry + 12, 70000); }, false, {}},
        {"no hmtx", [&](Bytes &b) { memcpy(&b[hmtx.entry], "xmtx", 4); }, false, {}},
        {"head shorter than 54", [&](Bytes &b) { Put32(b, head.entry + 12, 40); }, false, {}},
        {"maxp shorter than 32", [&](Bytes &b) { Put32(b, maxp.entry + 12, 6); }, false, {}},
        {"glyf ending after B", [&](Bytes &b) { Put32(b, glyf.entry + 12, Get32(b, locaAt(38))); }, true,
         {0x41, 0x42}},
        {"A's glyph starting after its end", [&](Bytes &b) { Put32(b, locaAt(gA), Get32(b, locaAt(gA + 1)) + 4); },
         true, {0xC4, 0xFFFF, 0x42}},
        // B starts where A ends: it cannot be read either.
        {"A's glyph longer than a character holds", [&](Bytes &b) {
             Put32(b, locaAt(gA + 1), Get32(b, locaAt(gA)) + 70000);
         }, true, {0xC4, 0xFFFF}},
        {"loca too short for B", [&](Bytes &b) { Put32(b, loca.entry + 12, 4 * 38); }, true, {0x41}},
        // The walk meets the glyph's end: the components before it stay sent, the download ends.
        {"components running past their glyph", [&](Bytes &b) {
             uint32_t g = glyf.offset + Get32(b, locaAt(gAe));
             uint32_t len = Get32(b, locaAt(gAe + 1)) - Get32(b, locaAt(gAe));
             for (uint32_t at = g + 10; at + 4 <= g + len; at += 4)
                 Put16(b, at, 0x0021), Put16(b, at + 2, 5922);
         }, true, {0x41, 0xC4, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
        {"hmtx cut short", [&](Bytes &b) { Put32(b, hmtx.entry + 12, 8); }, true, {}},
    };
    for (const Row &r : rows) {
        mem_.writes.clear();
        Bytes b = f;
        r.damage(b);
        ASSERT_TRUE(Open(b)) << r.name;
        DWORD cbHeader = SelectWaterMarkFont(&dev_, &def_, &ti_, &map_);
        EXPECT_EQ(cbHeader != 0, r.header) << r.name;
        if (!cbHeader) {
            EXPECT_TRUE(mem_.writes.empty()) << r.name << ": nothing sent";
            continue;
        }
        SetText(u"A\u00C4B");
        DownloadWaterMarkChars(&dev_, &def_, &ti_, &map_);
        std::vector<unsigned> codes;
        for (auto &c : Chars(Ops()))
            codes.push_back(c.first);
        EXPECT_EQ(codes, r.codes) << r.name;
    }
}

TEST_F(WmDl, BitmapHeaderBytes)
{
    struct Row {
        const char *name;
        BOOL nup;
        LONG rotation;
        BYTE orientation;
        SHORT xres, yres;
    } rows[] = {
        {"N-up off", FALSE, 90, 0, 600, 600},
        {"N-up, 0", TRUE, 0, 0, 600, 600},
        {"N-up, 90", TRUE, 90, 3, 600, 600},
        {"N-up, 180", TRUE, 180, 2, 1200, 600},
        {"N-up, 270", TRUE, 270, 1, 300, 300},
    };
    for (const Row &r : rows) {
        mem_.writes.clear();
        dev_.fNup = r.nup;
        dev_.lRotation = r.rotation;
        Dm()->dmPublic.dmPrintQuality = r.xres;
        Dm()->dmPublic.dmYResolution = r.yres;
        ASSERT_EQ(SelectBitmapWaterMarkFont(&dev_, &wm_), 24u) << r.name;
        std::vector<PxlItem> ops = Ops();
        ASSERT_EQ(Names(ops), (std::vector<std::string>{"BeginFontHeader", "ReadFontHeader", "EndFontHeader"}));
        EXPECT_EQ(Text(ops[0], A_FONTNAME), "WaterMarkFnt0000");
        Bytes want = {0, r.orientation, 0x02, 0x75, 0xFE, 0, 0x01, 0x00, 'B', 'R', 0, 0, 0, 4,
                      (BYTE)(r.xres >> 8), (BYTE)r.xres, (BYTE)(r.yres >> 8), (BYTE)r.yres,
                      0xFF, 0xFF, 0, 0, 0, 0};
        EXPECT_EQ(Bytes(ops[1].data.begin(), ops[1].data.end()), want) << r.name;
    }
}

TEST_F(WmDl, BitmapCharactersFromGdi)
{
    lstrcpynW(def_.szFace, u"DejaVu Sans", WM_FACE_SIZE);
    def_.lSize = 48;
    def_.lWeight = 400;
    ASSERT_TRUE(COMWM_EzObjInit(&dev_, &wm_, &def_, FALSE));
    ASSERT_EQ(SelectBitmapWaterMarkFont(&dev_, &wm_), 24u);
    const std::u16string banana = u"BANANA";
    DWORD total = DownloadBitmapWaterMarkChars(&dev_, &wm_, 0, banana.c_str(), (DWORD)banana.size());
    std::vector<PxlItem> ops = Ops();
    EXPECT_EQ(Names(ops), (std::vector<std::string>{"BeginFontHeader", "ReadFontHeader", "EndFontHeader",
                                                     "BeginChar", "ReadChar", "ReadChar", "ReadChar",
                                                     "EndChar"}));
    auto chars = Chars(ops);
    ASSERT_EQ(chars.size(), 3u);
    DWORD sum = 0;
    const char order[] = "ABN";
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(chars[i].first, (unsigned)order[i]);
        // The character is GDI's glyph of that letter: its origin, box and rows.
        GLYPHMETRICS gm;
        DWORD cb = WMGetGlyphOutline(&wm_, (WCHAR)order[i], GGO_BITMAP, &gm, 0, nullptr, nullptr);
        ASSERT_NE(cb, GDI_ERROR);
        Bytes bits(cb);
        ASSERT_EQ(WMGetGlyphOutline(&wm_, (WCHAR)order[i], GGO_BITMAP, &gm, cb, bits.data(), nullptr), cb);
        const Bytes &d = chars[i].second;
        uint32_t w = gm.gmBlackBoxX, h = gm.gmBlackBoxY, row = (w + 7) / 8, pitch = (w + 31) / 32 * 4;
        ASSERT_EQ(d.size(), 10 + h * row) << order[i];
        EXPECT_EQ(Bytes(d.begin(), d.begin() + 2), (Bytes{0, 0}));
        EXPECT_EQ((SHORT)Get16(d, 2), gm.gmptGlyphOrigin.x);
        EXPECT_EQ((SHORT)Get16(d, 4), gm.gmptGlyphOrigin.y) << "the origin's y, unchanged";
        EXPECT_EQ(Get16(d, 6), w);
        EXPECT_EQ(Get16(d, 8), h);
        for (uint32_t y = 0; y < h; y++)
            ASSERT_EQ(Bytes(d.begin() + 10 + y * row, d.begin() + 10 + (y + 1) * row),
                      Bytes(bits.begin() + y * pitch, bits.begin() + y * pitch + row))
                << order[i] << " row " << y;
        sum += (DWORD)d.size();
    }
    EXPECT_EQ(total, sum);

    // Rotated a quarter turn, the box turns with it.
    GLYPHMETRICS g0, g90;
    mem_.writes.clear();
    BOOL open = FALSE;
    ASSERT_NE(PCL6_DownloadBitmapCharacter(&dev_, &wm_, 90, u'B', TRUE, &open), 0u);
    EXPECT_TRUE(open);
    WriteOperator(&mem_, 0x54);
    auto rotated = Chars(Ops(false));
    ASSERT_EQ(rotated.size(), 1u);
    EXPECT_EQ(rotated[0].first, 65u) << "the fixed code";
    ASSERT_NE(WMGetGlyphOutline(&wm_, u'B', GGO_BITMAP, &g0, 0, nullptr, nullptr), GDI_ERROR);
    EXPECT_NEAR((double)Get16(rotated[0].second, 6), (double)g0.gmBlackBoxY, 2);
    EXPECT_NEAR((double)Get16(rotated[0].second, 8), (double)g0.gmBlackBoxX, 2);
    (void)g90;

    // A space has no pixels: nothing is sent.
    mem_.writes.clear();
    open = FALSE;
    EXPECT_EQ(PCL6_DownloadBitmapCharacter(&dev_, &wm_, 0, u' ', FALSE, &open), 0u);
    EXPECT_FALSE(open);
    EXPECT_TRUE(mem_.writes.empty());
}

TEST_F(WmDl, EmptyBitmapCharacterBytes)
{
    ASSERT_TRUE(PCL6_DestroyBitmapChar(&dev_, 65));
    std::vector<PxlItem> ops = Ops(false);
    ASSERT_EQ(Names(ops), (std::vector<std::string>{"BeginChar", "ReadChar", "EndChar"}));
    EXPECT_EQ(Text(ops[0], A_FONTNAME), "WaterMarkFnt0000");
    EXPECT_EQ(Attr(ops[1], A_CHARCODE), 65);
    EXPECT_EQ(Attr(ops[1], A_CHARDATASIZE), 10);
    EXPECT_EQ(Bytes(ops[1].data.begin(), ops[1].data.end()), Bytes(10, 0));
}

TEST_F(WmDl, FontNamePadding)
{
    struct Row {
        const char *name, *want;
    } rows[] = {{"WaterMarkFnt", "WaterMarkFnt0000"},
                {"", "0000000000000000"},
                {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
                {"ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOP"}};
    for (const Row &r : rows) {
        GetWMFontName(&dev_, r.name);
        EXPECT_EQ(std::string(XL_GetFontNameBuffer(&mem_)), r.want) << r.name;
    }
}

}  // namespace
