// Value, array and token writers, read back with the stream reader.
#include "pclxl/xlattr.h"
#include "pclxl/xlbuf.h"
#include "pclxl/xltoken.h"
#include "tests/pclxl/xlmemdev.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Values = std::vector<double>;
using Bytes = std::vector<uint8_t>;
using Write = std::function<BOOL(XLMemDev &)>;

// Writer output decoded as one operator; the test fails when it is not one. The values are
// the point here, not the operators they are given to: the protocol is not checked.
const PxlItem *OneOperator(const XLMemDev &m, PxlJob *job, const char *name)
{
    EXPECT_TRUE(XLMemDecodeStream(m, job, false)) << name << ": " << job->message << " at "
                                           << job->errorPos;
    EXPECT_EQ(PxlOperators(*job).size(), 1u) << name;
    return PxlOperators(*job).size() == 1 ? PxlOperators(*job)[0] : nullptr;
}

TEST(XLAttr, ValueWritersReadBack)
{
    struct Case {
        const char *name;
        Write write;
        BYTE op;
        unsigned tag;
        unsigned id;
        Values values;
    } cases[] = {
        {"ubyte", [](XLMemDev &m) { return PCLAddBYTEAttr(&m, 200, 44); }, 0x7B, 0xC0, 44,
         {200}},
        {"uint16", [](XLMemDev &m) { return PCLAddWORDAttr(&m, 65535, 49); }, 0x44, 0xC1, 49,
         {65535}},
        {"sint16", [](XLMemDev &m) { return PCLAddINTAttr(&m, -90, 41); }, 0x76, 0xC3, 41,
         {-90}},
        {"uint32", [](XLMemDev &m) { return PCLAddDWORDAttr(&m, 0xFEDCBA98, 163); }, 0x53,
         0xC2, 163, {0xFEDCBA98}},
        {"sint32", [](XLMemDev &m) { return PCLAddLONGAttr(&m, -70000, 161); }, 0x64, 0xC4,
         161, {-70000}},
        {"real32", [](XLMemDev &m) { return PCLAddREALAttr(&m, 1.5f, 177); }, 0x7D, 0xC5, 177,
         {1.5}},
        {"ubyte_xy", [](XLMemDev &m) { return PCLAddXyBYTEAttr(&m, 255, 0, 76); }, 0x6B, 0xD0,
         76, {255, 0}},
        {"uint16_xy", [](XLMemDev &m) { return PCLAddXyWORDAttr(&m, 600, 65535, 137); }, 0x41,
         0xD1, 137, {600, 65535}},
        {"sint16_xy", [](XLMemDev &m) { return PCLAddXyINTAttr(&m, -32768, 32767, 76); }, 0x6B,
         0xD3, 76, {-32768, 32767}},
        {"real32_xy", [](XLMemDev &m) { return PCLAddXyREALAttr(&m, 0.5f, -2.25f, 164); }, 0x65,
         0xD5, 164, {0.5, -2.25}},
        {"ubyte_box in the order given",
         [](XLMemDev &m) { return PCLAddBoxBYTEAttr(&m, 40, 30, 20, 255, 66); }, 0xA0, 0xE0, 66,
         {40, 30, 20, 255}},
        {"sint16_box", [](XLMemDev &m) { return PCLAddBoxINTAttr(&m, -1, 2, -32768, 32767, 66); },
         0xA1, 0xE3, 66, {-1, 2, -32768, 32767}},
    };
    for (const Case &c : cases) {
        XLMemDev m;
        EXPECT_TRUE(c.write(m)) << c.name;
        EXPECT_TRUE(WriteOperator(&m, c.op)) << c.name;
        EXPECT_EQ(m.writes.size(), 1u) << c.name << ": an operator leaves in one write";
        EXPECT_EQ(m.cbPending, 0) << c.name;
        PxlJob job;
        const PxlItem *op = OneOperator(m, &job, c.name);
        if (!op)
            continue;
        EXPECT_EQ(op->tag, c.op) << c.name;
        ASSERT_EQ(op->attrs.size(), 1u) << c.name;
        EXPECT_EQ(op->attrs[0].type, c.tag) << c.name;
        EXPECT_EQ(op->attrs[0].id, c.id) << c.name;
        EXPECT_EQ(op->attrs[0].values, c.values) << c.name;
    }
}

