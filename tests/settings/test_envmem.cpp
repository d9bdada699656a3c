// The long printer name block and freeing a driver DEVMODE: no block is left behind, and a
// long-name field that names no block of the DEVMODE's own is never followed.
#include "settings/envcopy.h"
#include "settings/envmem.h"
#include "tests/support/dmbuild.h"
#include "tests/support/leakcheck.h"

#include "platform/kernel/plat_test.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>

namespace {

using EnvMem = GlobalBlockTest;

std::u16string Name(size_t cch)
{
    std::u16string s;
    for (size_t i = 0; i < cch; i++)
        s += (char16_t)(u'A' + i % 26);
    return s;
}

TEST_F(EnvMem, NamesOfMoreThan30CharactersGetABlock)
{
    for (size_t cch : {0, 1, 30}) {
        PrivateDevmode *pdm = DmBuilder().Build();
        ASSERT_NE(pdm, nullptr);
        pdm->pszLongName = (WCHAR *)(UINT_PTR)0x1234;  // a stale value is cleared, not freed
        const LONG live = PLAT_GlobalLiveBlocks();
        EXPECT_TRUE(ENV_AttachLongPrinterName(pdm, Name(cch).c_str())) << cch;
        EXPECT_EQ(pdm->pszLongName, nullptr) << cch;
        EXPECT_EQ(PLAT_GlobalLiveBlocks(), live) << cch;
        EXPECT_EQ(ENV_FreeDevmode(pdm), nullptr);
    }
    for (size_t cch : {31, 200}) {
        PrivateDevmode *pdm = DmBuilder().Build();
        ASSERT_NE(pdm, nullptr);
        const std::u16string name = Name(cch);
        EXPECT_TRUE(ENV_AttachLongPrinterName(pdm, name.c_str())) << cch;
        const WCHAR *p = pdm->pszLongName;
        ASSERT_NE(p, nullptr) << cch;
        HGLOBAL h = GlobalHandle(p);
        ASSERT_NE(h, nullptr) << "the field holds the start of a block";
        EXPECT_EQ(GlobalSize(h), 2 * cch + 2);
        EXPECT_EQ(std::u16string(p), name);
        EXPECT_EQ(ENV_FreeDevmode(pdm), nullptr);
    }
}

TEST_F(EnvMem, AttachFailsWhenTheBlockCannotBeHad)
{
    PrivateDevmode *pdm = DmBuilder().Build();
    ASSERT_NE(pdm, nullptr);
    PLAT_FailAllocation(1);
    EXPECT_FALSE(ENV_AttachLongPrinterName(pdm, Name(31).c_str()));
    PLAT_FailAllocation(0);
    EXPECT_EQ(pdm->pszLongName, nullptr);
    EXPECT_FALSE(ENV_AttachLongPrinterName(nullptr, Name(31).c_str()));
    ENV_FreeDevmode(pdm);
}

TEST_F(EnvMem, FreeReleasesTheDevmodeAndItsName)
{
    EXPECT_EQ(ENV_FreeDevmode(nullptr), nullptr);
    const LONG live = PLAT_GlobalLiveBlocks();
    PrivateDevmode *pdm = DmBuilder().CustData(40).Build();
    ASSERT_NE(pdm, nullptr);
    ASSERT_TRUE(ENV_AttachLongPrinterName(pdm, Name(40).c_str()));
    EXPECT_EQ(PLAT_GlobalLiveBlocks(), live + 2);
    EXPECT_EQ(ENV_FreeDevmode(pdm), nullptr);
    EXPECT_EQ(PLAT_GlobalLiveBlocks(), live);
}

TEST_F(EnvMem, DuplicateAndFreeBoth)
{
    PrivateDevmode *pSrc = DmBuilder().Model("M").CustData(16).Build();
    ASSERT_NE(pSrc, nullptr);
    ASSERT_TRUE(ENV_AttachLongPrinterName(pSrc, Name(35).c_str()));
    const DWORD cb = 688 + 16;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cb);
    PrivateDevmode *pDup = (PrivateDevmode *)GlobalLock(h);
    ASSERT_NE(pDup, nullptr);
    ENV_DupeDevmode(pDup, pSrc, cb);
    EXPECT_EQ(memcmp(pDup, pSrc, cb), 0);
    // The byte copy names the source's long-name block; its holder takes over a name of its
    // own before the copy is freed.
    EXPECT_EQ(pDup->pszLongName, pSrc->pszLongName);
    ASSERT_TRUE(ENV_AttachLongPrinterName(pDup, Name(33).c_str()));
    EXPECT_NE(pDup->pszLongName, pSrc->pszLongName);
    EXPECT_EQ(ENV_FreeDevmode(pDup), nullptr);
    EXPECT_EQ(std::u16string(pSrc->pszLongName), Name(35)) << "the source's name is intact";
    EXPECT_EQ(ENV_FreeDevmode(pSrc), nullptr);
}

TEST_F(EnvMem, FreeNeverFollowsAFieldThatNamesNoBlock)
{
    // A stale address from another process or module.
    PrivateDevmode *pdm = DmBuilder().Build();
    ASSERT_NE(pdm, nullptr);
    pdm->pszLongName = (WCHAR *)(UINT_PTR)0x0BADF00D;
    EXPECT_EQ(ENV_FreeDevmode(pdm), nullptr);

    // The DEVMODE's own address: the block is freed once.
    pdm = DmBuilder().Build();
    ASSERT_NE(pdm, nullptr);
    pdm->pszLongName = (WCHAR *)pdm;
    EXPECT_EQ(ENV_FreeDevmode(pdm), nullptr);

    // A block too short to hold the field: the field is not read.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 300);
    BYTE *p = (BYTE *)GlobalLock(h);
    ASSERT_NE(p, nullptr);
    memset(p, 0xEE, 300);
    EXPECT_EQ(ENV_FreeDevmode((PrivateDevmode *)p), nullptr);
}

TEST_F(EnvMem, FreeLeavesADevmodeThatIsNotABlockAlone)
{
    // A DEVMODE in the caller's own memory, whose field names a live block: neither is freed.
    std::vector<BYTE> v = DmBuilder().Image();
    PrivateDevmode *pHeld = DmBuilder().Build();
    ASSERT_NE(pHeld, nullptr);
    DmView(v)->pszLongName = (WCHAR *)pHeld;
    const LONG live = PLAT_GlobalLiveBlocks();
    EXPECT_EQ(ENV_FreeDevmode(DmView(v)), nullptr);
    EXPECT_EQ(PLAT_GlobalLiveBlocks(), live);
    EXPECT_EQ(DmView(v)->pszLongName, (WCHAR *)pHeld);
    ENV_FreeDevmode(pHeld);
}

}  // namespace
