// The watermark's TrueType reader on a real DejaVu file, a collection packed from two of
// them, and damaged copies made here: directories, table copies and the glyph map, checked
// against FreeType's reading of the same file.
#include "spool/watermark/wmttf.h"
#include "tests/spool/watermark/wmfont.h"
#include "tests/support/leakcheck.h"
#include "tests/testmachine.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <functional>

namespace {

class WmTtf : public GlobalBlockTest {
protected:
    void TearDown() override
    {
        CloseWaterMarkFont(&ti_, &map_);
        GlobalBlockTest::TearDown();
    }
    // Opens a font written from bytes.
    BOOL Open(const Bytes &b, DWORD offset = 0)
    {
        CloseWaterMarkFont(&ti_, &map_);
        return InitializeWaterMarkFont(&ti_, PutFile(u"C:\\font.ttf", b).c_str(), offset);
    }
    WORD Glyph(BYTE c) { return WM_CharToGlyphIndex(&map_, &c, 1); }

    TestMachine machine_;
    WMTTFINFO ti_ = {};
    WMGLYPHMAP map_ = {};
};

TEST_F(WmTtf, DejaVuDirectoryTablesAndMap)
{
    Bytes f = HostFont("DejaVuSans.ttf");
    ASSERT_TRUE(Open(f));
    EXPECT_EQ(ti_.cbFile, f.size());
    EXPECT_EQ(ti_.cTables, Get16(f, 4));
    for (const char *tag : {"cmap", "cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp",
                            "name", "prep", "OS/2"}) {
        TableRef t = FindTable(f, tag);
        int id = -1;
        for (int i = 0; i < WMTT_COUNT; i++)
            if (ti_.apEntry[i] && memcmp(ti_.apEntry[i], tag, 4) == 0)
                id = i;
        ASSERT_GE(id, 0) << tag;
        EXPECT_EQ(WM_TableOffset(ti_.apEntry[id]), t.offset) << tag;
        EXPECT_EQ(WM_TableLength(ti_.apEntry[id]), t.length) << tag;
        EXPECT_EQ(WM_TableChecksum(ti_.apEntry[id]), Get32(f, t.entry + 4)) << tag;
    }

    // Each copy holds the first bytes of its table.
    struct Copy {
        BOOL (*read)(WMTTFINFO *);
        BYTE **pp;
        const char *tag;
        size_t size;
    } copies[] = {{WM_ReadHeadTable, &ti_.pHead, "head", 54},
                  {WM_ReadHheaTable, &ti_.pHhea, "hhea", 36},
                  {WM_ReadMaxpTable, &ti_.pMaxp, "maxp", 32},
                  {WM_ReadOS2Table, &ti_.pOS2, "OS/2", 86}};
    for (const Copy &c : copies) {
        ASSERT_TRUE(c.read(&ti_)) << c.tag;
        Bytes t = TableBytes(f, c.tag);
        EXPECT_EQ(Bytes(*c.pp, *c.pp + c.size), Bytes(t.begin(), t.begin() + c.size)) << c.tag;
    }

    ASSERT_TRUE(WM_BuildGlyphMap(&ti_, &map_));
    EXPECT_EQ(map_.wPlatform, 3);
    EXPECT_EQ(map_.wEncoding, 1);
    EXPECT_EQ(map_.wFormat, 4);
    EXPECT_EQ(Glyph('A'), 36);
    EXPECT_EQ(Glyph(' '), 3);
    EXPECT_EQ(Glyph(0xC4), 134) << "A with diaeresis, through the ANSI code page";
    EXPECT_EQ(WM_CharToGlyphIndex(&map_, nullptr, 1), 0);

    // Every printable ANSI code against FreeType's map of the same file.
    FT_Library lib;
    FT_Face face;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    ASSERT_EQ(FT_New_Face(lib, WMTEST_FONT_DIR "DejaVuSans.ttf", 0, &face), 0);
    int compared = 0;
    for (int c = 0x20; c < 0x100; c++) {
        CHAR ch = (CHAR)c;
        WCHAR wc = 0;
        if (c == 0x7F || MultiByteToWideChar(CP_ACP, 0, &ch, 1, &wc, 1) != 1)
            continue;
        EXPECT_EQ(Glyph((BYTE)c), FT_Get_Char_Index(face, wc)) << "code " << c;
        compared++;
    }
    EXPECT_GT(compared, 200);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}

TEST_F(WmTtf, FaceOfACollection)
{
    Bytes sans = HostFont("DejaVuSans.ttf"), bold = HostFont("DejaVuSans-Bold.ttf");
    Bytes ttc = MakeCollection({sans, bold});
    uint32_t second = Get32(ttc, 16);
    ASSERT_TRUE(Open(ttc, second));
    EXPECT_EQ(ti_.dwFaceOffset, second);
    ASSERT_TRUE(WM_ReadHeadTable(&ti_));
    Bytes head = TableBytes(bold, "head");
    EXPECT_EQ(Bytes(ti_.pHead, ti_.pHead + 54), head) << "the table offsets are file offsets";
    ASSERT_TRUE(WM_BuildGlyphMap(&ti_, &map_));
    EXPECT_EQ(Glyph('A'), 36);
}

TEST_F(WmTtf, FileThatCannotBeOpened)
{
    EXPECT_FALSE(InitializeWaterMarkFont(&ti_, u"C:\\no such font.ttf", 0));
    EXPECT_EQ(ti_.hFile, nullptr) << "no handle kept";
    EXPECT_FALSE(InitializeWaterMarkFont(&ti_, nullptr, 0));
    EXPECT_FALSE(InitializeWaterMarkFont(nullptr, u"C:\\font.ttf", 0));
    CloseWaterMarkFont(&ti_, &map_);  // closes nothing
    EXPECT_FALSE(WM_BuildGlyphMap(&ti_, &map_));
    EXPECT_EQ(Glyph('A'), 0);
}

TEST_F(WmTtf, DamagedFonts)
{
    const Bytes f = HostFont("DejaVuSans.ttf");
    const TableRef cmap = FindTable(f, "cmap"), os2 = FindTable(f, "OS/2");
    const size_t rec31 = CmapRecord(f, 3, 1), sub31 = CmapSubtable(f, rec31);
    enum Stage { REFUSED, NO_MAP, MAP };
    struct Row {
        const char *name;
        std::function<void(Bytes &)> damage;
        DWORD offset;
        Stage stage;
        WORD glyphA = 0, glyphAe = 0;  // with a map
    } rows[] = {
        {"whole", [](Bytes &) {}, 0, MAP, 36, 134},
        {"empty file", [](Bytes &b) { b.clear(); }, 0, REFUSED},
        {"cut inside the offset table", [](Bytes &b) { b.resize(11); }, 0, REFUSED},
        {"cut inside the directory", [](Bytes &b) { b.resize(12 + 16 * 5); }, 0, REFUSED},
        {"cut inside the last table", [](Bytes &b) { b.resize(b.size() - 1); }, 0, REFUSED},
        {"no tables", [](Bytes &b) { Put16(b, 4, 0); }, 0, REFUSED},
        {"more tables than the file holds", [](Bytes &b) { Put16(b, 4, 0xFFFF); }, 0, REFUSED},
        {"a face offset past the file", [](Bytes &) {}, 0xFFFFFFF0u, REFUSED},
        {"a table offset past the file", [&](Bytes &b) { Put32(b, cmap.entry + 8, 0xFFFFFFF0u); }, 0, REFUSED},
        {"a table length past the file", [&](Bytes &b) { Put32(b, cmap.entry + 12, 0x7FFFFFFFu); }, 0, REFUSED},
        {"offset and length wrapping", [&](Bytes &b) { Put32(b, cmap.entry + 12, 0xFFFFFFFFu - cmap.offset + 16); }, 0, REFUSED},
        {"OS/2 of 96 bytes", [&](Bytes &b) { Put32(b, os2.entry + 12, 96); }, 0, MAP, 36, 134},
        {"no cmap", [&](Bytes &b) { memcpy(&b[cmap.entry], "xmap", 4); }, 0, NO_MAP},
        {"only (3, 2)", [&](Bytes &b) { Put16(b, rec31 + 2, 2); }, 0, NO_MAP},
        {"subtable of format 6", [&](Bytes &b) { Put16(b, sub31, 6); }, 0, NO_MAP},
        {"subtable past the cmap", [&](Bytes &b) { Put32(b, rec31 + 4, cmap.length); }, 0, NO_MAP},
        {"subtable offset far out", [&](Bytes &b) { Put32(b, rec31 + 4, 0xFFFFFFF0u); }, 0, NO_MAP},
        {"odd segment count", [&](Bytes &b) { Put16(b, sub31 + 6, 385); }, 0, NO_MAP},
        {"no segments", [&](Bytes &b) { Put16(b, sub31 + 6, 0); }, 0, NO_MAP},
        {"segments past the cmap", [&](Bytes &b) { Put16(b, sub31 + 6, 0xFFFE); }, 0, NO_MAP},
        {"encoding records past the cmap", [&](Bytes &b) { Put16(b, cmap.offset + 2, 0xFFFF); }, 0, MAP, 36, 134},
        {"cmap cut before its records end", [&](Bytes &b) { Put32(b, cmap.entry + 12, 12); }, 0, NO_MAP},
        {"subtable length 0", [&](Bytes &b) { Put16(b, sub31 + 2, 0); }, 0, MAP, 36, 134},
        {"subtable length past the cmap", [&](Bytes &b) { Put16(b, sub31 + 2, 0xFFFF); }, 0, MAP, 36, 134},
        {"range offsets pointing out", [&](Bytes &b) {
             uint32_t n = Get16(b, sub31 + 6) / 2;
             for (uint32_t i = 0; i < n; i++)
                 if (Get16(b, sub31 + 16 + 6 * n + 2 * i))
                     Put16(b, sub31 + 16 + 6 * n + 2 * i, 0xFFFE);
         }, 0, MAP, 36, 134},
    };
    for (const Row &r : rows) {
        Bytes b = f;
        r.damage(b);
        BOOL opened = Open(b, r.offset);
        ASSERT_EQ(opened, r.stage != REFUSED) << r.name;
        if (!opened)
            continue;
        EXPECT_TRUE(WM_ReadHeadTable(&ti_) && WM_ReadHheaTable(&ti_) && WM_ReadMaxpTable(&ti_) &&
                    WM_ReadOS2Table(&ti_))
            << r.name;
        ASSERT_EQ(WM_BuildGlyphMap(&ti_, &map_), r.stage == MAP) << r.name;
        EXPECT_EQ(Glyph('A'), r.stage == MAP ? r.glyphA : 0) << r.name;
        EXPECT_EQ(Glyph(0xC4), r.stage == MAP ? r.glyphAe : 0) << r.name;
        if (r.stage == NO_MAP) {
            EXPECT_EQ(map_.pStart, nullptr) << r.name << ": nothing left of a failed map";
        }
    }
    // The OS/2 copy holds the first 86 bytes of the longer table.
    Bytes b = f;
    Put32(b, os2.entry + 12, 96);
    ASSERT_TRUE(Open(b));
    ASSERT_TRUE(WM_ReadOS2Table(&ti_));
    EXPECT_EQ(Bytes(ti_.pOS2, ti_.pOS2 + 86), Bytes(f.begin() + os2.offset, f.begin() + os2.offset + 86));
}

TEST_F(WmTtf, GlyphIdArrayLookups)
{
    // The segment of 'A' made to take its glyph from the glyphIdArray's first entry, 999.
    Bytes f = HostFont("DejaVuSans.ttf");
    const size_t sub = CmapSubtable(f, CmapRecord(f, 3, 1));
    const uint32_t n = Get16(f, sub + 6) / 2;
    const size_t ends = sub + 14, starts = ends + 2 * n + 2, deltas = starts + 2 * n,
                 ranges = deltas + 2 * n, ids = ranges + 2 * n;
    uint32_t i = 0;
    while (Get16(f, ends + 2 * i) < 'A')
        i++;
    ASSERT_LE(Get16(f, starts + 2 * i), (uint32_t)'A');
    const uint32_t toA = 'A' - Get16(f, starts + 2 * i);
    ASSERT_GE(n - i, toA);
    Put16(f, deltas + 2 * i, 0);
    Put16(f, ranges + 2 * i, 2 * (n - i - toA));
    Put16(f, ids, 999);
    struct Row {
        const char *name;
        std::function<void(Bytes &)> damage;
        WORD glyphA;
    } rows[] = {
        {"through the array", [](Bytes &) {}, 999},
        {"an entry of 0 is no glyph, whatever the delta", [&](Bytes &b) {
             Put16(b, ids, 0);
             Put16(b, deltas + 2 * i, 5);
         }, 0},
        {"a non-zero entry takes the delta", [&](Bytes &b) { Put16(b, deltas + 2 * i, 1); }, 1000},
        // A length that wraps leaves no glyphIdArray: codes that need it find nothing.
        {"subtable length 0", [&](Bytes &b) { Put16(b, sub + 2, 0); }, 0},
        {"array of one entry", [&](Bytes &b) { Put16(b, sub + 2, (uint32_t)(ids + 2 - sub)); }, 999},
        {"index past the array", [&](Bytes &b) { Put16(b, ranges + 2 * i, 0xFFFE); }, 0},
        {"index before the array", [&](Bytes &b) { Put16(b, ranges + 2 * i, 2); }, 0},
    };
    for (const Row &r : rows) {
        Bytes b = f;
        r.damage(b);
        ASSERT_TRUE(Open(b)) << r.name;
        ASSERT_TRUE(WM_BuildGlyphMap(&ti_, &map_)) << r.name;
        EXPECT_EQ(Glyph('A'), r.glyphA) << r.name;
    }
}

TEST_F(WmTtf, SymbolMapInThePrivatePage)
{
    // The (3,1) subtable relabelled as a symbol map, with its first segment moved to start at
    // 0xF000: byte b is looked up as 0xF000 | b, so 'A' finds nothing.
    Bytes f = HostFont("DejaVuSans.ttf");
    size_t rec = CmapRecord(f, 3, 1), sub = CmapSubtable(f, rec);
    Put16(f, rec + 2, 0);
    ASSERT_TRUE(Open(f));
    ASSERT_TRUE(WM_BuildGlyphMap(&ti_, &map_));
    EXPECT_EQ(map_.wEncoding, 0);
    EXPECT_EQ(Glyph('A'), 36) << "the first segment starts below 0xF000: the byte itself";
    uint32_t n = Get16(f, sub + 6) / 2;
    Put16(f, sub + 16 + 2 * n, 0xF000);  // first startCount
    Put16(f, sub + 14, 0xF0FF);          // first endCount
    Put16(f, sub + 16 + 4 * n, (uint32_t)(36 - 0xF041) & 0xFFFF);  // idDelta: 0xF041 is 'A'
    Put16(f, sub + 16 + 6 * n, 0);       // idRangeOffset
    ASSERT_TRUE(Open(f));
    ASSERT_TRUE(WM_BuildGlyphMap(&ti_, &map_));
    EXPECT_EQ(Glyph('A'), 36);
}

TEST_F(WmTtf, PaddingWithZeros)
{
    BYTE b[8];
    memset(b, 0xAA, sizeof b);
    EXPECT_EQ(WMPadWithZero(b + 2, 2, 6), b + 6);
    EXPECT_EQ(Bytes(b, b + 8), (Bytes{0xAA, 0xAA, 0, 0, 0, 0, 0xAA, 0xAA}));
    EXPECT_EQ(WMPadWithZero(b, 4, 4), b);
}

}  // namespace
