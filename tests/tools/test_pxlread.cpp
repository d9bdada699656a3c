// The stream reader against streams written by hand from the protocol.
#include "tools/pxldump/pxlread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

const std::string kUel = "\x1B%-12345X";
const std::string kHead = ") HP-PCL XL;2;0;hand made\n";

bool Read(const std::string &s, PxlJob *job)
{
    return PxlRead(reinterpret_cast<const uint8_t *>(s.data()), s.size(), job);
}

using Values = std::vector<double>;

TEST(PxlRead, DecodesAJobWrittenByHand)
{
    const std::string stream =
        "\xD1\x58\x02\x58\x02" "\xF8\x89"          // UnitsPerMeasure uint16_xy (600, 600)
        "\xC0\x00"s "\xF8\x86"                      // Measure ubyte 0
        "\xC0\x03" "\xF8\x8F"                      // ErrorReport ubyte 3
        "\x41"                                     // BeginSession
        " \r\n\t"                                  // whitespace between tokens
        "\xC0\x00\xF8\x88"s "\xC0\x01\xF8\x82" "\x48"  // OpenDataSource
        "\xD3\xFF\xFF\x2C\x01" "\xF9\x4C\x00"s      // Point sint16_xy (-1, 300), two-byte id
        "\x6B"                                     // SetCursor
        "\xD5\x00\x00\xC0\x3F\x00\x00\x00\xC0"s "\xF8\xA4"  // CharScale real32_xy (1.5, -2)
        "\x65"                                     // SetCharScale
        "\xC9\xC0\x02\x48\x00\x00\x01"s "\xF8\xAB"  // TextData uint16_array [0x48, 0x100]
        "\xC8\xC1\x02\x00\x07\x09"s "\xF8\xAF"      // XSpacingData ubyte_array, uint16 length
        "\xA8"                                     // Text
        "\xC2\x78\x56\x34\x12\xF8\xA3" "\xC4\xFE\xFF\xFF\xFF\xF8\xA1"  // uint32, sint32
        "\xB1" "\xFB\x03" "abc"                    // ReadImage with 3 bytes of data
        "\xB4" "\xFA\x02\x00\x00\x00"s "\x1B\x00"s   // a long-form block holding an ESC
        "\xE3\xF6\xFF\x14\x00\x1E\x00\x28\x00\xF8\x42"s  // BoundingBox sint16_box
        "\xA0"
        "\x49\x42";
    const std::string job = kUel + "@PJL\n" + "@PJL SET RESOLUTION=600\r\n" + kHead + stream +
                            kUel;
    PxlJob j;
    ASSERT_TRUE(Read(job, &j)) << j.message << " at " << j.errorPos;
    EXPECT_EQ(j.protocolClass, 2);
    EXPECT_EQ(j.protocolRevision, 0);

    ASSERT_GE(j.items.size(), 4u);
    EXPECT_EQ(j.items[0].kind, PXL_UEL);
    EXPECT_EQ(j.items[1].kind, PXL_PJL);
    EXPECT_EQ(j.items[1].text, "@PJL");
    EXPECT_EQ(j.items[1].pos, 9u);
    EXPECT_EQ(j.items[2].text, "@PJL SET RESOLUTION=600") << "the CR is not part of the text";
    EXPECT_EQ(j.items[3].kind, PXL_HEADER);
    EXPECT_EQ(j.items[3].text, ") HP-PCL XL;2;0;hand made");
    EXPECT_EQ(j.items.back().kind, PXL_UEL);

    const size_t base = kUel.size() + 5 + 25 + kHead.size();
    std::vector<const PxlItem *> ops = PxlOperators(j);
    std::vector<unsigned> tags;
    for (const PxlItem *op : ops)
        tags.push_back(op->tag);
    EXPECT_EQ(tags, (std::vector<unsigned>{0x41, 0x48, 0x6B, 0x65, 0xA8, 0xB1, 0xB4, 0xA0, 0x49,
                                           0x42}));
    ASSERT_EQ(ops.size(), 10u);

    const PxlItem &session = *ops[0];
    EXPECT_EQ(session.pos, base);
    EXPECT_EQ(session.tagPos, base + 15);
    ASSERT_EQ(session.attrs.size(), 3u);
    EXPECT_EQ(session.attrs[0].id, 137u);
    EXPECT_EQ(session.attrs[0].type, 0xD1u);
    EXPECT_EQ(session.attrs[0].values, (Values{600, 600}));
    EXPECT_EQ(session.attrs[2].id, 143u);
    EXPECT_EQ(session.attrs[2].values, (Values{3}));
    EXPECT_EQ(session.attrs[1].pos, base + 7);

    ASSERT_NE(ops[2]->Find(76), nullptr);
    EXPECT_EQ(ops[2]->Find(76)->values, (Values{-1, 300}));
    EXPECT_EQ(ops[3]->Find(164)->values, (Values{1.5, -2}));
    EXPECT_EQ(ops[4]->Find(171)->type, 0xC9u);
    EXPECT_EQ(ops[4]->Find(171)->values, (Values{0x48, 0x100}));
    EXPECT_EQ(ops[4]->Find(175)->values, (Values{7, 9}));
    EXPECT_EQ(ops[5]->Find(163)->values, (Values{0x12345678}));
    EXPECT_EQ(ops[5]->Find(161)->values, (Values{-2}));
    EXPECT_EQ(ops[4]->Find(999), nullptr);

    EXPECT_TRUE(ops[5]->hasData);
    EXPECT_EQ(std::string(ops[5]->data.begin(), ops[5]->data.end()), "abc");
    EXPECT_EQ(ops[5]->dataPos, ops[5]->tagPos + 1);
    EXPECT_EQ(ops[6]->data, (std::vector<uint8_t>{0x1B, 0x00})) << "data is skipped by length";
    EXPECT_EQ(ops[7]->Find(66)->values, (Values{-10, 20, 30, 40}));
    EXPECT_FALSE(ops[8]->hasData);
    EXPECT_TRUE(ops[8]->attrs.empty());
}

