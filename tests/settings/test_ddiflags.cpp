// Configuration flags of the settings accessors: the sample's, the German model's and each
// halftoning combination, the language, and hiding the resident fonts in the configuration
// every DEVMODE of the printer shares.
#include "settings/cfgrecords.h"
#include "settings/ddiflags.h"
#include "tests/settings/test_ddisupport.h"

namespace {

class DdiFlags : public DdiTest {};

void NoCfg(PrivateDevmode &d)
{
    d.hCfg = nullptr;
}

TEST_F(DdiFlags, FlagsAndLanguageOfTheDescriptions)
{
    // English, resident fonts shown, printer and driver halftoning with the driver's default.
    Run({
        {"sample measurement units", DDIGetMeasUnits, 0},
        {"sample hides no fonts", DDIGetHideROMFontsFlag, 0},
        {"sample default is the driver's", DDIGetMonoDitherDefault, 0},
        {"sample offers both", DDIGetMonoDitherOptions, 2},
        {"sample language", DDIGetLangVersion, 9},
        {"units without a configuration", DDIGetMeasUnits, 0, nullptr, NoCfg},
        {"options without a configuration", DDIGetMonoDitherOptions, 0, nullptr, NoCfg},
        {"language without a configuration", DDIGetLangVersion, 9, nullptr, NoCfg},
        {"language of no DEVMODE", [](PrivateDevmode *) { return DDIGetLangVersion(nullptr); }, 9},
    });
    // German (localised), resident fonts hidden, printer halftoning only and its default.
    ASSERT_TRUE(Load(DDITEST_GERMAN));
    Run({
        {"German measurement units", DDIGetMeasUnits, 1},
        {"German hides its fonts", DDIGetHideROMFontsFlag, 1},
        {"German default is the printer's", DDIGetMonoDitherDefault, 1},
        {"German offers the printer's only", DDIGetMonoDitherOptions, 1},
        {"German language", DDIGetLangVersion, 7},
    });
}

TEST_F(DdiFlags, HalftoningOptionsOfEachCombination)
{
    struct Row {
        const char *name;
        DWORD dwFlags;
        LONG options, def;
    } rows[] = {
        {"neither", 0, 0, 0},
        {"printer only", CFGF_PRINTERDITHER, 1, 0},
        {"driver only", CFGF_DRIVERDITHER, 0, 0},
        {"both", CFGF_PRINTERDITHER | CFGF_DRIVERDITHER, 2, 0},
        {"printer's default", CFGF_PRINTERDITHER | CFGF_DEFPRINTERDITHER, 1, 1},
        {"every other bit", ~(CFGF_PRINTERDITHER | CFGF_DRIVERDITHER | CFGF_DEFPRINTERDITHER), 0, 0},
    };
    for (const Row &r : rows) {
        CfgBuilder b;
        HGLOBAL h = b.RequiredLists().Flags(r.dwFlags).Build();
        ASSERT_NE(h, nullptr);
        UseBlock(h);
        Run({{std::string(r.name) + " options", DDIGetMonoDitherOptions, r.options},
             {std::string(r.name) + " default", DDIGetMonoDitherDefault, r.def}});
    }
}

TEST_F(DdiFlags, HidingResidentFontsIsSeenByEveryDevmodeOfThePrinter)
{
    PrivateDevmode *other = DmBuilder().Model(DDITEST_MODEL).Build();
    ASSERT_NE(other, nullptr);
    other->hCfg = ghCfg;
    auto set = [](LONG v) { return [v](PrivateDevmode *d) { return (LONG)DDISetHideROMFontsFlag(d, v); }; };
    Run({
        {"hide", set(1), 1},
        {"a value of 2", set(2), 0},
        {"a value of -1", set(-1), 0},
        {"without a configuration", set(0), 0, nullptr, NoCfg},
    });
    EXPECT_EQ(DDIGetHideROMFontsFlag(other), 1) << "another DEVMODE of the printer";
    Run({{"show", set(0), 1}});
    EXPECT_EQ(DDIGetHideROMFontsFlag(other), 0);
    Run({{"hide again", set(1), 1}});
    ASSERT_TRUE(Load(DDITEST_SAMPLE));
    EXPECT_EQ(DDIGetHideROMFontsFlag(other), 0) << "until the configuration is loaded again";
    ENV_FreeDevmode(other);
}

}  // namespace