TEST(XLAttr, RefusesWhatItsTagCannotSay)
{
    static const WORD words[65536] = {};
    static const LONG longs[65536] = {};
    const LONG wide[] = {1, 2, 40000};
    const LONG low[] = {-32769};
    struct Case {
        const char *name;
        Write write;
    } cases[] = {
        {"ubyte 256", [](XLMemDev &m) { return PCLAddBYTEAttr(&m, 256, 44); }},
        {"ubyte -1", [](XLMemDev &m) { return PCLAddBYTEAttr(&m, -1, 44); }},
        {"uint16 65536", [](XLMemDev &m) { return PCLAddWORDAttr(&m, 65536, 49); }},
        {"uint16 -1", [](XLMemDev &m) { return PCLAddWORDAttr(&m, -1, 49); }},
        {"sint16 32768", [](XLMemDev &m) { return PCLAddINTAttr(&m, 32768, 41); }},
        {"sint16 -32769", [](XLMemDev &m) { return PCLAddINTAttr(&m, -32769, 41); }},
        {"ubyte_xy y 256", [](XLMemDev &m) { return PCLAddXyBYTEAttr(&m, 0, 256, 76); }},
        {"uint16_xy x -1", [](XLMemDev &m) { return PCLAddXyWORDAttr(&m, -1, 0, 137); }},
        {"sint16_xy y 40000", [](XLMemDev &m) { return PCLAddXyINTAttr(&m, 0, 40000, 76); }},
        {"ubyte_box d -1", [](XLMemDev &m) { return PCLAddBoxBYTEAttr(&m, 0, 0, 0, -1, 66); }},
        {"sint16_box c 70000",
         [](XLMemDev &m) { return PCLAddBoxINTAttr(&m, 0, 0, 70000, 0, 66); }},
        {"ubyte array of 65536",
         [](XLMemDev &m) { return PCLAddBYTEArrayAttr(&m, (const BYTE *)words, 65536); }},
        {"uint16 array of 65536", [](XLMemDev &m) { return PCLAddWORDArrayAttr(&m, words, 65536); }},
        {"sint array of 65536", [](XLMemDev &m) { return PCLAddINTArrayAttr(&m, longs, 65536); }},
        {"sint array with 40000", [&](XLMemDev &m) { return PCLAddINTArrayAttr(&m, wide, 3); }},
        {"sint array with -32769", [&](XLMemDev &m) { return PCLAddINTArrayAttr(&m, low, 1); }},
        {"char codes, 65536", [](XLMemDev &m) { return PCLOutputCharCode(&m, words, 2, 65536); }},
        {"array without data", [](XLMemDev &m) { return PCLAddBYTEArrayAttr(&m, nullptr, 3); }},
        {"embedded bytes without data", [](XLMemDev &m) { return WriteBYTEArray(&m, nullptr, 3); }},
        {"embedded words past 4 GiB",
         [](XLMemDev &m) { return WriteWORDArray(&m, words, 0x80000000u); }},
    };
    for (const Case &c : cases) {
        XLMemDev m;
        PCLAddBYTEAttr(&m, 7, 44);  // an attribute list under way
        SetLastError(0);
        EXPECT_FALSE(c.write(m)) << c.name;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.name;
        EXPECT_EQ(m.cbPending, 4) << c.name << ": nothing appended";
        EXPECT_TRUE(m.writes.empty()) << c.name << ": nothing sent";
        WriteOperator(&m, 0x7B);
        PxlJob job;
        const PxlItem *op = OneOperator(m, &job, c.name);
        if (op) {
            EXPECT_EQ(op->attrs.size(), 1u) << c.name << ": the list under way is intact";
        }
    }
}

