// The configuration block's layout, its chain of typed blocks and the custom paper entries.
#include "settings/cfgblock.h"
#include "tests/support/cfgbuild.h"


#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

LONG Le16(const std::vector<BYTE> &b, size_t off)
{
    return (LONG)(WORD)(b[off] | b[off + 1] << 8);
}

// The stored image: the block as it is (its layout is held by the header's static_asserts)
// with the format's version and head size, slots without handles or pointers, then the
// sections' bytes; a built block's slot holds its section's handle.
TEST(CfgLayout, BuiltImageIsTheBlockThenTheSections)
{
    CfgBuilder b;
    b.Head().CfgThroughput = 35;
    b.Flags(0x4000001).Words(CFGSECT_TRAY_ID, {7, -2}).Default(CFGSECT_TRAY_ID, 1);
    b.UpdateType(CFGSECT_TRAY_ID, 2);
    const std::vector<BYTE> img = b.Image();

    ASSERT_EQ(img.size(), sizeof(CfgInfo) + 4u);
    CfgInfo head;
    memcpy(&head, img.data(), sizeof head);
    EXPECT_EQ(CfgVal(head.CfgVersion), 37);
    EXPECT_EQ(CfgVal(head.CfgHeaderSize), 362);
    EXPECT_EQ(CfgVal(head.CfgThroughput), 35);
    EXPECT_EQ(CfgVal(head.CfgFlags), 0x4000001u);
    const SectInfo &slot = head.CfgSections[CFGSECT_TRAY_ID];
    EXPECT_EQ(CfgVal(slot.nCount), 2) << "count";
    EXPECT_EQ(CfgVal(slot.nEntrySize), 2) << "entry size";
    EXPECT_EQ(CfgVal(slot.nLength), 4) << "length";
    EXPECT_EQ(CfgVal(slot.nDefault), 1) << "default";
    EXPECT_EQ(CfgVal(slot.nUpdateType), 2) << "update type";
    EXPECT_EQ(CfgVal(slot.hData), nullptr) << "no handle in a stored image";
    EXPECT_EQ(CfgVal(slot.pData), nullptr) << "no pointer in a stored image";
    EXPECT_EQ(Le16(img, sizeof(CfgInfo)), 7) << "section data follows the block";
    EXPECT_EQ(Le16(img, sizeof(CfgInfo) + 2), 0xFFFE);

    HGLOBAL hCfg = b.Build();
    ASSERT_NE(hCfg, nullptr);
    SectInfo live = CfgSlot(hCfg, CFGSECT_TRAY_ID);
    EXPECT_NE(CfgVal(live.hData), nullptr);
    EXPECT_EQ(GlobalSize(live.hData), 4u) << "a live block's slot holds its section's handle";
    CfgFreeBlock(hCfg);
}

// The five chain headers, written out by hand: type, data offset, length, magic 0x3C3C,
// eight zero bytes.
struct HdrBytes {
    size_t off;
    BYTE bytes[16];
};
const HdrBytes kChain[] = {
    {154, {0x00, 0x00, 0xAA, 0x00, 0x20, 0x00, 0x3C, 0x3C}},
    {202, {0x01, 0x00, 0xDA, 0x00, 0x80, 0x00, 0x3C, 0x3C}},
    {346, {0x02, 0x00, 0x6A, 0x01, 0x01, 0x06, 0x3C, 0x3C}},
    {1899, {0x03, 0x00, 0x7B, 0x07, 0x08, 0x00, 0x3C, 0x3C}},
    {1923, {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x3C, 0x3C}},
};

// A movable block of exactly one CfgInfo filled with 0xAA, so that the sanitizer sees any
// access past its end.
class CfgChain : public ::testing::Test {
protected:
    void SetUp() override
    {
        h_ = GlobalAlloc(GMEM_MOVEABLE, sizeof(CfgInfo));
        p_ = (BYTE *)GlobalLock(h_);
        memset(p_, 0xAA, sizeof(CfgInfo));
    }
    void TearDown() override
    {
        GlobalUnlock(h_);
        GlobalFree(h_);
    }
    CfgInfo *Cfg() { return (CfgInfo *)p_; }
    BOOL AllIs(size_t from, size_t to, BYTE v) const
    {
        for (size_t i = from; i < to; i++)
            if (p_[i] != v)
                return FALSE;
        return TRUE;
    }
    HGLOBAL h_ = nullptr;
    BYTE *p_ = nullptr;
};

TEST_F(CfgChain, HeadersAreWrittenExactlyAndNothingElse)
{
    InitializeCFGInfoHdrs(Cfg());
    BYTE want[sizeof(CfgInfo)];
    memset(want, 0xAA, sizeof(want));
    for (const HdrBytes &h : kChain)
        memcpy(want + h.off, h.bytes, 16);
    for (size_t i = 0; i < sizeof(CfgInfo); i++)
        ASSERT_EQ(p_[i], want[i]) << "byte " << i;
}

TEST_F(CfgChain, ClearingZeroesBlockDataAndKeepsTheHead)
{
    InitializeCFGInfoHdrs(Cfg());
    InitializeAllCFGSections(Cfg());
    EXPECT_TRUE(AllIs(0, 154, 0xAA)) << "the head before the chain keeps its values";
    EXPECT_TRUE(AllIs(170, 202, 0)) << "block 0";
    EXPECT_TRUE(AllIs(218, 346, 0)) << "custom cover and print records";
    EXPECT_TRUE(AllIs(362, 1899, 0)) << "section table";
    EXPECT_TRUE(AllIs(1915, 1923, 0)) << "description handle and reserved word";
    for (const HdrBytes &h : kChain)
        EXPECT_EQ(memcmp(p_ + h.off, h.bytes, 16), 0) << "header at " << h.off;
}

