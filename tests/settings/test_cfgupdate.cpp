// The load-time update: pending names become UTF-16 with the ANSI code page, paper
// identifiers are resolved after the names, and a section whose update cannot be done is left
// as it was with its update still pending.
#include "settings/cfgupdate.h"
#include "tests/support/cfgbuild.h"
#include "tests/support/leakcheck.h"

#include "platform/kernel/plat_test.h"

#include <gtest/gtest.h>
#include <string.h>

namespace {

// Records what the paper identifier routine saw.
struct PaperHook {
    int calls = 0;
    SectInfo *pSlot = nullptr;
    LONG namesUpdate = -1;
    std::u16string firstName;
};
PaperHook g_hook;

BOOL RecordPaperIDs(SectInfo *pSect, CfgInfo *pCfg, HANDLE)
{
    g_hook.calls++;
    g_hook.pSlot = pSect;
    const SectInfo &names = pCfg->CfgSections[CFGSECT_PAPER_DISPLAY];
    g_hook.namesUpdate = names.nUpdateType;
    g_hook.firstName.clear();
    for (LONG c = 0; names.pData && 2 * c + 1 < names.nEntrySize; c++) {
        char16_t ch = (char16_t)(names.pData[2 * c] | names.pData[2 * c + 1] << 8);
        if (!ch)
            break;
        g_hook.firstName += ch;
    }
    SHORT ids[2] = {9, 1};
    memcpy(pSect->pData, ids, sizeof(ids));
    return TRUE;
}

class CfgUpdate : public GlobalBlockTest {
protected:
    void SetUp() override
    {
        GlobalBlockTest::SetUp();
        g_hook = PaperHook();
        old_ = CfgSetPaperIDUpdate(nullptr);
    }
    void TearDown() override
    {
        CfgSetPaperIDUpdate(old_);
        CfgFreeBlock(hCfg_);
        GlobalBlockTest::TearDown();
    }
    CfgInfo *Build(const CfgBuilder &b)
    {
        hCfg_ = b.Build();
        pCfg_ = (CfgInfo *)GlobalLock(hCfg_);
        GlobalUnlock(hCfg_);  // the test block stays valid; nothing moves it
        return pCfg_;
    }
    LONG Type(LONG k) const { return pCfg_->CfgSections[k].nUpdateType; }
    std::vector<BYTE> Bytes(LONG k) const { return CfgSectionBytes(hCfg_, k); }
    std::u16string Text(LONG k, LONG i) const { return CfgEntryText(hCfg_, k, i); }