TEST(XLAttr, ArraysTakeTheNarrowestTag)
{
    static BYTE bytes[256];
    for (int i = 0; i < 256; i++)
        bytes[i] = (BYTE)i;
    const WORD small[] = {0, 255, 7};
    const WORD big[] = {0, 256, 7};
    const LONG fits[] = {0, 255, 7};
    const LONG negative[] = {200, -1, 7};
    const LONG wide[] = {200, 256, 32767, -32768};
    struct Glyph {
        WORD wChar;
        SHORT sWidth;
        WORD wDevCode;
    };
    const Glyph glyphs[] = {{0x41, 10, 3}, {0x42, 11, 200}};
    struct Case {
        const char *name;
        Write write;
        Bytes head;  // tag and length as written
        Values values;
    } cases[] = {
        {"ubyte array of 0", [](XLMemDev &m) { return PCLAddBYTEArrayAttr(&m, bytes, 0); },
         {0xC8, 0xC0, 0x00}, {}},
        {"ubyte array of 255", [](XLMemDev &m) { return PCLAddBYTEArrayAttr(&m, bytes, 255); },
         {0xC8, 0xC0, 0xFF}, {}},
        {"ubyte array of 256", [](XLMemDev &m) { return PCLAddBYTEArrayAttr(&m, bytes, 256); },
         {0xC8, 0xC1, 0x00, 0x01}, {}},
        {"words below 256 as bytes", [&](XLMemDev &m) { return PCLAddWORDArrayAttr(&m, small, 3); },
         {0xC8, 0xC0, 0x03}, {0, 255, 7}},
        {"one word of 256 makes uint16",
         [&](XLMemDev &m) { return PCLAddWORDArrayAttr(&m, big, 3); }, {0xC9, 0xC0, 0x03},
         {0, 256, 7}},
        {"signed 0..255 as bytes", [&](XLMemDev &m) { return PCLAddINTArrayAttr(&m, fits, 3); },
         {0xC8, 0xC0, 0x03}, {0, 255, 7}},
        {"one negative makes sint16",
         [&](XLMemDev &m) { return PCLAddINTArrayAttr(&m, negative, 3); }, {0xCB, 0xC0, 0x03},
         {200, -1, 7}},
        {"signed over 255 makes sint16",
         [&](XLMemDev &m) { return PCLAddINTArrayAttr(&m, wide, 4); }, {0xCB, 0xC0, 0x04},
         {200, 256, 32767, -32768}},
        {"char codes always uint16",
         [&](XLMemDev &m) {
             return PCLOutputCharCode(&m, &glyphs[0].wDevCode, sizeof(Glyph), 2);
         },
         {0xC9, 0xC0, 0x02}, {3, 200}},
    };
    for (Case &c : cases) {
        XLMemDev m;
        EXPECT_TRUE(c.write(m)) << c.name;
        WriteAttrID(&m, 74);
        WriteOperator(&m, 0x70);
        Bytes all = m.Bytes();
        ASSERT_GE(all.size(), c.head.size()) << c.name;
        EXPECT_EQ(Bytes(all.begin(), all.begin() + c.head.size()), c.head) << c.name;
        PxlJob job;
        const PxlItem *op = OneOperator(m, &job, c.name);
        if (!op || op->attrs.size() != 1)
            continue;
        EXPECT_EQ(op->attrs[0].type, c.head[0]) << c.name;
        EXPECT_EQ(op->attrs[0].id, 74u) << c.name;
        if (c.head[0] == 0xC8 && c.values.empty()) {
            size_t n = op->attrs[0].values.size();
            EXPECT_EQ(n, c.head.size() == 4 ? 256u : c.head[2]) << c.name;
            for (size_t i = 0; i < n; i++)
                EXPECT_EQ(op->attrs[0].values[i], (double)i) << c.name << " element " << i;
        } else {
            EXPECT_EQ(op->attrs[0].values, c.values) << c.name;
        }
    }
}