TEST(PxlRead, HeaderRecordsTheClass)
{
    struct Case {
        const char *header;
        int cls, rev;
    } cases[] = {
        {") HP-PCL XL;3;0;\n", 3, 0},
        {") HP-PCL XL;2;1\n", 2, 1},
        {") HP-PCL XL;1;1;Copyright text\n", 1, 1},
    };
    for (const Case &c : cases) {
        PxlJob j;
        EXPECT_TRUE(Read(c.header, &j)) << c.header << j.message;
        EXPECT_EQ(j.protocolClass, c.cls) << c.header;
        EXPECT_EQ(j.protocolRevision, c.rev) << c.header;
    }
}

struct Damage {
    const char *name;
    std::string bytes;
    PxlError error;
    size_t pos;
};

TEST(PxlRead, RefusesDamagedStreams)
{
    const size_t h = kHead.size();
    const std::string s = kHead;
    const Damage cases[] = {
        {"byte that is no tag", s + "\x41\x3F", PXL_ERR_UNKNOWN_TAG, h + 1},
        {"undefined data type", s + "\xC6\x00\xF8\x86\x41"s, PXL_ERR_UNKNOWN_TAG, h},
        {"undefined operator", s + "\x87", PXL_ERR_UNKNOWN_TAG, h},
        {"escape that is no exit", s + "\x1B%-12346X", PXL_ERR_UNKNOWN_TAG, h},
        {"attribute id with no value", s + "\xF8\x86\x41", PXL_ERR_ATTR_NO_VALUE, h},
        {"id after an operator", s + "\xC0\x00\xF8\x86\x41\xF8\x86"s, PXL_ERR_ATTR_NO_VALUE,
         h + 5},
        {"two values, one id", s + "\xC0\x00\xC0\x01\xF8\x86\x41"s, PXL_ERR_VALUE_NO_ATTR, h},
        {"value before the operator", s + "\xC0\x00\x41"s, PXL_ERR_VALUE_NO_ATTR, h},
        {"value at the end", s + "\x41\xC1\x00\x01"s, PXL_ERR_VALUE_NO_ATTR, h + 1},
        {"value before embedded data", s + "\x41\xC0\x00\xFB\x01x"s, PXL_ERR_VALUE_NO_ATTR,
         h + 1},
        {"value before the exit", s + "\xC0\x00"s + kUel, PXL_ERR_VALUE_NO_ATTR, h},
        {"attribute list at the end", s + "\xC0\x00\xF8\x86"s, PXL_ERR_NO_OPERATOR, h + 4},
        {"attribute list before the exit", s + "\xC0\x00\xF8\x86"s + kUel, PXL_ERR_NO_OPERATOR,
         h + 4},
        {"attribute list before data", s + "\x41\xC0\x00\xF8\x86\xFB\x01x"s,
         PXL_ERR_NO_OPERATOR, h + 5},
        {"undefined attribute id", s + "\xC0\x00\xF8\x01\x41"s, PXL_ERR_UNKNOWN_ATTR, h + 2},
        {"undefined two-byte id", s + "\xC0\x00\xF9\x86\x01\x41"s, PXL_ERR_UNKNOWN_ATTR, h + 2},
        {"one attribute twice", s + "\xC0\x00\xF8\x86\xC0\x00\xF8\x86\x41"s,
         PXL_ERR_DUPLICATE_ATTR, h + 6},
        {"array length as sint16", s + "\xC8\xC3\x02\x00"s "ab\xF8\x81\x47",
         PXL_ERR_ARRAY_LENGTH, h + 1},
        {"array length missing", s + "\xC8\xF8\x81\x47", PXL_ERR_ARRAY_LENGTH, h + 1},
        {"cut uint16", s + "\xC1\x01", PXL_ERR_TRUNCATED, h},
        {"cut real32_xy", s + "\xD5\x00\x00\x80\x3F\x00"s, PXL_ERR_TRUNCATED, h},
        {"cut array elements", s + "\xC9\xC0\x03\x01\x00\x02\x00"s, PXL_ERR_TRUNCATED, h},
        {"cut array length", s + "\xC8\xC1\x05", PXL_ERR_TRUNCATED, h},
        {"array tag alone", s + "\xC8", PXL_ERR_TRUNCATED, h},
        {"cut attribute id", s + "\xC0\x00\xF8"s, PXL_ERR_TRUNCATED, h + 2},
        {"cut two-byte id", s + "\xC0\x00\xF9\x86"s, PXL_ERR_TRUNCATED, h + 2},
        {"cut embedded length", s + "\x41\xFA\x01\x00"s, PXL_ERR_TRUNCATED, h + 1},
        {"cut exit", s + "\x42\x1B%-123", PXL_ERR_TRUNCATED, h + 1},
        {"embedded block too long", s + "\xB1\xFB\x05" "abcd", PXL_ERR_EMBED_TOO_LONG, h + 1},
        {"embedded length of 4 GiB", s + "\xB1\xFA\xFF\xFF\xFF\xFF" "abcd",
         PXL_ERR_EMBED_TOO_LONG, h + 1},
        {"embedded data first", s + "\xFB\x01x", PXL_ERR_EMBED_PLACE, h},
        {"two blocks for one operator", s + "\xB1\xFB\x01x\xFB\x01y", PXL_ERR_EMBED_PLACE,
         h + 4},
        {"no stream header", "hello\n", PXL_ERR_HEADER, 0},
        {"header misspelt", ") HP-PCL XL 2;0;\n", PXL_ERR_HEADER, 0},
        {"header class not a number", ") HP-PCL XL;x;0;\n", PXL_ERR_HEADER, 0},
        {"header revision missing", ") HP-PCL XL;2;\n", PXL_ERR_HEADER, 0},
        {"header high byte first", "( HP-PCL XL;2;0;\n", PXL_ERR_HEADER, 0},
        {"header unknown class", ") HP-PCL XL;4;0;\n", PXL_ERR_HEADER, 0},
        {"header without line feed", ") HP-PCL XL;2;0;", PXL_ERR_TRUNCATED, 0},
        {"bad header after PJL", kUel + "@PJL\n) HP-PCL XL;2;x;\n", PXL_ERR_HEADER, 14},
        {"PJL line without line feed", kUel + "@PJL SET X=1", PXL_ERR_TRUNCATED, 9},
        {"PJL prefix cut", kUel + "@PJ", PXL_ERR_TRUNCATED, 9},
        {"not a PJL command", "@PJLX\n", PXL_ERR_HEADER, 0},
        {"blank line in the PJL section", kUel + "\n", PXL_ERR_HEADER, 9},
        {"text after the closing exit", s + "\x42" + kUel + "junk\n", PXL_ERR_HEADER,
         h + 1 + kUel.size()},
    };
    for (const Damage &c : cases) {
        PxlJob j;
        EXPECT_FALSE(Read(c.bytes, &j)) << c.name;
        EXPECT_EQ(j.error, c.error) << c.name << ": " << j.message;
        EXPECT_EQ(j.errorPos, c.pos) << c.name << ": " << j.message;
        EXPECT_FALSE(j.message.empty()) << c.name;
    }
}

