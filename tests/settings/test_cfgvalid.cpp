// A block from storage is refused, with the fault and where, whenever its head, chain, slot
// numbers or entries do not fit; blocks this system writes pass, before and after the update.
#include "settings/cfgupdate.h"
#include "settings/cfgvalid.h"
#include "tests/support/cfgbuild.h"
#include "tests/support/leakcheck.h"


#include <gtest/gtest.h>
#include <string.h>

#include <functional>

namespace {

using CfgValidate = GlobalBlockTest;

CFGFAULT Validate(HGLOBAL hCfg, BOOL *pOk)
{
    CFGFAULT f = {-1, -2, -2};
    const CfgInfo *p = (const CfgInfo *)GlobalLock(hCfg);
    *pOk = CfgValidateBlock(p, &f);
    GlobalUnlock(hCfg);
    return f;
}

TEST_F(CfgValidate, BlocksThisSystemWritesPass)
{
    for (BOOL fPending : {FALSE, TRUE}) {
        SCOPED_TRACE(fPending ? "as compiled" : "as updated");
        CfgBuilder b;
        b.RequiredLists(fPending)
            .Records(CFGSECT_PAGE_PIXELS, 8, 2, CfgLongBytes({4960, 7015, 5100, 6600}), 2)
            .AnsiTexts(CFGSECT_INSERT_CODE, {"00", "", "02"})
            .Records(CFGSECT_MONODITHER_MATRIX, 0, 1, {})  // a matrix section with no matrix
            .PendingTexts(CFGSECT_PAPER_CODE, {"", ""})
            .Slot(CFGSECT_PAPER_CODE, 0, 2, 0)               // all codes empty: no entries
            .Default(CFGSECT_PAPER_CODE, 1)                  // but the list's default
            .UpdateType(CFGSECT_PAPER_CODE, fPending ? CFGUPD_NAMES : CFGUPD_NONE);
        b.Data(CFGSECT_PAPER_CODE).clear();
        HGLOBAL hCfg = b.Build();
        BOOL ok = FALSE;
        CFGFAULT f = Validate(hCfg, &ok);
        EXPECT_TRUE(ok) << "fault " << f.eCode << " in section " << f.nSection;
        EXPECT_EQ(f.eCode, CFGFAULT_NONE);

        CfgInfo *p = (CfgInfo *)GlobalLock(hCfg);
        EXPECT_TRUE(UpdateCfgInfo(p, nullptr));
        GlobalUnlock(hCfg);
        Validate(hCfg, &ok);
        EXPECT_TRUE(ok) << "after the update";
        CfgFreeBlock(hCfg);
    }
}

void SetHdr(CFGInfoHdr &h, SHORT type, SHORT off, SHORT len, WORD magic = CFGHDR_MAGIC)
{
    h.sType = type;
    h.sOffset = off;
    h.sLength = len;
    h.wMagic = magic;
}

void Fill(std::vector<BYTE> &d, size_t from, size_t to, BYTE v)
{
    for (size_t i = from; i < to && i < d.size(); i++)
        d[i] = v;
}

struct Damage {
    const char *name;
    std::function<void(CfgBuilder &)> apply;
    LONG fault, section, entry;
};

const Damage kDamage[] = {
    {"older version", [](CfgBuilder &b) { b.Head().CfgVersion = 8; }, CFGFAULT_VERSION, -1, -1},
    {"head length 361", [](CfgBuilder &b) { b.Head().CfgHeaderSize = 361; }, CFGFAULT_HEADERSIZE, -1, -1},
    {"bad magic", [](CfgBuilder &b) { b.Head().CfgHdr1.wMagic = 0x3C3D; }, CFGFAULT_CHAIN, -1, -1},
    {"chain points backwards", [](CfgBuilder &b) { SetHdr(b.Head().CfgHdr0, 0, 122, 32); },
     CFGFAULT_CHAIN, -1, -1},
    {"chain points past the block", [](CfgBuilder &b) { SetHdr(b.Head().CfgHdr3, 3, 2000, 8); },
     CFGFAULT_CHAIN, -1, -1},
    {"block longer than its place", [](CfgBuilder &b) { b.Head().CfgHdr2.sLength = 1600; },
     CFGFAULT_CHAIN, -1, -1},
    {"negative length in the chain", [](CfgBuilder &b) { b.Head().CfgHdr1.sLength = -16; },
     CFGFAULT_CHAIN, -1, -1},
    {"types out of order", [](CfgBuilder &b) { b.Head().CfgHdr1.sType = 2; }, CFGFAULT_CHAIN, -1, -1},
    {"no end marker", [](CfgBuilder &b) { b.Head().CfgHdrEnd.sType = 4; }, CFGFAULT_CHAIN, -1, -1},
    {"end marker with data", [](CfgBuilder &b) { b.Head().CfgHdrEnd.sLength = 4; }, CFGFAULT_CHAIN, -1, -1},
    {"negative count", [](CfgBuilder &b) { b.Slot(CFGSECT_PAPER_NAME, -1, 14, 28); },
     CFGFAULT_SLOT, CFGSECT_PAPER_NAME, -1},
    {"negative entry size", [](CfgBuilder &b) { b.Slot(CFGSECT_PAPER_NAME, 2, -14, 28); },
     CFGFAULT_SLOT, CFGSECT_PAPER_NAME, -1},
    {"negative length", [](CfgBuilder &b) { b.Slot(CFGSECT_MODEL, 1, 18, -18); },
     CFGFAULT_SLOT, CFGSECT_MODEL, -1},
    {"entries beyond the length", [](CfgBuilder &b) { b.Slot(CFGSECT_PAPER_NAME, 3, 14, 28); },
     CFGFAULT_SLOT, CFGSECT_PAPER_NAME, -1},
    {"count x size overflows 32 bits", [](CfgBuilder &b) { b.Slot(CFGSECT_TRAY_CODE, 0x10000, 0x10000, 4); },
     CFGFAULT_SLOT, CFGSECT_TRAY_CODE, -1},
    {"huge length", [](CfgBuilder &b) { b.Slot(CFGSECT_MODEL, 1, 18, 0x7FFFFFFF); },
     CFGFAULT_SLOT, CFGSECT_MODEL, -1},
    {"page pixels without the landscape set",
     [](CfgBuilder &b) { b.Records(CFGSECT_PAGE_PIXELS, 8, 2, {}).Slot(CFGSECT_PAGE_PIXELS, 2, 8, 16); },
     CFGFAULT_SLOT, CFGSECT_PAGE_PIXELS, -1},
    {"odd UTF-16 entry size", [](CfgBuilder &b) { b.Slot(CFGSECT_PAPER_NAME, 2, 13, 28); },
     CFGFAULT_ENTRYSIZE, CFGSECT_PAPER_NAME, -1},
    {"1-byte identifiers", [](CfgBuilder &b) { b.Slot(CFGSECT_PAPER_ID, 2, 1, 4); },
     CFGFAULT_ENTRYSIZE, CFGSECT_PAPER_ID, -1},
    {"half paper records", [](CfgBuilder &b) { b.Slot(CFGSECT_PAPER_RECORD, 2, 44, 176); },
     CFGFAULT_ENTRYSIZE, CFGSECT_PAPER_RECORD, -1},
    {"unknown update type", [](CfgBuilder &b) { b.UpdateType(CFGSECT_TRAY_NAME, 3); },
     CFGFAULT_UPDATETYPE, CFGSECT_TRAY_NAME, -1},
    {"negative update type", [](CfgBuilder &b) { b.UpdateType(CFGSECT_TRAY_NAME, -1); },
     CFGFAULT_UPDATETYPE, CFGSECT_TRAY_NAME, -1},
    {"name update on records", [](CfgBuilder &b) { b.UpdateType(CFGSECT_PAPER_RECORD, CFGUPD_NAMES); },
     CFGFAULT_UPDATETYPE, CFGSECT_PAPER_RECORD, -1},
    {"name update on ANSI text", [](CfgBuilder &b) { b.UpdateType(CFGSECT_MODEL, CFGUPD_NAMES); },
     CFGFAULT_UPDATETYPE, CFGSECT_MODEL, -1},
    {"paper update on tray ids", [](CfgBuilder &b) { b.UpdateType(CFGSECT_TRAY_ID, CFGUPD_PAPERIDS); },
     CFGFAULT_UPDATETYPE, CFGSECT_TRAY_ID, -1},
    {"default past the entries", [](CfgBuilder &b) { b.Default(CFGSECT_PAPER_NAME, 2); },
     CFGFAULT_DEFAULT, CFGSECT_PAPER_NAME, -1},
    {"negative default", [](CfgBuilder &b) { b.Default(CFGSECT_RES_VALUE, -1); },
     CFGFAULT_DEFAULT, CFGSECT_RES_VALUE, -1},
    {"one paper section longer", [](CfgBuilder &b) { b.Texts(CFGSECT_PAPER_CODE, {u"26", u"2", u"1"}); },
     CFGFAULT_LISTCOUNT, CFGSECT_PAPER_CODE, -1},
    {"page pixels not papers x resolutions",
     [](CfgBuilder &b) { b.Records(CFGSECT_PAGE_PIXELS, 8, 3, {}, 2); },
     CFGFAULT_LISTCOUNT, CFGSECT_PAGE_PIXELS, -1},
    {"block shorter than its length", [](CfgBuilder &b) { b.Data(CFGSECT_PAPER_NAME).resize(27); },
     CFGFAULT_DATA, CFGSECT_PAPER_NAME, -1},
    {"no block", [](CfgBuilder &b) { b.Data(CFGSECT_TRAY_ID).clear(); },
     CFGFAULT_DATA, CFGSECT_TRAY_ID, -1},
    {"UTF-16 text without terminator",
     [](CfgBuilder &b) { Fill(b.Data(CFGSECT_PAPER_NAME), 14, 28, 'L'); },
     CFGFAULT_TEXT, CFGSECT_PAPER_NAME, 1},
    {"UTF-16 text ending in half a zero",
     [](CfgBuilder &b) { Fill(b.Data(CFGSECT_TRAY_NAME), 0, 12, 0); Fill(b.Data(CFGSECT_TRAY_NAME), 1, 12, 'u'); },
     CFGFAULT_TEXT, CFGSECT_TRAY_NAME, 0},
    {"ANSI text without terminator", [](CfgBuilder &b) { Fill(b.Data(CFGSECT_MODEL), 0, 18, 'K'); },
     CFGFAULT_TEXT, CFGSECT_MODEL, 0},
};

TEST_F(CfgValidate, DamagedBlocksAreRefusedWithTheirFault)
{
    for (const Damage &d : kDamage) {
        SCOPED_TRACE(d.name);
        CfgBuilder b;
        b.RequiredLists(FALSE).Records(CFGSECT_PAGE_PIXELS, 8, 2, {}, 2);
        d.apply(b);
        HGLOBAL hCfg = b.Build();
        ASSERT_NE(hCfg, nullptr);
        BOOL ok = TRUE;
        CFGFAULT f = Validate(hCfg, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(f.eCode, d.fault);
        EXPECT_EQ(f.nSection, d.section);
        EXPECT_EQ(f.nEntry, d.entry);
        CfgFreeBlock(hCfg);
    }
}

// Compiled blocks keep their names in ANSI until the update: those must fit their UTF-16 form.
TEST_F(CfgValidate, PendingNamesMustFitTheirUtf16Form)
{
    struct {
        const char *name;
        size_t from, to;
        BYTE v;
        BOOL ok;
    } rows[] = {
        {"longest name fits", 0, 0, 0, TRUE},
        {"name as long as half the entry", 0, 6, 'x', FALSE},
        {"last entry unterminated", 12, 24, 'x', FALSE},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        CfgBuilder b;
        b.RequiredLists(TRUE).PendingTexts(CFGSECT_DEST_NAME, {"Upper", "Lower"});
        Fill(b.Data(CFGSECT_DEST_NAME), r.from, r.to, r.v);
        HGLOBAL hCfg = b.Build();
        BOOL ok = FALSE;
        CFGFAULT f = Validate(hCfg, &ok);
        EXPECT_EQ(ok, r.ok);
        if (!r.ok) {
            EXPECT_EQ(f.eCode, CFGFAULT_TEXT);
            EXPECT_EQ(f.nSection, CFGSECT_DEST_NAME);
        }
        CfgFreeBlock(hCfg);
    }
}

// The checks read a stored image in place: the head from its first bytes, each section from
// the bytes that follow, and a short image fails where it ends.
TEST_F(CfgValidate, StoredImageIsCheckedPieceByPiece)
{
    const std::vector<BYTE> img = CfgBuilder().RequiredLists(FALSE).Image();
    CfgInfo head;
    memcpy(&head, img.data(), sizeof(head));
    ASSERT_TRUE(CfgValidateHead(&head, nullptr));
    size_t off = sizeof(CfgInfo);
    for (LONG k = 0; k < CFG_NUM_SECTIONS; k++) {
        const DWORD len = (DWORD)head.CfgSections[k].nLength;
        EXPECT_TRUE(CfgValidateSectionData(&head, k, img.data() + off, len, nullptr)) << k;
        if (len) {
            EXPECT_FALSE(CfgValidateSectionData(&head, k, img.data() + off, len - 1, nullptr))
                << "section " << k << " cut short";
        }
        off += len;
    }
    EXPECT_EQ(off, img.size());
}

}  // namespace
