// Section headers: written at their fixed places, and read back from a DEVMODE only when the
// header and its data lie inside it.
#include "settings/envhdr.h"
#include "tests/support/dmbuild.h"

#include <gtest/gtest.h>
#include <string.h>

#include <functional>
#include <vector>

namespace {

TEST(EnvHdr, PlugInDataOffsetAndSize)
{
    EXPECT_EQ(ENV_CustDataOffset(), 688u);
    EXPECT_EQ(ENV_DevmodeSize(), 688u);
}

TEST(EnvHdr, PlugInDataAddressOnlyWithPlugInData)
{
    std::vector<BYTE> v = DmBuilder().CustData(20).Image();
    ENV_SetCustDataPtr(DmView(v));
    EXPECT_EQ(DmView(v)->pCustData, v.data() + 688);
    DmPut16(v, 70, 468);  // the same bytes, claiming no plug-in data
    ENV_SetCustDataPtr(DmView(v));
    EXPECT_EQ(DmView(v)->pCustData, nullptr);
    std::vector<BYTE> w = DmBuilder().Image();
    DmView(w)->pCustData = (BYTE *)(UINT_PTR)0x1234;
    ENV_SetCustDataPtr(DmView(w));
    EXPECT_EQ(DmView(w)->pCustData, nullptr);
}

TEST(EnvHdr, InitializeWritesTheFiveHeadersAndNothingElse)
{
    std::vector<BYTE> v(700, 0xEE);
    InitializeDMInfoHdrs(DmView(v));
    std::vector<BYTE> expect(700, 0xEE);
    const size_t kHdr[4] = {300, 512, 568, 604};
    const SHORT kSize[4] = {196, 40, 20, 52};
    for (int i = 0; i < 4; i++) {
        memset(&expect[kHdr[i]], 0, 16);
        DmPutHdr(expect, kHdr[i], (SHORT)i, (SHORT)(kHdr[i] + 16), kSize[i]);
    }
    DmPutHdr(expect, 672, 256, 688, 0);
    DmPut32(expect, 680, 0);  // checksum 0; the last four bytes are left as they are
    EXPECT_EQ(v, expect);
}

struct ReadCase {
    const char *name;
    DWORD cbTotal;
    LONG offHdr;
    SHORT sDataOffset, sDataSize;
    BOOL expect;
};

TEST(EnvHdr, ReadAcceptsOnlyAHeaderWhoseDataLieInside)
{
    const ReadCase kCases[] = {
        {"section with its data", 708, 300, 316, 196, TRUE},
        {"data ending at the end", 708, 672, 688, 20, TRUE},
        {"empty data at the end", 688, 672, 688, 0, TRUE},
        {"data offset past the header", 708, 300, 400, 0, TRUE},
        {"data one byte past the end", 708, 672, 688, 21, FALSE},
        {"header past the end", 708, 700, 716, 0, FALSE},
        {"header straddling the end", 680, 672, 688, 0, FALSE},
        {"negative header offset", 708, -4, 12, 0, FALSE},
        {"negative data offset", 708, 300, -16, 16, FALSE},
        {"data inside the header", 708, 300, 315, 0, FALSE},
        {"data before the header", 708, 512, 300, 20, FALSE},
        {"negative data size", 708, 300, 316, -1, FALSE},
    };
    for (const ReadCase &c : kCases) {
        std::vector<BYTE> v = DmBuilder().CustData(20).Image();
        if (c.offHdr >= 0 && c.offHdr + 16 <= 708)
            DmPutHdr(v, (size_t)c.offHdr, 9, c.sDataOffset, c.sDataSize, 0x1234);
        DMSECT s;
        EXPECT_EQ(ENV_ReadSectHdr(DmView(v), c.cbTotal, c.offHdr, &s), c.expect) << c.name;
        if (c.expect) {
            EXPECT_EQ(s.offHdr, c.offHdr);
            EXPECT_EQ(s.sId, 9);
            EXPECT_EQ(s.sDataOffset, c.sDataOffset);
            EXPECT_EQ(s.sDataSize, c.sDataSize);
            EXPECT_EQ(s.wSignature, 0x1234);
        }
    }
}

}  // namespace
