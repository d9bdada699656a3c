// The validity test of a DEVMODE from outside accepts this driver's DEVMODE of the model and
// refuses each kind of damage; the model name compares without regard to case, whole.
#include "settings/envvalid.h"
#include "tests/support/dmbuild.h"

#include <gtest/gtest.h>
#include <string.h>

#include <functional>
#include <vector>

namespace {

const char kModel[] = "Model 9000";

struct ValidCase {
    const char *name;
    std::function<void(std::vector<BYTE> &)> change;
    BOOL fResetChkSums;  // the test builder sets the checksums again after the change
    const char *model;   // asked for
    WORD wVersion;       // asked for
    BOOL expect;
};

TEST(EnvValidDevmode, AcceptsThisDriversDevmodeAndRefusesDamage)
{
    auto none = [](std::vector<BYTE> &) {};
    const ValidCase kCases[] = {
        {"as built", none, FALSE, kModel, 0x051F, TRUE},
        {"driver extra 467", [](std::vector<BYTE> &v) { DmPut16(v, 70, 467); }, TRUE, kModel,
         0x051F, FALSE},
        {"driver version of another build", none, FALSE, kModel, 0x0520, FALSE},
        {"driver version 0x061F asked as 0x051F",
         [](std::vector<BYTE> &v) { DmPut16(v, 66, 0x061F); }, TRUE, kModel, 0x051F, TRUE},
        {"header end 301", [](std::vector<BYTE> &v) { DmPut16(v, 222, 301); }, TRUE, kModel,
         0x051F, FALSE},
        {"section 0 signature", [](std::vector<BYTE> &v) { DmPut16(v, 306, 0x5A5B); }, TRUE,
         kModel, 0x051F, FALSE},
        {"header checksum", [](std::vector<BYTE> &v) { v[421] ^= 1; }, FALSE, kModel, 0x051F,
         FALSE},
        {"private header changed", [](std::vector<BYTE> &v) { v[228] = 7; }, FALSE, kModel,
         0x051F, FALSE},
        {"model in another case", none, FALSE, "MODEL 9000", 0x051F, TRUE},
        {"model asked is a prefix", none, FALSE, "Model 900", 0x051F, FALSE},
        {"model stored is a prefix", none, FALSE, "Model 90000", 0x051F, FALSE},
        {"another model", none, FALSE, "Model 9001", 0x051F, FALSE},
        {"no model asked", none, FALSE, nullptr, 0x051F, FALSE},
        {"no marker", [](std::vector<BYTE> &v) { DmPut16(v, 220, 0); }, TRUE, kModel, 0x051F,
         TRUE},
        {"damaged section 1", [](std::vector<BYTE> &v) { v[540] ^= 1; }, FALSE, kModel, 0x051F,
         TRUE},
        {"public part changed", [](std::vector<BYTE> &v) { v[76] = 2; }, FALSE, kModel, 0x051F,
         TRUE},
    };
    for (const ValidCase &c : kCases) {
        std::vector<BYTE> v = DmBuilder().Model(kModel).CustData(12).Image();
        c.change(v);
        if (c.fResetChkSums)
            DmSetChkSums(v);
        EXPECT_EQ(ENV_ValidDevmode(DmView(v), c.model, c.wVersion), c.expect) << c.name;
    }
    EXPECT_FALSE(ENV_ValidDevmode(nullptr, kModel, 0x051F));
}

TEST(EnvValidModelName, WholeNameWithoutRegardToCase)
{
    struct Case {
        const char *stored;
        const char *asked;
        BOOL expect;
    };
    const Case kCases[] = {
        {"Model 9000", "model 9000", TRUE},
        {"", "", TRUE},
        {"", "M", FALSE},
        {"Model", "Model 9000", FALSE},
        {"Model 9000", "Model", FALSE},
        {"Mod\xC9le", "mod\xE9le", TRUE},  // Latin-1 letters fold too
    };
    for (const Case &c : kCases) {
        DmBuilder b;
        b.Model(c.stored);
        EXPECT_EQ(ENV_ValidModelName(&b.Dm(), c.asked), c.expect)
            << "\"" << c.stored << "\" asked as \"" << c.asked << "\"";
    }
    DmBuilder b;
    EXPECT_FALSE(ENV_ValidModelName(&b.Dm(), nullptr));
    EXPECT_FALSE(ENV_ValidModelName(nullptr, "M"));
}

TEST(EnvValidModelName, UnterminatedFieldIsReadNoFurtherThanItsEnd)
{
    // 64 letters and no terminator, followed by the version word and section 0's header.
    DmBuilder b;
    memset(b.Dm().szModelName, 'X', sizeof(b.Dm().szModelName));
    const std::string full(64, 'x');
    EXPECT_TRUE(ENV_ValidModelName(&b.Dm(), full.c_str()));
    EXPECT_FALSE(ENV_ValidModelName(&b.Dm(), full.substr(0, 63).c_str()));
    EXPECT_FALSE(ENV_ValidModelName(&b.Dm(), (full + "x").c_str()));
}

}  // namespace