// A long attribute list spans several writes of at most 255 bytes and still reads back.
TEST(XLAttr, LongListsFlushOnTheWay)
{
    BYTE palette[768];
    for (int i = 0; i < 768; i++)
        palette[i] = (BYTE)(i * 7);
    XLMemDev m;
    PCLAddBYTEAttr(&m, 2, 3);
    PCLAddBYTEAttr(&m, 2, 2);
    PCLAddBYTEArrayAttr(&m, palette, 768);
    WriteAttrID(&m, 6);
    WriteOperator(&m, 0x6A);
    EXPECT_EQ(m.writes.size(), 4u);
    for (size_t len : m.Lengths())
        EXPECT_LE(len, 255u);
    PxlJob job;
    const PxlItem *op = OneOperator(m, &job, "palette");
    ASSERT_NE(op, nullptr);
    ASSERT_NE(op->Find(6), nullptr);
    ASSERT_EQ(op->Find(6)->values.size(), 768u);
    EXPECT_EQ(op->Find(6)->values[767], (double)(BYTE)(767 * 7));
}

TEST(XLToken, EmbeddedHeaders)
{
    struct Case {
        DWORD n;
        Bytes bytes;
    } cases[] = {
        {0, {0xFB, 0x00}},
        {255, {0xFB, 0xFF}},
        {256, {0xFA, 0x00, 0x01, 0x00, 0x00}},
        {0x12345678, {0xFA, 0x78, 0x56, 0x34, 0x12}},
    };
    for (const Case &c : cases) {
        XLMemDev m;
        EXPECT_TRUE(WriteEmbedHeader(&m, c.n)) << c.n;
        EXPECT_EQ(m.writes, std::vector<Bytes>{c.bytes}) << c.n << ": one write, flushed";
        EXPECT_EQ(m.cbPending, 0) << c.n;
    }
}

TEST(XLToken, EmbeddedArraysFollowTheirOperator)
{
    BYTE data[600];
    for (int i = 0; i < 600; i++)
        data[i] = (BYTE)(i ^ 0x5A);
    XLMemDev m;
    WriteOperator(&m, 0xB4);
    EXPECT_TRUE(WriteBYTEArray(&m, data, 600));
    EXPECT_EQ(m.Lengths(), (std::vector<size_t>{1, 5, 255, 255, 90}));
    EXPECT_EQ(m.cbPending, 0);
    const WORD words[] = {0x0102, 0xFFFF, 0};
    WriteOperator(&m, 0x6D);
    EXPECT_TRUE(WriteWORDArray(&m, words, 3));
    EXPECT_EQ(m.cbPending, 0);

    PxlJob job;
    ASSERT_TRUE(XLMemDecodeStream(m, &job, false)) << job.message;  // bare operators
    std::vector<const PxlItem *> ops = PxlOperators(job);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0]->data, Bytes(data, data + 600));
    EXPECT_EQ(ops[1]->data, (Bytes{0x02, 0x01, 0xFF, 0xFF, 0x00, 0x00}));
}

TEST(XLToken, OperatorReportsTheSink)
{
    XLMemDev m;
    m.failFrom = 0;
    PCLAddBYTEAttr(&m, 1, 44);
    EXPECT_FALSE(WriteOperator(&m, 0x7B));
    EXPECT_EQ(m.cbPending, 0) << "the buffer is emptied all the same";
    m.failFrom = -1;
    EXPECT_TRUE(WriteOperator(&m, 0x42));
    EXPECT_EQ(m.Bytes(), (Bytes{0x42}));
}

}  // namespace