// A damaged chain ends the walk at the damage: no write before the chain or past the block,
// no endless loop.
struct ChainDamage {
    const char *name;
    size_t hdr;      // header to damage
    size_t field;    // byte offset of the 16-bit field in the header
    SHORT value;
    int cleared;     // how many of the four blocks are zeroed (in chain order)
};
const ChainDamage kDamage[] = {
    {"negative type", 202, 0, -1, 1},
    {"type above 4", 202, 0, 5, 1},
    {"type 4 is walked", 202, 0, 4, 4},
    {"end marker early", 202, 0, 256, 1},
    {"data offset backwards (a loop)", 154, 2, 122, 0},
    {"data offset onto its header", 202, 2, 202, 1},
    {"data offset past the block", 346, 2, 2000, 2},
    {"negative length", 346, 4, -16, 2},
    {"data ends past 1926", 1899, 4, 12, 3},
    {"next header would cross the block's end", 1899, 4, 11, 4},
    {"length pointing backwards", 154, 4, -100, 0},
};

TEST_F(CfgChain, DamagedChainStopsTheWalk)
{
    const size_t data[4][2] = {{170, 202}, {218, 346}, {362, 1899}, {1915, 1923}};
    for (const ChainDamage &d : kDamage) {
        SCOPED_TRACE(d.name);
        memset(p_, 0xAA, sizeof(CfgInfo));
        InitializeCFGInfoHdrs(Cfg());
        memcpy(p_ + d.hdr + d.field, &d.value, 2);
        InitializeAllCFGSections(Cfg());
        EXPECT_TRUE(AllIs(0, 154, 0xAA));
        for (int i = 0; i < 4; i++) {
            BOOL zero = AllIs(data[i][0], data[i][1], 0);
            if (i < d.cleared)
                EXPECT_TRUE(zero) << "block " << i << " should be cleared";
            else
                EXPECT_TRUE(AllIs(data[i][0], data[i][1], 0xAA)) << "block " << i << " untouched";
        }
    }
}

// The walk over bytes other than a whole block (a stored head), and what a step answers.
struct WalkCase {
    const char *name;
    size_t cb;                                      // bytes walked
    std::vector<std::pair<size_t, SHORT>> edits;    // 16-bit values written at offsets first
    SHORT stopType;                                 // the step answers stopAnswer at this type
    int stopAnswer;
    BOOL ok;
    const char *steps;                              // the headers handed over: type@offset
};
const WalkCase kWalks[] = {
    {"the chain as written", sizeof(CfgInfo), {}, -1, 0, TRUE,
     "0@154 1@202 2@346 3@1899 256@1923"},
    {"data after a gap", sizeof(CfgInfo), {{156, 180}, {158, 22}}, -1, 0, TRUE,
     "0@154 1@202 2@346 3@1899 256@1923"},
    {"a stored head ends at the section table", 362, {}, 2, CFGWALK_DONE, TRUE,
     "0@154 1@202 2@346"},
    {"a stored head walked on", 362, {}, -1, 0, FALSE, "0@154 1@202 2@346"},
    {"bytes ending inside a header", 210, {}, -1, 0, FALSE, "0@154"},
    {"a step that refuses", sizeof(CfgInfo), {}, 1, CFGWALK_FAIL, FALSE, "0@154 1@202"},
    {"a step that ends the walk", sizeof(CfgInfo), {}, 0, CFGWALK_DONE, TRUE, "0@154"},
    {"an end marker early", sizeof(CfgInfo), {{346, 256}}, -1, 0, TRUE, "0@154 1@202 256@346"},
};

struct WalkLog {
    const WalkCase *c;
    std::string steps;
};

int LogStep(const CFGCHAINSTEP *pStep, void *pCtx)
{
    WalkLog &log = *(WalkLog *)pCtx;
    log.steps += (log.steps.empty() ? "" : " ") + std::to_string(pStep->sType) + "@" +
                 std::to_string(pStep->lHdr);
    return pStep->sType == log.c->stopType ? log.c->stopAnswer : CFGWALK_NEXT;
}

TEST_F(CfgChain, WalkHandsOverEachHeaderAndHonoursTheStepsAnswer)
{
    for (const WalkCase &c : kWalks) {
        InitializeCFGInfoHdrs(Cfg());
        for (const auto &e : c.edits)
            memcpy(p_ + e.first, &e.second, 2);
        // The bytes walked lie at the end of a buffer of their own length.
        std::vector<BYTE> bytes(p_, p_ + c.cb);
        WalkLog log = {&c, ""};
        EXPECT_EQ(CfgWalkChain(bytes.data(), (DWORD)bytes.size(), LogStep, &log), c.ok) << c.name;
        EXPECT_EQ(log.steps, c.steps) << c.name;
    }
}

struct CustomCase {
    const char *name;
    LONG a, b, index;
    BOOL expected;
};
const CustomCase kCustom[] = {
    {"index A", 3, -1, 3, TRUE},
    {"another paper", 3, -1, 4, FALSE},
    {"-1 with no alias", 3, -1, -1, FALSE},
    {"alias B", 3, 5, 5, TRUE},
    {"A with an alias", 3, 5, 3, TRUE},
    {"-1 with no custom paper at all", -1, -1, -1, FALSE},
    {"alias only", -1, 2, 2, TRUE},
};

TEST(CfgCustomPaper, IndexIsCustomWhenItIsAOrAnAliasB)
{
    CfgBuilder b;
    for (const CustomCase &c : kCustom) {
        b.Head().CfgCustomPaper.iPaperA = c.a;
        b.Head().CfgCustomPaper.iPaperB = c.b;
        EXPECT_EQ(CfgIsCustomPaperIndex(&b.Head(), c.index), c.expected) << c.name;
    }
}

}  // namespace
