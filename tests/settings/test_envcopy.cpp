// Section copy between driver DEVMODEs: verified sections 0 to 2 and the plug-in data go over,
// section 3 and the public part never; damaged sections are skipped or end the copy, and
// damaged headers on either side never lead outside either DEVMODE. Whole copies carry fresh
// checksums.
#include "settings/envchk.h"
#include "settings/envcopy.h"
#include "tests/support/dmbuild.h"

#include <gtest/gtest.h>
#include <string.h>

#include <functional>
#include <vector>

namespace {

// Data ranges of the sections, by the fixed layout: [begin, end).
struct Range {
    size_t begin, end;
};
const Range kSect[4] = {{316, 512}, {528, 568}, {584, 604}, {620, 672}};

enum : unsigned {
    S0 = 1,
    S1 = 2,
    S2 = 4,
    S3 = 8,
    CUST = 16,
};

// A DEVMODE whose every section byte, run-time fields and public part included, is distinct
// from another built with another seed.
std::vector<BYTE> Filled(size_t n, BYTE seed)
{
    DmBuilder b;
    b.Model("Model 9000").CustData(n);
    BYTE *p = (BYTE *)&b.Dm();
    for (size_t i = 0; i < 64; i++)
        p[i] = (BYTE)(seed + i);
    for (const Range &r : kSect)
        for (size_t i = r.begin; i < r.end; i++)
            p[i] = (BYTE)(seed + i * 7);
    std::vector<BYTE> v = b.Image();
    for (size_t i = 688; i < v.size(); i++)
        v[i] = (BYTE)(seed ^ i);
    DmSetChkSums(v);
    return v;
}

// Which parts of dst came from src; every byte outside them must be dst's own.
unsigned CopiedParts(const std::vector<BYTE> &dst, const std::vector<BYTE> &before,
                     const std::vector<BYTE> &src)
{
    unsigned parts = 0;
    std::vector<bool> inPart(dst.size(), false);
    auto check = [&](size_t begin, size_t end, unsigned bit) {
        if (end > dst.size() || end > src.size())
            return;
        if (memcmp(&dst[begin], &src[begin], end - begin) == 0 &&
            memcmp(&before[begin], &src[begin], end - begin) != 0)
            parts |= bit;
        for (size_t i = begin; i < end; i++)
            inPart[i] = (parts & bit) != 0;
    };
    for (int k = 0; k < 4; k++)
        check(kSect[k].begin, kSect[k].end, S0 << k);
    if (dst.size() > 688)
        check(688, dst.size(), CUST);
    for (size_t i = 0; i < dst.size(); i++) {
        if (!inPart[i]) {
            EXPECT_EQ(dst[i], before[i]) << "destination byte " << i << " changed";
        }
    }
    return parts;
}

TEST(EnvMergeSections, CopiesVerifiedSectionsAndPlugInDataButNotRunTimeFields)
{
    std::vector<BYTE> src = Filled(20, 0x11);
    std::vector<BYTE> dst = Filled(20, 0x77);
    const std::vector<BYTE> srcBefore = src, dstBefore = dst;
    EXPECT_TRUE(ENV_MergeSections(DmView(src), DmView(dst)));
    EXPECT_EQ(src, srcBefore) << "the source is the first argument";
    EXPECT_EQ(CopiedParts(dst, dstBefore, src), S0 | S1 | S2 | CUST);
    // The destination's checksums are left to its caller.
    EXPECT_FALSE(ENV_ValidateChkSums(DmView(dst)));
    ENV_SetChkSums(DmView(dst));
    EXPECT_TRUE(ENV_ValidateChkSums(DmView(dst)));
}

struct CopyCase {
    const char *name;
    size_t nSrc, nDst;                                    // plug-in data sizes
    std::function<void(std::vector<BYTE> &)> damageSrc;   // applied with the checksums kept
    std::function<void(std::vector<BYTE> &)> damageDst;
    unsigned expect;
};

void Keep(std::vector<BYTE> &) {}


TEST(CopyPrivateDMData, SkipsOrStopsAtDamageAndStaysInsideBothDevmodes)
{
    const CopyCase kCases[] = {
        {"same plug-in size", 20, 20, Keep, Keep, S0 | S1 | S2 | CUST},
        {"no plug-in data on either side", 0, 0, Keep, Keep, S0 | S1 | S2},
        {"source has more plug-in data", 20, 8, Keep, Keep, S0 | S1 | S2},
        {"source has less plug-in data", 8, 20, Keep, Keep, S0 | S1 | S2},
        {"source has plug-in data, destination none", 20, 0, Keep, Keep, S0 | S1 | S2},
        {"damaged section 1 is skipped", 20, 20, [](std::vector<BYTE> &v) { v[530] ^= 1; },
         Keep, S0 | S2 | CUST},
        {"damaged plug-in data are skipped", 20, 20, [](std::vector<BYTE> &v) { v[690] ^= 1; },
         Keep, S0 | S1 | S2},
        {"terminal section as id 4",
         20, 20,
         [](std::vector<BYTE> &v) {
             DmPut16(v, 672, 4);
             DmSetChkSums(v);
         },
         Keep, S0 | S1 | S2 | CUST},
        {"unknown id ends the copy", 20, 20,
         [](std::vector<BYTE> &v) {
             DmPut16(v, 568, 7);
             DmSetChkSums(v);
         },
         Keep, S0 | S1},
        {"negative source data offset", 20, 20,
         [](std::vector<BYTE> &v) { DmPutHdr(v, 512, 1, -100, 40); }, Keep, S0},
        {"source header pointing back at itself", 20, 20,
         [](std::vector<BYTE> &v) { DmPutHdr(v, 512, 1, 472, 40); }, Keep, S0},
        {"source data size past its end", 20, 20,
         [](std::vector<BYTE> &v) { DmPutHdr(v, 568, 2, 584, 30000); }, Keep, S0 | S1},
        {"source plug-in data cut short", 20, 20, [](std::vector<BYTE> &v) { DmSetTotal(v, 698); },
         Keep, S0 | S1 | S2},
        {"source ends inside the terminal header", 20, 20,
         [](std::vector<BYTE> &v) { DmSetTotal(v, 680); }, Keep, S0 | S1 | S2},
        {"source shorter than its first section", 20, 20,
         [](std::vector<BYTE> &v) { DmSetTotal(v, 500); }, Keep, 0},
        {"destination data offset before the DEVMODE", 20, 20, Keep,
         [](std::vector<BYTE> &v) { DmPutHdr(v, 512, 1, -300, 40); }, S0},
        {"destination data offset past its end", 20, 20, Keep,
         [](std::vector<BYTE> &v) { DmPutHdr(v, 568, 2, 30000, 20); }, S0 | S1},
        {"destination section of another size", 20, 20, Keep,
         [](std::vector<BYTE> &v) { DmPutHdr(v, 512, 1, 528, 30); }, S0},
        {"destination section with a wrong signature", 20, 20, Keep,
         [](std::vector<BYTE> &v) { DmPutHdr(v, 300, 0, 316, 196, 0x5A5B); }, 0},
        {"destination shorter than its sections", 20, 20, Keep,
         [](std::vector<BYTE> &v) { DmSetTotal(v, 600); }, S0 | S1},
    };
    for (const CopyCase &c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> src = Filled(c.nSrc, 0x11);
        std::vector<BYTE> dst = Filled(c.nDst, 0x77);
        c.damageSrc(src);
        c.damageDst(dst);
        const std::vector<BYTE> srcBefore = src, dstBefore = dst;
        CopyPrivateDMData(DmView(dst), DmView(src));
        EXPECT_EQ(src, srcBefore);
        ASSERT_EQ(dst.size(), dstBefore.size());
        EXPECT_EQ(CopiedParts(dst, dstBefore, src), c.expect);
    }
}

TEST(CopyPrivateDMData, NothingForNull)
{
    std::vector<BYTE> v = Filled(0, 1);
    const std::vector<BYTE> before = v;
    CopyPrivateDMData(DmView(v), nullptr);
    CopyPrivateDMData(nullptr, DmView(v));
    EXPECT_TRUE(ENV_MergeSections(nullptr, DmView(v)));
    EXPECT_EQ(v, before);
}

TEST(EnvDupeDevmode, CopiesAndSetsFreshChecksums)
{
    std::vector<BYTE> src = Filled(20, 0x11);
    src[400] ^= 1;  // a change whose checksums were not set again
    std::vector<BYTE> dst(src.size(), 0xEE);
    ENV_DupeDevmode(DmView(dst), DmView(src), (DWORD)src.size());
    EXPECT_TRUE(ENV_ValidateChkSums(DmView(dst)));
    std::vector<BYTE> expect = src;
    DmSetChkSums(expect);
    EXPECT_EQ(dst, expect);

    // Only the length given is copied.
    std::vector<BYTE> part(src.size() + 4, 0xEE);
    ENV_DupeDevmode(DmView(part), DmView(src), 300);
    EXPECT_EQ(memcmp(part.data(), src.data(), 300), 0);
    EXPECT_EQ(part[300], 0xEE);

    const std::vector<BYTE> before = dst;
    ENV_DupeDevmode(DmView(dst), nullptr, 688);
    ENV_DupeDevmode(nullptr, DmView(src), 688);
    EXPECT_EQ(dst, before);
}

}  // namespace
