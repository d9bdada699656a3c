// The byte layer: flush thresholds of the command buffer.
#include "pclxl/xlbuf.h"
#include "tests/pclxl/xlmemdev.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Lengths = std::vector<size_t>;
using Bytes = std::vector<uint8_t>;

// Fills the buffer with k pending bytes 0, 1, 2...
void Pend(XLMemDev &m, int k)
{
    for (int i = 0; i < k; i++)
        WriteBYTE(&m, (BYTE)i);
}

struct Primitive {
    const char *name;
    std::function<void(XLMemDev &)> write;
    Bytes bytes;  // what it appends
};

const Primitive kPrimitives[] = {
    {"byte", [](XLMemDev &m) { WriteBYTE(&m, 0xA5); }, {0xA5}},
    {"word", [](XLMemDev &m) { WriteWORD(&m, 0xBEEF); }, {0xEF, 0xBE}},
    {"real", [](XLMemDev &m) { WriteReal(&m, 1.5f); }, {0x00, 0x00, 0xC0, 0x3F}},
};

TEST(XLBuf, FlushThresholds)
{
    struct Case {
        const char *name;
        int pending;
        int primitive;  // index into kPrimitives
        Lengths before;  // writes made by the value
        int after;       // bytes pending afterwards
    } cases[] = {
        {"byte at 254 fits", 254, 0, {}, 255},
        {"byte at 255 flushes", 255, 0, {255}, 1},
        {"word at 253 fits", 253, 1, {}, 255},
        {"word at 254 flushes", 254, 1, {254}, 2},
        {"word at 255 flushes", 255, 1, {255}, 2},
        {"real at 251 fits", 251, 2, {}, 255},
        {"real at 252 flushes", 252, 2, {252}, 4},
        {"real at 253 flushes", 253, 2, {253}, 4},
        {"real at 255 flushes", 255, 2, {255}, 4},
    };
    for (const Case &c : cases) {
        XLMemDev m;
        Pend(m, c.pending);
        ASSERT_TRUE(m.writes.empty()) << c.name;
        kPrimitives[c.primitive].write(m);
        EXPECT_EQ(m.Lengths(), c.before) << c.name;
        EXPECT_EQ(m.cbPending, c.after) << c.name;
        FlushCmdBuf(&m);
        Bytes expect;
        for (int i = 0; i < c.pending; i++)
            expect.push_back((uint8_t)i);
        const Bytes &v = kPrimitives[c.primitive].bytes;
        expect.insert(expect.end(), v.begin(), v.end());
        EXPECT_EQ(m.Bytes(), expect) << c.name << ": bytes leave in order";
    }
}

// At every fill level a value lands whole in one write and no write passes 255 bytes.
TEST(XLBuf, NoValueSpansTwoWrites)
{
    for (const Primitive &p : kPrimitives) {
        for (int pending = 0; pending <= 255; pending++) {
            XLMemDev m;
            Pend(m, pending);
            p.write(m);
            ASSERT_LE(m.cbPending, 255) << p.name << " at " << pending;
            size_t before = m.writes.size();
            FlushCmdBuf(&m);
            ASSERT_EQ(m.writes.size(), before + 1) << p.name << " at " << pending;
            const Bytes &last = m.writes.back();
            ASSERT_GE(last.size(), p.bytes.size()) << p.name << " at " << pending;
            EXPECT_TRUE(std::equal(p.bytes.begin(), p.bytes.end(),
                                   last.end() - p.bytes.size()))
                << p.name << " at " << pending;
            for (size_t len : m.Lengths())
                ASSERT_LE(len, 255u) << p.name << " at " << pending;
        }
    }
}

TEST(XLBuf, DwordMaySplitBetweenItsHalves)
{
    XLMemDev m;
    Pend(m, 253);
    WriteDWORD(&m, 0x11223344);
    EXPECT_EQ(m.Lengths(), (Lengths{255})) << "the low half fills the buffer";
    EXPECT_EQ(m.writes[0][253], 0x44);
    EXPECT_EQ(m.writes[0][254], 0x33);
    EXPECT_EQ(m.cbPending, 2);
    EXPECT_EQ(m.pBlock[0], 0x22);
    EXPECT_EQ(m.pBlock[1], 0x11);
}

TEST(XLBuf, FlushEmptiesTheBufferEvenWhenTheSinkFails)
{
    XLMemDev m;
    m.failFrom = 0;
    Pend(m, 10);
    EXPECT_FALSE(FlushCmdBuf(&m));
    EXPECT_EQ(m.cbPending, 0);
    EXPECT_TRUE(m.writes.empty());
    m.failFrom = -1;
    WriteBYTE(&m, 7);
    EXPECT_TRUE(FlushCmdBuf(&m));
    EXPECT_EQ(m.Bytes(), (Bytes{7})) << "nothing of the failed write is sent again";
}

TEST(XLBuf, RealIsTheBitPattern)
{
    EXPECT_EQ(float2long(1.5f), 0x3FC00000u);
    EXPECT_EQ(float2long(-2.0f), 0xC0000000u);
    EXPECT_EQ(float2long(0.0f), 0u);
}

}  // namespace