    PFNCFGUPDATE old_ = nullptr;
    HGLOBAL hCfg_ = nullptr;
    CfgInfo *pCfg_ = nullptr;
};

TEST_F(CfgUpdate, PendingNamesBecomeUtf16WithTheAnsiCodePage)
{
    Build(CfgBuilder().RequiredLists(TRUE).PendingTexts(CFGSECT_MEDIA_NAME,
                                                        {"Caf\xE9", "\x80uro", "", "\x9Fx"}));
    ASSERT_TRUE(UpdateCfgInfo(pCfg_, nullptr));
    EXPECT_EQ(Text(CFGSECT_MEDIA_NAME, 0), u"Caf\u00E9");
    EXPECT_EQ(Text(CFGSECT_MEDIA_NAME, 1), u"\u20ACuro");
    EXPECT_EQ(Text(CFGSECT_MEDIA_NAME, 2), u"");
    EXPECT_EQ(Text(CFGSECT_MEDIA_NAME, 3), u"\u0178x");
    EXPECT_EQ(Text(CFGSECT_PAPER_DISPLAY, 1), u"Letter");
    EXPECT_EQ(Text(CFGSECT_RES_DISPLAY, 0), u"600 dpi");
    for (LONG k = 0; k < CFG_NUM_SECTIONS; k++) {
        if (k != CFGSECT_PAPER_ID) {
            EXPECT_EQ(Type(k), CFGUPD_NONE) << "section " << k;
        }
        EXPECT_EQ(CfgVal(pCfg_->CfgSections[k].pData), nullptr) << "section " << k << " left locked";
    }
    EXPECT_EQ(Type(CFGSECT_PAPER_ID), CFGUPD_PAPERIDS)
        << "without the module's routine the identifiers stay pending";
}

// One name section of a single entry whose bytes are given, the name update pending.
struct TextCase {
    const char *name;
    LONG entrySize;
    std::string bytes;      // the entry's bytes (zero-padded to the entry size)
    BOOL converted;
    std::u16string text;    // after a conversion
};

TEST_F(CfgUpdate, EntriesConvertOnlyWhenTheirUtf16FormFits)
{
    const std::string longText(64, 'a');
    const TextCase cases[] = {
        {"fits exactly", 8, "abc", TRUE, u"abc"},
        {"empty", 2, "", TRUE, u""},
        {"one character too long for UTF-16", 8, "abcd", FALSE, u""},
        {"no terminator in the entry", 4, "abcd", FALSE, u""},
        {"entry over 128 bytes", 130, longText, TRUE, std::u16string(64, u'a')},
        {"odd entry size", 7, "ab", FALSE, u""},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> bytes(c.bytes.begin(), c.bytes.end());
        CfgBuilder b;
        b.Records(CFGSECT_ENV_NAME, c.entrySize, 1, bytes).UpdateType(CFGSECT_ENV_NAME, CFGUPD_NAMES);
        b.PendingTexts(CFGSECT_ENV_VALUE, {"1"});
        CfgFreeBlock(hCfg_);
        Build(b);
        const std::vector<BYTE> before = Bytes(CFGSECT_ENV_NAME);
        EXPECT_EQ(UpdateCfgInfo(pCfg_, nullptr), c.converted);
        EXPECT_EQ(Text(CFGSECT_ENV_VALUE, 0), u"1") << "other sections are still updated";
        if (c.converted) {
            EXPECT_EQ(Type(CFGSECT_ENV_NAME), CFGUPD_NONE);
            EXPECT_EQ(Text(CFGSECT_ENV_NAME, 0), c.text);
        } else {
            EXPECT_EQ(Type(CFGSECT_ENV_NAME), CFGUPD_NAMES) << "still pending";
            EXPECT_EQ(Bytes(CFGSECT_ENV_NAME), before) << "not touched";
        }
    }
}

TEST_F(CfgUpdate, EmptySectionsNeedNoWork)
{
    CfgBuilder b;
    b.UpdateType(CFGSECT_COLORMAP_NAME, CFGUPD_NAMES);  // pending, but without entries
    Build(b);
    EXPECT_TRUE(UpdateCfgInfo(pCfg_, nullptr));
    EXPECT_EQ(Type(CFGSECT_COLORMAP_NAME), CFGUPD_NONE);
}

TEST_F(CfgUpdate, NoScratchForLongEntriesLeavesThatSectionPending)
{
    Build(CfgBuilder().RequiredLists(TRUE).PendingTexts(CFGSECT_ENV_VALUE, {std::string(150, 'v')}));
    const std::vector<BYTE> before = Bytes(CFGSECT_ENV_VALUE);
    PLAT_FailAllocation(1);  // the scratch block is the pass's only allocation
    EXPECT_FALSE(UpdateCfgInfo(pCfg_, nullptr));
    PLAT_FailAllocation(0);
    EXPECT_EQ(Type(CFGSECT_ENV_VALUE), CFGUPD_NAMES);
    EXPECT_EQ(Bytes(CFGSECT_ENV_VALUE), before);
    EXPECT_EQ(Text(CFGSECT_PAPER_NAME, 0), u"A4");

    EXPECT_TRUE(UpdateCfgInfo(pCfg_, nullptr)) << "a later pass finishes the work";
    EXPECT_EQ(Text(CFGSECT_ENV_VALUE, 0), std::u16string(150, u'v'));
}

TEST_F(CfgUpdate, PaperIdentifiersAreResolvedAfterTheNames)
{
    CfgSetPaperIDUpdate(RecordPaperIDs);
    Build(CfgBuilder().RequiredLists(TRUE));
    ASSERT_TRUE(UpdateCfgInfo(pCfg_, nullptr));
    EXPECT_EQ(g_hook.calls, 1);
    EXPECT_EQ(g_hook.pSlot, &pCfg_->CfgSections[CFGSECT_PAPER_ID]);
    EXPECT_EQ(g_hook.namesUpdate, CFGUPD_NONE);
    EXPECT_EQ(g_hook.firstName, u"A4") << "slot 0 is UTF-16 when slot 4 is resolved";
    EXPECT_EQ(Type(CFGSECT_PAPER_ID), CFGUPD_NONE);
    EXPECT_EQ(Bytes(CFGSECT_PAPER_ID), CfgBuilder().Words(0, {9, 1}).Data(0));

    // A second pass finds nothing pending and changes nothing.
    std::vector<std::vector<BYTE>> first;
    for (LONG k = 0; k < CFG_NUM_SECTIONS; k++)
        first.push_back(Bytes(k));
    ASSERT_TRUE(UpdateCfgInfo(pCfg_, nullptr));
    EXPECT_EQ(g_hook.calls, 1);
    for (LONG k = 0; k < CFG_NUM_SECTIONS; k++)
        EXPECT_EQ(Bytes(k), first[k]) << "section " << k;
}

TEST_F(CfgUpdate, UnknownUpdateTypesAreClearedWithoutWork)
{
    CfgSetPaperIDUpdate(RecordPaperIDs);
    CfgBuilder b;
    b.RequiredLists(FALSE).UpdateType(CFGSECT_PAPER_ID, 3).UpdateType(CFGSECT_PAPER_NAME, -1);
    Build(b);
    const std::vector<BYTE> ids = Bytes(CFGSECT_PAPER_ID), names = Bytes(CFGSECT_PAPER_NAME);
    EXPECT_TRUE(UpdateCfgInfo(pCfg_, nullptr));
    EXPECT_EQ(g_hook.calls, 0);
    EXPECT_EQ(Type(CFGSECT_PAPER_ID), CFGUPD_NONE);
    EXPECT_EQ(Type(CFGSECT_PAPER_NAME), CFGUPD_NONE);
    EXPECT_EQ(Bytes(CFGSECT_PAPER_ID), ids);
    EXPECT_EQ(Bytes(CFGSECT_PAPER_NAME), names);
}

TEST_F(CfgUpdate, SectionsThatCannotBeLockedAreNotReportedAsUpdated)
{
    CfgBuilder b;
    b.RequiredLists(TRUE);
    b.Data(CFGSECT_MEDIA_CODE).clear();  // a length but no block
    b.Slot(CFGSECT_MEDIA_CODE, 1, 2, 2);
    Build(b);
    EXPECT_FALSE(UpdateCfgInfo(pCfg_, nullptr));
    EXPECT_EQ(Type(CFGSECT_PAPER_DISPLAY), CFGUPD_NAMES) << "nothing is converted";
    for (LONG k = 0; k < CFG_NUM_SECTIONS; k++) {
        const SectInfo &s = pCfg_->CfgSections[k];
        EXPECT_EQ(CfgVal(s.pData), nullptr) << "section " << k;
        if (s.hData) {
            EXPECT_EQ(GlobalFlags(s.hData) & GMEM_LOCKCOUNT, 0u) << "section " << k;
        }
    }
}

}  // namespace
