// Section blocks: allocation stops at the first failure and leaves what it made to the
// caller; locking, unlocking and freeing; the compiler's sizing rules; private copies.
#include "settings/cfgsect.h"
#include "settings/cfgupdate.h"
#include "tests/support/cfgbuild.h"
#include "tests/support/allocsweep.h"
#include "tests/support/leakcheck.h"

#include "platform/kernel/plat_test.h"

#include <gtest/gtest.h>
#include <string.h>

namespace {

using CfgSect = GlobalBlockTest;

const LONG kLengths[6] = {10, 0, 20, 30, 0, 40};

void Lengths(SectInfo *s)
{
    InitSectionInfo(s, 6);
    for (int k = 0; k < 6; k++) {
        s[k].nLength = kLengths[k];
        s[k].hData = (HGLOBAL)(UINT_PTR)0x1234;  // stale values from a stored form
        s[k].pData = (BYTE *)(UINT_PTR)0x5678;
    }
}

TEST_F(CfgSect, AllocationStopsAtTheFirstFailureAndKeepsWhatItMade)
{
    // The three non-empty slots 0, 2 and 3 come before slot 5; fail the first to fourth.
    const int kNonEmpty[4] = {0, 2, 3, 5};
    AllocSweep sweep;
    while (sweep.Next()) {
        const LONG fail = sweep.K();
        SCOPED_TRACE(::testing::Message() << "allocation " << fail << " fails");
        SectInfo s[6];
        Lengths(s);
        BOOL ok = sweep.Run([&] { return AllocSectionHandles(s, 6); });
        EXPECT_EQ(ok, !sweep.Failed());
        const LONG made = sweep.Failed() ? fail - 1 : 4;
        for (int k = 0; k < 6; k++) {
            BOOL held = FALSE;
            for (int j = 0; j < made; j++)
                held |= kNonEmpty[j] == k;
            EXPECT_EQ(s[k].hData != nullptr, held) << "slot " << k;
            EXPECT_EQ(CfgVal(s[k].pData), nullptr) << "slot " << k;
        }
        EXPECT_EQ(PLAT_GlobalLiveBlocks(), live_ + made);
        FreeSectionHandles(s, 6);
    }
    EXPECT_EQ(sweep.Allocations(), 4) << "one block for each non-empty slot";
}

TEST_F(CfgSect, LockUnlockAndFreeTheBlocksOfNonEmptySlots)
{
    SectInfo s[6];
    Lengths(s);
    ASSERT_TRUE(AllocSectionHandles(s, 6));
    ASSERT_TRUE(LockSectionHandles(s, 6));
    for (int k = 0; k < 6; k++) {
        SCOPED_TRACE(k);
        if (kLengths[k] == 0) {
            EXPECT_EQ(CfgVal(s[k].hData), nullptr);
            EXPECT_EQ(CfgVal(s[k].pData), nullptr);
            continue;
        }
        EXPECT_EQ(GlobalSize(s[k].hData), (SIZE_T)kLengths[k]);
        ASSERT_NE(CfgVal(s[k].pData), nullptr);
        for (LONG i = 0; i < kLengths[k]; i++)
            ASSERT_EQ(s[k].pData[i], 0) << "zero-filled";
    }
    UnlockSectionHandles(s, 6);
    for (int k = 0; k < 6; k++) {
        EXPECT_EQ(CfgVal(s[k].pData), nullptr);
        if (s[k].hData) {
            EXPECT_EQ(GlobalFlags(s[k].hData) & GMEM_LOCKCOUNT, 0u);
        }
    }
    FreeSectionHandles(s, 6);
    for (int k = 0; k < 6; k++)
        EXPECT_EQ(CfgVal(s[k].hData), nullptr);
}

TEST_F(CfgSect, LockingFailsForASlotWithLengthButNoBlock)
{
    SectInfo s[3];
    InitSectionInfo(s, 3);
    s[0].nLength = 8;
    s[2].nLength = 8;
    ASSERT_TRUE(AllocSectionHandles(s, 3));
    GlobalFree(s[2].hData);
    s[2].hData = nullptr;
    EXPECT_FALSE(LockSectionHandles(s, 3));
    UnlockSectionHandles(s, 3);
    EXPECT_EQ(GlobalFlags(s[0].hData) & GMEM_LOCKCOUNT, 0u);
    FreeSectionHandles(s, 3);

    s[1].nLength = -1;
    EXPECT_FALSE(AllocSectionHandles(s, 3)) << "a negative length";
    FreeSectionHandles(s, 3);
}

struct SizeCase {
    const char *name;
    LONG provisional;
    CfgSizeRule rule;
    LONG n;
    BOOL ok;
    LONG count, entrySize, length;
};
const SizeCase kSizes[] = {
    {"UTF-16 text", 5, {0, 2, 1}, 3, TRUE, 3, 12, 36},
    {"ANSI text", 5, {0, 1, 1}, 3, TRUE, 3, 6, 18},
    {"identifiers", 1, {0, 2, 0}, 4, TRUE, 4, 2, 8},
    {"paper records", 2, {0, 44, 0}, 3, TRUE, 3, 88, 264},
    {"no provisional size: untouched", 0, {0, 2, 1}, 3, TRUE, 0, 0, 0},
    {"empty list", 5, {0, 2, 1}, 0, TRUE, 0, 2, 0},
    {"length overflows 32 bits", 0x10000, {0, 2, 1}, 0x10000, FALSE, 0, 0, 0},
    {"entry size overflows 32 bits", 0x7FFFFFFF, {0, 2, 1}, 1, FALSE, 0, 0, 0},
    {"rule names no slot", 5, {53, 2, 1}, 3, FALSE, 0, 5, 0},
};

TEST(CfgSizeInfo, RulesSizeTheirSlots)
{
    for (const SizeCase &c : kSizes) {
        SectInfo s[CFG_NUM_SECTIONS];
        InitSectionInfo(s, CFG_NUM_SECTIONS);
        s[0].nEntrySize = c.provisional;
        EXPECT_EQ(SetSizeInfo(s, &c.rule, 1, c.n), c.ok) << c.name;
        EXPECT_EQ(CfgVal(s[0].nCount), c.count) << c.name;
        EXPECT_EQ(CfgVal(s[0].nEntrySize), c.entrySize) << c.name;
        EXPECT_EQ(CfgVal(s[0].nLength), c.length) << c.name;
    }
}

TEST_F(CfgSect, DuplicateIsAConvertedCopyAndTheOriginalStaysAnsi)
{
    HGLOBAL hCfg = CfgBuilder().PendingTexts(CFGSECT_TRAY_NAME, {"Upper", "Lower"}).Build();
    CfgInfo *pCfg = (CfgInfo *)GlobalLock(hCfg);
    const std::vector<BYTE> before = CfgSectionBytes(hCfg, CFGSECT_TRAY_NAME);

    SectInfo *pDup = DuplicateSectInfo(&pCfg->CfgSections[CFGSECT_TRAY_NAME], pCfg, nullptr);
    ASSERT_NE(pDup, nullptr);
    EXPECT_EQ(CfgVal(pDup->hData), nullptr);
    EXPECT_EQ(CfgVal(pDup->pData), (BYTE *)(pDup + 1)) << "the data follows the slot copy";
    EXPECT_EQ(CfgVal(pDup->nUpdateType), CFGUPD_NONE);
    EXPECT_EQ(CfgVal(pDup->nCount), 2);
    EXPECT_EQ(memcmp(pDup->pData, u"Upper", 12), 0);
    EXPECT_EQ(memcmp(pDup->pData + pDup->nEntrySize, u"Lower", 12), 0);

    EXPECT_EQ(CfgVal(pCfg->CfgSections[CFGSECT_TRAY_NAME].nUpdateType), CFGUPD_NAMES);
    EXPECT_EQ(CfgVal(pCfg->CfgSections[CFGSECT_TRAY_NAME].pData), nullptr) << "left unlocked";
    EXPECT_EQ(CfgSectionBytes(hCfg, CFGSECT_TRAY_NAME), before);
    DeleteDuplicateSect(pDup);

    PLAT_FailAllocation(1);
    EXPECT_EQ(DuplicateSectInfo(&pCfg->CfgSections[CFGSECT_TRAY_NAME], pCfg, nullptr), nullptr)
        << "no memory";
    GlobalUnlock(hCfg);
    CfgFreeBlock(hCfg);
}

TEST_F(CfgSect, DuplicateRefusesWhatItCannotConvertOrRead)
{
    // Entries over 128 bytes need a scratch block: its failure gives no copy.
    std::string longName(100, 'x');
    HGLOBAL hCfg = CfgBuilder().PendingTexts(CFGSECT_ENV_VALUE, {longName}).Build();
    CfgInfo *pCfg = (CfgInfo *)GlobalLock(hCfg);
    SectInfo *pSlot = &pCfg->CfgSections[CFGSECT_ENV_VALUE];
    PLAT_FailAllocation(2);
    EXPECT_EQ(DuplicateSectInfo(pSlot, pCfg, nullptr), nullptr);
    PLAT_FailAllocation(0);

    pSlot->nLength += 1;  // claims more than its block holds
    EXPECT_EQ(DuplicateSectInfo(pSlot, pCfg, nullptr), nullptr);
    GlobalUnlock(hCfg);
    CfgFreeBlock(hCfg);
}

}  // namespace
