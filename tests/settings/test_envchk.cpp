// Checksums of the driver DEVMODE: known answers of the hash and of whole images, which bytes
// each checksum covers, the verification, and walks over damaged section headers that stay
// inside the DEVMODE and end.
#include "settings/envchk.h"
#include "tests/support/dmbuild.h"

#include <gtest/gtest.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct HashCase {
    const char *name;
    std::vector<BYTE> bytes;
    DWORD expect;
};

std::vector<BYTE> Bytes(const std::string &s)
{
    return std::vector<BYTE>(s.begin(), s.end());
}

std::vector<BYTE> Counting(size_t n)
{
    std::vector<BYTE> v(n);
    for (size_t i = 0; i < n; i++)
        v[i] = (BYTE)i;
    return v;
}

TEST(HashName, KnownAnswers)
{
    // Values worked out by hand (the short ones) and by a separate script.
    const HashCase kCases[] = {
        {"empty", {}, 0},
        {"one byte", Bytes("A"), 0x41},
        {"abc", Bytes("abc"), 0x1B00},
        {"eight 0xFF", std::vector<BYTE>(8, 0xFF), 0x418A4520},
        {"bytes 0 to 255", Counting(256), 0xC3BD9A00},
    };
    for (const HashCase &c : kCases)
        EXPECT_EQ(HashName(c.bytes.data(), (DWORD)c.bytes.size()), c.expect) << c.name;
}

// Clears every checksum the code under test is to set.
void ClearChkSums(std::vector<BYTE> &v)
{
    for (size_t off : {300, 512, 568, 604, 672})
        DmPut32(v, off + 8, 0);
    DmPut32(v, 420, 0);
}

struct GoldenCase {
    const char *name;
    const char *model;
    size_t n;
    DmChkSums expect;
};

TEST(EnvChkSums, KnownImages)
{
    // The minimal frame (sizes, versions, marker, header end, version word, headers) with the
    // model and counting plug-in data; checksums worked out by a separate script.
    const GoldenCase kCases[] = {
        {"no model, no plug-in data", "", 0,
         {0x357505DF, {0x0C6E5859, 0x8913E3F3, 0x6F73207C, 0x5808B6A1, 0}}},
        {"model, no plug-in data", "Model 9000", 0,
         {0xE6A7BE79, {0x0C6E5859, 0x8913E3F3, 0x6F73207C, 0x5808B6A1, 0}}},
        {"model, 20 bytes of plug-in data", "Model 9000", 20,
         {0xB4CA970D, {0x0C6E5859, 0x8913E3F3, 0x6F73207C, 0x5808B6A1, 0xAC1FC697}}},
    };
    for (const GoldenCase &c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> v = DmBuilder().Model(c.model).CustData(c.n).Image();
        EXPECT_EQ(DmStoredChkSums(v), c.expect) << "the test builder's own checksums";
        ClearChkSums(v);
        ENV_SetChkSums(DmView(v));
        EXPECT_EQ(DmStoredChkSums(v), c.expect);
        EXPECT_TRUE(ENV_ValidateChkSums(DmView(v)));
    }
}

TEST(EnvChkSums, NothingForNull)
{
    ENV_SetChkSums(nullptr);
    EXPECT_FALSE(ENV_ValidateChkSums(nullptr));
}

// Which checksums change when one byte changes.
enum : unsigned {
    HDR = 1,
    S0 = 2,
    S1 = 4,
    S2 = 8,
    S3 = 16,
    TERM = 32,
};

unsigned Changed(const DmChkSums &a, const DmChkSums &b)
{
    unsigned m = a.dwHeader != b.dwHeader ? (unsigned)HDR : 0u;
    for (int i = 0; i < 5; i++)
        m |= a.adwSection[i] != b.adwSection[i] ? (unsigned)S0 << i : 0u;
    return m;
}

struct CoverCase {
    const char *name;
    size_t n;       // plug-in data size
    size_t off;     // byte changed
    unsigned expect;
};