TEST(PxlRead, KeepsWhatCameBeforeARefusal)
{
    PxlJob j;
    EXPECT_FALSE(Read(kUel + kHead + "\xC0\x00\xF8\x86\x41\x3F"s, &j));
    ASSERT_EQ(PxlOperators(j).size(), 1u);
    EXPECT_EQ(PxlOperators(j)[0]->tag, 0x41u);
    EXPECT_TRUE(Read("", &j)) << "an empty job has nothing to refuse";
    EXPECT_TRUE(j.items.empty());
}

TEST(PxlRead, ListingLines)
{
    struct Case {
        const char *name;
        std::string stream;
        const char *line;
    } cases[] = {
        {"scalars", "\xC0\x00\xF8\x86\xC1\x58\x02\xF8\x31\x41"s,
         "BeginSession Measure=ubyte(0) PageCopies=uint16(600)"},
        {"xy and box", "\xD3\xFF\xFF\x2C\x01\xF8\x4C\x6B", "SetCursor Point=sint16_xy(-1 300)"},
        {"reals", "\xC5\x00\x00\xC0\x3F\xF8\xA6\x6F"s, "SetFont CharSize=real32(1.5)"},
        {"text array", "\xC8\xC0\x06OTT100\xF8\xA8\x55",
         "RemoveFont FontName=ubyte_array[6]\"OTT100\""},
        {"number array", "\xC9\xC0\x02\x48\x00\x00\x01\xF8\xAB\xA8"s,
         "Text TextData=uint16_array[2](72 256)"},
        {"embedded data", "\xB1\xFB\x03" "abc", "ReadImage +data 3 bytes"},
        {"bare operator", "\x42", "EndSession"},
    };
    for (const Case &c : cases) {
        PxlJob j;
        ASSERT_TRUE(Read(kHead + c.stream, &j)) << c.name << ": " << j.message;
        ASSERT_EQ(j.items.size(), 2u) << c.name;
        EXPECT_EQ(PxlItemText(j.items[1]), c.line) << c.name;
    }

    std::string longArray = "\xC8\xC0\x14";
    for (int i = 0; i < 20; i++)
        longArray += (char)i;
    PxlJob j;
    ASSERT_TRUE(Read(kHead + longArray + "\xF8\x06\x6A", &j));
    EXPECT_EQ(PxlItemText(j.items[1]),
              "SetColorSpace PaletteData=ubyte_array[20](0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 ...)");
}

}  // namespace
