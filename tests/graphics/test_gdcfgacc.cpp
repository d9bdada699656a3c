// The configuration accessors and text copies the graphics module carries without a caller.
#include "graphics/gdcfgacc.h"
#include "settings/cfgcache.h"
#include "tests/graphics/gdcfgfix.h"

#include <string.h>

namespace {

class GdCfgAccess : public GdStoredCfg {
protected:
    void SetUp() override
    {
        GdStoredCfg::SetUp();
        CfgBuilder b;
        b.RequiredLists(TRUE);
        b.Head().CfgFlags = 0x800000;
        b.Head().CfgGeneralOptions = 1;
        b.PendingTexts(CFGSECT_DEST_DISPLAY, {"Top", "Rear", "Stapler"}).Default(CFGSECT_DEST_DISPLAY, 2);
        b.Texts(CFGSECT_ENV_NAME, {u"FontCacheSize", u"Offset"}).Texts(CFGSECT_ENV_VALUE, {u"2000", u"-15"});
        StoreBuilt(b);
        pdm_ = Settings(WVC_WINXP, "KTQ LaserJet 4200");
        ASSERT_TRUE(RetrieveDeviceInfo(pdm_, DRVLIBTEST_DATAFILE));
    }
    PrivateDevmode *pdm_ = nullptr;
};

TEST_F(GdCfgAccess, ConfigurationValues)
{
    EXPECT_EQ(CfgGetSignatureWord(), 0x1010);
    EXPECT_EQ(GetNumSettings(), 0);
    EXPECT_TRUE(GetDriver_RestrictClient(pdm_));
    EXPECT_EQ(GetTrayID(pdm_, 0), 1);
    EXPECT_EQ(GetTrayID(pdm_, 1), 0) << "outside the trays";
    EXPECT_EQ(GetDefaultIndex(pdm_, CFGSECT_PAPER_RECORD), 1);
    EXPECT_EQ(GetDefaultIndex(pdm_, CFGSECT_TRAY_ID), 0) << "a single entry";
    EXPECT_EQ(GetEntryIndex(pdm_, CFGSECT_PAPER_NAME, u"Letter"), 1);
    EXPECT_EQ(GetEntryIndex(pdm_, CFGSECT_PAPER_NAME, u"Lette"), -1);
    EXPECT_EQ(GetEnvironmentEntryNum(pdm_, "FontCacheSize"), 2000);
    EXPECT_EQ(GetEnvironmentEntryNum(pdm_, "Offset"), -15);
    EXPECT_EQ(GetEnvironmentEntryNum(pdm_, "Missing"), 0);
    LONG count = 0, size = 0, length = 0;
    ASSERT_TRUE(GetSectionInfo(ghCfg, &count, &size, &length, CFGSECT_TRAY_ID));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(size, 2);
    EXPECT_FALSE(GetSectionInfo(ghCfg, &count, &size, &length, CFG_NUM_SECTIONS));
    pdm_->wPrivDuplex = 0x0100;
    ASSERT_TRUE(GetCfgGeneralOptions(pdm_));
    EXPECT_EQ(pdm_->wPrivDuplex, 0x0101);
}

TEST_F(GdCfgAccess, CopiesBoundedByTheCallersBuffer)
{
    BYTE buf[256];
    memset(buf, 0xEE, sizeof buf);
    LONG def = -1;
    const SectInfo dest = CfgSlot(ghCfg, CFGSECT_DEST_DISPLAY);
    const DWORD cb = (DWORD)(dest.nCount * dest.nEntrySize);
    EXPECT_EQ(GetDstTrayList(pdm_, buf, cb - 1, &def), 0) << "one byte short";
    EXPECT_EQ(buf[0], 0xEE);
    EXPECT_EQ(GetDstTrayList(pdm_, buf, cb, &def), 3);
    EXPECT_EQ(def, 2);
    EXPECT_EQ(std::u16string((const WCHAR *)buf), u"Top");
    EXPECT_EQ(buf[cb], 0xEE);
    EXPECT_FALSE(CopySectionData(pdm_, buf, 3, CFGSECT_TRAY_CODE));
    ASSERT_TRUE(GetSectionData(pdm_, CFGSECT_TRAY_CODE, buf, sizeof buf));
    EXPECT_EQ(std::u16string((const WCHAR *)buf), u"1");
    EXPECT_FALSE(CopySectionData(pdm_, buf, sizeof buf, -1));
    void *p = GetSectionItem(pdm_, 1, CFGSECT_PAPER_NAME);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::u16string((const WCHAR *)p), u"Letter");
    ReleaseSectionData(pdm_, CFGSECT_PAPER_NAME);
    EXPECT_EQ(GetSectionItem(pdm_, 2, CFGSECT_PAPER_NAME), nullptr);
}

TEST_F(GdCfgAccess, PapersBySettings)
{
    LONG w = 0, l = 0;
    pdm_->dmPublic.dmOrientation = DMORIENT_PORTRAIT;
    ASSERT_TRUE(GetPaperDimensions(pdm_, 1, &w, &l, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(w, 6120);
    EXPECT_EQ(l, 7920);
    pdm_->dmPublic.dmPaperWidth = 6120 * 254 / 720;
    pdm_->dmPublic.dmPaperLength = 7920 * 254 / 720;
    EXPECT_EQ(GetPaperIndexFromLengthAndWidth(pdm_), 1);
    pdm_->dmPublic.dmPaperLength += 1;
    EXPECT_EQ(GetPaperIndexFromLengthAndWidth(pdm_), -1);
}

TEST(GdTextCopy, BoundedCopiesAndConversions)
{
    WCHAR w[8];
    CHAR a[8];
    EXPECT_EQ(std::u16string(strcpy2WChar(w, "caf\xE9")), u"caf\u00E9");
    memset(w, 0x55, sizeof w);
    EXPECT_EQ(std::u16string(strncpy2WChar(w, "abcdefghij", 4)), u"abc");
    memset(w, 0, sizeof w);
    CopyStr2Unicode(w, "xyz", 2);
    EXPECT_EQ(std::u16string(w), u"xy");
    EXPECT_STREQ(StripDirPrefixA("C:\\dir\\file.pdd"), "file.pdd");
    EXPECT_STREQ(StripDirPrefixA("file"), "file");
    EXPECT_EQ(std::u16string(StripDirPrefixW(u"\\\\server\\share\\x.bdd")), u"x.bdd");
    memset(a, 0x55, sizeof a);
    CopyStringA(a, "abcdefghij", 5);
    EXPECT_STREQ(a, "abcd");
    CopyStringA(a, "ab", 8);
    for (int i = 2; i < 8; i++)
        EXPECT_EQ(a[i], 0) << i;
    memset(w, 0x55, sizeof w);
    CopyStringW(w, u"ab", 8);
    EXPECT_EQ(std::u16string(w), u"ab");
    EXPECT_EQ(w[7], 0);
    CopyStringW(w, u"abcdefghij", 3);
    EXPECT_EQ(std::u16string(w), u"ab");
}

}  // namespace