TEST(EnvChkSums, EachChecksumCoversDataSizeBytesFromItsHeader)
{
    const CoverCase kCases[] = {
        {"device name", 20, 0, 0},
        {"model name", 20, 232, HDR},
        {"last byte of the private header", 20, 299, HDR},
        {"first data byte of section 0", 20, 316, S0},
        {"byte 495 of section 0", 20, 495, S0},
        {"byte 496: the last 16 bytes of section 0", 20, 496, 0},
        {"byte 511", 20, 511, 0},
        {"the header checksum itself", 20, 420, 0},
        {"byte 551 of section 1", 20, 551, S1},
        {"byte 552 of section 1", 20, 552, 0},
        {"byte 587 of section 2", 20, 587, S2},
        {"byte 588 of section 2", 20, 588, 0},
        {"run-time field 620", 20, 620, S3},
        {"run-time field 656", 20, 656, 0},
        {"first plug-in byte, 20 bytes", 20, 688, TERM},
        {"fifth plug-in byte, 20 bytes", 20, 692, 0},
        {"first plug-in byte, 10 bytes", 10, 688, 0},
        {"terminal header's signature, 10 bytes", 10, 678, TERM},
        {"terminal header's reserved bytes, 10 bytes", 10, 684, 0},
    };
    for (const CoverCase &c : kCases) {
        std::vector<BYTE> v = DmBuilder().Model("Model 9000").CustData(c.n).Image();
        const DmChkSums before = DmStoredChkSums(v);
        v[c.off] ^= 0x5A;
        ENV_SetChkSums(DmView(v));
        EXPECT_EQ(Changed(before, DmStoredChkSums(v)), c.expect) << c.name;
        EXPECT_EQ(DmStoredChkSums(v), DmComputeChkSums(v)) << c.name;
    }
}

TEST(EnvChkSums, NoPlugInDataGivesTerminalChecksumZero)
{
    std::vector<BYTE> v = DmBuilder().CustData(0).Image();
    DmPut32(v, 672 + 8, 0x12345678);
    ENV_SetChkSums(DmView(v));
    EXPECT_EQ(DmGet32(v, 672 + 8), 0u);
}

struct VerifyCase {
    const char *name;
    std::function<void(std::vector<BYTE> &)> damage;
    BOOL fResetChkSums;  // the test builder sets the checksums again after the damage
    BOOL expect;
};

TEST(EnvValidateChkSums, RefusesEachKindOfDamage)
{
    const VerifyCase kCases[] = {
        {"as built", [](std::vector<BYTE> &) {}, FALSE, TRUE},
        {"private header changed", [](std::vector<BYTE> &v) { v[240] ^= 1; }, FALSE, FALSE},
        {"header checksum changed", [](std::vector<BYTE> &v) { v[420] ^= 1; }, FALSE, FALSE},
        {"section 0 data changed", [](std::vector<BYTE> &v) { v[400] ^= 1; }, FALSE, FALSE},
        {"section 1 data changed", [](std::vector<BYTE> &v) { v[540] ^= 1; }, FALSE, FALSE},
        {"section 2 data changed", [](std::vector<BYTE> &v) { v[586] ^= 1; }, FALSE, FALSE},
        {"plug-in data changed", [](std::vector<BYTE> &v) { v[690] ^= 1; }, FALSE, FALSE},
        {"run-time fields changed", [](std::vector<BYTE> &v) { v[624] ^= 1; }, FALSE, TRUE},
        {"uncovered end of section 0 changed", [](std::vector<BYTE> &v) { v[500] ^= 1; }, FALSE,
         TRUE},
        {"section 1 with another id", [](std::vector<BYTE> &v) { DmPut16(v, 512, 2); }, TRUE,
         FALSE},
        {"section 3 with another id", [](std::vector<BYTE> &v) { DmPut16(v, 604, 5); }, TRUE,
         FALSE},
        {"terminal header with id 4", [](std::vector<BYTE> &v) { DmPut16(v, 672, 4); }, TRUE,
         FALSE},
        {"section 2 size reaching past the end",
         [](std::vector<BYTE> &v) { DmPut16(v, 568 + 4, 200); }, TRUE, FALSE},
        {"plug-in data cut short", [](std::vector<BYTE> &v) { DmPut16(v, 70, 468 + 10); }, TRUE,
         FALSE},
    };
    for (const VerifyCase &c : kCases) {
        std::vector<BYTE> v = DmBuilder().Model("M").CustData(20).Image();
        c.damage(v);
        if (c.fResetChkSums)
            DmSetChkSums(v);
        EXPECT_EQ(ENV_ValidateChkSums(DmView(v)), c.expect) << c.name;
    }
}

TEST(EnvValidateChkSums, LeavesTheDevmodeAsItWas)
{
    std::vector<BYTE> v = DmBuilder().Model("M").CustData(20).Image();
    const std::vector<BYTE> before = v;
    EXPECT_TRUE(ENV_ValidateChkSums(DmView(v)));
    v[400] ^= 1;
    EXPECT_FALSE(ENV_ValidateChkSums(DmView(v)));
    v[400] ^= 1;
    EXPECT_EQ(v, before);
}

// A damaged image, exactly as long as its dmSize + dmDriverExtra say, so that the sanitizer
// sees any access beyond it, and the headers whose checksums the walk may write.
struct WalkCase {
    const char *name;
    std::function<void(std::vector<BYTE> &)> damage;
    std::vector<size_t> written;  // headers whose checksum field may change
    BOOL fHeaderSum;              // the header checksum at 420 is written
};


// Headers every 16 bytes from 300 to the end of a DEVMODE of cbTotal bytes.
std::vector<size_t> ChainOffsets(size_t cbTotal)
{
    std::vector<size_t> offs;
    for (size_t off = 300; off + 16 <= cbTotal; off += 16)
        offs.push_back(off);
    return offs;
}

TEST(EnvSetChkSums, WalkOverDamagedHeadersStaysInsideAndEnds)
{
    const std::vector<size_t> kAll = {300, 512, 568, 604, 672};
    const WalkCase kCases[] = {
        {"as built", [](std::vector<BYTE> &) {}, kAll, TRUE},
        {"negative data offset", [](std::vector<BYTE> &v) { DmPutHdr(v, 512, 1, -5, 40); },
         {300}, TRUE},
        {"next header is the same one",
         [](std::vector<BYTE> &v) { DmPutHdr(v, 512, 1, 496, 16); }, {300}, TRUE},
        {"next header before this one",
         [](std::vector<BYTE> &v) { DmPutHdr(v, 568, 2, 320, 20); }, {300, 512}, TRUE},
        {"data offset inside the header",
         [](std::vector<BYTE> &v) { DmPutHdr(v, 568, 2, 570, 50); }, {300, 512}, TRUE},
        {"negative data size", [](std::vector<BYTE> &v) { DmPutHdr(v, 568, 2, 584, -4); },
         {300, 512}, TRUE},
        {"largest data size", [](std::vector<BYTE> &v) { DmPutHdr(v, 300, 0, 316, 32767); }, {},
         TRUE},
        {"plug-in data beyond the end",
         [](std::vector<BYTE> &v) { DmPutHdr(v, 672, 256, 688, 1000); },
         {300, 512, 568, 604}, TRUE},
        {"terminal header straddling the end", [](std::vector<BYTE> &v) { DmSetTotal(v, 680); },
         {300, 512, 568, 604}, TRUE},
        {"no room for the header checksum", [](std::vector<BYTE> &v) { DmSetTotal(v, 423); }, {},
         FALSE},
        {"headers beyond a short DEVMODE", [](std::vector<BYTE> &v) { DmSetTotal(v, 430); }, {},
         TRUE},
        {"a chain of empty sections to the end",
         [](std::vector<BYTE> &v) {
             for (size_t off : ChainOffsets(v.size()))
                 DmPutHdr(v, off, 1, (SHORT)(off + 16), 0);
         },
         ChainOffsets(708), TRUE},
    };
    for (const WalkCase &c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> v = DmBuilder().Model("M").CustData(20).Image();
        // Scramble the checksums so that a write shows, then damage the image.
        for (size_t off : kAll)
            DmPut32(v, off + 8, 0xA5A5A5A5);
        DmPut32(v, 420, 0xA5A5A5A5);
        c.damage(v);
        const std::vector<BYTE> before = v;
        ENV_SetChkSums(DmView(v));
        ASSERT_EQ(v.size(), before.size());
        std::vector<bool> mayChange(v.size(), false);
        for (size_t off : c.written)
            for (size_t i = off + 8; i < off + 12; i++)
                mayChange[i] = true;
        for (size_t i = 420; c.fHeaderSum && i < 424; i++)
            mayChange[i] = true;
        for (size_t i = 0; i < v.size(); i++) {
            if (!mayChange[i]) {
                EXPECT_EQ(v[i], before[i]) << "byte " << i << " changed";
            }
        }
        for (size_t off : c.written)
            EXPECT_NE(DmGet32(v, off + 8), 0xA5A5A5A5u) << "header " << off << " not set";
    }
}

}  // namespace
